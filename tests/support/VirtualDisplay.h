#pragma once

// A virtual X display of the test's own: Xvfb on a display number no server uses yet, for programs
// that a test drives with real pointer and key events (xdotool). The server is stopped when the
// object goes.
//
//   VirtualDisplay display;
//   ASSERT_TRUE(display.start());
//   process.setProcessEnvironment(display.environment());

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>

namespace qz::test {

class VirtualDisplay
{
public:
    VirtualDisplay() = default;
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    // Starts the server with one screen of the size (24-bit colour) and waits for its socket. A
    // missing Xvfb is a failure naming its package.
    ::testing::AssertionResult start(const QSize &screen = QSize(640, 480));
    // ":<number>".
    QString name() const;
    // The system environment with DISPLAY set to this display and Qt's xcb platform.
    QProcessEnvironment environment() const;

private:
    QProcess m_server;
    int m_number = -1;
};

} // namespace qz::test
