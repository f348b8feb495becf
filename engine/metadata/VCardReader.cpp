/*
 * Turns the bytes of a vCard file into cards with decoded properties. Reading checks the size,
 * joins physical lines into logical ones, parses each into a property and assigns it to the open
 * card by following BEGIN and END. Lines are joined before parsing, because a fold or soft break
 * may fall in the middle of a property. Values are decoded to text but keep their backslash
 * escapes; these are resolved on request, since a structured value must first be split at its
 * unescaped semicolons. Lines that do not parse are skipped and do not fail the read.
 */
#include "engine/metadata/VCardReader.h"

#include <QStringDecoder>

#include <optional>

namespace qz {

namespace {

// Splits at the separator where it is not inside double quotes.
QList<QByteArray> splitOutsideQuotes(const QByteArray &text, char separator)
{
    // Quotes stay in the parts and are removed later by the caller. There is at least one part
    // even for an empty text, which parseLine relies on when it takes the first.
    QList<QByteArray> parts;
    QByteArray current;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        if (c == separator && !quoted) {
            parts.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    parts.append(current);
    return parts;
}

qsizetype colonOutsideQuotes(const QByteArray &line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == '"')
            quoted = !quoted;
        else if (line.at(i) == ':' && !quoted)
            return i;
    }
    return -1;
}

// Looks just at the part before the colon, so the same words inside a value do not count. Both the
// bare parameter and the ENCODING= form match, in any case.
bool isQuotedPrintable(const QByteArray &line)
{
    const qsizetype colon = colonOutsideQuotes(line);
    return colon > 0 && line.left(colon).toUpper().contains("QUOTED-PRINTABLE");
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

QByteArray decodeQuotedPrintable(const QByteArray &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Both hex digits must be present and valid, or the "=" is kept as plain text. "=41" gives
        // 4 * 16 + 1 = 65, the letter A; a character of several bytes, such as "=C3=A9", becomes
        // one character only in decodeText.
        if (text.at(i) == '=' && i + 2 < text.size() && hexValue(text.at(i + 1)) >= 0
            && hexValue(text.at(i + 2)) >= 0) {
            bytes.append(char(hexValue(text.at(i + 1)) * 16 + hexValue(text.at(i + 2))));
            i += 2;
        } else {
            bytes.append(text.at(i));
        }
    }
    return bytes;
}

QString decodeText(const QByteArray &bytes, const QString &charset)
{
    if (!charset.isEmpty() && charset.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0) {
        QStringDecoder decoder(charset.toLatin1().constData());
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    return QString::fromUtf8(bytes);
}

QString unquoted(const QByteArray &value)
{
    QByteArray text = value.trimmed();
    if (text.size() >= 2 && text.startsWith('"') && text.endsWith('"'))
        text = text.mid(1, text.size() - 2);
    return QString::fromUtf8(text);
}

// Physical lines joined into logical ones: folded continuations and quoted-printable soft breaks.
QList<QByteArray> logicalLines(const QByteArray &data)
{
    QList<QByteArray> lines;
    bool softBreak = false;
    qsizetype start = 0;
    const qsizetype size = data.size();
    while (start <= size) {
        qsizetype end = start;
        while (end < size && data.at(end) != '\n' && data.at(end) != '\r')
            ++end;
        const QByteArray line = data.mid(start, end - start);
        if (end < size && data.at(end) == '\r' && end + 1 < size && data.at(end + 1) == '\n')
            ++end;
        start = end + 1;

        // Tested before folding: the line after a soft break belongs to the value as it stands, so
        // its leading space is kept, whereas a folded line loses one.
        if (!lines.isEmpty() && softBreak) {
            lines.last().chop(1);   // the "=" of the soft break
            lines.last().append(line);
        } else if (!lines.isEmpty() && !line.isEmpty() && (line.at(0) == ' ' || line.at(0) == '\t')) {
            lines.last().append(line.mid(1));
        } else if (!line.isEmpty()) {
            lines.append(line);
        } else {
            softBreak = false;
            continue;
        }
        // Evaluated on the joined line, whose head names the encoding, so a value can run over
        // several soft breaks. The encoding test keeps a Base64 value that ends in "=" from
        // swallowing the next line.
        softBreak = lines.last().endsWith('=') && isQuotedPrintable(lines.last());
    }
    return lines;
}

// "item1.TEL;TYPE=work,voice:123" gives the group item1, the name TEL, two TYPE pairs (work and
// voice) and the value 123. A line without a colon, or without a name before it, gives nothing.
std::optional<VCardProperty> parseLine(const QByteArray &line)
{
    const qsizetype colon = colonOutsideQuotes(line);
    if (colon <= 0)
        return std::nullopt;
    const QList<QByteArray> head = splitOutsideQuotes(line.left(colon), ';');
    VCardProperty property;
    const QByteArray qualifiedName = head.first().trimmed();
    const qsizetype dot = qualifiedName.lastIndexOf('.');
    property.group = QString::fromUtf8(dot >= 0 ? qualifiedName.left(dot) : QByteArray());
    property.name = QString::fromUtf8(qualifiedName.mid(dot + 1)).toUpper();
    if (property.name.isEmpty())
        return std::nullopt;

    QString encoding;
    QString charset;
    for (qsizetype i = 1; i < head.size(); ++i) {
        const QByteArray &parameter = head.at(i);
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0) {
            // A bare version 2.1 parameter: a type, or an encoding.
            const QString bare = unquoted(parameter);
            const QString upper = bare.toUpper();
            if (upper == QLatin1String("QUOTED-PRINTABLE") || upper == QLatin1String("BASE64")
                || upper == QLatin1String("8BIT") || upper == QLatin1String("7BIT")) {
                property.parameters.append({QStringLiteral("ENCODING"), bare});
                encoding = upper;
            } else if (!bare.isEmpty()) {
                property.parameters.append({QStringLiteral("TYPE"), bare});
            }
            continue;
        }
        const QString name = QString::fromUtf8(parameter.left(equals).trimmed()).toUpper();
        const QByteArray rawValue = parameter.mid(equals + 1);
        // Types may be listed with commas, also inside quotes: TYPE="voice,home".
        const QList<QByteArray> values = name == QLatin1String("TYPE")
            ? QByteArray(rawValue).replace('"', QByteArray()).split(',')
            : QList<QByteArray>{rawValue};
        for (const QByteArray &value : values) {
            const QString text = unquoted(value);
            property.parameters.append({name, text});
            if (name == QLatin1String("ENCODING"))
                encoding = text.toUpper();
            else if (name == QLatin1String("CHARSET"))
                charset = text;
        }
    }

    const QByteArray rawValue = line.mid(colon + 1);
    if (encoding == QLatin1String("B") || encoding == QLatin1String("BASE64"))
        return property;   // pictures and keys are not needed; their value stays empty
    // Quoted-printable is undone on the bytes before the charset applies, since one character may
    // be spread over several encoded bytes.
    property.value = decodeText(encoding == QLatin1String("QUOTED-PRINTABLE") ? decodeQuotedPrintable(rawValue)
                                                                              : rawValue,
                                charset);
    return property;
}

} // namespace

QString VCardReader::unescape(const QString &value)
{
    QString text;
    text.reserve(value.size());
    // Escapes are consumed in pairs from left to right, so an escaped backslash followed by n
    // gives a backslash and an n, not a line end. A backslash at the very end stays.
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 >= value.size()) {
            text.append(c);
            continue;
        }
        const QChar next = value.at(i + 1);
        if (next == QLatin1Char('n') || next == QLatin1Char('N')) {
            text.append(QLatin1Char('\n'));
            ++i;
        } else if (next == QLatin1Char(',') || next == QLatin1Char(';') || next == QLatin1Char(':')
                   || next == QLatin1Char('\\')) {
            text.append(next);
            ++i;
        } else {
            text.append(c);
        }
    }
    return text;
}

QString VCardProperty::text() const
{
    return VCardReader::unescape(value);
}

QStringList VCardProperty::components() const
{
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // The pair is copied unresolved so that its semicolon does not split: "Sales\;East;Desk"
        // gives "Sales;East" and "Desk". Empty parts are kept, so the others keep their positions.
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            current.append(c);
            current.append(value.at(++i));
        } else if (c == QLatin1Char(';')) {
            parts.append(VCardReader::unescape(current));
            current.clear();
        } else {
            current.append(c);
        }
    }
    parts.append(VCardReader::unescape(current));
    return parts;
}

QStringList VCardProperty::parameterValues(const QString &name) const
{
    QStringList values;
    for (const auto &[parameter, value] : parameters)
        if (parameter == name)
            values.append(value);
    return values;
}

QList<VCardProperty> VCard::all(const QString &name) const
{
    QList<VCardProperty> found;
    for (const VCardProperty &property : properties)
        if (property.name == name)
            found.append(property);
    return found;
}

const VCardProperty *VCard::first(const QString &name) const
{
    // The result points into properties, so it is valid only while the card lives and its list is
    // unchanged; it must not be kept from a temporary card.
    for (const VCardProperty &property : properties)
        if (property.name == name)
            return &property;
    return nullptr;
}

QList<VCard> VCardReader::read(const QByteArray &data, QString *error)
{
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return QList<VCard>();
    };
    if (data.size() > maxInputBytes)
        return fail(QStringLiteral("the vCard data is larger than %1 bytes").arg(maxInputBytes));

    QByteArray bytes = data;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);

    QList<VCard> cards;
    int depth = 0;   // nested cards (a version 2.1 AGENT) are skipped
    for (const QByteArray &line : logicalLines(bytes)) {
        std::optional<VCardProperty> property = parseLine(line);
        if (!property)
            continue;
        // BEGIN and END steer the depth only with the value VCARD, in any case; with another value
        // they are treated like ordinary properties.
        const bool isCardValue = property->value.trimmed().compare(QLatin1String("VCARD"), Qt::CaseInsensitive) == 0;
        if (property->name == QLatin1String("BEGIN") && isCardValue) {
            // A BEGIN at depth 0 opens a card; deeper ones only count up. At the card limit
            // reading stops, and the cards so far are returned without an error.
            if (depth++ == 0) {
                if (cards.size() >= maxCards)
                    break;
                cards.append(VCard());
            }
            continue;
        }
        if (property->name == QLatin1String("END") && isCardValue) {
            // A stray END at depth 0 is ignored; a negative depth would keep the next BEGIN from
            // opening a card.
            if (depth > 0)
                --depth;
            continue;
        }
        // Skips what lies outside cards or inside nested ones. It also guarantees that
        // cards.last() exists, since the loop goes on from depth 0 to 1 only after appending a
        // card.
        if (depth != 1)
            continue;
        VCard &card = cards.last();
        // A later VERSION overrides an earlier one and does not count toward the limit; properties
        // beyond the limit are dropped without an error.
        if (property->name == QLatin1String("VERSION"))
            card.version = property->value.trimmed();
        else if (card.properties.size() < maxPropertiesPerCard)
            card.properties.append(std::move(*property));
    }
    if (cards.isEmpty())
        return fail(QStringLiteral("the data holds no vCard"));
    return cards;
}

} // namespace qz
