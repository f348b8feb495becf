#include "engine/pipeline/DecodeBudget.h"

#include <QMutexLocker>

#include <unistd.h>

#include <algorithm>
#include <utility>

namespace qz {

namespace {

constexpr qint64 kMostBytes = qint64(2) << 30;
// How often a waiter looks at its giveUp flag when nothing wakes it.
constexpr unsigned long kLookAgainMs = 100;

qint64 physicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return qint64(pages) * qint64(pageSize);
}

} // namespace

DecodeBudget::Lease::Lease(Lease &&other) noexcept
    : m_budget(std::exchange(other.m_budget, nullptr))
    , m_bytes(std::exchange(other.m_bytes, 0))
    , m_keptPlace(std::exchange(other.m_keptPlace, 0))
{
}

DecodeBudget::Lease &DecodeBudget::Lease::operator=(Lease &&other) noexcept
{
    if (this != &other) {
        release();
        m_budget = std::exchange(other.m_budget, nullptr);
        m_bytes = std::exchange(other.m_bytes, 0);
        m_keptPlace = std::exchange(other.m_keptPlace, 0);
    }
    return *this;
}

void DecodeBudget::Lease::release()
{
    if (DecodeBudget *budget = std::exchange(m_budget, nullptr))
        budget->give(std::exchange(m_bytes, 0), std::exchange(m_keptPlace, 0));
}

bool DecodeBudget::Lease::raise(qint64 bytes, const std::atomic<bool> *giveUp)
{
    return m_budget && m_budget->raise(*this, bytes, giveUp);
}

DecodeBudget::DecodeBudget(qint64 limit)
    : m_limit(limit > 0 ? limit : defaultLimit())
{
}

DecodeBudget &DecodeBudget::shared()
{
    // Never destroyed: a worker of a cancelled run may give its bytes back late.
    static DecodeBudget *budget = new DecodeBudget;
    return *budget;
}

qint64 DecodeBudget::defaultLimit()
{
    const qint64 memory = physicalMemory();
    return memory > 0 ? std::min(kMostBytes, memory / 4) : kMostBytes;
}

void DecodeBudget::setLimit(qint64 bytes)
{
    const QMutexLocker lock(&m_mutex);
    m_limit = bytes > 0 ? bytes : defaultLimit();
    m_changed.wakeAll();
}

qint64 DecodeBudget::limit() const
{
    const QMutexLocker lock(&m_mutex);
    return m_limit;
}

qint64 DecodeBudget::held() const
{
    const QMutexLocker lock(&m_mutex);
    return m_held;
}

qint64 DecodeBudget::peakHeld() const
{
    const QMutexLocker lock(&m_mutex);
    return m_peak;
}

void DecodeBudget::resetPeak()
{
    const QMutexLocker lock(&m_mutex);
    m_peak = m_held;
}

int DecodeBudget::waiting() const
{
    const QMutexLocker lock(&m_mutex);
    return int(m_waiting.size()) - (m_reading != 0 ? 1 : 0) + m_raising;
}

DecodeBudget::Lease DecodeBudget::admit(quint64 ticket, qint64 bytes, const std::atomic<bool> *giveUp)
{
    return admitInOrder(ticket, bytes, giveUp, false);
}

DecodeBudget::Lease DecodeBudget::admitFile(quint64 ticket, qint64 fileBytes, const std::atomic<bool> *giveUp)
{
    return admitInOrder(ticket, fileBytes, giveUp, true);
}

DecodeBudget::Lease DecodeBudget::admitInOrder(quint64 ticket, qint64 bytes, const std::atomic<bool> *giveUp,
                                               bool keepPlace)
{
    bytes = std::max<qint64>(bytes, 0);
    QMutexLocker lock(&m_mutex);
    m_waiting.insert(ticket);
    for (;;) {
        if (giveUp && giveUp->load()) {
            m_waiting.erase(ticket);
            // The next waiter may be first now.
            m_changed.wakeAll();
            return Lease();
        }
        // One image at a time reads its file with its place kept: two such would each wait for
        // the other's file to go before they are raised.
        const bool first = *m_waiting.begin() == ticket && (!keepPlace || m_reading == 0);
        if (first && (m_held == 0 || m_held + bytes <= m_limit))
            break;
        m_changed.wait(&m_mutex, kLookAgainMs);
    }
    if (keepPlace)
        m_reading = ticket;
    else
        m_waiting.erase(ticket);
    m_held += bytes;
    m_peak = std::max(m_peak, m_held);
    // The next waiter may fit beside this one.
    m_changed.wakeAll();
    return Lease(this, bytes, keepPlace ? ticket : 0);
}

bool DecodeBudget::raise(Lease &lease, qint64 bytes, const std::atomic<bool> *giveUp)
{
    bytes = std::max<qint64>(bytes, 0);
    QMutexLocker lock(&m_mutex);
    for (;;) {
        if (giveUp && giveUp->load()) {
            lock.unlock();
            lease.release();
            return false;
        }
        // The lease's own bytes are no obstacle: they become part of the new ones.
        const qint64 others = m_held - lease.m_bytes;
        if (others == 0 || others + bytes <= m_limit)
            break;
        ++m_raising;
        m_changed.wait(&m_mutex, kLookAgainMs);
        --m_raising;
    }
    m_held += bytes - lease.m_bytes;
    m_peak = std::max(m_peak, m_held);
    lease.m_bytes = bytes;
    if (const quint64 place = std::exchange(lease.m_keptPlace, 0))
        endReading(place);
    // The next waiter may be first now, or fit beside what is left.
    m_changed.wakeAll();
    return true;
}

void DecodeBudget::wakeWaiters()
{
    const QMutexLocker lock(&m_mutex);
    m_changed.wakeAll();
}

void DecodeBudget::endReading(quint64 keptPlace)
{
    m_waiting.erase(keptPlace);
    if (m_reading == keptPlace)
        m_reading = 0;
}

void DecodeBudget::give(qint64 bytes, quint64 keptPlace)
{
    const QMutexLocker lock(&m_mutex);
    m_held -= bytes;
    if (keptPlace != 0)
        endReading(keptPlace);
    m_changed.wakeAll();
}

} // namespace qz
