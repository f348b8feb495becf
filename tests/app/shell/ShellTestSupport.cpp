/*
 * Brings up the watermark list's controller before the preferences load, and gives tests a wait
 * that keeps events flowing.
 */
#include "tests/app/shell/ShellTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QThread>
#include <QWidget>

namespace qz::test {

void ShellFixture::SetUp()
{
    SettingsFixture::SetUp();
    // A skipped base set-up leaves `list` null.
    if (IsSkipped())
        return;
    list = std::make_unique<qz::shell::QzlkArrayController>();
    settings()->loadPrefs();
}

void ShellFixture::TearDown()
{
    list.reset();
    SettingsFixture::TearDown();
}

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // One pass handles events for up to 50 ms, so a wait can overrun its deadline slightly.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    return true;
}

void typeOver(QWidget *field, const QString &typed)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    // An empty text types nothing, so the old text stays, selected.
    QTest::keyClicks(field, typed);
}

} // namespace qz::test
