/*
 * Turns attributed strings and colours into typed stream archives and back. TextArchiver writes
 * nested objects through one Writer, in the group order that Interpreter relies on. Reading parses
 * the bytes into an Archive, takes the first value of its first root and follows object indices
 * from there. An unreadable attribute is left out or gets a default, while missing text or a
 * broken run number fails the whole string with a message.
 */
#include "platform/text/ArchivedText.h"

#include "platform/text/TypedStreamReader.h"
#include "platform/text/TypedStreamWriter.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <functional>

namespace qz::typedstream {

namespace {

// Attribute names of the platform's text system.
const QString kFontKey = QStringLiteral("NSFont");
const QString kColorKey = QStringLiteral("NSColor");
const QString kUnderlineKey = QStringLiteral("NSUnderline");
const QString kStrokeWidthKey = QStringLiteral("NSStrokeWidth");
const QString kStrokeColorKey = QStringLiteral("NSStrokeColor");
const QString kParagraphStyleKey = QStringLiteral("NSParagraphStyle");
// Our own attribute names, for what has no archived class of the platform's kind here.
const QString kBoldKey = QStringLiteral("QZBold");
const QString kItalicKey = QStringLiteral("QZItalic");
const QString kAlignmentKey = QStringLiteral("QZTextAlignment");
const QString kFontSizeKey = QStringLiteral("QZFontSize");
// The value under this key is itself a dictionary, holding the four shadow keys below.
const QString kShadowKey = QStringLiteral("QZShadow");
const QString kShadowWidthKey = QStringLiteral("QZShadowOffsetWidth");
const QString kShadowHeightKey = QStringLiteral("QZShadowOffsetHeight");
const QString kShadowBlurKey = QStringLiteral("QZShadowBlurRadius");
const QString kShadowColorKey = QStringLiteral("QZShadowColor");

// Colour kinds of the archived colour class.
enum ColorKind { CalibratedRgb = 1, DeviceRgb = 2, CalibratedWhite = 3, DeviceWhite = 4, DeviceCmyk = 5, Named = 6 };

// Paragraph alignment as the platform numbers it: left, right, centre, justified, natural.
TextAlignment alignmentFromPlatform(qint64 value)
{
    // Left (0), natural (4) and unknown numbers share the default branch, so an unfamiliar value
    // reads as left.
    switch (value) {
    case 1:
        return TextAlignment::Right;
    case 2:
        return TextAlignment::Center;
    case 3:
        return TextAlignment::Justified;
    default:
        return TextAlignment::Left;
    }
}

// Limit on how deep color() follows named colours. Objects are referred to by index, so a named
// colour could lead back to itself and recurse without end.
constexpr int kMaxInterpretDepth = 16;

// --- the small binary property list that archived fonts use for their name ---

std::optional<QString> readFontNamePropertyList(const QByteArray &data)
{
    // The layout is a little-endian type, a little-endian byte length, then the text; both words
    // must be present before they are read.
    if (data.size() < 8)
        return std::nullopt;
    const quint32 type = qFromLittleEndian<quint32>(data.constData());
    // Type 8 gives an empty name and not a failure, so font() still returns a font with its size.
    if (type == 8)
        return QString();
    if (type != 5 && type != 6)
        return std::nullopt;
    const quint32 length = qFromLittleEndian<quint32>(data.constData() + 4);
    // The length comes from the data, so it is checked before the cut: of 20 bytes in total, at
    // most 12 can be text. Bytes past the length are ignored.
    if (length > quint32(data.size() - 8))
        return std::nullopt;
    const QByteArray bytes = data.mid(8, length);
    if (type == 5)
        return QString::fromLatin1(bytes);
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    // Without a byte order mark the units are taken as big-endian; a mark sets the order and is
    // skipped.
    bool bigEndian = true;
    qsizetype start = 0;
    if (bytes.startsWith("\xFF\xFE")) {
        bigEndian = false;
        start = 2;
    } else if (bytes.startsWith("\xFE\xFF")) {
        start = 2;
    }
    QString name;
    for (qsizetype i = start; i + 1 < bytes.size(); i += 2) {
        const quint16 unit = bigEndian ? qFromBigEndian<quint16>(bytes.constData() + i)
                                       : qFromLittleEndian<quint16>(bytes.constData() + i);
        name += QChar(char16_t(unit));
    }
    return name;
}

QByteArray fontNamePropertyList(const QString &name)
{
    // The mark is needed because the reader assumes big-endian units without one.
    QByteArray text("\xFF\xFE", 2);
    for (const QChar c : name) {
        char unit[2];
        qToLittleEndian<quint16>(c.unicode(), unit);
        text.append(unit, 2);
    }
    QByteArray out;
    char word[4];
    qToLittleEndian<quint32>(6, word);
    out.append(word, 4);
    // The length covers the mark and the text but not the padding. Geneva gives 2 + 6 * 2 = 14
    // bytes, so the list is 22 bytes long and grows to 24 while the stored length stays 14.
    qToLittleEndian<quint32>(quint32(text.size()), word);
    out.append(word, 4);
    out += text;
    while (out.size() % 4 != 0)
        out.append('\0');
    return out;
}

// --- reading ---

class Interpreter
{
public:
    explicit Interpreter(const Archive &archive) : m_archive(archive) {}

    std::optional<QString> string(const Value &value) const
    {
        if (value.kind != Value::Kind::Object || !m_archive.isKindOf(value.objectIndex, "NSString"))
            return std::nullopt;
        for (const Value &v : m_archive.values(value.objectIndex)) {
            if (v.kind == Value::Kind::Bytes && v.encoding == "+")
                return QString::fromUtf8(v.bytes);
        }
        return std::nullopt;
    }

    // The class is not checked: the first numeric value in the object is the answer, and what
    // stands before it, such as the type code that realNumber() writes, is passed over.
    std::optional<double> number(const Value &value) const
    {
        if (value.kind != Value::Kind::Object)
            return std::nullopt;
        for (const Value &v : m_archive.values(value.objectIndex)) {
            if (v.isNumber())
                return v.number();
        }
        return std::nullopt;
    }

    std::optional<RgbaColor> color(const Value &value, int depth = 0) const
    {
        if (depth > kMaxInterpretDepth || value.kind != Value::Kind::Object
            || !m_archive.isKindOf(value.objectIndex, "NSColor"))
            return std::nullopt;
        const QList<Value> values = m_archive.values(value.objectIndex);
        if (values.isEmpty() || values.first().kind != Value::Kind::Integer)
            return std::nullopt;
        const qint64 kind = values.first().integer;
        if (kind == Named) {
            // Catalogue name, colour name, then the colour itself.
            int objects = 0;
            for (qsizetype i = 1; i < values.size(); ++i) {
                // Nil counts as well, so a missing catalogue or colour name does not shift the
                // position: in 6, nil, name, colour the colour is still third.
                if (values.at(i).kind == Value::Kind::Object || values.at(i).kind == Value::Kind::Nil) {
                    if (++objects == 3)
                        return color(values.at(i), depth + 1);
                }
            }
            return std::nullopt;
        }
        QList<double> n;
        for (qsizetype i = 1; i < values.size(); ++i) {
            if (values.at(i).isNumber())
                n.append(values.at(i).number());
        }
        // Each kind needs its full set of components, alpha last; too few end in no colour, and
        // surplus ones are ignored.
        switch (kind) {
        case CalibratedRgb:
        case DeviceRgb:
            if (n.size() >= 4)
                return RgbaColor::rgb(n[0], n[1], n[2], n[3]);
            break;
        case CalibratedWhite:
        case DeviceWhite:
            if (n.size() >= 2)
                return RgbaColor::grey(n[0], n[1]);
            break;
        case DeviceCmyk:
            // Black darkens what each ink leaves: cyan 0, magenta 1, yellow 1, black 0.5, alpha 1
            // gives red 0.5, green 0, blue 0.
            if (n.size() >= 5)
                return RgbaColor::rgb((1 - n[0]) * (1 - n[3]), (1 - n[1]) * (1 - n[3]), (1 - n[2]) * (1 - n[3]), n[4]);
            break;
        default:
            break;
        }
        return std::nullopt;
    }

    std::optional<TextFont> font(const Value &value) const
    {
        if (value.kind != Value::Kind::Object || !m_archive.isKindOf(value.objectIndex, "NSFont"))
            return std::nullopt;
        std::optional<QString> name;
        std::optional<double> size;
        for (const Value &v : m_archive.values(value.objectIndex)) {
            // The name is recognised by its array encoding, such as [20c], and the size as the
            // first real value. Testing for a real keeps the byte count before the name from being
            // taken as the size.
            if (!name && v.kind == Value::Kind::Bytes && v.encoding.startsWith('['))
                name = readFontNamePropertyList(v.bytes);
            else if (!size && v.kind == Value::Kind::Real)
                size = v.real;
        }
        if (!name)
            return std::nullopt;
        return TextFont{*name, size.value_or(12.0)};
    }

    // The key and value objects of an archived dictionary.
    QList<std::pair<QString, Value>> dictionary(const Value &value) const
    {
        QList<std::pair<QString, Value>> entries;
        if (value.kind != Value::Kind::Object || !m_archive.isKindOf(value.objectIndex, "NSDictionary"))
            return entries;
        const QList<Value> values = m_archive.values(value.objectIndex);
        if (values.isEmpty() || values.first().kind != Value::Kind::Integer)
            return entries;
        const qint64 count = values.first().integer;
        // Values lie flat as count, key, value, key, value: pair 1 has its key at 3 and its value
        // at 4. The count is only an upper limit; the loop also stops at the last complete pair,
        // so an overstated count reads nothing out of range.
        for (qint64 k = 0; k < count && 2 + 2 * k < values.size(); ++k) {
            if (const std::optional<QString> key = string(values.at(1 + 2 * k)))
                entries.append({*key, values.at(2 + 2 * k)});
        }
        return entries;
    }

    TextAttributes attributes(const Value &dictionaryValue) const
    {
        TextAttributes a;
        // Kept aside until the loop ends, because entries can come in any order: our own alignment
        // has to win over a platform paragraph style, wherever that stands.
        std::optional<TextAlignment> ownAlignment;
        std::optional<double> ownFontSize;
        for (const auto &[key, value] : dictionary(dictionaryValue)) {
            if (key == kFontKey) {
                a.font = font(value);
            } else if (key == kColorKey) {
                a.foregroundColor = color(value);
            } else if (key == kUnderlineKey) {
                a.underline = number(value).value_or(0.0) != 0.0;
            } else if (key == kStrokeWidthKey) {
                a.strokeWidth = number(value).value_or(0.0);
            } else if (key == kStrokeColorKey) {
                a.strokeColor = color(value);
            } else if (key == kParagraphStyleKey) {
                if (value.kind == Value::Kind::Object) {
                    // The alignment leads the archived paragraph style.
                    qint64 alignment = 0;
                    for (const Value &v : m_archive.values(value.objectIndex)) {
                        if (v.kind == Value::Kind::Integer) {
                            alignment = v.integer;
                            break;
                        }
                    }
                    a.paragraphStyle = ParagraphStyle{alignmentFromPlatform(alignment)};
                }
            } else if (key == kAlignmentKey) {
                if (const std::optional<double> n = number(value))
                    ownAlignment = TextAlignment(std::clamp(int(*n), 0, 3));
            } else if (key == kBoldKey) {
                a.bold = number(value).value_or(0.0) != 0.0;
            } else if (key == kItalicKey) {
                a.italic = number(value).value_or(0.0) != 0.0;
            } else if (key == kFontSizeKey) {
                ownFontSize = number(value);
            } else if (key == kShadowKey) {
                TextShadow shadow;
                for (const auto &[shadowKey, shadowValue] : dictionary(value)) {
                    if (shadowKey == kShadowWidthKey)
                        shadow.offset.setWidth(number(shadowValue).value_or(0.0));
                    else if (shadowKey == kShadowHeightKey)
                        shadow.offset.setHeight(number(shadowValue).value_or(0.0));
                    else if (shadowKey == kShadowBlurKey)
                        shadow.blurRadius = number(shadowValue).value_or(0.0);
                    else if (shadowKey == kShadowColorKey)
                        shadow.color = color(shadowValue);
                }
                a.shadow = shadow;
            }
        }
        if (ownAlignment)
            a.paragraphStyle = ParagraphStyle{*ownAlignment};
        // The bare size counts only if no font was read. The empty name marks it as a size without
        // a typeface, which TextArchiver writes back under the same key.
        if (!a.font && ownFontSize)
            a.font = TextFont{QString(), *ownFontSize};
        return a;
    }

    std::optional<AttributedString> attributedString(const Value &value, QString *error) const
    {
        if (value.kind != Value::Kind::Object) {
            *error = QStringLiteral("the archive holds no object");
            return std::nullopt;
        }
        if (m_archive.isKindOf(value.objectIndex, "NSString")) {
            if (const std::optional<QString> text = string(value))
                return AttributedString(*text);
        }
        if (!m_archive.isKindOf(value.objectIndex, "NSAttributedString")) {
            *error = QStringLiteral("the archive holds no attributed string");
            return std::nullopt;
        }
        // Works on groups and not on a flat list, because the text, each run and each dictionary
        // are told apart by their groups.
        const QList<Group> &groups = m_archive.objects.at(value.objectIndex).groups;
        if (groups.isEmpty() || groups.first().values.isEmpty()) {
            *error = QStringLiteral("the attributed string has no characters");
            return std::nullopt;
        }
        const std::optional<QString> text = string(groups.first().values.first());
        if (!text) {
            *error = QStringLiteral("the attributed string has no characters");
            return std::nullopt;
        }

        // Then runs: a dictionary number (1-based, a new one follows at once) and a length.
        AttributedString result;
        QList<TextAttributes> dictionaries;
        qsizetype position = 0;
        for (qsizetype g = 1; g < groups.size(); ++g) {
            const QList<Value> &values = groups.at(g).values;
            // A group that is not a pair of integers is skipped and not treated as an error.
            if (values.size() != 2 || values.at(0).kind != Value::Kind::Integer
                || values.at(1).kind != Value::Kind::Integer)
                continue;
            const qint64 number = values.at(0).integer;
            // The next unused number announces a dictionary in the following group, which is
            // consumed here so that the loop does not take it for a run. For runs (1, 5), (2, 1),
            // (1, 5) the first two each bring one and the third reuses the first.
            if (number == dictionaries.size() + 1) {
                if (g + 1 >= groups.size() || groups.at(g + 1).values.isEmpty()) {
                    *error = QStringLiteral("a run of the attributed string lacks its attributes");
                    return std::nullopt;
                }
                dictionaries.append(attributes(groups.at(++g).values.first()));
            } else if (number < 1 || number > dictionaries.size()) {
                *error = QStringLiteral("a run of the attributed string names unknown attributes");
                return std::nullopt;
            }
            // Limits the length to the text that is left, which keeps position within the text:
            // after 6 of 11 characters a stored 9 becomes 5, and a negative length becomes 0.
            const qsizetype length = qsizetype(std::clamp<qint64>(values.at(1).integer, 0, text->size() - position));
            result.append(text->mid(position, length), dictionaries.at(number - 1));
            position += length;
        }
        result.append(text->mid(position));
        return result;
    }

private:
    // A reference, so the archive has to outlive the interpreter.
    const Archive &m_archive;
};

// Hands out the archive along with its first root value, since a Value names its object only by an
// index into that archive. The error pointer must not be null.
std::optional<Value> rootObject(const QByteArray &data, QString *error, std::optional<Archive> &archive)
{
    archive = read(data, error);
    if (!archive)
        return std::nullopt;
    const Group &first = archive->roots.first();
    if (first.values.isEmpty()) {
        *error = QStringLiteral("the archive holds no value");
        return std::nullopt;
    }
    return first.values.first();
}

// --- writing ---

class TextArchiver
{
public:
    void string(const QString &text)
    {
        m_writer.beginObject({{"NSString", 1}, {"NSObject", 0}});
        m_writer.beginGroup("+");
        m_writer.writeUnsharedString(text.toUtf8());
        m_writer.endObject();
    }

    // Writes calibrated colours only: four components as red, green, blue and alpha, anything else
    // as grey, with red() as the grey level. Components are narrowed to float, so they can come
    // back slightly changed.
    void color(const RgbaColor &color)
    {
        m_writer.beginObject({{"NSColor", 0}, {"NSObject", 0}});
        m_writer.beginGroup("c");
        if (color.componentCount() == 4) {
            m_writer.writeByte(CalibratedRgb);
            m_writer.beginGroup("ffff");
            for (double value : {color.red(), color.green(), color.blue(), color.alpha()})
                m_writer.writeFloat(float(value));
        } else {
            m_writer.writeByte(CalibratedWhite);
            m_writer.beginGroup("ff");
            m_writer.writeFloat(float(color.red()));
            m_writer.writeFloat(float(color.alpha()));
        }
        m_writer.endObject();
    }

    // Stores the type code as a string and then the value in a group of that same type; the two
    // have to match.
    void integerNumber(qint64 value)
    {
        m_writer.beginObject({{"NSNumber", 0}, {"NSValue", 0}, {"NSObject", 0}});
        m_writer.beginGroup("*");
        m_writer.writeCString("i");
        m_writer.beginGroup("i");
        m_writer.writeInteger(value);
        m_writer.endObject();
    }

    void realNumber(double value)
    {
        m_writer.beginObject({{"NSNumber", 0}, {"NSValue", 0}, {"NSObject", 0}});
        m_writer.beginGroup("*");
        m_writer.writeCString("d");
        m_writer.beginGroup("d");
        m_writer.writeDouble(value);
        m_writer.endObject();
    }

    // The byte count appears twice, as a value and inside the array encoding: Arial makes a list
    // of 8 + 2 + 10 = 20 bytes, so 20 is followed by [20c]. font() finds the name by that
    // encoding.
    void font(const TextFont &font)
    {
        const QByteArray name = fontNamePropertyList(font.postScriptName);
        m_writer.beginObject({{"NSFont", 30}, {"NSObject", 0}});
        m_writer.beginGroup("i");
        m_writer.writeInteger(name.size());
        m_writer.beginGroup("[" + QByteArray::number(name.size()) + "c]");
        m_writer.writeBytes(name);
        m_writer.beginGroup("f");
        m_writer.writeFloat(float(font.pointSize));
        for (int flag = 0; flag < 4; ++flag) {
            m_writer.beginGroup("c");
            m_writer.writeByte(0);
        }
        m_writer.endObject();
    }

    using Entry = std::pair<QString, std::function<void()>>;

    // Each entry's function must write exactly one object, its value. The calls are deferred
    // because the count goes out first and each value has to follow its own key.
    void dictionary(const QList<Entry> &entries)
    {
        m_writer.beginObject({{"NSDictionary", 0}, {"NSObject", 0}});
        m_writer.beginGroup("i");
        m_writer.writeInteger(entries.size());
        for (const Entry &entry : entries) {
            m_writer.beginGroup("@");
            string(entry.first);
            m_writer.beginGroup("@");
            entry.second();
        }
        m_writer.endObject();
    }

    // Lists only what is set, so a missing key reads back as unset, false or zero, and a run
    // without attributes gives a dictionary with count 0. The functions capture their own copy of
    // the attributes and run inside the final dictionary() call.
    void attributes(const TextAttributes &a)
    {
        QList<Entry> entries;
        if (a.font && !a.font->postScriptName.isEmpty())
            entries.append({kFontKey, [this, a] { font(*a.font); }});
        else if (a.font)
            entries.append({kFontSizeKey, [this, a] { realNumber(a.font->pointSize); }});
        if (a.foregroundColor && a.foregroundColor->hasComponents())
            entries.append({kColorKey, [this, a] { color(*a.foregroundColor); }});
        if (a.underline)
            entries.append({kUnderlineKey, [this] { integerNumber(1); }});
        if (a.strokeWidth != 0.0)
            entries.append({kStrokeWidthKey, [this, a] { realNumber(a.strokeWidth); }});
        if (a.strokeColor && a.strokeColor->hasComponents())
            entries.append({kStrokeColorKey, [this, a] { color(*a.strokeColor); }});
        if (a.bold)
            entries.append({kBoldKey, [this] { integerNumber(1); }});
        if (a.italic)
            entries.append({kItalicKey, [this] { integerNumber(1); }});
        // Stored even when the alignment is left, so that a set style stays distinct from no
        // style.
        if (a.paragraphStyle)
            entries.append({kAlignmentKey, [this, a] { integerNumber(int(a.paragraphStyle->alignment)); }});
        if (a.shadow) {
            entries.append({kShadowKey, [this, a] {
                                QList<Entry> shadow{
                                    {kShadowWidthKey, [this, a] { realNumber(a.shadow->offset.width()); }},
                                    {kShadowHeightKey, [this, a] { realNumber(a.shadow->offset.height()); }},
                                    {kShadowBlurKey, [this, a] { realNumber(a.shadow->blurRadius); }}};
                                if (a.shadow->color && a.shadow->color->hasComponents())
                                    shadow.append({kShadowColorKey, [this, a] { color(*a.shadow->color); }});
                                dictionary(shadow);
                            }});
        }
        dictionary(entries);
    }

    void attributedString(const AttributedString &text)
    {
        m_writer.beginObject({{"NSAttributedString", 0}, {"NSObject", 0}});
        m_writer.beginGroup("@");
        string(text.string());
        QList<TextAttributes> written;
        for (const TextRun &run : text.runs()) {
            // Equal attributes share one dictionary. The search counts from 0 and the stream from
            // 1: bold, plain, bold is written as numbers 1, 2, 1, with dictionaries after the
            // first two only.
            qsizetype number = written.indexOf(run.attributes);
            const bool isNew = number < 0;
            if (isNew) {
                written.append(run.attributes);
                number = written.size() - 1;
            }
            m_writer.beginGroup("iI");
            m_writer.writeInteger(number + 1);
            m_writer.writeInteger(run.length);
            if (isNew) {
                m_writer.beginGroup("@");
                attributes(run.attributes);
            }
        }
        m_writer.endObject();
    }

    Writer &writer() { return m_writer; }

private:
    Writer m_writer;
};

} // namespace

QByteArray archiveAttributedString(const AttributedString &text)
{
    TextArchiver archiver;
    // The root object needs an enclosing group, from which rootObject() later takes the first
    // value.
    archiver.writer().beginGroup("@");
    archiver.attributedString(text);
    return archiver.writer().data();
}

std::optional<AttributedString> unarchiveAttributedString(const QByteArray &data, QString *error)
{
    // Messages are collected locally because error may be null, while the functions called below
    // write through their pointer unchecked.
    QString message;
    std::optional<Archive> archive;
    std::optional<AttributedString> text;
    if (const std::optional<Value> root = rootObject(data, &message, archive))
        text = Interpreter(*archive).attributedString(*root, &message);
    if (!text && error)
        *error = message;
    return text;
}

QByteArray archiveColor(const RgbaColor &color)
{
    TextArchiver archiver;
    archiver.writer().beginGroup("@");
    archiver.color(color);
    return archiver.writer().data();
}

std::optional<RgbaColor> unarchiveColor(const QByteArray &data, QString *error)
{
    QString message;
    std::optional<Archive> archive;
    std::optional<RgbaColor> color;
    if (const std::optional<Value> root = rootObject(data, &message, archive)) {
        color = Interpreter(*archive).color(*root);
        // color() reports no reason, so one is supplied here; a failure in rootObject() keeps its
        // own message.
        if (!color)
            message = QStringLiteral("the archive holds no readable colour");
    }
    if (!color && error)
        *error = message;
    return color;
}

} // namespace qz::typedstream
