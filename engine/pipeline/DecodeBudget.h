#pragma once

// The bytes the pictures the process decodes may hold at once: the images of batch runs, and
// every window's picture (previews, the main page's and the information panel's thumbnails, the
// hidden text read from a picture, the light table's backgrounds and thumbnails, what the
// sharing window saves, mails and copies). A worker asks for a picture's bytes (its file, what
// its decoder holds, its decoded frame with the copies its scaling makes, its output bitmap and
// copies, the encoder's buffers) before it decodes the picture, and gives them back once only
// what it keeps (the encoded output, a thumbnail) is left of it; when they do not fit beside what
// the others hold, it waits, on its own thread (never the main thread). A picture larger than
// the whole budget is admitted when nothing else is held, so it still runs, alone. Waiters are
// admitted in the order of their tickets (the order of the inputs), so the image the run waits
// for next is not overtaken by later ones. The file is held from before it is read: its bytes
// are admitted first, and raised to the image's once its header tells them.
//
//     const quint64 ticket = DecodeBudget::shared().nextTicket();   // when the record is handed out
//     DecodeBudget::Lease lease = DecodeBudget::shared().admitFile(ticket, fileBytes, &walkEnded);
//     if (!lease)
//         return;                  // the walk ended while this worker waited: nothing read
//     ... read the file and its header ...
//     if (!lease.raise(bytes, &walkEnded))
//         return;                  // the walk ended while this worker waited: nothing decoded
//     ... decode, draw, encode ...
//     lease.release();             // (or when the lease goes)
//
// One budget serves the process: the images of a cancelled run whose worker is still busy count
// until that worker is done. Thread-safe.

#include <QMutex>
#include <QWaitCondition>

#include <atomic>
#include <set>

namespace qz {

class DecodeBudget
{
public:
    // Bytes held for one image until it is released or the lease goes.
    class Lease
    {
    public:
        Lease() = default;
        ~Lease() { release(); }
        Lease(Lease &&other) noexcept;
        Lease &operator=(Lease &&other) noexcept;
        Lease(const Lease &) = delete;
        Lease &operator=(const Lease &) = delete;

        explicit operator bool() const { return m_budget != nullptr; }
        qint64 bytes() const { return m_bytes; }
        void release();
        // Holds `bytes` instead, once they fit beside what the other images hold (or those hold
        // nothing), and gives up the place a lease of admitFile() keeps in the order; false, the
        // lease gone, when `giveUp` turns true first.
        [[nodiscard]] bool raise(qint64 bytes, const std::atomic<bool> *giveUp = nullptr);

    private:
        friend class DecodeBudget;
        Lease(DecodeBudget *budget, qint64 bytes, quint64 keptPlace)
            : m_budget(budget)
            , m_bytes(bytes)
            , m_keptPlace(keptPlace)
        {
        }
        DecodeBudget *m_budget = nullptr;
        qint64 m_bytes = 0;
        // The ticket whose place in the order the lease keeps; 0 for none.
        quint64 m_keptPlace = 0;
    };

    explicit DecodeBudget(qint64 limit = defaultLimit());
    DecodeBudget(const DecodeBudget &) = delete;
    DecodeBudget &operator=(const DecodeBudget &) = delete;

    // The budget of every run of the process.
    static DecodeBudget &shared();
    // The smaller of 2 GiB and a quarter of the physical memory.
    static qint64 defaultLimit();

    // A limit of 0 or less returns to the default (for benchmarks and tests).
    void setLimit(qint64 bytes);
    qint64 limit() const;
    // Bytes held now, and the most held at once since the last resetPeak().
    qint64 held() const;
    qint64 peakHeld() const;
    void resetPeak();
    // The leases waiting now, to be admitted or raised (for tests and benchmarks).
    int waiting() const;

    // The place of an image in the order of admission; later calls give later places.
    quint64 nextTicket() { return ++m_lastTicket; }
    // Waits until the bytes fit beside what is held (or nothing is held) and no waiter with an
    // earlier ticket is left; an empty lease when `giveUp` turns true meanwhile.
    [[nodiscard]] Lease admit(quint64 ticket, qint64 bytes, const std::atomic<bool> *giveUp = nullptr);
    // For an image whose bytes are known only once its file is read: admits the file's bytes as
    // admit() does, before the file is read, once no other image is reading its file that way,
    // and the ticket stays first in the order until the lease is raised to the image's bytes
    // (Lease::raise) or goes, so no later image is admitted (and reads its file) meanwhile.
    [[nodiscard]] Lease admitFile(quint64 ticket, qint64 fileBytes, const std::atomic<bool> *giveUp = nullptr);
    // Lets the waiters look at their giveUp flags now.
    void wakeWaiters();

private:
    Lease admitInOrder(quint64 ticket, qint64 bytes, const std::atomic<bool> *giveUp, bool keepPlace);
    bool raise(Lease &lease, qint64 bytes, const std::atomic<bool> *giveUp);
    void give(qint64 bytes, quint64 keptPlace);
    // Under the mutex: the lease of admitFile() with that ticket no longer keeps its place.
    void endReading(quint64 keptPlace);

    mutable QMutex m_mutex;
    QWaitCondition m_changed;
    qint64 m_limit;
    qint64 m_held = 0;
    qint64 m_peak = 0;
    std::set<quint64> m_waiting;
    // The ticket of the lease of admitFile() that keeps its place now; 0 for none.
    quint64 m_reading = 0;
    int m_raising = 0;
    std::atomic<quint64> m_lastTicket{0};
};

} // namespace qz
