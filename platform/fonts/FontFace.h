#pragma once

// One installed font face as fontconfig lists it: the system's fonts, the user's fonts and the
// font files registered for this process alike.

#include <QString>

namespace qz::fonts {

struct FontFace {
    QString postScriptName;   // "NimbusSans-Bold"
    QString family;           // first family name, "Nimbus Sans"
    QString style;            // first style name, "Bold"
    QString foundry;          // as fontconfig reports it, may be empty or padded ("URW ")
    QString fullName;         // "Nimbus Sans Bold"
    QString file;             // absolute path of the font file
    int index = 0;            // face index inside the file (collections)
    int weight = 400;         // OpenType weight, 100 to 1000 (the scale QFont::Weight uses)
    bool italic = false;      // italic or oblique
    int width = 100;          // fontconfig width, 100 normal, below condensed, above expanded
    QString format;           // "TrueType", "CFF", "Type 1", ...

    bool isValid() const { return !file.isEmpty(); }
    bool operator==(const FontFace &other) const = default;
};

} // namespace qz::fonts
