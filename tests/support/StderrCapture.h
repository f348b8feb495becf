#pragma once

// What is written on standard error while it lives, by this program's own lines and by the C
// libraries it calls (which print on the file descriptor directly, past any Qt message handler):
// the descriptor points into a temporary file meanwhile.
//
//     StderrCapture stderrText;
//     ... the work ...
//     EXPECT_EQ(stderrText.text(), QByteArray());

#include <QByteArray>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

namespace qz::test {

class StderrCapture
{
public:
    StderrCapture()
    {
        if (!m_file.open())
            return;
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        if (m_saved >= 0 && ::dup2(m_file.handle(), STDERR_FILENO) < 0) {
            ::close(m_saved);
            m_saved = -1;
        }
    }
    ~StderrCapture() { restore(); }
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    // False when standard error could not be redirected.
    bool capturing() const { return m_saved >= 0; }

    // What was written so far; standard error is its own again from here on.
    QByteArray text()
    {
        restore();
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

} // namespace qz::test
