#pragma once

// Display names of the placement and blending vocabulary: location index, blend-mode index,
// effect number and item kind. The names are shown as they stand, not looked up in the strings
// table.

#include <QString>

namespace qz {

class DrawLocationNames
{
public:
    DrawLocationNames() = delete;

    // "Top,Left" ... "Bottom,Right" for 0 to 8; any other index logs
    // "Bad location %hu - default to Top,Left" and answers "Top,Left".
    static QString v3getLocationName(quint64 index);
    // "Normal", "PlusDarker" ... "XOR" for 1000 to 1017; 99 and 1013 "Inverse"; others "Normal".
    static QString getTransferModeName(quint64 blendIndex);
    // The effect's name for 0 to 22 and 99; any other number logs "Bad getEffectName %u" and
    // answers the empty text.
    static QString getEffectName(quint64 effect);
    // "Text" ... "X Lines" for the kinds 1 to 13; the empty text for any other.
    static QString getNameForiOSType(int kind);
};

} // namespace qz
