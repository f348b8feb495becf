#pragma once

// Fonts by the names documents store: Mac PostScript names ("Helvetica-Bold", "Times-Roman",
// "ArialMT"), full names ("Arial Bold") and family names ("Apple Chancery", "Arial"). A name is
// looked up through fontconfig (PostScript name, then full name, then family); a font that is not
// installed is drawn with its stand-in from the substitution table (FontSubstitutes.h), and with
// DejaVu Sans as the last resort. fontExists() stays honest: it is true only for the named font
// itself, never for a stand-in.
//
// Sizes are those of a drawing's user space, where one point is one pixel of the bitmap. A QFont
// gets the size as its point size, which is that many pixels on a 72-dpi device such as a QImage
// at its default resolution (lay text out with that image as the paint device); a QRawFont gets
// the same number as its pixel size.
//
// The QFont and QRawFont functions need a QGuiApplication; fontExists() and resolveFont() do not.

#include "platform/fonts/FontFace.h"

#include <QFont>
#include <QRawFont>
#include <QString>

#include <optional>

namespace qz::fonts {

enum class FontMatch {
    Installed,    // the named font itself
    Substitute,   // its stand-in from the substitution table
    LastResort,   // DejaVu Sans, or fontconfig's own choice when that is missing too
    None,         // no font at all
};

struct ResolvedFont {
    QString requestedName;
    FontFace face;
    FontMatch match = FontMatch::None;

    bool isValid() const { return match != FontMatch::None; }
    bool isInstalled() const { return match == FontMatch::Installed; }
};

ResolvedFont resolveFont(const QString &name);

// True only when the named font itself is installed (or registered for this process).
bool fontExists(const QString &name);

// A QFont that selects exactly this face (its family, foundry and style) at the size.
QFont fontForFace(const FontFace &face, qreal pointSize);
// The face loaded from its own file at the pixel size.
QRawFont rawFontForFace(const FontFace &face, qreal pixelSize);

// The resolved font at the size; no value only when no font at all is available.
[[nodiscard]] std::optional<QFont> fontWithName(const QString &name, qreal pointSize);
// The resolved face at the pixel size; an invalid QRawFont only when no font at all is available.
QRawFont rawFontWithName(const QString &name, qreal pixelSize);

// The PostScript name of the face that Qt draws the font with; empty when fontconfig does not
// know that face.
QString postScriptName(const QFont &font);

} // namespace qz::fonts
