// A real pointer drag on a virtual X display: xdotool drags the item of a canvas shown in its own
// window, and the item's keys follow. With QZ_SCREENSHOT_DIR set the window is saved there.

#include "tests/support/TestFiles.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

using namespace qz;

namespace {

// Waits in slices of 100 ms until a whole line has arrived or the time is up, since output may
// come in pieces. After a timeout it returns whatever is there, possibly nothing, and the caller's
// comparison then fails.
QByteArray readLine(QProcess &process, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!process.canReadLine() && !deadline.hasExpired())
        process.waitForReadyRead(100);
    return process.readLine().trimmed();
}

// Ends the window process when a failed ASSERT leaves the test early. It holds only a reference,
// so it must be declared after the process and is then destroyed before it.
class ProcessGuard
{
public:
    explicit ProcessGuard(QProcess &process) : m_process(process) {}
    ~ProcessGuard()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(3000))
                m_process.kill();
            // Collects the process after a kill as well, so that it is not still running when the
            // QProcess is destroyed.
            m_process.waitForFinished(3000);
        }
    }

private:
    QProcess &m_process;
};

TEST(CanvasUnderXvfb, PointerDragMovesTheItemAndItsKeysFollow)
{
    ASSERT_TRUE(qz::test::requireTool(QStringLiteral("xdotool"), QStringLiteral("xdotool")));
    qz::test::VirtualDisplay display;
    ASSERT_TRUE(display.start());
    // Given to both the window and xdotool, so the pointer moves on the same display that shows
    // the canvas.
    const QProcessEnvironment environment = display.environment();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray shotDir = qgetenv("QZ_SCREENSHOT_DIR");
    const QString shot = (shotDir.isEmpty() ? dir.path() : QString::fromLocal8Bit(shotDir))
                         + QStringLiteral("/light-table-drag.png");

    QProcess window;
    ProcessGuard windowGuard(window);
    window.setProcessEnvironment(environment);
    window.start(QStringLiteral(LT_CANVAS_WINDOW), {shot});
    ASSERT_TRUE(window.waitForStarted(5000));
    const QList<QByteArray> ready = readLine(window, 15000).split(' ');
    // The window reports "ready" and the screen position of its canvas. After a timeout the split
    // gives a single empty part, so this stops the test before the coordinates are read.
    ASSERT_EQ(ready.size(), 3) << window.readAllStandardError().toStdString();
    ASSERT_EQ(ready[0], "ready");
    const int ox = ready[1].toInt();
    const int oy = ready[2].toInt();

    // The item's frame is (40, 30, 100, 50) counted from the bottom: (40, 220) to (140, 270) from
    // the top. Press inside it, drag 30 points right and 30 up, release.
    const auto at = [&](int x, int y) { return QStringList{QString::number(ox + x), QString::number(oy + y)}; };
    QStringList steps{QStringLiteral("mousemove")};
    steps << at(60, 260) << QStringLiteral("sleep") << QStringLiteral("0.2") << QStringLiteral("mousedown")
          << QStringLiteral("1") << QStringLiteral("sleep") << QStringLiteral("0.2");
    // Six moves of 5 points each take the pointer from (60, 260) to (90, 230). The pauses let the
    // window handle each move as part of a drag.
    for (int i = 1; i <= 6; ++i)
        steps << QStringLiteral("mousemove") << at(60 + 5 * i, 260 - 5 * i) << QStringLiteral("sleep") << QStringLiteral("0.1");
    steps << QStringLiteral("mouseup") << QStringLiteral("1") << QStringLiteral("sleep") << QStringLiteral("0.3");
    qz::test::RunOptions options;
    options.environment = environment;
    const qz::test::ProcessResult drag = qz::test::runProgram(QStringLiteral("xdotool"), steps, options);
    ASSERT_EQ(drag.exitCode, 0) << drag.err.toStdString();

    window.write("keys\n");
    // 70 of 400 and 60 of 300 from the lower left.
    EXPECT_EQ(readLine(window, 5000), QByteArray("6 17 20"));

    window.write("shot\n");
    // The answer has to be awaited, because the file may be read only once the window has written
    // it.
    ASSERT_EQ(readLine(window, 5000), QByteArray("saved"));
    const QImage saved(shot);
    EXPECT_EQ(saved.size(), QSize(400, 300));
    window.write("quit\n");
    EXPECT_TRUE(window.waitForFinished(5000));
}

} // namespace
