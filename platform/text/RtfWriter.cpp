/*
 * Turns an attributed string into RTF bytes: a header, a font table, two parallel colour tables,
 * then the text paragraph by paragraph. Each call of the free function write builds a short-lived
 * Writer, which first scans the runs for distinct fonts and colours and then appends everything to
 * one byte array. The body refers to fonts and colours by their position in those lists, so both
 * lists must be complete before any output begins.
 */
#include "platform/text/Rtf.h"

#include <QList>
#include <QStringList>

#include <algorithm>

#include <cmath>

namespace qz::rtf {

namespace {

// Twentieths of a point, the unit of RTF's lengths.
qint64 twips(double points)
{
    // 1.5 points give 30. Infinity and NaN become 0, because llround has no dependable result for
    // them.
    return std::isfinite(points) ? std::llround(points * 20.0) : 0;
}

// Expanded colour-table components are written in hundred-thousandths.
qint64 expandedComponent(double value)
{
    // Not clamped, unlike eightBit: 1.2 gives 120000, so a component above 1 keeps its value in
    // the expanded table.
    return std::isfinite(value) ? std::llround(value * 100000.0) : 0;
}

int eightBit(double value)
{
    if (!std::isfinite(value))
        return 0;
    // 0.5 gives 127.5, rounded to 128; 1.2 gives 306, cut to 255.
    return int(std::clamp<qint64>(std::llround(value * 255.0), 0, 255));
}

class Writer
{
public:
    explicit Writer(const AttributedString &text) : m_text(text) {}

    QByteArray write()
    {
        // Has to come first: a colour missing from the list would get index 0, the automatic
        // colour, and a missing font would be written as \f-1.
        collectTables();
        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\uc1\n";
        writeFontTable(out);
        writeColorTables(out);
        writeBody(out);
        out += '}';
        return out;
    }

private:
    // Gathers the same font name and three colours that characterFormatting looks up, so a further
    // colour attribute has to be added in both places. The order of first appearance fixes the
    // numbers.
    void collectTables()
    {
        for (const TextRun &run : m_text.runs()) {
            const TextAttributes &a = run.attributes;
            if (a.font && !a.font->postScriptName.isEmpty() && !m_fonts.contains(a.font->postScriptName))
                m_fonts.append(a.font->postScriptName);
            addColor(a.foregroundColor);
            addColor(a.strokeColor);
            if (a.shadow)
                addColor(a.shadow->color);
        }
    }

    void addColor(const std::optional<RgbaColor> &color)
    {
        if (color && !m_colors.contains(*color))
            m_colors.append(*color);
    }

    // Index in the colour table; entry 0 is the automatic colour.
    int colorIndex(const RgbaColor &color) const { return int(m_colors.indexOf(color)) + 1; }

    void writeFontTable(QByteArray &out) const
    {
        if (m_fonts.isEmpty())
            return;
        out += "{\\fonttbl";
        for (qsizetype i = 0; i < m_fonts.size(); ++i) {
            out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
            appendEscaped(out, m_fonts.at(i), true);
            out += ";}";
        }
        out += "}\n";
    }

    void writeColorTables(QByteArray &out) const
    {
        if (m_colors.isEmpty())
            return;
        // The lone semicolon is the empty entry 0, which is why colorIndex adds 1.
        out += "{\\colortbl;";
        for (const RgbaColor &color : m_colors) {
            out += "\\red" + QByteArray::number(eightBit(color.red())) + "\\green"
                   + QByteArray::number(eightBit(color.green())) + "\\blue"
                   + QByteArray::number(eightBit(color.blue())) + ';';
        }
        // Walks the same list in the same order, so one index names the same colour in both
        // tables. The \* mark lets a reader that does not know this table skip it.
        out += "}\n{\\*\\expandedcolortbl;";
        for (const RgbaColor &color : m_colors) {
            QList<double> values;
            // A component count other than four is written as one grey level taken from red().
            // Alpha follows only when it is not 1: a half-transparent mid grey becomes
            // \csgray\c50000\c50000.
            if (color.componentCount() == 4) {
                out += "\\csgenericrgb";
                values = {color.red(), color.green(), color.blue()};
            } else {
                out += "\\csgray";
                values = {color.red()};
            }
            if (color.alpha() != 1.0)
                values.append(color.alpha());
            for (double value : values)
                out += "\\c" + QByteArray::number(expandedComponent(value));
            out += ';';
        }
        out += "}\n";
    }

    QByteArray characterFormatting(const TextAttributes &a) const
    {
        QByteArray words;
        if (a.font) {
            if (!a.font->postScriptName.isEmpty())
                words += "\\f" + QByteArray::number(m_fonts.indexOf(a.font->postScriptName));
            // Sizes are in half points: 12 points give \fs24, also the fallback for a size that is
            // not finite. The clamp turns 0.2 points into \fs1 rather than \fs0.
            const double halfPoints = std::isfinite(a.font->pointSize) ? a.font->pointSize * 2.0 : 24.0;
            words += "\\fs" + QByteArray::number(std::clamp<qint64>(std::llround(halfPoints), 1, 32767));
        }
        if (a.bold)
            words += "\\b";
        if (a.italic)
            words += "\\i";
        if (a.underline)
            words += "\\ul";
        if (a.foregroundColor)
            words += "\\cf" + QByteArray::number(colorIndex(*a.foregroundColor));
        if (a.strokeWidth != 0.0)
            words += "\\strokewidth" + QByteArray::number(twips(a.strokeWidth));
        if (a.strokeColor)
            words += "\\strokec" + QByteArray::number(colorIndex(*a.strokeColor));
        if (a.shadow) {
            words += "\\shad\\shadx" + QByteArray::number(twips(a.shadow->offset.width())) + "\\shady"
                     + QByteArray::number(twips(a.shadow->offset.height())) + "\\shadr"
                     + QByteArray::number(twips(a.shadow->blurRadius));
            if (a.shadow->color)
                words += "\\shadc" + QByteArray::number(colorIndex(*a.shadow->color));
        }
        // The space ends the last control word and is not part of the text. Without it a text "7"
        // after \fs24 would read as \fs247.
        if (!words.isEmpty())
            words += ' ';
        return words;
    }

    static QByteArray alignmentWord(const std::optional<ParagraphStyle> &style)
    {
        if (!style)
            return QByteArray();
        switch (style->alignment) {
        case TextAlignment::Left:
            return "\\ql";
        case TextAlignment::Center:
            return "\\qc";
        case TextAlignment::Right:
            return "\\qr";
        case TextAlignment::Justified:
            return "\\qj";
        }
        return QByteArray();
    }

    // One paragraph per line break: its properties at the top level, each run piece in a group of
    // its own (so no formatting leaks into the next piece), the paragraph mark inside the piece that
    // holds it (so the line break keeps its attributes).
    void writeBody(QByteArray &out) const
    {
        const QString &string = m_text.string();
        qsizetype start = 0;
        while (start < string.size()) {
            qsizetype end = string.indexOf(QLatin1Char('\n'), start);
            end = end < 0 ? string.size() : end + 1;
            // \pard clears what the previous paragraph set; the alignment is taken from the
            // paragraph's first character alone.
            out += "\\pard" + alignmentWord(m_text.attributesAt(start).paragraphStyle);
            for (const TextRun &run : m_text.runs()) {
                // Cuts the run to the paragraph: "ab\ncd" has paragraphs 0 to 3 and 3 to 5, so a
                // run from 1 to 4 yields the pieces 1 to 3 and 3 to 4.
                const qsizetype pieceStart = std::max(run.start, start);
                const qsizetype pieceEnd = std::min(run.end(), end);
                if (pieceStart >= pieceEnd)
                    continue;
                out += '{' + characterFormatting(run.attributes);
                appendEscaped(out, string.mid(pieceStart, pieceEnd - pieceStart), false);
                out += '}';
            }
            out += '\n';
            start = end;
        }
    }

    static void appendEscaped(QByteArray &out, const QString &text, bool inFontTable)
    {
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u == u'\\' || u == u'{' || u == u'}') {
                out += '\\';
                out += char(u);
            } else if (u == u';' && inFontTable) {
                out += "\\'3b";
            } else if (u == u'\n' && !inFontTable) {
                out += "\\par\n";
            } else if (u == u'\t' && !inFontTable) {
                out += "\\tab ";
            } else if (u == 0x2028 && !inFontTable) {
                out += "\\line ";
            } else if (u >= 0x20 && u < 0x7f) {
                out += char(u);
            } else if (u >= 0xa0 && u <= 0xff) {
                out += "\\'" + QByteArray::number(int(u), 16).rightJustified(2, '0');
            } else {
                // The replacement for readers without Unicode is "?", written as \'3f so that the
                // next character cannot be mistaken for part of it.
                out += "\\u" + QByteArray::number(int(qint16(u))) + "\\'3f";
            }
        }
    }

    const AttributedString &m_text;
    QStringList m_fonts;
    QList<RgbaColor> m_colors;
};

} // namespace

QByteArray write(const AttributedString &text)
{
    return Writer(text).write();
}

} // namespace qz::rtf
