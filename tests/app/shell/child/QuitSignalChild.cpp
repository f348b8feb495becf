// A program whose quit path hangs: it watches the quit signals as the application does, and the
// first request to quit holds it in an event loop that never ends (as a question left open would).
// It prints "watching" once the signals are watched and "quit asked: NAME" for each request, so
// the test that starts it (tests/app/shell/QuitTest.cpp) can send a second signal while the first
// is being handled.

#include "app/desktop/QuitSignals.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    qz::shell::QuitSignals watcher;
    QObject::connect(&watcher, &qz::shell::QuitSignals::quitRequested, &app, [](int number) {
        std::printf("quit asked: %s\n", qPrintable(qz::shell::QuitSignals::signalName(number)));
        std::fflush(stdout);
        QEventLoop held;
        held.exec();
    });
    std::printf("watching\n");
    std::fflush(stdout);
    return app.exec();
}
