#pragma once

// The figures a child program of the tests prints, one a line as "<label>\t<number>" ("budget
// peak", "resident growth"), and the check a test makes of them. Header only.

#include "tests/support/ResidentMemory.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>

namespace qz::test {

// The number on the line of that label; -1 without one.
inline qint64 childFigure(const QByteArray &out, const QByteArray &label)
{
    for (const QByteArray &line : out.split('\n')) {
        if (line.startsWith(label) && line.mid(label.size(), 1) == "\t")
            return line.mid(label.size() + 1).toLongLong();
    }
    return -1;
}

// Success when the child printed both figures and its resident memory rose by no more than its
// decode budget held at its peak and `slack` besides. Where freed memory is kept (AddressSanitizer)
// the figures say nothing of that, and only their presence is checked.
inline ::testing::AssertionResult grewWithinTheBudget(const QByteArray &out, qint64 slack)
{
    const qint64 held = childFigure(out, "budget peak");
    const qint64 growth = childFigure(out, "resident growth");
    if (held <= 0 || growth < 0)
        return ::testing::AssertionFailure() << "no figures of the budget and the resident memory:\n" << out.constData();
    if (!kFreedMemoryIsKept && growth > held + slack)
        return ::testing::AssertionFailure() << "the resident memory rose by " << growth / (1 << 20)
                                             << " MiB, the decode budget held " << held / (1 << 20) << " MiB";
    return ::testing::AssertionSuccess();
}

} // namespace qz::test
