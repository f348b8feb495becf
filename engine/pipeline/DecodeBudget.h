#pragma once

// The bytes the pictures the process decodes may hold at once: the images of batch runs, and
// every window's picture (previews, the main page's and the information panel's thumbnails, the
// hidden text read from a picture, the light table's backgrounds and thumbnails, what the
// sharing window saves, mails and copies). A worker asks for a picture's bytes (its file, what
// reading its header and metadata holds, what its decoder holds, its decoded frame with the copies
// its scaling makes, its output bitmap and copies, the encoder's buffers) before it reads the
// picture's file, and gives them back once only
// what it keeps (the encoded output, a thumbnail) is left of it; when they do not fit beside what
// the others hold, it waits, on its own thread (never the main thread). A picture larger than
// the whole budget is admitted when nothing else is held, so it still runs, alone. Waiters are
// admitted in the order of their tickets (the order of the inputs), so the image the run waits
// for next is not overtaken by later ones. The file is held from before it is read: its bytes
// are admitted first, and raised to the image's once its header tells them.
//
// The windows' pictures (Holder::Window, WindowDecodeLease) hold at most half the budget between
// them, leaving the rest to runs; a window's picture larger than that half is admitted when no
// other window's picture is held. A run's image is not kept waiting by a window's picture that
// waits only for that half to have room; windows are admitted in the order of their tickets among
// themselves.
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
// No two leases wait for each other. A lease that waits to be admitted holds nothing. One lease
// at a time, a window's or a run's, holds its file's bytes with its place kept (admitFile), and
// it is the only lease that waits while it holds bytes: raised, it waits for the bytes of the
// others only, and every other lease holding bytes was admitted or raised whole and waits for
// nothing more before it gives them back (a raise of a lease that keeps no place gives its bytes
// back and waits as a new admission). The windows' half is a condition of the same waits, under
// the same lock, never a second budget held while waiting in this one. So every chain of waits
// ends at a lease that waits for nothing, and that one ends. A holder of a lease asks for no
// second one, and waits for no other worker, before it gives its lease back.
//
// The memory kept for later pictures (the allocator's free heap, where a run keeps its pictures'
// freed blocks, and a run's frame pool: platform/core/KeptMemory.h) is held by no lease, yet the
// process holds it: it counts with the leases' bytes, and when the two would pass the limit it goes
// back to the system before a lease takes its bytes.
//
// One budget serves the process: the images of a cancelled run whose worker is still busy count
// until that worker is done. Thread-safe.

#include <QMutex>
#include <QWaitCondition>

#include <atomic>
#include <map>

namespace qz {

class DecodeBudget
{
public:
    // Whose picture a lease holds: a run's image, or a window's picture (within the windows' half).
    enum class Holder { Run, Window };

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
        // lease gone, when `giveUp` turns true first. A lease that keeps no place gives its bytes
        // back first when it asks for more, and waits for them as a new admission does.
        [[nodiscard]] bool raise(qint64 bytes, const std::atomic<bool> *giveUp = nullptr);

    private:
        friend class DecodeBudget;
        Lease(DecodeBudget *budget, qint64 bytes, quint64 keptPlace, Holder holder)
            : m_budget(budget)
            , m_bytes(bytes)
            , m_keptPlace(keptPlace)
            , m_holder(holder)
        {
        }
        DecodeBudget *m_budget = nullptr;
        qint64 m_bytes = 0;
        // The ticket whose place in the order the lease keeps; 0 for none.
        quint64 m_keptPlace = 0;
        Holder m_holder = Holder::Run;
    };

    explicit DecodeBudget(qint64 limit = defaultLimit());
    DecodeBudget(const DecodeBudget &) = delete;
    DecodeBudget &operator=(const DecodeBudget &) = delete;

    // The budget of every run and window of the process.
    static DecodeBudget &shared();
    // The smaller of 2 GiB and a quarter of the physical memory.
    static qint64 defaultLimit();

    // A limit of 0 or less returns to the default (for benchmarks and tests).
    void setLimit(qint64 bytes);
    qint64 limit() const;
    // Bytes held now, and the most held at once since the last resetPeak(); the same of the
    // windows' pictures alone.
    qint64 held() const;
    qint64 peakHeld() const;
    qint64 windowsHeld() const;
    qint64 windowsPeakHeld() const;
    void resetPeak();
    // The leases waiting now, to be admitted or raised (for tests and benchmarks).
    int waiting() const;

    // The place of an image in the order of admission; later calls give later places.
    quint64 nextTicket() { return ++m_lastTicket; }
    // Waits until the bytes fit beside what is held (or nothing is held) and no waiter with an
    // earlier ticket is left; an empty lease when `giveUp` turns true meanwhile.
    [[nodiscard]] Lease admit(quint64 ticket, qint64 bytes, const std::atomic<bool> *giveUp = nullptr,
                              Holder holder = Holder::Run);
    // For an image whose bytes are known only once its file is read: admits the file's bytes as
    // admit() does, before the file is read, once no other image is reading its file that way,
    // and the ticket stays first in the order until the lease is raised to the image's bytes
    // (Lease::raise) or goes, so no later image is admitted (and reads its file) meanwhile.
    [[nodiscard]] Lease admitFile(quint64 ticket, qint64 fileBytes, const std::atomic<bool> *giveUp = nullptr,
                                  Holder holder = Holder::Run);
    // Lets the waiters look at their giveUp flags now.
    void wakeWaiters();

private:
    struct Waiter {
        qint64 bytes;
        Holder holder;
        bool keepsPlace;
    };

    Lease admitInOrder(quint64 ticket, qint64 bytes, const std::atomic<bool> *giveUp, Holder holder, bool keepPlace);
    bool raise(Lease &lease, qint64 bytes, const std::atomic<bool> *giveUp);
    void give(const Lease &lease);
    // Under the mutex: whether `bytes` of the holder fit beside those of the others, of which
    // `own` bytes (the lease's own, when it is raised) are no part.
    bool fits(qint64 bytes, Holder holder, qint64 own) const;
    // Under the mutex: whether the waiter with that ticket is the next to be admitted.
    bool admissible(quint64 ticket, const Waiter &waiter) const;
    qint64 windowsLimit() const;
    void take(qint64 bytes, Holder holder);

    mutable QMutex m_mutex;
    QWaitCondition m_changed;
    qint64 m_limit;
    qint64 m_held = 0;
    qint64 m_peak = 0;
    qint64 m_windowsHeld = 0;
    qint64 m_windowsPeak = 0;
    // The leases waiting to be admitted, by ticket.
    std::map<quint64, Waiter> m_waiting;
    // The ticket of the lease of admitFile() that keeps its place now; 0 for none.
    quint64 m_reading = 0;
    int m_raising = 0;
    std::atomic<quint64> m_lastTicket{0};
};

} // namespace qz
