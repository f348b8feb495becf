#pragma once

// Measurements of single characters of a text in one set of attributes, for the drawers that set
// text character by character (arc text, vertical banners). A "character" is a grapheme cluster:
// a letter with its combining marks, an emoji with its modifiers and joiners, or "\r\n", so that
// nothing is split into pieces the text engine cannot draw alone.
//
//   TextCharacterMeasure measure;
//   measure.reset(attributes);                       // at each layout: new attributes, empty caches
//   for (const QString &c : TextCharacterMeasure::characters(text)) {
//       const QSizeF size = measure.size(c);         // the size the text engine measures for c
//       const float k = measure.KerningForCharacter(c, previous);
//       measure.line(c).draw(context);
//   }
//
// Sizes, lines and kerning are cached per character (per pair for kerning) until the next reset.

#include "platform/text/TextAttributes.h"
#include "platform/typesetter/TextLine.h"

#include <QHash>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace qz {

class TextCharacterMeasure
{
public:
    // The grapheme clusters of the text, in order.
    static QStringList characters(const QString &text);
    // Whether a character ends a line ("\n", or "\r\n" taken as one cluster).
    static bool isLineFeed(const QString &character);

    // New attributes; every cache is emptied.
    void reset(const qz::TextAttributes &attributes);
    // New attributes for the measurements from now on; the kerning cache of this layout is kept.
    void setAttributes(const qz::TextAttributes &attributes);
    const qz::TextAttributes &attributes() const { return m_attributes; }

    // The size of the text drawn with the attributes (lines broken only at line breaks).
    QSizeF size(const QString &text);
    // The text typeset as one line with the attributes.
    const qz::TextLine &line(const QString &text);

    // How much closer the character sits to the one before it than their separate widths say:
    // width(c) + width(p) - width(p followed by c), in single precision; 0 without a previous
    // character. Cached under p followed by c.
    float KerningForCharacter(const QString &character, const QString &previous);
    const QHash<QString, float> &kerningCacheDictionary() const { return m_kerning; }

private:
    qz::TextAttributes m_attributes;
    QHash<QString, QSizeF> m_sizes;
    QHash<QString, qz::TextLine> m_lines;
    QHash<QString, float> m_kerning;
};

} // namespace qz
