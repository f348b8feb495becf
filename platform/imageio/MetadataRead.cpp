// Reading: metadata library values to dictionary values, by the key table.

#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/MetadataLimits_p.h"
#include "platform/imageio/MetadataValues_p.h"

#include <QStringDecoder>

#include <cmath>

namespace qz::imageio {
namespace {

// Strips only the NULs at the end, the terminator or padding of a stored text field; a NUL in the
// middle stays in the text.
QString trimmedNul(QString text)
{
    while (text.endsWith(QChar(0)))
        text.chop(1);
    return text;
}

// One element of a value as a double, whichever number type the file stored it with. Rationals are
// read from their own pair, so that a zero denominator becomes "no value" instead of an infinity.
// An index past the end also gives no value; callers pass i from 0 upwards.
std::optional<double> rationalAt(const Exiv2::Value &value, long i)
{
    if (i >= value.count())
        return std::nullopt;
    switch (value.typeId()) {
    case Exiv2::unsignedRational:
        if (const auto *v = dynamic_cast<const Exiv2::URationalValue *>(&value)) {
            const Exiv2::URational r = v->value_.at(size_t(i));
            if (r.second == 0)
                return std::nullopt;
            // Both parts become doubles before the division: dividing the integers would turn
            // 1/250 into 0 instead of 0.004.
            return double(r.first) / double(r.second);
        }
        return std::nullopt;
    case Exiv2::signedRational:
        if (const auto *v = dynamic_cast<const Exiv2::RationalValue *>(&value)) {
            const Exiv2::Rational r = v->value_.at(size_t(i));
            if (r.second == 0)
                return std::nullopt;
            return double(r.first) / double(r.second);
        }
        return std::nullopt;
    case Exiv2::tiffFloat:
    case Exiv2::tiffDouble:
        return double(value.toFloat(i));
    default: {
        const long n = value.toLong(i);
        // ok() reports on the conversion just made, so it has to be asked after toLong().
        if (!value.ok())
            return std::nullopt;
        return double(n);
    }
    }
    return std::nullopt;
}

// Gives a plain int wherever the number fits and a 64-bit integer beyond that: 4000000000 is past
// 2147483647 and stays a qint64. sameValue() compares the two kinds by their number.
QVariant integerVariant(qint64 n)
{
    if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
        return QVariant(int(n));
    return QVariant(n);
}

std::optional<qint64> integerAt(const Exiv2::Value &value, long i)
{
    if (i >= value.count())
        return std::nullopt;
    // An unsigned 32-bit element such as 4000000000 does not fit a long on platforms where long
    // has 32 bits, so it is taken from the stored element and not through toLong().
    if (value.typeId() == Exiv2::unsignedLong) {
        if (const auto *v = dynamic_cast<const Exiv2::ULongValue *>(&value))
            return qint64(v->value_.at(size_t(i)));
    }
    const long n = value.toLong(i);
    if (!value.ok())
        return std::nullopt;
    return qint64(n);
}

// Takes exactly four ASCII digits: the first two form one number, the others stand alone, and a
// last digit of zero is left off. "0231" gives [2, 3, 1] and "0230" gives [2, 3]. Another length
// or a byte that is no digit gives an invalid variant.
QVariant versionFromBytes(const Exiv2::Value &value)
{
    if (value.count() != 4)
        return QVariant();
    int digits[4];
    for (long i = 0; i < 4; ++i) {
        const long c = value.toLong(i);
        if (c < '0' || c > '9')
            return QVariant();
        digits[i] = int(c - '0');
    }
    QVariantList list{digits[0] * 10 + digits[1], digits[2]};
    if (digits[3] != 0)
        list.append(digits[3]);
    return list;
}

// Only the degrees are required; minutes or seconds that are absent or have a zero denominator
// count as 0, so decimal degrees stored alone pass through. 48, 51, 30 gives 48 + 0.85 + 0.00833 =
// 48.85833. Signs are dropped, so the hemisphere has to come from elsewhere.
QVariant gpsCoordinate(const Exiv2::Value &value)
{
    const auto degrees = rationalAt(value, 0);
    if (!degrees)
        return QVariant();
    const double minutes = rationalAt(value, 1).value_or(0.0);
    const double seconds = rationalAt(value, 2).value_or(0.0);
    const double result = std::fabs(*degrees) + std::fabs(minutes) / 60.0 + std::fabs(seconds) / 3600.0;
    return std::isfinite(result) ? QVariant(result) : QVariant();
}

QVariant gpsTime(const Exiv2::Value &value)
{
    const auto hours = rationalAt(value, 0);
    const auto minutes = rationalAt(value, 1);
    const auto seconds = rationalAt(value, 2);
    // Unlike a coordinate, a time needs all three parts, since a missing one would read as a
    // different time. Seconds may go up to just under 61, which lets a leap second (60) through.
    if (!hours || !minutes || !seconds || *hours < 0 || *hours >= 24 || *minutes < 0 || *minutes >= 60
        || *seconds < 0 || *seconds >= 61)
        return QVariant();
    const int h = int(*hours);
    const int m = int(*minutes);
    const double s = *seconds;
    // Whole seconds print as "12:34:56"; 56.5 prints as "12:34:56.50", and the width of five pads
    // 5.5 to "05.50".
    if (s == std::floor(s))
        return QString::asprintf("%02d:%02d:%02d", h, m, int(s));
    return QString::asprintf("%02d:%02d:%05.2f", h, m, s);
}

QVariant makerNoteText(const Exiv2::Value &value)
{
    const long size = value.size();
    if (size <= 0)
        return QVariant();
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    value.copy(reinterpret_cast<Exiv2::byte *>(bytes.data()), Exiv2::littleEndian);
    while (bytes.endsWith('\0'))
        bytes.chop(1);
    if (bytes.isEmpty())
        return QVariant();
    // Only a note written as text is a text; a camera's binary note stays in the carried metadata.
    for (char c : std::as_const(bytes)) {
        const auto u = static_cast<unsigned char>(c);
        // The NULs at the end are already gone, so one found here lies inside the note and marks
        // it as binary. Bytes from 0x80 up pass this test and are judged by the UTF-8 decoding
        // below.
        if (u < 0x20 && c != '\n' && c != '\r' && c != '\t')
            return QVariant();
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder runs when its result is converted to a QString, so the type must be spelled out
    // and hasError() asked afterwards. The Stateless flag makes a sequence cut off at the end
    // count as an error too.
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return QVariant();
    return text;
}

// Turns one EXIF value into the shape its table entry asks for. An invalid variant means that
// nothing usable was found and lets readEntry() go on to the entry's IPTC and XMP keys; shapes
// without a case here end the same way.
QVariant exifValue(const Exiv2::Exifdatum &datum, ValueShape shape)
{
    const Exiv2::Value &value = datum.value();
    // A value past the bound of one property (a list of a million numbers, a description of
    // megabytes) is left out: it travels with the metadata as the file stored it.
    if (value.count() <= 0 || value.size() > kMaxPropertyValueBytes)
        return QVariant();
    switch (shape) {
    case ValueShape::Text:
        return trimmedNul(decodeLegacyText(datum.toString()));
    case ValueShape::Int: {
        const auto n = integerAt(value, 0);
        return n ? integerVariant(*n) : QVariant();
    }
    case ValueShape::Real: {
        const auto r = rationalAt(value, 0);
        return r && std::isfinite(*r) ? QVariant(*r) : QVariant();
    }
    case ValueShape::IntList: {
        QVariantList list;
        for (long i = 0; i < value.count(); ++i) {
            const auto n = integerAt(value, i);
            // One unreadable number voids the whole list, because leaving it out would shift the
            // numbers after it.
            if (!n)
                return QVariant();
            list.append(integerVariant(*n));
        }
        return list;
    }
    case ValueShape::RealList: {
        QVariantList list;
        for (long i = 0; i < value.count(); ++i) {
            const auto r = rationalAt(value, i);
            // Here an unreadable element (0/0, say) becomes 0.0, so the other elements keep their
            // positions and the list its length.
            list.append(r && std::isfinite(*r) ? *r : 0.0);
        }
        return list;
    }
    case ValueShape::Version:
        return versionFromBytes(value);
    case ValueShape::Comment:
        if (const auto *comment = dynamic_cast<const Exiv2::CommentValue *>(&value)) {
            // The NULs come off before the spaces: in a field padded with spaces and then NULs,
            // the spaces are at the end only once the NULs are gone.
            QString text = trimmedNul(QString::fromStdString(comment->comment()));
            while (text.endsWith(QLatin1Char(' ')))
                text.chop(1);
            return text;
        }
        return QVariant();
    case ValueShape::GpsCoord:
        return gpsCoordinate(value);
    case ValueShape::GpsTime:
        return gpsTime(value);
    case ValueShape::MakerNote:
        return makerNoteText(value);
    default:
        return QVariant();
    }
}

// Looks through all datasets instead of stopping at the first match, because IIM stores a list
// such as the keywords as repeated datasets. TextList returns them in file order; every other
// shape takes the first one as the library prints it.
QVariant iptcValue(const Exiv2::IptcData &iptc, const char *key, ValueShape shape)
{
    const Exiv2::IptcKey iptcKey(key);
    QStringList texts;
    for (const Exiv2::Iptcdatum &datum : iptc) {
        if (datum.tag() != iptcKey.tag() || datum.record() != iptcKey.record())
            continue;
        texts.append(trimmedNul(decodeLegacyText(datum.toString())));
    }
    if (texts.isEmpty())
        return QVariant();
    if (shape == ValueShape::TextList)
        return QVariant(QVariantList(texts.cbegin(), texts.cend()));
    return texts.first();
}

// Flattens the XMP value kinds to a list of texts, so that xmpValue() need not tell them apart. An
// empty list means no value.
QStringList xmpTexts(const Exiv2::Xmpdatum &datum)
{
    QStringList texts;
    const Exiv2::Value &value = datum.value();
    switch (value.typeId()) {
    case Exiv2::langAlt:
        if (const auto *alt = dynamic_cast<const Exiv2::LangAltValue *>(&value)) {
            // A language alternative yields a single text: the default language if there is one,
            // otherwise the first entry in the map's order.
            const auto it = alt->value_.find("x-default");
            if (it != alt->value_.end())
                texts.append(QString::fromStdString(it->second));
            else if (!alt->value_.empty())
                texts.append(QString::fromStdString(alt->value_.begin()->second));
        }
        break;
    case Exiv2::xmpBag:
    case Exiv2::xmpSeq:
    case Exiv2::xmpAlt:
        for (long i = 0; i < value.count(); ++i)
            texts.append(QString::fromStdString(value.toString(i)));
        break;
    default:
        texts.append(QString::fromStdString(value.toString()));
        break;
    }
    return texts;
}

// Reads a number written as a decimal or as a fraction: "0.004" and "1/250" both give 0.004. A
// zero denominator or a part that is no number gives no value.
std::optional<double> parseRationalText(const QString &text)
{
    const int slash = text.indexOf(QLatin1Char('/'));
    bool ok = false;
    if (slash < 0) {
        const double d = text.trimmed().toDouble(&ok);
        return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    const double n = text.left(slash).trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    const double d = text.mid(slash + 1).trimmed().toDouble(&ok);
    if (!ok || d == 0)
        return std::nullopt;
    return n / d;
}

QVariant xmpValue(const MetadataSet &set, const char *key, ValueShape shape)
{
    if (shape == ValueShape::ContactInfo) {
        // The slash at the end of the prefix restricts the match to the structure's fields,
        // leaving out the structure's own key and longer names that begin alike.
        const std::string prefix = std::string(key) + "/";
        QVariantMap contact;
        for (const Exiv2::Xmpdatum &datum : set.xmp) {
            const std::string name = datum.key();
            if (name.compare(0, prefix.size(), prefix) != 0)
                continue;
            // "Xmp.iptc.CreatorContactInfo/Iptc4xmpCore:CiAdrCity" -> "CiAdrCity"
            std::string field = name.substr(prefix.size());
            const size_t colon = field.find(':');
            if (colon != std::string::npos)
                field = field.substr(colon + 1);
            // A slash still in the name means a value nested deeper than a direct field; the
            // dictionary is flat, so it is passed over.
            if (field.empty() || field.find('/') != std::string::npos)
                continue;
            const QStringList texts = xmpTexts(datum);
            if (!texts.isEmpty())
                contact.insert(QString::fromStdString(field), texts.first());
        }
        return contact.isEmpty() ? QVariant() : QVariant(contact);
    }

    const auto it = set.xmp.findKey(Exiv2::XmpKey(key));
    if (it == set.xmp.end())
        return QVariant();
    const QStringList texts = xmpTexts(*it);
    if (texts.isEmpty())
        return QVariant();
    switch (shape) {
    case ValueShape::TextList:
        return QVariant(QVariantList(texts.cbegin(), texts.cend()));
    case ValueShape::Int: {
        bool ok = false;
        const qint64 n = texts.first().trimmed().toLongLong(&ok);
        if (ok)
            return integerVariant(n);
        // Integers written as fractions or decimals are accepted and rounded, halves away from
        // zero: "2.0" gives 2 and "5/2" gives 3.
        const auto r = parseRationalText(texts.first());
        return r ? integerVariant(qint64(std::llround(*r))) : QVariant();
    }
    case ValueShape::Real: {
        const auto r = parseRationalText(texts.first());
        return r ? QVariant(*r) : QVariant();
    }
    case ValueShape::RealList: {
        QVariantList list;
        // The numbers may be separate items or one text with spaces: "24/1 70/1 28/10" gives [24,
        // 70, 2.8]. Unlike in an EXIF list, one unreadable part voids the whole list.
        const QStringList parts = texts.size() > 1 ? texts : texts.first().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &part : parts) {
            const auto r = parseRationalText(part);
            if (!r)
                return QVariant();
            list.append(*r);
        }
        return list.isEmpty() ? QVariant() : QVariant(list);
    }
    case ValueShape::IptcDate: {
        // photoshop:DateCreated holds a date and often a time: the date part is the IPTC date.
        const QString text = texts.first().trimmed();
        // An ISO date takes ten characters, so "2024-05-03T10:20:30" gives "2024-05-03"; a shorter
        // one such as "2024-05" stays whole.
        return text.left(10);
    }
    default:
        return texts.join(QStringLiteral(", "));
    }
}

} // namespace

// Decodes text whose encoding is not recorded. UTF-8 is tried first because other encodings rarely
// pass as valid UTF-8; Latin-1 comes second because it gives every byte a character and cannot
// fail. The lone byte 0xE9 is invalid UTF-8 and becomes "é".
QString decodeLegacyText(const std::string &bytes)
{
    const QByteArray data = QByteArray::fromStdString(bytes);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(data);
    if (!decoder.hasError())
        return text;
    return QString::fromLatin1(data);
}

// Asks the entry's keys in the fixed order EXIF, IPTC, XMP and returns the first valid value, so
// where the sources disagree EXIF wins. A null key is skipped. An empty text is still a valid
// variant and ends the search.
std::optional<QVariant> readEntry(const MetadataSet &set, const KeyMapping &entry)
{
    try {
        if (entry.exif) {
            const auto it = set.exif.findKey(Exiv2::ExifKey(entry.exif));
            if (it != set.exif.end()) {
                const QVariant v = exifValue(*it, entry.shape);
                if (v.isValid())
                    return v;
            }
        }
        if (entry.iptc) {
            const QVariant v = iptcValue(set.iptc, entry.iptc, entry.shape);
            if (v.isValid())
                return v;
        }
        if (entry.xmp) {
            const QVariant v = xmpValue(set, entry.xmp, entry.shape);
            if (v.isValid())
                return v;
        }
    } catch (const std::exception &) {
        // A value the library cannot convert is left out.
    } catch (...) {
    }
    return std::nullopt;
}

// Entries of one record are gathered first and inserted as a whole at the end, so a record already
// in `properties` under that name is replaced, not merged. A record without any value is not
// created. Where two table entries name the same key, the later one that has a value wins.
void metadataToProperties(const MetadataSet &set, QVariantMap &properties)
{
    QHash<QString, QVariantMap> records;
    for (const KeyMapping &entry : keyTable()) {
        // Only write-only aliases are passed over; read-only entries are wanted here, since that
        // flag limits writing.
        if (entry.flags & WriteOnly)
            continue;
        const auto value = readEntry(set, entry);
        if (!value)
            continue;
        if (entry.record.isEmpty())
            properties.insert(entry.key, *value);
        else
            records[entry.record].insert(entry.key, *value);
    }
    for (auto it = records.cbegin(); it != records.cend(); ++it)
        properties.insert(it.key(), it.value());
}

std::pair<qint64, qint64> approximateFraction(double value, qint64 maxDenominator)
{
    if (!std::isfinite(value))
        return {0, 1};
    const bool negative = value < 0;
    double x = std::fabs(value);
    if (x > 2147483647.0)
        return {negative ? -2147483647 : 2147483647, 1};
    // Continued fraction: the first convergent that matches to 1e-9 relative, or the last one
    // whose denominator fits.
    qint64 h0 = 0, h1 = 1, k0 = 1, k1 = 0;
    double rest = x;
    for (int i = 0; i < 64; ++i) {
        const double a = std::floor(rest);
        if (a > 4294967295.0)
            break;
        const qint64 ai = qint64(a);
        const qint64 h2 = ai * h1 + h0;
        const qint64 k2 = ai * k1 + k0;
        // Tested before the new convergent is taken over, so h1/k1 still holds the last one that
        // fits.
        if (k2 > maxDenominator || h2 > 4294967295LL)
            break;
        h0 = h1; h1 = h2; k0 = k1; k1 = k2;
        if (std::fabs(double(h1) / double(k1) - x) <= 1e-9 * std::max(1.0, x))
            break;
        const double frac = rest - a;
        // A remainder this close to zero is rounding noise; inverting it would give a huge
        // meaningless term or divide by zero.
        if (frac < 1e-12)
            break;
        rest = 1.0 / frac;
    }
    // The first convergent has denominator 1, so k1 is still 0 only when maxDenominator is below
    // 1; the value is then rounded to a whole number.
    if (k1 == 0)
        return {negative ? -qint64(std::llround(x)) : qint64(std::llround(x)), 1};
    return {negative ? -h1 : h1, k1};
}

// Compares by meaning and not by variant type, going down into lists and maps. Two invalid
// variants are equal; an invalid one never equals a valid one.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    const bool aList = a.typeId() == QMetaType::QVariantList || a.typeId() == QMetaType::QStringList;
    const bool bList = b.typeId() == QMetaType::QVariantList || b.typeId() == QMetaType::QStringList;
    if (aList || bList) {
        // A single value counts as a list of one, so 5 equals [5]; order matters within lists.
        const QVariantList la = aList ? a.toList() : QVariantList{a};
        const QVariantList lb = bList ? b.toList() : QVariantList{b};
        if (la.size() != lb.size())
            return false;
        for (qsizetype i = 0; i < la.size(); ++i) {
            if (!sameValue(la.at(i), lb.at(i)))
                return false;
        }
        return true;
    }
    if (a.typeId() == QMetaType::QVariantMap || b.typeId() == QMetaType::QVariantMap) {
        const QVariantMap ma = a.toMap();
        const QVariantMap mb = b.toMap();
        if (ma.size() != mb.size())
            return false;
        for (auto it = ma.cbegin(); it != ma.cend(); ++it) {
            if (!mb.contains(it.key()) || !sameValue(it.value(), mb.value(it.key())))
                return false;
        }
        return true;
    }
    const auto isNumber = [](const QVariant &v) {
        switch (v.typeId()) {
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
        case QMetaType::Double: case QMetaType::Float: case QMetaType::Bool: case QMetaType::Short:
        case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
            return true;
        default:
            return false;
        }
    };
    if (isNumber(a) && isNumber(b)) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        // The tolerance is relative, so a zero matches only a zero. The exact test comes first for
        // equal infinities, whose difference is not a number.
        return x == y || std::fabs(x - y) <= 1e-9 * std::max(std::fabs(x), std::fabs(y));
    }
    // Texts must match exactly, and the second test keeps the number 5 from equalling the text
    // "5".
    return a.toString() == b.toString() && isNumber(a) == isNumber(b);
}

} // namespace qz::imageio
