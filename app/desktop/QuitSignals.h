#pragma once

// The signals by which the desktop or a terminal ends the program: SIGTERM (logout or shutdown
// without a session manager, kill), SIGINT (Ctrl+C in the terminal) and SIGHUP (the terminal
// closed). Each is turned into the Qt signal quitRequested on the main thread, so the program
// ends through its own quit path instead of the default action that ends it on the spot.
//
// The handler itself only writes the signal's number into a socket pair (no Qt calls, no
// allocation); a QSocketNotifier on the other end reads it on the main thread. A handler runs once
// per signal: a second SIGTERM, SIGINT or SIGHUP takes the default action, so a program whose quit
// path hangs can still be ended. One object per process; the previous handlers are put back when
// it is destroyed.
//
//   auto watcher = std::make_unique<QuitSignals>();
//   connect(watcher.get(), &QuitSignals::quitRequested, &app, [&](int number) { ... });

#include <QObject>

class QSocketNotifier;

namespace qz::shell {

class QuitSignals : public QObject
{
    Q_OBJECT

public:
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

    // The signal's name for a log line ("SIGTERM").
    static QString signalName(int number);

signals:
    void quitRequested(int signalNumber);

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace qz::shell
