// The deterministic XML writer of property lists.

#include "platform/plist/PropertyList.h"

#include <QDateTime>
#include <QTimeZone>

#include <charconv>
#include <cmath>

namespace qz::plist {

namespace {

void indent(QByteArray &out, int depth)
{
    out.append(QByteArray(depth, '\t'));
}

// Characters XML 1.0 cannot hold, not even as character references: the C0 controls other than
// tab, line feed and carriage return, U+FFFE, U+FFFF and a surrogate without its pair.
bool xmlCannotHold(const QString &text, qsizetype i)
{
    // Surrogates are judged by their neighbour: in high, high, low only the first is unpaired, and
    // the other two form one valid character.
    const char16_t c = text.at(i).unicode();
    if (QChar::isHighSurrogate(c))
        return i + 1 >= text.size() || !QChar::isLowSurrogate(text.at(i + 1).unicode());
    if (QChar::isLowSurrogate(c))
        return i == 0 || !QChar::isHighSurrogate(text.at(i - 1).unicode());
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xfffe || c == 0xffff;
}

// The text with each character XML cannot hold replaced by U+FFFD, the replacement character, so
// that every reader of the file can read it (a raw one makes the whole file invalid).
QString xmlText(const QString &text)
{
    // Stays null until the first replacement, so text that needs none is returned as it came.
    // Tests read the original text, never the partly replaced copy, so one replacement cannot make
    // a neighbour look unpaired.
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!xmlCannotHold(text, i))
            continue;
        if (out.isNull())
            out = text;
        out[i] = QChar::ReplacementCharacter;
    }
    return out.isNull() ? text : out;
}

void appendEscaped(QByteArray &out, const QString &text)
{
    // Escaping byte by byte works on UTF-8 because every byte of a multi-byte character is 0x80 or
    // above and cannot match these ASCII cases. Quotes pass unchanged, as the result is used only
    // as element content, not in attributes.
    const QByteArray utf8 = xmlText(text).toUtf8();
    for (const char c : utf8) {
        switch (c) {
        case '&': out.append("&amp;"); break;
        case '<': out.append("&lt;"); break;
        case '>': out.append("&gt;"); break;
        case '\r': out.append("&#13;"); break;   // a raw CR would be normalised away by readers
        default: out.append(c);
        }
    }
}

QByteArray realText(double value)
{
    // Non-finite values get fixed spellings here, so to_chars() sees only finite numbers.
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "+infinity" : "-infinity";
    char buffer[64];
    // Without a precision argument to_chars() gives the shortest text that reads back as the same
    // double, whatever the locale: 0.1 stays 0.1 and 1.0 becomes 1. It adds no terminating NUL, so
    // the length comes from result.ptr; 64 bytes is ample for any double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QByteArray(buffer, result.ptr - buffer);
}

// Decides what writeValue() may be given. Its default branch turns whatever arrives into a string,
// so a value without a form must be stopped here. A type given its own case there needs to be
// accepted here too.
bool hasXmlForm(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return false;
    case QMetaType::Bool: case QMetaType::Int: case QMetaType::Short: case QMetaType::Long:
    case QMetaType::LongLong: case QMetaType::Char: case QMetaType::SChar: case QMetaType::UInt:
    case QMetaType::UShort: case QMetaType::ULong: case QMetaType::ULongLong: case QMetaType::UChar:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::QString: case QMetaType::QByteArray:
    case QMetaType::QDateTime: case QMetaType::QDate: case QMetaType::QVariantList:
    case QMetaType::QStringList: case QMetaType::QVariantMap: case QMetaType::QVariantHash:
        return true;
    default:
        return value.canConvert<QString>();
    }
}

void writeValue(QByteArray &out, const QVariant &value, int depth);

void writeList(QByteArray &out, const QVariantList &list, int depth)
{
    indent(out, depth);
    // The scan comes before the opening tag because a list holding only values without a form must
    // be written as an empty element.
    bool any = false;
    for (const QVariant &item : list)
        any = any || hasXmlForm(item);
    if (!any) {
        out.append("<array/>\n");
        return;
    }
    out.append("<array>\n");
    for (const QVariant &item : list) {
        // Skipped items leave no gap, so later ones move up: 1, invalid, 3 is written as two
        // integers.
        if (hasXmlForm(item))
            writeValue(out, item, depth + 1);
    }
    indent(out, depth);
    out.append("</array>\n");
}

void writeMap(QByteArray &out, const QVariantMap &map, int depth)
{
    indent(out, depth);
    bool any = false;
    for (auto it = map.cbegin(); it != map.cend() && !any; ++it)
        any = hasXmlForm(it.value());
    if (!any) {
        out.append("<dict/>\n");
        return;
    }
    out.append("<dict>\n");
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // Skips key and value together; a key without its value would break the pairing a
        // dictionary relies on.
        if (!hasXmlForm(it.value()))
            continue;
        indent(out, depth + 1);
        out.append("<key>");
        appendEscaped(out, it.key());
        out.append("</key>\n");
        writeValue(out, it.value(), depth + 1);
    }
    indent(out, depth);
    out.append("</dict>\n");
}

// Writes one value as complete lines ending in a newline. Scalars indent themselves, while lists
// and maps leave that to writeList() and writeMap(), which call back here one level deeper.
void writeValue(QByteArray &out, const QVariant &value, int depth)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        indent(out, depth);
        out.append(value.toBool() ? "<true/>\n" : "<false/>\n");
        return;
    case QMetaType::Int: case QMetaType::Short: case QMetaType::Long: case QMetaType::LongLong:
    case QMetaType::Char: case QMetaType::SChar:
        indent(out, depth);
        out.append("<integer>").append(QByteArray::number(value.toLongLong())).append("</integer>\n");
        return;
    // Kept apart from the signed types so that values above the signed 64-bit maximum are not
    // printed as negative.
    case QMetaType::UInt: case QMetaType::UShort: case QMetaType::ULong: case QMetaType::ULongLong:
    case QMetaType::UChar:
        indent(out, depth);
        out.append("<integer>").append(QByteArray::number(value.toULongLong())).append("</integer>\n");
        return;
    case QMetaType::Double: case QMetaType::Float:
        indent(out, depth);
        out.append("<real>").append(realText(value.toDouble())).append("</real>\n");
        return;
    case QMetaType::QByteArray: {
        indent(out, depth);
        const QByteArray base64 = value.toByteArray().toBase64();
        if (base64.isEmpty()) {
            out.append("<data></data>\n");
            return;
        }
        out.append("<data>\n");
        // 68 is a multiple of 4, so each full line holds whole base64 groups, 51 bytes of data.
        // 100 bytes encode to 136 characters and fill two lines; mid() shortens the last line when
        // less is left.
        for (qsizetype i = 0; i < base64.size(); i += 68) {
            indent(out, depth);
            out.append(base64.mid(i, 68)).append('\n');
        }
        indent(out, depth);
        out.append("</data>\n");
        return;
    }
    case QMetaType::QDateTime: case QMetaType::QDate: {
        indent(out, depth);
        // The text ends in Z, so the time must be in UTC first: 14:30 at +02:00 is written as
        // 12:30:00Z. Fractions of a second are dropped.
        const QDateTime utc = value.toDateTime().toTimeZone(QTimeZone::utc());
        out.append("<date>")
            .append(utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")).toLatin1())
            .append("</date>\n");
        return;
    }
    case QMetaType::QVariantList:
        writeList(out, value.toList(), depth);
        return;
    case QMetaType::QStringList:
        writeList(out, QVariant(value.toStringList()).toList(), depth);
        return;
    case QMetaType::QVariantMap: case QMetaType::QVariantHash:
        // toMap() also orders the entries of a hash by key, which keeps the output the same from
        // run to run.
        writeMap(out, value.toMap(), depth);
        return;
    default:
        indent(out, depth);
        out.append("<string>");
        appendEscaped(out, value.toString());
        out.append("</string>\n");
        return;
    }
}

} // namespace

QByteArray toXml(const QVariant &value)
{
    QByteArray out;
    out.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
               "<plist version=\"1.0\">\n");
    // A root without a form becomes an empty dictionary, so the plist element always has one value
    // inside.
    if (hasXmlForm(value))
        writeValue(out, value, 0);
    else
        out.append("<dict/>\n");
    out.append("</plist>\n");
    return out;
}

} // namespace qz::plist
