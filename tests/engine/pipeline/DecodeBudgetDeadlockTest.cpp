// The windows' and the runs' leases of the decode budget never wait for each other: a window that
// reads a large picture's file while a run's worker asks for its own, and many leases of random
// sizes taken at once by windows and runs, every way a lease is taken, are all granted in the end.
// A deadlock shows as no lease making a step for many seconds: the test then names the leases
// still waiting and lets them give up.

#include "engine/pipeline/DecodeBudget.h"
#include "engine/pipeline/WindowDecodeLease.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace qz;
using namespace qz::test;

namespace {

// No lease made a step for this long: the leases wait for each other.
constexpr qint64 kStuckMs = 20000;

// A lease as a window takes it (WindowDecodeLease) or as a run's worker does (the process's
// budget with a ticket of its own).
class TakenLease
{
public:
    enum class Holder { Window, Run };

    // The file's bytes, to be raised to the picture's once its header is read, or the bytes at once.
    static TakenLease take(Holder holder, bool file, qint64 bytes, const std::atomic<bool> &abandon)
    {
        TakenLease lease;
        if (holder == Holder::Window) {
            lease.m_window =
                file ? WindowDecodeLease::admitFile(bytes, &abandon) : WindowDecodeLease::admit(bytes, &abandon);
        } else {
            DecodeBudget &budget = DecodeBudget::shared();
            const quint64 ticket = budget.nextTicket();
            lease.m_run = file ? budget.admitFile(ticket, bytes, &abandon) : budget.admit(ticket, bytes, &abandon);
        }
        return lease;
    }
    explicit operator bool() const { return bool(m_window) || bool(m_run); }
    bool raise(qint64 bytes, const std::atomic<bool> &abandon)
    {
        return m_window ? m_window.raise(bytes, &abandon) : m_run.raise(bytes, &abandon);
    }
    void release()
    {
        m_window.release();
        m_run.release();
    }

private:
    WindowDecodeLease m_window;
    DecodeBudget::Lease m_run;
};

// Where one thread's lease is, for the report of a deadlock.
struct LeaseState {
    std::atomic<int> holder{0};   // TakenLease::Holder
    std::atomic<bool> file{false};
    std::atomic<qint64> first{0};
    std::atomic<qint64> raisedTo{0};
    std::atomic<const char *> step{"not begun"};

    std::string describe() const
    {
        std::string text = holder == int(TakenLease::Holder::Window) ? "window" : "run";
        text += file ? " lease of a file of " + std::to_string(first) + " bytes raised to "
                           + std::to_string(raisedTo)
                     : " lease of " + std::to_string(first) + " bytes";
        return text + ": " + step.load();
    }
};

// The threads of a test, each taking leases, and the steps they make.
class LeaseThreads
{
public:
    ~LeaseThreads() { abandonAndJoin(); }

    // Starts a thread whose work reports its lease in the state and counts each step.
    void start(const std::function<void(LeaseState &, LeaseThreads &)> &work)
    {
        auto state = std::make_unique<LeaseState>();
        LeaseState *s = state.get();
        m_states.push_back(std::move(state));
        m_threads.emplace_back(QThread::create([this, s, work] {
            work(*s, *this);
            s->step = "done";
            step();
            ++m_done;
        }));
        m_threads.back()->start();
    }
    void step() { ++m_steps; }
    const std::atomic<bool> &abandon() const { return m_abandon; }

    // Waits until every thread is done; on no step for kStuckMs, names what is still under way
    // and lets it give up.
    ::testing::AssertionResult allDone()
    {
        return until([this] { return m_done == int(m_threads.size()); });
    }
    // Waits until the condition holds, as allDone() does.
    ::testing::AssertionResult until(const std::function<bool()> &condition)
    {
        QElapsedTimer sinceStep;
        sinceStep.start();
        quint64 seen = m_steps;
        while (!condition()) {
            if (const quint64 now = m_steps; now != seen) {
                seen = now;
                sinceStep.restart();
            } else if (sinceStep.elapsed() > kStuckMs) {
                std::string stuck;
                for (const auto &s : m_states) {
                    if (std::string(s->step.load()) != "done")
                        stuck += "\n  " + s->describe();
                }
                const DecodeBudget &budget = DecodeBudget::shared();
                const std::string held = "the budget of " + std::to_string(budget.limit()) + " held "
                    + std::to_string(budget.held());
                abandonAndJoin();
                return ::testing::AssertionFailure() << "no lease made a step for " << kStuckMs / 1000 << " s ("
                                                     << held << "); still under way:" << stuck;
            }
            QThread::msleep(2);
        }
        return ::testing::AssertionSuccess();
    }

private:
    void abandonAndJoin()
    {
        m_abandon = true;
        DecodeBudget::shared().wakeWaiters();
        for (const auto &thread : m_threads)
            thread->wait();
    }

    std::vector<std::unique_ptr<LeaseState>> m_states;
    std::vector<std::unique_ptr<QThread>> m_threads;
    std::atomic<quint64> m_steps{0};
    std::atomic<int> m_done{0};
    std::atomic<bool> m_abandon{false};
};

// Takes a lease and gives it back, reporting each step: for its file, then raised to `bytes`
// (`beforeRaise` runs once the file's bytes are held), or plain, `first` bytes at once. False when
// a step was given up or refused.
bool takeLease(LeaseState &s, LeaseThreads &threads, TakenLease::Holder holder, bool file, qint64 first,
               qint64 bytes, const std::function<void()> &beforeRaise = {})
{
    s.holder = int(holder);
    s.file = file;
    s.first = first;
    s.raisedTo = bytes;
    s.step = "waits to be admitted";
    TakenLease lease = TakenLease::take(holder, file, first, threads.abandon());
    if (!lease)
        return false;
    threads.step();
    s.step = "admitted";
    if (file) {
        if (beforeRaise)
            beforeRaise();
        s.step = "waits to be raised";
        if (!lease.raise(bytes, threads.abandon()))
            return false;
        threads.step();
        s.step = "raised";
    }
    lease.release();
    return true;
}

void keepLargest(std::atomic<qint64> &largest, qint64 bytes)
{
    qint64 prior = largest;
    while (bytes > prior && !largest.compare_exchange_weak(prior, bytes)) {
    }
}

// The process's budget with a limit of the test's own (0: the default), back to the default at
// the end.
struct SharedLimit {
    explicit SharedLimit(qint64 bytes) { DecodeBudget::shared().setLimit(bytes); }
    ~SharedLimit() { DecodeBudget::shared().setLimit(0); }
};

// A large picture the main window reads for its thumbnail when a run is started at once after the
// scan: the window's file bytes are held when the run's worker asks for its image's; each is then
// raised to what its decode holds. The figures are those the image layer and a run with the
// default settings ask for, for the pictures named.
struct WindowBesideRunCase : NamedCase {
    qint64 limit;         // 0: the default (this machine's)
    qint64 fileBytes;     // each of the two files
    qint64 windowBytes;   // the main page's 512-pixel thumbnail
    qint64 runBytes;      // the run's image
};

// An uncompressed 16000 x 16000 RGB TIFF (BlackTiff.h): 768 MB of pixels, decoded whole.
constexpr qint64 kTiffFile = 768006240;
constexpr qint64 kTiffThumbnail = 1803004000;
constexpr qint64 kTiffRun = 2560006240;
// A 16-bit RGBA PNG of 11500 x 11500 of zeros, a megabyte.
constexpr qint64 kPngFile = 1028410;
constexpr qint64 kPngThumbnail = 1061125562;
constexpr qint64 kPngRun = 1059396410;
constexpr qint64 kSmallMachine = 1000000000;                     // a machine of less than 4 GiB

class WindowBesideRun : public ::testing::TestWithParam<WindowBesideRunCase>
{
};

} // namespace

TEST_P(WindowBesideRun, TheWindowAndTheRunAreBothGranted)
{
    const WindowBesideRunCase &c = GetParam();
    const SharedLimit limit(c.limit);
    LeaseThreads threads;
    std::atomic<bool> windowHoldsItsFile{false};
    std::atomic<bool> runHoldsItsFile{false};
    std::atomic<bool> windowRaised{false};
    std::atomic<bool> runRaised{false};
    threads.start([&](LeaseState &s, LeaseThreads &t) {
        // The window reads its file until the run's worker has asked for its image's bytes (held
        // or waiting for them).
        windowRaised = takeLease(s, t, TakenLease::Holder::Window, true, c.fileBytes, c.windowBytes, [&] {
            windowHoldsItsFile = true;
            while (!runHoldsItsFile && DecodeBudget::shared().waiting() == 0 && !t.abandon())
                QThread::msleep(1);
        });
    });
    ASSERT_TRUE(threads.until([&] { return windowHoldsItsFile.load(); })) << "the window never held its file's bytes";
    threads.start([&](LeaseState &s, LeaseThreads &t) {
        runRaised = takeLease(s, t, TakenLease::Holder::Run, true, c.fileBytes, c.runBytes,
                                  [&] { runHoldsItsFile = true; });
    });
    ASSERT_TRUE(threads.allDone());
    EXPECT_TRUE(windowRaised);
    EXPECT_TRUE(runRaised);
    EXPECT_EQ(DecodeBudget::shared().held(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    DecodeBudget, WindowBesideRun,
    ::testing::Values(
        WindowBesideRunCase{{"UncompressedTiffsAtTheDefaultLimit"}, 0, kTiffFile, kTiffThumbnail, kTiffRun},
        WindowBesideRunCase{{"UncompressedTiffsOnASmallMachine"}, kSmallMachine, kTiffFile, kTiffThumbnail, kTiffRun},
        WindowBesideRunCase{{"DeepPngAtTheDefaultLimit"}, 0, kPngFile, kPngThumbnail, kPngRun},
        WindowBesideRunCase{{"DeepPngOnASmallMachine"}, kSmallMachine, kPngFile, kPngThumbnail, kPngRun}),
    [](const auto &info) { return std::string(info.param.name); });

// A lease admitted whole that asks for more while another lease reads its file: it gives its bytes
// back and waits as a new admission, so the reader is raised, and then it is granted.
TEST(DecodeBudgetLeases, ALeaseThatReadsNoFileAsksForMoreWithoutHoldingItsBytes)
{
    constexpr qint64 kLimit = 1000;
    const SharedLimit limit(kLimit);
    DecodeBudget::shared().resetPeak();
    LeaseThreads threads;
    std::atomic<bool> plainHeld{false};
    std::atomic<bool> readerHoldsItsFile{false};
    std::atomic<bool> plainRaised{false};
    std::atomic<bool> readerRaised{false};
    threads.start([&](LeaseState &s, LeaseThreads &t) {
        s.holder = int(TakenLease::Holder::Run);
        s.first = 600;
        s.raisedTo = 800;
        s.step = "waits for its bytes";
        TakenLease lease = TakenLease::take(TakenLease::Holder::Run, false, 600, t.abandon());
        plainHeld = bool(lease);
        t.step();
        s.step = "holds its bytes";
        while (!readerHoldsItsFile && !t.abandon())
            QThread::msleep(1);
        s.step = "waits for more";
        plainRaised = lease.raise(800, t.abandon());
        t.step();
        s.step = "raised";
    });
    ASSERT_TRUE(threads.until([&] { return plainHeld.load(); }));
    threads.start([&](LeaseState &s, LeaseThreads &t) {
        readerRaised = takeLease(s, t, TakenLease::Holder::Run, true, 300, 500, [&] {
            readerHoldsItsFile = true;
            while (DecodeBudget::shared().waiting() == 0 && !t.abandon())
                QThread::msleep(1);
        });
    });
    ASSERT_TRUE(threads.allDone());
    EXPECT_TRUE(plainRaised);
    EXPECT_TRUE(readerRaised);
    EXPECT_LE(DecodeBudget::shared().peakHeld(), kLimit);
}

// Windows and runs take leases at once, every way they take them (a file's bytes raised to the
// picture's, or the bytes at once), of random sizes up to past the whole limit, under random
// limits: every lease is granted in the end, and the budget never held more than its limit (the
// windows more than their half) but for a lease larger than it, held alone.
TEST(DecodeBudgetLeases, ManyWindowsAndRunsAreAllGranted)
{
    constexpr int kThreads = 8;
    constexpr int kLeasesPerThread = 400;
    for (const unsigned seed : {1u, 7u, 42u, 1234u, 98765u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 limits(seed);
        const qint64 limitBytes = std::uniform_int_distribution<qint64>(1000, 1000000)(limits);
        const SharedLimit limit(limitBytes);
        DecodeBudget::shared().resetPeak();
        std::atomic<qint64> largest{0};
        std::atomic<qint64> largestWindow{0};
        std::atomic<int> refused{0};
        {
            LeaseThreads threads;
            for (int i = 0; i < kThreads; ++i) {
                threads.start([&, threadSeed = seed * 31 + unsigned(i)](LeaseState &s, LeaseThreads &t) {
                    std::mt19937 random(threadSeed);
                    const auto share = [&](double from, double to) {
                        return qint64(std::uniform_real_distribution<double>(from, to)(random) * double(limitBytes));
                    };
                    for (int n = 0; n < kLeasesPerThread && !t.abandon(); ++n) {
                        const auto holder = random() % 2 ? TakenLease::Holder::Window : TakenLease::Holder::Run;
                        // Mostly pictures that fit beside others, one in ten larger than the limit.
                        const qint64 bytes = random() % 10 == 0 ? share(1.0, 2.0) : share(0.0, 0.7);
                        keepLargest(largest, bytes);
                        if (holder == TakenLease::Holder::Window)
                            keepLargest(largestWindow, bytes);
                        const bool file = random() % 3 != 0;
                        const qint64 first = file ? std::min(bytes, share(0.0, 0.5)) : bytes;
                        const bool granted = takeLease(s, t, holder, file, first, bytes,
                                                       [] { QThread::yieldCurrentThread(); });
                        if (!granted && !t.abandon())
                            ++refused;
                    }
                });
            }
            ASSERT_TRUE(threads.allDone());
        }
        EXPECT_EQ(refused, 0);
        const DecodeBudget &budget = DecodeBudget::shared();
        EXPECT_EQ(budget.held(), 0);
        EXPECT_LE(budget.peakHeld(), std::max(limitBytes, largest.load()));
        EXPECT_LE(budget.windowsPeakHeld(), std::max(limitBytes / 2, largestWindow.load()));
    }
}
