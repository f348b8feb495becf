// The decode budget of the run's workers: images are admitted while their bytes fit, an image
// larger than the budget alone, in the order of their tickets, and a waiter gives up when its
// walk ends; an image reading its file keeps its place until it knows its bytes.

#include "engine/pipeline/DecodeBudget.h"
#include "engine/pipeline/WindowDecodeLease.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

using namespace qz;
using namespace qz::test;

namespace {

constexpr qint64 kLimit = 1000;
// Long enough for a waiter that could be admitted to have been.
constexpr unsigned long kSettleMs = 200;
constexpr int kAdmittedWithinMs = 20000;

// A worker that asks the budget for an image's bytes and keeps them until told to let go.
class Waiter
{
public:
    Waiter(DecodeBudget &budget, quint64 ticket, qint64 bytes, const std::atomic<bool> *giveUp = nullptr)
        : Waiter([&budget, ticket, bytes, giveUp] { return budget.admit(ticket, bytes, giveUp); })
    {
    }
    // The bytes of whatever lease `admit` answers on the worker.
    template <typename Admit>
    explicit Waiter(Admit admit)
    {
        m_thread.reset(QThread::create([this, admit] {
            const auto lease = admit();
            m_empty = !lease;
            m_admitted = true;
            while (!m_letGo)
                QThread::msleep(5);
        }));
        m_thread->start();
    }
    ~Waiter() { finish(); }

    bool admitted() const { return m_admitted; }
    bool gaveUp() const { return m_admitted && m_empty; }
    bool waitAdmitted() const
    {
        for (int waited = 0; waited < kAdmittedWithinMs && !m_admitted; waited += 5)
            QThread::msleep(5);
        return m_admitted;
    }
    // Gives the bytes back and ends the thread.
    void finish()
    {
        m_letGo = true;
        if (m_thread)
            m_thread->wait();
    }

private:
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_admitted{false};
    std::atomic<bool> m_empty{false};
    std::atomic<bool> m_letGo{false};
};

} // namespace

TEST(DecodeBudget, ImagesThatFitRunTogetherAndTheNextWaitsForRoom)
{
    DecodeBudget budget(kLimit);
    Waiter first(budget, 1, 400);
    Waiter second(budget, 2, 500);
    ASSERT_TRUE(first.waitAdmitted());
    ASSERT_TRUE(second.waitAdmitted());
    EXPECT_EQ(budget.held(), 900);

    Waiter third(budget, 3, 200);
    QThread::msleep(kSettleMs);
    EXPECT_FALSE(third.admitted()) << "1100 bytes held of a budget of 1000";
    first.finish();
    EXPECT_TRUE(third.waitAdmitted());
    EXPECT_EQ(budget.held(), 700);
    EXPECT_EQ(budget.peakHeld(), 900);
}

TEST(DecodeBudget, AnImageLargerThanTheBudgetRunsAlone)
{
    DecodeBudget budget(kLimit);
    Waiter small(budget, 1, 100);
    ASSERT_TRUE(small.waitAdmitted());
    Waiter huge(budget, 2, 5 * kLimit);
    QThread::msleep(kSettleMs);
    EXPECT_FALSE(huge.admitted()) << "admitted beside another image";
    small.finish();
    ASSERT_TRUE(huge.waitAdmitted());

    Waiter next(budget, 3, 1);
    QThread::msleep(kSettleMs);
    EXPECT_FALSE(next.admitted()) << "admitted beside the image larger than the budget";
    huge.finish();
    EXPECT_TRUE(next.waitAdmitted());
}

TEST(DecodeBudget, AnEarlierTicketIsNotOvertakenByALaterOneThatFits)
{
    DecodeBudget budget(kLimit);
    Waiter holder(budget, 1, 600);
    ASSERT_TRUE(holder.waitAdmitted());
    Waiter earlier(budget, 2, 600);
    QThread::msleep(kSettleMs);
    Waiter later(budget, 3, 100);
    QThread::msleep(kSettleMs);
    EXPECT_FALSE(earlier.admitted());
    EXPECT_FALSE(later.admitted()) << "the later image went ahead of the one the run waits for";
    holder.finish();
    EXPECT_TRUE(earlier.waitAdmitted());
    EXPECT_TRUE(later.waitAdmitted());
}

TEST(DecodeBudget, AWaiterGivesUpWhenItsWalkEndsAndLetsTheNextOneIn)
{
    DecodeBudget budget(kLimit);
    Waiter holder(budget, 1, 900);
    ASSERT_TRUE(holder.waitAdmitted());
    std::atomic<bool> walkEnded{false};
    Waiter dropped(budget, 2, 500, &walkEnded);
    QThread::msleep(kSettleMs);
    Waiter next(budget, 3, 100);
    QThread::msleep(kSettleMs);
    EXPECT_FALSE(dropped.admitted());
    EXPECT_FALSE(next.admitted());

    walkEnded = true;
    budget.wakeWaiters();
    ASSERT_TRUE(dropped.waitAdmitted());
    EXPECT_TRUE(dropped.gaveUp());
    EXPECT_TRUE(next.waitAdmitted()) << "the next image still waits behind the one that gave up";
    EXPECT_EQ(budget.held(), 1000);
}

namespace {

// A worker that asks the budget for an image's file bytes, reads the file (until told to go on),
// raises its lease to the image's bytes and keeps them until told to let go.
class Reader
{
public:
    Reader(DecodeBudget &budget, quint64 ticket, qint64 fileBytes, qint64 imageBytes,
           const std::atomic<bool> *giveUp = nullptr)
    {
        m_thread.reset(QThread::create([this, &budget, ticket, fileBytes, imageBytes, giveUp] {
            DecodeBudget::Lease lease = budget.admitFile(ticket, fileBytes, giveUp);
            m_fileAdmitted = bool(lease);
            while (!m_read && !m_letGo)
                QThread::msleep(5);
            if (m_letGo)
                return;   // the file could not be read: the lease goes
            m_raised = lease.raise(imageBytes, giveUp);
            m_gaveUp = !m_raised;
            while (!m_letGo)
                QThread::msleep(5);
        }));
        m_thread->start();
    }
    ~Reader() { finish(); }

    bool fileAdmitted() const { return m_fileAdmitted; }
    bool raised() const { return m_raised; }
    bool gaveUp() const { return m_gaveUp; }
    bool waitFor(const std::atomic<bool> &flag) const
    {
        for (int waited = 0; waited < kAdmittedWithinMs && !flag; waited += 5)
            QThread::msleep(5);
        return flag;
    }
    bool waitFileAdmitted() const { return waitFor(m_fileAdmitted); }
    bool waitRaised() const { return waitFor(m_raised); }
    bool waitGaveUp() const { return waitFor(m_gaveUp); }
    // The file is read: the lease is raised to the image's bytes.
    void fileRead() { m_read = true; }
    void finish()
    {
        m_letGo = true;
        if (m_thread)
            m_thread->wait();
    }

private:
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_fileAdmitted{false};
    std::atomic<bool> m_raised{false};
    std::atomic<bool> m_gaveUp{false};
    std::atomic<bool> m_read{false};
    std::atomic<bool> m_letGo{false};
};

} // namespace

// While a worker reads its file to learn its image's bytes, it stays first in the order: a later
// image that fits waits, and goes once the first is raised to its image's bytes.
TEST(DecodeBudget, AnImageReadingItsFileKeepsItsPlaceUntilItsBytesAreKnown)
{
    DecodeBudget budget(kLimit);
    Waiter holder(budget, 1, 400);
    ASSERT_TRUE(holder.waitAdmitted());
    Reader reading(budget, 2, 100, 300);
    ASSERT_TRUE(reading.waitFileAdmitted());
    EXPECT_EQ(budget.held(), 500);
    Waiter later(budget, 3, 100);
    QThread::msleep(kSettleMs);
    EXPECT_FALSE(later.admitted()) << "a later image went ahead of the one reading its file";

    reading.fileRead();
    ASSERT_TRUE(reading.waitRaised());
    EXPECT_TRUE(later.waitAdmitted());
    EXPECT_EQ(budget.held(), 800);
}

// Raising waits for the other images' bytes, never for the lease's own: an image larger than the
// budget whose file is held runs once it is alone.
TEST(DecodeBudget, ARaisedImageWaitsForTheOthersOnly)
{
    DecodeBudget budget(kLimit);
    Waiter holder(budget, 1, 600);
    ASSERT_TRUE(holder.waitAdmitted());
    Reader reading(budget, 2, 300, 5 * kLimit);
    ASSERT_TRUE(reading.waitFileAdmitted());
    reading.fileRead();
    QThread::msleep(kSettleMs);
    EXPECT_FALSE(reading.raised()) << "raised beside another image";
    holder.finish();
    ASSERT_TRUE(reading.waitRaised()) << "its own file's bytes kept it waiting";
    EXPECT_EQ(budget.held(), 5 * kLimit);
    EXPECT_EQ(budget.peakHeld(), 5 * kLimit);
}

// A file that could not be read gives its place up with its bytes; a raise given up when the walk
// ends does the same.
TEST(DecodeBudget, AnImageThatEndsWhileReadingItsFileLetsTheNextOneIn)
{
    DecodeBudget budget(kLimit);
    {
        Reader unreadable(budget, 1, 300, 400);
        ASSERT_TRUE(unreadable.waitFileAdmitted());
        Waiter next(budget, 2, 100);
        QThread::msleep(kSettleMs);
        EXPECT_FALSE(next.admitted());
        unreadable.finish();
        EXPECT_TRUE(next.waitAdmitted()) << "the next image still waits behind a file that could not be read";
        EXPECT_EQ(budget.held(), 100);
    }

    Waiter holder(budget, 3, 900);
    ASSERT_TRUE(holder.waitAdmitted());
    std::atomic<bool> walkEnded{false};
    Reader dropped(budget, 4, 50, 500, &walkEnded);
    ASSERT_TRUE(dropped.waitFileAdmitted());
    dropped.fileRead();
    Waiter next(budget, 5, 10);
    QThread::msleep(kSettleMs);
    EXPECT_FALSE(dropped.raised());
    EXPECT_FALSE(next.admitted());
    walkEnded = true;
    budget.wakeWaiters();
    ASSERT_TRUE(dropped.waitGaveUp());
    EXPECT_TRUE(next.waitAdmitted()) << "the next image still waits behind one that gave up";
    EXPECT_EQ(budget.held(), 910);
}

// Workers take their records in any order: an image whose ticket is earlier than that of one
// already reading its file waits for it to be raised, so the two never wait for each other's file
// to go, even when neither fits beside the other.
TEST(DecodeBudget, TwoImagesNeverReadTheirFilesAtOnce)
{
    DecodeBudget budget(kLimit);
    Reader later(budget, 2, 10, 5 * kLimit);
    ASSERT_TRUE(later.waitFileAdmitted());
    Reader earlier(budget, 1, 10, 5 * kLimit);
    QThread::msleep(kSettleMs);
    EXPECT_FALSE(earlier.fileAdmitted()) << "two images read their files at once";
    earlier.fileRead();
    later.fileRead();
    ASSERT_TRUE(later.waitRaised()) << "the image reading its file waits for the other's";
    later.finish();
    ASSERT_TRUE(earlier.waitFileAdmitted());
    EXPECT_TRUE(earlier.waitRaised());
}

namespace {

// A window's worker that asks for its picture's bytes (WindowDecodeLease) and keeps them until
// told to let go.
Waiter windowWaiter(qint64 bytes)
{
    return Waiter([bytes] { return WindowDecodeLease::admit(bytes, nullptr); });
}

// The process's budget with a limit of the test's own, back to the default at the end.
struct SharedLimit {
    explicit SharedLimit(qint64 bytes) { DecodeBudget::shared().setLimit(bytes); }
    ~SharedLimit() { DecodeBudget::shared().setLimit(0); }
};

} // namespace

// The windows hold at most half the process's budget between them: two window pictures that do
// not fit there together are decoded one after the other, even when the budget itself has room
// for both, and a run's picture is admitted beside one of them.
TEST(WindowDecodeLease, WindowsDecodeWithinHalfTheBudgetAndLeaveTheRestToRuns)
{
    const SharedLimit limit(kLimit);
    DecodeBudget &budget = DecodeBudget::shared();
    Waiter first = windowWaiter(300);
    ASSERT_TRUE(first.waitAdmitted());
    Waiter second = windowWaiter(300);
    QThread::msleep(kSettleMs);
    EXPECT_FALSE(second.admitted()) << "600 bytes of windows' pictures beside a share of 500";
    EXPECT_EQ(budget.held(), 300);

    const DecodeBudget::Lease run = budget.admit(budget.nextTicket(), 600);
    EXPECT_TRUE(run) << "a run's picture waited beside a window's that leaves it room";
    first.finish();
    ASSERT_TRUE(second.waitAdmitted());
    EXPECT_EQ(budget.held(), 900);
}

// A window's picture larger than the share is decoded when no other window's picture is held.
TEST(WindowDecodeLease, AWindowPictureLargerThanTheShareIsDecodedAlone)
{
    const SharedLimit limit(kLimit);
    Waiter small = windowWaiter(100);
    ASSERT_TRUE(small.waitAdmitted());
    Waiter large = windowWaiter(800);
    QThread::msleep(kSettleMs);
    EXPECT_FALSE(large.admitted()) << "admitted beside another window's picture";
    small.finish();
    ASSERT_TRUE(large.waitAdmitted());
    EXPECT_EQ(DecodeBudget::shared().windowsHeld(), 800);
}

namespace {

// Waits until the condition holds, a minute at most.
bool waitUntil(const std::function<bool()> &condition)
{
    for (int waited = 0; waited < 60000 && !condition(); waited += 5)
        QThread::msleep(5);
    return condition();
}

// A window's worker that asks for its picture's bytes one way or the other and keeps them until
// told to let go.
struct WindowWay : NamedCase {
    std::function<WindowDecodeLease(qint64 bytes)> take;
};

} // namespace

// Windows are admitted in the order of their tickets among themselves: a later window's picture
// that fits in the windows' half does not pass an earlier one that waits for that half to have
// room, however it asks (a picture drawn on again, or a file about to be read); it goes once the
// earlier one is in.
TEST(WindowDecodeLease, ALaterWindowDoesNotPassAnEarlierOneWaitingForTheWindowsHalf)
{
    const WindowWay ways[] = {
        {{"the bytes of a picture"}, [](qint64 bytes) { return WindowDecodeLease::admit(bytes, nullptr); }},
        {{"the bytes of a file before it is read"},
         [](qint64 bytes) { return WindowDecodeLease::admitFile(bytes, nullptr); }},
    };
    for (const WindowWay &way : ways) {
        SCOPED_TRACE(way.name);
        const SharedLimit limit(kLimit);
        DecodeBudget &budget = DecodeBudget::shared();
        Waiter holding = windowWaiter(300);
        ASSERT_TRUE(holding.waitAdmitted());
        // 300 + 400 past the windows' half of 500: it waits.
        Waiter large = windowWaiter(400);
        ASSERT_TRUE(waitUntil([&] { return budget.waiting() == 1; }));
        // 300 + 100 would fit in the half.
        Waiter small([&way] { return way.take(100); });
        ASSERT_TRUE(waitUntil([&] { return small.admitted() || budget.waiting() == 2; }));
        EXPECT_FALSE(small.admitted()) << "a later window's picture went ahead of an earlier one";
        EXPECT_FALSE(large.admitted());

        holding.finish();
        ASSERT_TRUE(large.waitAdmitted());
        ASSERT_TRUE(small.waitAdmitted());
        EXPECT_EQ(budget.windowsHeld(), 500);
    }
}
