// Notices: one-button alerts told with the title each place gives its button, and from another
// thread shown by the main thread without the caller waiting.

#include "platform/ui/Notice.h"
#include "tests/support/NamedCase.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

using namespace qz;
using namespace qz::test;

TEST(Notice, IsOneButtonWithItsOwnTitle)
{
    struct Case : NamedCase {
        QString button;
        bool asSheet;
        QStringList buttons;
    };
    // The title is passed on as written: "ok" is not turned into "OK". A null title leaves the
    // button list empty instead of adding one blank button.
    const Case cases[] = {
        {{"OK"}, QStringLiteral("OK"), false, {QStringLiteral("OK")}},
        {{"a title of its own, as a sheet"}, QStringLiteral("ok"), true, {QStringLiteral("ok")}},
        {{"no title"}, QString(), false, QStringList()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case starts with no alerts, so the count of one below belongs to
        // this notice alone.
        ScriptedInteraction user;
        ui::showNotice(ui::AlertStyle::Critical, QStringLiteral("Setup Error"), QStringLiteral("Why"), c.button, c.asSheet);
        ASSERT_EQ(user.alerts().size(), 1);
        const ui::AlertRequest &told = user.alerts().first();
        EXPECT_EQ(told.style, ui::AlertStyle::Critical);
        EXPECT_EQ(told.message, QStringLiteral("Setup Error"));
        EXPECT_EQ(told.informativeText, QStringLiteral("Why"));
        EXPECT_EQ(told.buttons, c.buttons);
        EXPECT_EQ(told.asSheet, c.asSheet);
    }
}

TEST(Notice, FromAnotherThreadTheMainThreadShowsIt)
{
    ScriptedInteraction user;
    std::unique_ptr<QThread> worker(QThread::create([] {
        ui::showNotice(ui::AlertStyle::Warning, QStringLiteral("Graphics missing from watermark!"), QString(),
                       QStringLiteral("OK"));
    }));
    // The main thread blocks in the wait and handles no events meanwhile. If showing a notice
    // waited for the main thread, the worker could not finish and the wait would fail after 60
    // seconds. The wait also has to succeed before the QThread is deleted, as a running one must
    // not be destroyed.
    worker->start();
    ASSERT_TRUE(worker->wait(QDeadlineTimer(60000)));
    // Told and gone on: the notice waits for the main thread's event loop.
    EXPECT_TRUE(user.alerts().isEmpty());
    // The deadline keeps a lost notice from hanging the test: the loop ends and the count below
    // fails instead.
    const QDeadlineTimer deadline(60000);
    while (user.alerts().isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(user.alerts().size(), 1);
    EXPECT_EQ(user.alerts().first().message, QStringLiteral("Graphics missing from watermark!"));
}
