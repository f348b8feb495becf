/*
 * Parses RTF in one pass over the bytes, with an explicit stack of group states instead of
 * recursion. Text bytes gather in a buffer and are decoded when formatting, group or character
 * words interrupt them, so each stretch gets the font, code page and attributes in force when it
 * was read. Font and colour tables are filled from their own groups and looked up by number as
 * text is added. Decoded pieces wait in a paragraph list until the paragraph ends, because its
 * alignment is known only then, and then move to the result.
 */
#include "platform/text/Rtf.h"

#include <QHash>
#include <QList>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <map>

namespace qz::rtf {

namespace {

// Bounds the group stack: an opening brace met while 256 groups are open makes the read fail.
constexpr int kMaxDepth = 256;
constexpr int kMaxControlWordLength = 32;

enum class Destination { Text, FontTable, ColorTable, ExpandedColorTable, Skip };

// Character formatting as the group state holds it; turned into attributes when text is added.
struct CharState
{
    int font = -1;          // -1: the document's default font
    bool fontSizeSet = false;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int color = 0;          // colour-table index; 0 is the automatic colour
    int strokeTwips = 0;
    int strokeColor = -1;
    bool shadow = false;
    int shadowX = 0;
    int shadowY = 0;
    int shadowBlur = 0;
    int shadowColor = -1;
};

// Opening a group copies the state of the enclosing one and closing it drops the copy, so changes
// made inside a group end with it.
struct GroupState
{
    CharState chars;
    std::optional<TextAlignment> alignment;
    Destination destination = Destination::Text;
    int unicodeSkip = 1;    // \ucN: characters that stand in for each \uN
};

struct FontEntry
{
    QString name;
    // Empty when the font's character set implies no code page; the document's then applies.
    QByteArray codec;
};

// Holds the fractions in file order: level and alpha for grey, otherwise red, green, blue and
// alpha. An entry without values defers to the plain colour table.
struct ExpandedColor
{
    bool grey = false;
    QList<double> values;
};

// Windows pages 1250 to 1258 map by number, so 1251 gives "windows-1251"; a page not known here
// falls back to windows-1252.
QByteArray codecForCodePage(int page)
{
    switch (page) {
    case 437:
        return "IBM437";
    case 850:
        return "IBM850";
    case 874:
        return "windows-874";
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 10000:
        return "macintosh";
    case 65001:
        return "UTF-8";
    default:
        break;
    }
    if (page >= 1250 && page <= 1258)
        return "windows-" + QByteArray::number(page);
    return "windows-1252";
}

// The code page a font's character set implies; empty for "use the document's".
QByteArray codecForCharset(int charset)
{
    switch (charset) {
    case 77:
        return "macintosh";
    case 128:
        return "Shift_JIS";
    case 129:
        return "windows-949";
    case 134:
        return "GBK";
    case 136:
        return "Big5";
    case 161:
        return "windows-1253";
    case 162:
        return "windows-1254";
    case 163:
        return "windows-1258";
    case 177:
        return "windows-1255";
    case 178:
        return "windows-1256";
    case 186:
        return "windows-1257";
    case 204:
        return "windows-1251";
    case 222:
        return "windows-874";
    case 238:
        return "windows-1250";
    default:
        return QByteArray();
    }
}

// Destinations whose contents are not body text, skipped even without the \* mark. Only a field's
// instruction is listed, so the field's result still reads as text.
bool isSkippedDestination(const QByteArray &word)
{
    static const QList<QByteArray> words{
        "stylesheet", "info",      "pict",        "object",    "objdata",      "header",    "headerl",
        "headerr",    "headerf",   "footer",      "footerl",   "footerr",      "footerf",   "footnote",
        "annotation", "fldinst",   "xe",          "tc",        "bkmkstart",    "bkmkend",   "listtable",
        "listoverridetable",       "revtbl",      "rsidtbl",   "generator",    "xmlnstbl",  "filetbl",
        "pgdsctbl",   "latentstyles",             "themedata", "colorschememapping",        "datastore",
        "nonshppict", "shp",       "userprops",   "docvar",    "private",      "template",  "ftnsep",
        "ftnsepc",    "aftnsep",   "aftnsepc",    "ftncn",     "pntxta",       "pntxtb",    "upr",
        "atnid",      "atnauthor", "atrfstart",   "atrfend",   "fldtype",      "blipuid",   "mmathPr"};
    return words.contains(word);
}

class Reader
{
public:
    explicit Reader(const QByteArray &data) : m_data(data) {}

    std::optional<AttributedString> read(QString *error)
    {
        qsizetype pos = 0;
        if (m_data.startsWith("\xEF\xBB\xBF"))
            pos = 3;
        while (pos < m_data.size() && std::isspace(static_cast<unsigned char>(m_data.at(pos))))
            ++pos;
        if (m_data.mid(pos, 5) != "{\\rtf") {
            if (error)
                *error = QStringLiteral("not RTF: the data does not start with {\\rtf");
            return std::nullopt;
        }
        m_pos = pos;
        // Only nesting that is too deep fails here; unknown words and unclosed groups do not.
        if (!parse()) {
            if (error)
                *error = m_error;
            return std::nullopt;
        }
        // The last paragraph often has no closing \par, so what is still waiting must be moved to
        // the result, without adding a line break.
        endParagraph(false);
        return m_result;
    }

private:
    // Must not be called while the stack is empty, as it is before the first brace and after the
    // last one.
    GroupState &state() { return m_stack.last(); }

    bool parse()
    {
        while (m_pos < m_data.size()) {
            const char c = m_data.at(m_pos++);
            if (c == '{') {
                // Pending bytes belong to the state before the brace, so they are decoded before
                // the stack changes.
                flushText();
                if (m_stack.size() >= kMaxDepth) {
                    m_error = QStringLiteral("RTF groups nest deeper than %1 levels").arg(kMaxDepth);
                    return false;
                }
                // The conditional expression yields a temporary copy, so the append does not read
                // from the list it is growing.
                m_stack.append(m_stack.isEmpty() ? GroupState() : state());
                m_ignorableNext = false;
                m_pendingSkip = 0;
            } else if (c == '}') {
                flushText();
                m_pendingSkip = 0;
                endGroup();
                if (m_stack.isEmpty())
                    return true; // the document's closing brace; whatever follows is not RTF
            } else if (m_stack.isEmpty()) {
                continue;
            } else if (c == '\\') {
                controlSequence();
            } else if (c == '\r' || c == '\n') {
                // Raw line breaks only wrap the source; paragraphs end through control words or an
                // escaped line break.
                continue;
            } else if (c == '\t') {
                symbol(QChar(u'\t'));
            } else {
                textByte(c);
            }
        }
        // Reached when the data ends before the last group closes. The text read so far is kept.
        flushText();
        return true;
    }

    // Closes the innermost group. The caller has already flushed pending text, which needed the
    // state removed here.
    void endGroup()
    {
        if (m_stack.isEmpty())
            return;
        const Destination ending = state().destination;
        if (m_stack.size() == 1)
            m_lastAlignment = state().alignment; // the document ends: its last paragraph takes this
        m_stack.removeLast();
        const Destination outer = m_stack.isEmpty() ? Destination::Text : state().destination;
        // Leaving the font table stores a last entry that had no ";" to end it.
        if (ending == Destination::FontTable && outer != Destination::FontTable)
            finishFontEntry();
        else if (ending == Destination::FontTable && m_fontNumber >= 0 && !m_fontNameBytes.isEmpty())
            finishFontEntry(); // a grouped entry that closes without its ";"
    }

    // --- control words and symbols ---

    void controlSequence()
    {
        if (m_pos >= m_data.size())
            return;
        const char c = m_data.at(m_pos);
        if (std::isalpha(static_cast<unsigned char>(c))) {
            QByteArray word;
            while (m_pos < m_data.size() && std::isalpha(static_cast<unsigned char>(m_data.at(m_pos)))
                   && word.size() < kMaxControlWordLength)
                word += m_data.at(m_pos++);
            while (m_pos < m_data.size() && std::isalpha(static_cast<unsigned char>(m_data.at(m_pos))))
                ++m_pos; // an overlong word is cut, not read as text
            bool hasParameter = false;
            qint64 parameter = 0;
            bool negative = false;
            if (m_pos < m_data.size() && m_data.at(m_pos) == '-' && m_pos + 1 < m_data.size()
                && std::isdigit(static_cast<unsigned char>(m_data.at(m_pos + 1)))) {
                // A minus sign counts as part of the parameter only when a digit follows;
                // otherwise it stays in the text.
                negative = true;
                ++m_pos;
            }
            int digits = 0;
            while (m_pos < m_data.size() && std::isdigit(static_cast<unsigned char>(m_data.at(m_pos)))) {
                // Ten digits at most add to the value, which always fits 64 bits; further digits
                // are consumed but ignored. The clamp below then brings it into int range, so
                // 9999999999 becomes 2147483647.
                if (digits < 10)
                    parameter = parameter * 10 + (m_data.at(m_pos) - '0');
                ++digits;
                ++m_pos;
                hasParameter = true;
            }
            parameter = std::clamp<qint64>(negative ? -parameter : parameter, -2147483647LL, 2147483647LL);
            // One space after a control word is its delimiter, not text: "\b  x" yields a single
            // space before the x.
            if (m_pos < m_data.size() && m_data.at(m_pos) == ' ')
                ++m_pos;
            controlWord(word, hasParameter, int(parameter));
            return;
        }
        ++m_pos;
        switch (c) {
        case '\'': {
            if (m_pos + 2 > m_data.size())
                return;
            bool ok = false;
            const int value = m_data.mid(m_pos, 2).toInt(&ok, 16);
            m_pos += 2;
            // The byte joins the pending ones instead of being decoded alone, because a character
            // may take two escapes: \'82\'a0 in Shift_JIS is one kana. Passing false keeps an
            // escaped ";" from ending a table entry.
            if (ok)
                textByte(char(value), false);
            return;
        }
        case '\\':
        case '{':
        case '}':
            textByte(c, false);
            return;
        case '~':
            symbol(QChar(0x00a0));
            return;
        case '_':
            symbol(QChar(0x2011));
            return;
        case '-':
            if (consumeSkip())
                return;
            return; // optional hyphen: not part of the text
        case '*':
            m_ignorableNext = true;
            return;
        case '\r':
        case '\n':
            flushText();
            if (!consumeSkip() && state().destination == Destination::Text)
                endParagraph(true);
            return;
        default:
            return;
        }
    }

    void controlWord(const QByteArray &word, bool hasParameter, int parameter)
    {
        // The mark set by \* applies to the next control word alone, so it is taken and cleared
        // before anything else.
        const bool ignorable = m_ignorableNext;
        m_ignorableNext = false;
        GroupState &s = state();
        // Nothing in a skipped group has an effect except \bin: its raw bytes may contain braces
        // that would upset the group count.
        if (s.destination == Destination::Skip) {
            if (word == "bin")
                skipBinary(hasParameter ? parameter : 0);
            return;
        }

        // Destinations.
        if (word == "fonttbl") {
            flushText();
            s.destination = Destination::FontTable;
            return;
        }
        if (word == "colortbl") {
            flushText();
            s.destination = Destination::ColorTable;
            m_colorHasComponents = false;
            return;
        }
        // Tested before the general rule for \* below, which would otherwise skip this table as an
        // unknown destination.
        if (word == "expandedcolortbl" && ignorable) {
            flushText();
            s.destination = Destination::ExpandedColorTable;
            m_expanded = ExpandedColor();
            return;
        }
        // An ignorable word that is not handled above marks its group as skipped. The state is per
        // group, so normal reading resumes at the closing brace.
        if (ignorable || isSkippedDestination(word)) {
            flushText();
            s.destination = Destination::Skip;
            return;
        }
        if (word == "bin") {
            skipBinary(hasParameter ? parameter : 0);
            return;
        }

        switch (s.destination) {
        case Destination::FontTable:
            fontTableWord(word, hasParameter, parameter);
            return;
        case Destination::ColorTable:
            colorTableWord(word, parameter);
            return;
        case Destination::ExpandedColorTable:
            expandedColorWord(word, parameter);
            return;
        case Destination::Text:
        case Destination::Skip:
            break;
        }
        textWord(word, hasParameter, parameter);
    }

    void textWord(const QByteArray &word, bool hasParameter, int parameter)
    {
        GroupState &s = state();
        CharState &ch = s.chars;
        // A toggle word is on without a parameter or with one other than zero: \b and \b1 switch
        // bold on, \b0 switches it off.
        const bool on = !hasParameter || parameter != 0;

        // Words that stand for characters.
        static const QHash<QByteArray, char16_t> characters{
            {"line", 0x2028},    {"tab", u'\t'},       {"cell", u'\t'},      {"emdash", 0x2014},
            {"endash", 0x2013},  {"emspace", 0x2003},  {"enspace", 0x2002},  {"qmspace", 0x2005},
            {"bullet", 0x2022},  {"lquote", 0x2018},   {"rquote", 0x2019},   {"ldblquote", 0x201c},
            {"rdblquote", 0x201d}, {"zwj", 0x200d},    {"zwnj", 0x200c},     {"ltrmark", 0x200e},
            {"rtlmark", 0x200f}};
        if (const auto it = characters.constFind(word); it != characters.cend()) {
            symbol(QChar(*it));
            return;
        }
        // Section, page and table row ends have no counterpart in the result and become plain
        // paragraph ends.
        if (word == "par" || word == "sect" || word == "page" || word == "row") {
            flushText();
            if (!consumeSkip())
                endParagraph(true);
            return;
        }
        if (word == "u") {
            flushText();
            if (!consumeSkip())
                addText(QString(QChar(char16_t(quint16(parameter)))));
            m_pendingSkip = s.unicodeSkip;
            return;
        }

        // Everything else changes state; text before it keeps the old state.
        flushText();
        if (word == "uc") {
            s.unicodeSkip = std::clamp(parameter, 0, 16);
        } else if (word == "plain") {
            ch = CharState();
        } else if (word == "pard") {
            // Back to no alignment at all rather than left, so the paragraph gets no paragraph
            // style.
            s.alignment.reset();
        } else if (word == "ql") {
            s.alignment = TextAlignment::Left;
        } else if (word == "qc") {
            s.alignment = TextAlignment::Center;
        } else if (word == "qr") {
            s.alignment = TextAlignment::Right;
        } else if (word == "qj" || word == "qd") {
            s.alignment = TextAlignment::Justified;
        } else if (word == "f") {
            ch.font = parameter;
        } else if (word == "fs") {
            if (hasParameter && parameter > 0) {
                // Sizes come in half points: \fs25 is 12.5 points. Zero and negative sizes leave
                // the current one in place.
                ch.halfPoints = parameter;
                ch.fontSizeSet = true;
            }
        } else if (word == "b") {
            ch.bold = on;
        } else if (word == "i") {
            ch.italic = on;
        } else if (word == "ulnone") {
            ch.underline = false;
        } else if (word == "ul" || word == "uld" || word == "uldb" || word == "uldash" || word == "uldashd"
                   || word == "uldashdd" || word == "ulw" || word == "ulwave" || word == "ulhwave"
                   || word == "ululdbwave" || word == "ulldash" || word == "ulth" || word == "ulthd"
                   || word == "ulthdash" || word == "ulthdashd" || word == "ulthdashdd" || word == "ulthldash") {
            ch.underline = on;
        } else if (word == "cf") {
            ch.color = parameter;
        } else if (word == "strokewidth") {
            ch.strokeTwips = parameter;
        } else if (word == "strokec") {
            ch.strokeColor = parameter;
        } else if (word == "shad") {
            ch.shadow = on;
        } else if (word == "shadx") {
            ch.shadowX = parameter;
        } else if (word == "shady") {
            ch.shadowY = parameter;
        } else if (word == "shadr") {
            ch.shadowBlur = parameter;
        } else if (word == "shadc") {
            ch.shadowColor = parameter;
        } else if (word == "deff") {
            m_defaultFont = parameter;
        } else if (word == "ansi") {
            m_documentCodec = "windows-1252";
        } else if (word == "mac") {
            m_documentCodec = "macintosh";
        } else if (word == "pc") {
            m_documentCodec = "IBM437";
        } else if (word == "pca") {
            m_documentCodec = "IBM850";
        } else if (word == "ansicpg") {
            m_documentCodec = codecForCodePage(parameter);
        }
    }

    // Builds one entry at a time: in "{\f0\fcharset204 Arial;}" the \f opens entry 0, the
    // character set selects windows-1251, the bytes form the name and the ";" stores it.
    void fontTableWord(const QByteArray &word, bool hasParameter, int parameter)
    {
        if (word == "f") {
            finishFontEntry();
            m_fontNumber = parameter;
            m_fontCharset = -1;
        } else if (word == "fcharset" && hasParameter) {
            m_fontCharset = parameter;
        } else if (word == "u") {
            // Name bytes read before the escape are decoded first so that the name keeps its
            // order.
            flushFontName();
            m_fontName += QChar(char16_t(quint16(parameter)));
            m_pendingSkip = state().unicodeSkip;
        }
    }

    void colorTableWord(const QByteArray &word, int parameter)
    {
        // Components outside 0..255 are clamped, so the division by 255 gives values within 0..1.
        const int value = std::clamp(parameter, 0, 255);
        if (word == "red")
            m_colorRed = value;
        else if (word == "green")
            m_colorGreen = value;
        else if (word == "blue")
            m_colorBlue = value;
        else
            return;
        m_colorHasComponents = true;
    }

    void expandedColorWord(const QByteArray &word, int parameter)
    {
        // A colour space word starts the values afresh; the \c words after it supply them in
        // order.
        if (word.startsWith("cs")) {
            m_expanded.grey = word.contains("gray") || word.contains("grey");
            m_expanded.values.clear();
        } else if (word == "c" && m_expanded.values.size() < 5) {
            // The file counts in hundred-thousandths: \c50000 is 0.5. Values are not clamped, and
            // the size test keeps at most five per entry.
            m_expanded.values.append(parameter / 100000.0);
        }
    }

    void skipBinary(int count)
    {
        // Stops at the end of the data when the count is larger than what is left, and a negative
        // count skips nothing.
        m_pos = std::min<qsizetype>(m_data.size(), m_pos + std::max(count, 0));
    }

    // --- text ---

    // A skipped stand-in character after \uN; true when this character was one.
    bool consumeSkip()
    {
        if (m_pendingSkip <= 0)
            return false;
        --m_pendingSkip;
        return true;
    }

    // A byte of text; a literal byte (not written as \'hh or an escape) may end a table entry.
    void textByte(char c, bool literal = true)
    {
        if (m_stack.isEmpty())
            return;
        switch (state().destination) {
        case Destination::Skip:
            return;
        case Destination::ColorTable:
            if (c == ';' && literal) {
                // An entry without any component is the automatic colour and has no value.
                // "\colortbl;\red255\green0\blue0;" stores an empty entry 0 and red as entry 1.
                // Every ";" must add an entry, because text refers to colours by position.
                m_colorTable.append(m_colorHasComponents
                                        ? std::optional<RgbaColor>(RgbaColor::rgb(m_colorRed / 255.0, m_colorGreen / 255.0,
                                                                                  m_colorBlue / 255.0))
                                        : std::nullopt);
                m_colorRed = m_colorGreen = m_colorBlue = 0;
                m_colorHasComponents = false;
            }
            return;
        case Destination::ExpandedColorTable:
            if (c == ';' && literal) {
                m_expandedTable.append(m_expanded);
                m_expanded = ExpandedColor();
            }
            return;
        case Destination::FontTable:
            if (consumeSkip())
                return;
            if (c == ';' && literal)
                finishFontEntry();
            else
                m_fontNameBytes += c;
            return;
        case Destination::Text:
            if (consumeSkip())
                return;
            m_pendingBytes += c;
            return;
        }
    }

    void symbol(QChar character)
    {
        flushText();
        if (consumeSkip() || state().destination != Destination::Text)
            return;
        addText(QString(character));
    }

    // Decoders are made once per codec name and reused. Adding to a std::map does not move its
    // elements, so the returned reference stays valid.
    QStringDecoder &decoder(const QByteArray &codec)
    {
        auto it = m_decoders.find(codec);
        if (it == m_decoders.end()) {
            QStringDecoder candidate(codec.constData());
            if (!candidate.isValid())
                candidate = QStringDecoder(QStringDecoder::Latin1);
            it = m_decoders.emplace(codec, std::move(candidate)).first;
        }
        return it->second;
    }

    QString decode(const QByteArray &bytes, const QByteArray &codec)
    {
        QStringDecoder &d = decoder(codec);
        // The decoder is shared between stretches; without the reset, half a multi-byte character
        // at the end of one would corrupt the start of the next.
        d.resetState();
        QString text = d.decode(bytes);
        return text;
    }

    // The code page of the current font, else of the document.
    QByteArray currentCodec() const
    {
        const int number = m_stack.isEmpty() || m_stack.last().chars.font < 0 ? m_defaultFont : m_stack.last().chars.font;
        const auto it = m_fonts.constFind(number);
        if (it != m_fonts.cend() && !it->codec.isEmpty())
            return it->codec;
        return m_documentCodec;
    }

    // Must run before anything changes the font, the formatting or the destination, since both the
    // code page and the attributes are taken from the current state.
    void flushText()
    {
        flushFontName();
        if (m_pendingBytes.isEmpty())
            return;
        const QString text = decode(m_pendingBytes, currentCodec());
        m_pendingBytes.clear();
        addText(text);
    }

    void addText(const QString &text)
    {
        if (text.isEmpty() || m_stack.isEmpty() || state().destination != Destination::Text)
            return;
        const TextAttributes attributes = currentAttributes();
        // Extending the last piece keeps a paragraph with many escapes from breaking into one
        // piece per character.
        if (!m_paragraph.isEmpty() && m_paragraph.last().second == attributes)
            m_paragraph.last().first += text;
        else
            m_paragraph.append({text, attributes});
    }

    std::optional<RgbaColor> tableColor(int index) const
    {
        // Covers the automatic colour (0), the "not set" value of -1 and indexes beyond the table;
        // in each case the attribute stays without a colour.
        if (index <= 0 || index >= m_colorTable.size())
            return std::nullopt;
        // The expanded entry at the same position is exact and may carry alpha, so it wins when it
        // has enough values: grey with 0.5 and 0.8 gives level 0.5 and alpha 0.8. Otherwise the
        // 8-bit entry is used.
        if (index < m_expandedTable.size()) {
            const ExpandedColor &expanded = m_expandedTable.at(index);
            const QList<double> &v = expanded.values;
            if (expanded.grey && !v.isEmpty())
                return RgbaColor::grey(v.at(0), v.size() > 1 ? v.at(1) : 1.0);
            if (!expanded.grey && v.size() >= 3)
                return RgbaColor::rgb(v.at(0), v.at(1), v.at(2), v.size() > 3 ? v.at(3) : 1.0);
        }
        return m_colorTable.at(index);
    }

    TextAttributes currentAttributes() const
    {
        const CharState &ch = m_stack.last().chars;
        TextAttributes a;
        const int number = ch.font < 0 ? m_defaultFont : ch.font;
        const auto font = m_fonts.constFind(number);
        // Text with neither a known font nor an explicit size gets no font attribute. With a size
        // alone the font has an empty name.
        if (font != m_fonts.cend() || ch.fontSizeSet)
            a.font = TextFont{font != m_fonts.cend() ? font->name : QString(), ch.halfPoints / 2.0};
        a.bold = ch.bold;
        a.italic = ch.italic;
        a.underline = ch.underline;
        a.foregroundColor = tableColor(ch.color);
        // Twentieths of a point become points here: a parameter of 60 gives 3.0.
        a.strokeWidth = ch.strokeTwips / 20.0;
        a.strokeColor = tableColor(ch.strokeColor);
        if (ch.shadow)
            a.shadow = TextShadow{QSizeF(ch.shadowX / 20.0, ch.shadowY / 20.0), ch.shadowBlur / 20.0,
                                  tableColor(ch.shadowColor)};
        return a;
    }

    // Ends the current paragraph: its alignment (the one in force at its end) applies to all of it.
    void endParagraph(bool withMark)
    {
        // The line break is added before the loop, so it belongs to the paragraph it ends and
        // takes the same alignment.
        if (withMark)
            addText(QStringLiteral("\n"));
        // When the document's closing brace has emptied the stack, the alignment saved by endGroup
        // stands in for the current state.
        const std::optional<TextAlignment> alignment = m_stack.isEmpty() ? m_lastAlignment : state().alignment;
        for (auto &[text, attributes] : m_paragraph) {
            if (alignment)
                attributes.paragraphStyle = ParagraphStyle{*alignment};
            m_result.append(text, attributes);
        }
        m_paragraph.clear();
    }

    // --- font table ---

    void flushFontName()
    {
        if (m_fontNameBytes.isEmpty())
            return;
        QByteArray codec = codecForCharset(m_fontCharset);
        if (codec.isEmpty())
            codec = m_documentCodec;
        m_fontName += decode(m_fontNameBytes, codec);
        m_fontNameBytes.clear();
    }

    // Stores the entry being built, if one is open, and clears the fields for the next. Calling it
    // with no entry open only resets them, so \f, ";" and the end of the table can each trigger
    // it.
    void finishFontEntry()
    {
        flushFontName();
        // The first definition of a font number wins; a later one is dropped.
        if (m_fontNumber >= 0 && !m_fonts.contains(m_fontNumber))
            m_fonts.insert(m_fontNumber, FontEntry{m_fontName.trimmed(), codecForCharset(m_fontCharset)});
        m_fontNumber = -1;
        m_fontCharset = -1;
        m_fontName.clear();
    }

    // A reference, not a copy: the data must outlive the reader.
    const QByteArray &m_data;
    qsizetype m_pos = 0;
    QString m_error;
    QList<GroupState> m_stack;
    bool m_ignorableNext = false;
    int m_pendingSkip = 0;

    QByteArray m_documentCodec = "windows-1252";
    std::map<QByteArray, QStringDecoder> m_decoders;
    // Undecoded body bytes; they share one destination, font and set of attributes.
    QByteArray m_pendingBytes;

    int m_defaultFont = -1;
    QHash<int, FontEntry> m_fonts;
    int m_fontNumber = -1;
    int m_fontCharset = -1;
    QByteArray m_fontNameBytes;
    QString m_fontName;

    QList<std::optional<RgbaColor>> m_colorTable;
    int m_colorRed = 0;
    int m_colorGreen = 0;
    int m_colorBlue = 0;
    bool m_colorHasComponents = false;
    QList<ExpandedColor> m_expandedTable;
    ExpandedColor m_expanded;

    // Pieces of the open paragraph, held back until its alignment is known.
    QList<std::pair<QString, TextAttributes>> m_paragraph;
    std::optional<TextAlignment> m_lastAlignment;
    AttributedString m_result;
};

} // namespace

std::optional<AttributedString> read(const QByteArray &data, QString *error)
{
    // The reader lives only for this expression, and the result is returned by value, so nothing
    // refers to the data afterwards.
    return Reader(data).read(error);
}

} // namespace qz::rtf
