#include "engine/pipeline/DecodeBudget.h"

#include "platform/core/KeptMemory.h"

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
    , m_holder(other.m_holder)
{
}

DecodeBudget::Lease &DecodeBudget::Lease::operator=(Lease &&other) noexcept
{
    if (this != &other) {
        release();
        m_budget = std::exchange(other.m_budget, nullptr);
        m_bytes = std::exchange(other.m_bytes, 0);
        m_keptPlace = std::exchange(other.m_keptPlace, 0);
        m_holder = other.m_holder;
    }
    return *this;
}

void DecodeBudget::Lease::release()
{
    if (DecodeBudget *budget = m_budget) {
        budget->give(*this);
        m_budget = nullptr;
        m_bytes = 0;
        m_keptPlace = 0;
    }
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

qint64 DecodeBudget::windowsHeld() const
{
    const QMutexLocker lock(&m_mutex);
    return m_windowsHeld;
}

qint64 DecodeBudget::windowsPeakHeld() const
{
    const QMutexLocker lock(&m_mutex);
    return m_windowsPeak;
}

void DecodeBudget::resetPeak()
{
    const QMutexLocker lock(&m_mutex);
    m_peak = m_held;
    m_windowsPeak = m_windowsHeld;
}

int DecodeBudget::waiting() const
{
    const QMutexLocker lock(&m_mutex);
    return int(m_waiting.size()) + m_raising;
}

DecodeBudget::Lease DecodeBudget::admit(quint64 ticket, qint64 bytes, const std::atomic<bool> *giveUp, Holder holder)
{
    return admitInOrder(ticket, bytes, giveUp, holder, false);
}

DecodeBudget::Lease DecodeBudget::admitFile(quint64 ticket, qint64 fileBytes, const std::atomic<bool> *giveUp,
                                            Holder holder)
{
    return admitInOrder(ticket, fileBytes, giveUp, holder, true);
}

qint64 DecodeBudget::windowsLimit() const
{
    return std::max<qint64>(m_limit / 2, 1);
}

bool DecodeBudget::fits(qint64 bytes, Holder holder, qint64 own) const
{
    const qint64 others = m_held - own;
    if (others != 0 && others + bytes > m_limit)
        return false;
    if (holder == Holder::Run)
        return true;
    const qint64 windows = m_windowsHeld - own;
    return windows == 0 || windows + bytes <= windowsLimit();
}

bool DecodeBudget::admissible(quint64 ticket, const Waiter &waiter) const
{
    // The lease reading its file keeps the first place: only a plain lease with an earlier
    // ticket goes meanwhile.
    if (m_reading != 0 && (waiter.keepsPlace || ticket > m_reading))
        return false;
    for (const auto &[earlier, other] : m_waiting) {
        if (earlier >= ticket)
            break;
        // A run's image passes a window's picture that waits for the windows' half only.
        const bool windowWaitsForItsHalf = other.holder == Holder::Window && m_windowsHeld != 0
            && m_windowsHeld + other.bytes > windowsLimit();
        if (waiter.holder == Holder::Window || !windowWaitsForItsHalf)
            return false;
    }
    return fits(waiter.bytes, waiter.holder, 0);
}

void DecodeBudget::take(qint64 bytes, Holder holder)
{
    // The memory kept for later pictures is held by no lease, yet the process holds it: when it
    // and the pictures' bytes would pass the limit, it goes back to the system before these are
    // taken.
    if (bytes > 0 && m_held + bytes + KeptMemory::bytes() > m_limit)
        KeptMemory::giveBack();
    m_held += bytes;
    m_peak = std::max(m_peak, m_held);
    if (holder == Holder::Window) {
        m_windowsHeld += bytes;
        m_windowsPeak = std::max(m_windowsPeak, m_windowsHeld);
    }
}

DecodeBudget::Lease DecodeBudget::admitInOrder(quint64 ticket, qint64 bytes, const std::atomic<bool> *giveUp,
                                               Holder holder, bool keepPlace)
{
    const Waiter waiter{std::max<qint64>(bytes, 0), holder, keepPlace};
    QMutexLocker lock(&m_mutex);
    m_waiting.emplace(ticket, waiter);
    for (;;) {
        if (giveUp && giveUp->load()) {
            m_waiting.erase(ticket);
            // The next waiter may be first now.
            m_changed.wakeAll();
            return Lease();
        }
        if (admissible(ticket, waiter))
            break;
        m_changed.wait(&m_mutex, kLookAgainMs);
    }
    m_waiting.erase(ticket);
    if (keepPlace)
        m_reading = ticket;
    take(waiter.bytes, holder);
    // The next waiter may fit beside this one.
    m_changed.wakeAll();
    return Lease(this, waiter.bytes, keepPlace ? ticket : 0, holder);
}

bool DecodeBudget::raise(Lease &lease, qint64 bytes, const std::atomic<bool> *giveUp)
{
    bytes = std::max<qint64>(bytes, 0);
    QMutexLocker lock(&m_mutex);
    if (lease.m_keptPlace == 0) {
        // Only the lease reading its file waits while it holds bytes: any other lowers its bytes
        // at once, or gives them back and waits for more as a new admission.
        if (bytes <= lease.m_bytes) {
            take(bytes - lease.m_bytes, lease.m_holder);
            lease.m_bytes = bytes;
            m_changed.wakeAll();
            return true;
        }
        lock.unlock();
        const Holder holder = lease.m_holder;
        lease.release();
        lease = admitInOrder(nextTicket(), bytes, giveUp, holder, false);
        return bool(lease);
    }
    for (;;) {
        if (giveUp && giveUp->load()) {
            lock.unlock();
            lease.release();
            return false;
        }
        // The lease's own bytes are no obstacle: they become part of the new ones.
        if (fits(bytes, lease.m_holder, lease.m_bytes))
            break;
        ++m_raising;
        m_changed.wait(&m_mutex, kLookAgainMs);
        --m_raising;
    }
    take(bytes - lease.m_bytes, lease.m_holder);
    lease.m_bytes = bytes;
    if (std::exchange(lease.m_keptPlace, 0) == m_reading)
        m_reading = 0;
    // The next waiter may be first now, or fit beside what is left.
    m_changed.wakeAll();
    return true;
}

void DecodeBudget::wakeWaiters()
{
    const QMutexLocker lock(&m_mutex);
    m_changed.wakeAll();
}

void DecodeBudget::give(const Lease &lease)
{
    const QMutexLocker lock(&m_mutex);
    m_held -= lease.m_bytes;
    if (lease.m_holder == Holder::Window)
        m_windowsHeld -= lease.m_bytes;
    if (lease.m_keptPlace != 0 && lease.m_keptPlace == m_reading)
        m_reading = 0;
    m_changed.wakeAll();
}

} // namespace qz
