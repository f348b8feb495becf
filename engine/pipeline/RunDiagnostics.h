#pragma once

// Texts of the batch run's diagnostic lines: a property-list value (the input list, a record, a
// watermark) as readable text, and the call stack of the calling thread.
//
// A hidden text never reaches a log: the text of a hidden-text item is written as its length
// only, and the bytes of embedded data (graphics, vector art) as their count.

#include <QString>
#include <QVariant>

namespace qz {

class RunDiagnostics
{
public:
    RunDiagnostics() = delete;

    // The value as text, maps and lists nested, with hidden texts and data bytes left out.
    static QString describe(const QVariant &value);

    // The frames of the calling thread's stack, one a line, innermost first.
    static QString callStack();
};

} // namespace qz
