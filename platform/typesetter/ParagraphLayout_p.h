#pragma once

// Shaping and line breaking of one paragraph through QTextLayout, and the line data the public
// line, frame and typesetter classes share.
//
// A paragraph is the text between two paragraph breaks ("\n", "\r", "\r\n" or U+2029), without
// the break. Inside it U+2028 breaks the line. Fonts are given to QTextLayout per run, so that a
// change of colour never splits the shaping of a word (Arabic letters stay joined across it);
// runs of equal font share one format.

#include "platform/text/AttributedString.h"
#include "platform/typesetter/TextFonts_p.h"
#include "platform/typesetter/TextLine.h"

#include <QTextLayout>

#include <memory>

namespace qz::typesetting {

// Widths from this on lay lines out without wrapping (and keep QTextLayout's fixed-point
// arithmetic in range).
inline constexpr double kUnlimitedWidth = 1.0e6;

class ParagraphLayout
{
public:
    enum class Mode { Paragraph, SingleLine };

    // The characters [start, start + length) of the text. SingleLine keeps the whole range on one
    // line, line and paragraph breaks included (they take no room).
    ParagraphLayout(const AttributedString &text, qsizetype start, qsizetype length, FontResolver &fonts,
                    Mode mode = Mode::Paragraph);
    ParagraphLayout(const ParagraphLayout &) = delete;
    ParagraphLayout &operator=(const ParagraphLayout &) = delete;

    // Breaks the paragraph into lines of at most the width (at word boundaries, inside a word
    // only when the word alone is wider); a width of kUnlimitedWidth or more breaks only at U+2028.
    // Justified paragraphs spread their lines (but the last) over the width.
    void breakLines(double width, bool justified);

    const QTextLayout &layout() const { return *m_layout; }
    const AttributedString &text() const { return m_text; }
    qsizetype start() const { return m_start; }
    qsizetype length() const { return m_length; }
    bool isRightToLeft() const { return m_rightToLeft; }
    double pointSizeAt(qsizetype index) const;

private:
    AttributedString m_text; // the paragraph's characters only
    qsizetype m_start = 0;
    qsizetype m_length = 0;
    bool m_rightToLeft = false;
    std::unique_ptr<QTextLayout> m_layout;
};

struct LineData
{
    std::shared_ptr<const ParagraphLayout> paragraph;
    int lineIndex = -1;
    qsizetype start = 0;
    qsizetype length = 0;
    TextLineBounds bounds;
    double trailingWhitespace = 0.0;
    // Where QTextLayout put the line's origin (pen start on the baseline), y down.
    QPointF layoutOrigin;
    // The x offset QTextLayout gave the line itself (justified paragraphs only).
    double layoutAlignment = 0.0;
    bool rightToLeft = false;
    QList<TextGlyphRun> runs;
};

class LineFactory
{
public:
    // Line `index` of a laid-out paragraph; `extraLength` characters (the paragraph break) are
    // counted into its string range.
    static TextLine line(const std::shared_ptr<const ParagraphLayout> &paragraph, int index,
                         qsizetype extraLength = 0);
    static const LineData *data(const TextLine &line) { return line.d.get(); }
};

// The paragraph break at a position: its length (2 for "\r\n"), 0 when the character there is
// not one.
qsizetype paragraphBreakLength(const QString &text, qsizetype index);

} // namespace qz::typesetting
