#pragma once

// The longest time the main thread was away from its event loop: the longest gap between the
// ticks of a short timer on it, the time since the last tick included.
//
//     Heartbeat heartbeat;
//     ... work that should leave the event loop turning ...
//     EXPECT_LT(heartbeat.longestGapMs(), 1000);
//
// Its ticks are counted too: a test that wants the loop to have turned a while waits for them.

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace qz::test {

class Heartbeat
{
public:
    explicit Heartbeat(int intervalMs = 20)
    {
        m_timer.setInterval(intervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            m_longest = std::max(m_longest, m_sinceTick.restart());
            ++m_ticks;
        });
        m_sinceTick.start();
        m_timer.start();
    }
    qint64 longestGapMs() const { return std::max(m_longest, m_sinceTick.elapsed()); }
    int ticks() const { return m_ticks; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
    int m_ticks = 0;
};

} // namespace qz::test
