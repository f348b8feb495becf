// Writing: the metadata to store with an image, from its properties dictionary and the metadata the
// dictionary carries from the file it was read from.

#include "platform/core/DebugLog.h"
#include "platform/imageio/ImageIOLog.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/MetadataValues_p.h"

#include <QRegularExpression>

#include <cmath>

namespace qz::imageio {
namespace {

// Builds the EXIF, IPTC and XMP to store with an image by starting from a copy of the carried
// metadata and applying only what the dictionary changed. metadataFromProperties turns the carried
// set into a dictionary of its own, then compares the given one with it entry by entry along the
// key table; Presence keeps a missing key, an explicit null and a value apart in that comparison.
// Whole records that were dropped are purged first, single entries are then set or erased, and the
// GPS copy in XMP and the pixel dimensions are settled last, because they depend on the outcome of
// the earlier steps. The setters share one pattern: convert the value to text, let Exiv2 parse it
// into a typed value, and replace every earlier occurrence of the key.
enum class Presence { Absent, Null, Value };

struct Lookup {
    Presence presence = Presence::Absent;
    QVariant value;
};

// Both an invalid QVariant and a nullptr count as null. An empty string or an empty list is still
// a value.
bool isNullValue(const QVariant &v)
{
    return !v.isValid() || v.typeId() == QMetaType::Nullptr;
}

Lookup lookupIn(const QVariantMap &map, const QString &key)
{
    const auto it = map.constFind(key);
    if (it == map.cend())
        return {};
    if (isNullValue(*it))
        return {Presence::Null, QVariant()};
    return {Presence::Value, *it};
}

// A null or a scalar stored under a record's name is not a record, so metadataFromProperties
// treats that record as dropped.
bool isRecord(const QVariant &v)
{
    return v.typeId() == QMetaType::QVariantMap;
}

// When the record itself is missing, its entries come back Absent rather than Null. That matters
// for the pixel dimensions, which only an explicit null suppresses.
Lookup lookup(const QVariantMap &properties, const KeyMapping &entry)
{
    if (entry.record.isEmpty())
        return lookupIn(properties, entry.key);
    const auto it = properties.constFind(entry.record);
    if (it == properties.cend() || !isRecord(*it))
        return {};
    return lookupIn(it->toMap(), entry.key);
}

// Lets callers loop over scalars and lists alike: 5 becomes [5], while an empty list stays empty.
QVariantList asList(const QVariant &v)
{
    if (v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList)
        return v.toList();
    return QVariantList{v};
}

QStringList asTexts(const QVariant &v)
{
    QStringList texts;
    for (const QVariant &item : asList(v))
        texts.append(item.toString());
    return texts;
}

// Numeric strings are accepted too, since QVariant converts them. Infinity and NaN are refused
// because neither a fraction nor a rounded integer can represent them.
std::optional<double> asNumber(const QVariant &v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

std::string fractionText(double value)
{
    const auto [n, d] = approximateFraction(value);
    return std::to_string(n) + "/" + std::to_string(d);
}

// The tag's type, not the dictionary's, decides the notation. An unsigned rational loses its sign
// (-2.8 gives "14/5"), floating types get 17 digits so that a double survives the round trip, and
// everything else is rounded to an integer, halves away from zero (2.5 gives "3").
std::string numberText(double value, Exiv2::TypeId type)
{
    switch (type) {
    case Exiv2::unsignedRational:
    case Exiv2::signedRational:
        return fractionText(type == Exiv2::unsignedRational ? std::fabs(value) : value);
    case Exiv2::tiffFloat:
    case Exiv2::tiffDouble:
        return QString::number(value, 'g', 17).toStdString();
    default:
        return std::to_string(std::llround(value));
    }
}

// Writes bytes as the space-separated decimal numbers that Exiv2 parses for byte-like types:
// "0230" becomes "48 50 51 48".
std::string bytesText(const QByteArray &bytes)
{
    std::string text;
    text.reserve(size_t(bytes.size()) * 4);
    for (char c : bytes) {
        if (!text.empty())
            text += ' ';
        // The cast keeps bytes above 127 positive where char is signed: 0xff must give "255", not
        // "-1".
        text += std::to_string(static_cast<unsigned char>(c));
    }
    return text;
}

bool isAscii(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() > 0x7f)
            return false;
    }
    return true;
}

// Degrees, minutes and ten-thousandths of a second as three rationals: 48.8583 gives "48/1 51/1
// 298800/10000". The sign is dropped here, so the hemisphere has to come from a separate entry.
// Magnitudes above 360 are refused.
std::optional<std::string> gpsCoordinateText(const QVariant &v)
{
    const auto number = asNumber(v);
    if (!number || std::fabs(*number) > 360.0)
        return std::nullopt;
    const double d = std::fabs(*number);
    qint64 degrees = qint64(std::floor(d));
    const double minutesExact = (d - double(degrees)) * 60.0;
    qint64 minutes = qint64(std::floor(minutesExact));
    qint64 seconds = std::llround((minutesExact - double(minutes)) * 60.0 * 10000.0);
    // Rounding can yield a full 60 seconds, which has to carry. For 9.99999999 the parts are 9
    // degrees, 59 minutes and 600000, and the carry turns them into 10/1 0/1 0/10000.
    if (seconds >= 600000) {
        seconds -= 600000;
        if (++minutes == 60) {
            minutes = 0;
            ++degrees;
        }
    }
    return std::to_string(degrees) + "/1 " + std::to_string(minutes) + "/1 " + std::to_string(seconds) + "/10000";
}

// Hours, minutes and milliseconds as rationals: "9:05:07.25" gives "9/1 5/1 7250/1000". The
// seconds are required and may reach 60.999, which leaves room for a leap second.
std::optional<std::string> gpsTimeText(const QVariant &v)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,2}):(\\d{1,2}):(\\d{1,2}(?:\\.\\d+)?)\\s*$"));
    const QRegularExpressionMatch m = pattern.match(v.toString());
    if (!m.hasMatch())
        return std::nullopt;
    const int h = m.captured(1).toInt();
    const int min = m.captured(2).toInt();
    const double s = m.captured(3).toDouble();
    if (h > 23 || min > 59 || s >= 61)
        return std::nullopt;
    return std::to_string(h) + "/1 " + std::to_string(min) + "/1 " + std::to_string(std::llround(s * 1000)) + "/1000";
}

// Accepts either a four-character string, taken as it is, or a list of two or three numbers. [2,
// 3] and "0230" both end up as the bytes of "0230", and [2, 3, 1] as those of "0231". The limits
// of 99, 9 and 9 keep the formatted result at four characters.
std::optional<std::string> versionText(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString) {
        const QByteArray digits = v.toString().toLatin1();
        if (digits.size() != 4)
            return std::nullopt;
        return bytesText(digits);
    }
    const QVariantList parts = asList(v);
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    const int major = parts.at(0).toInt();
    const int minor = parts.at(1).toInt();
    const int patch = parts.size() > 2 ? parts.at(2).toInt() : 0;
    if (major < 0 || major > 99 || minor < 0 || minor > 9 || patch < 0 || patch > 9)
        return std::nullopt;
    return bytesText(QString::asprintf("%02d%d%d", major, minor, patch).toLatin1());
}

// The text the metadata library reads into a value of the tag's type.
std::optional<std::string> exifText(ValueShape shape, const QVariant &v, Exiv2::TypeId type)
{
    // The shape selects the conversion and the type only the notation of numbers. No result means
    // the value cannot be stored, which is also the answer for shapes that have no EXIF form here.
    switch (shape) {
    case ValueShape::Text:
        return v.toString().toStdString();
    case ValueShape::Int:
    case ValueShape::Real: {
        const auto number = asNumber(v);
        if (!number)
            return std::nullopt;
        return numberText(*number, type);
    }
    // One item that is not a number rejects the whole list, since skipping it would shift the
    // later items to other positions. An empty list is rejected as well.
    case ValueShape::IntList:
    case ValueShape::RealList: {
        std::string text;
        for (const QVariant &item : asList(v)) {
            const auto number = asNumber(item);
            if (!number)
                return std::nullopt;
            if (!text.empty())
                text += ' ';
            text += numberText(*number, type);
        }
        if (text.empty())
            return std::nullopt;
        return text;
    }
    case ValueShape::Version:
        return versionText(v);
    // Exiv2 reads the leading "charset=" word as the encoding to store the comment in and does not
    // keep it as part of the text.
    case ValueShape::Comment: {
        const QString text = v.toString();
        return (isAscii(text) ? std::string("charset=Ascii ") : std::string("charset=Unicode ")) + text.toStdString();
    }
    case ValueShape::GpsCoord:
        return gpsCoordinateText(v);
    case ValueShape::GpsTime:
        return gpsTimeText(v);
    case ValueShape::MakerNote:
        return bytesText(v.toString().toUtf8());
    default:
        return std::nullopt;
    }
}

// Exiv2 allows several entries with the same key and add() does not replace, so all matches are
// removed. An unknown key makes the ExifKey constructor throw, which metadataFromProperties
// catches.
void eraseExif(Exiv2::ExifData &exif, const char *key)
{
    const Exiv2::ExifKey exifKey(key);
    for (auto it = exif.begin(); it != exif.end();)
        it = it->key() == exifKey.key() ? exif.erase(it) : std::next(it);
}

// Exiv2 holds a decoded maker note as separate entries in vendor groups, beside the raw
// Exif.Photo.MakerNote. This removes the decoded entries; the raw tag belongs to the Photo group
// and is left to the caller.
void eraseMakerNote(Exiv2::ExifData &exif)
{
    for (auto it = exif.begin(); it != exif.end();) {
        const std::string group = it->groupName();
        const bool drop = group == "MakerNote" || Exiv2::ExifTags::isMakerGroup(group);
        it = drop ? exif.erase(it) : std::next(it);
    }
}

// The new value is parsed before anything is erased, so a value that cannot be written leaves the
// carried tag in place.
bool setExif(Exiv2::ExifData &exif, const KeyMapping &entry, const QVariant &v)
{
    const Exiv2::ExifKey key(entry.exif);
    const Exiv2::TypeId type = key.defaultTypeId();
    const auto text = exifText(entry.shape, v, type);
    auto value = Exiv2::Value::create(type);
    if (!text || value->read(*text) != 0) {
        QZ_LOG(lcImageIO) << "image properties: value of" << entry.key << "cannot be written:" << v;
        return false;
    }
    // Entries decoded from the old note must not stay beside a new raw one.
    if (entry.shape == ValueShape::MakerNote)
        eraseMakerNote(exif);
    eraseExif(exif, entry.exif);
    exif.add(key, value.get());
    return true;
}

// Takes the first eight digits as year, month and day, whatever separates them: "2024:05:17 10:20"
// gives "2024-05-17". Text with fewer digits passes through unchanged, leaving it to the value
// parser to accept or refuse it.
std::string iptcDateText(const QString &text)
{
    QString digits;
    for (QChar c : text) {
        if (c.isDigit())
            digits.append(c);
    }
    if (digits.size() >= 8)
        return QStringLiteral("%1-%2-%3").arg(digits.left(4), digits.mid(4, 2), digits.mid(6, 2)).toStdString();
    return text.toStdString();
}

// Dataset numbers are unique only within a record, so both are compared. Repeatable datasets such
// as keywords lose all their occurrences.
void eraseIptc(Exiv2::IptcData &iptc, const char *key)
{
    const Exiv2::IptcKey iptcKey(key);
    for (auto it = iptc.begin(); it != iptc.end();) {
        const bool match = it->tag() == iptcKey.tag() && it->record() == iptcKey.record();
        it = match ? iptc.erase(it) : std::next(it);
    }
}

// Unlike setExif, this erases first and then adds one dataset per text. A text that fails to parse
// is skipped while the others are kept, and an empty list simply removes the dataset.
void setIptc(Exiv2::IptcData &iptc, const KeyMapping &entry, const QVariant &v)
{
    eraseIptc(iptc, entry.iptc);
    const Exiv2::IptcKey key(entry.iptc);
    const Exiv2::TypeId type = Exiv2::IptcDataSets::dataSetType(key.tag(), key.record());
    QStringList texts = asTexts(v);
    // A list given for a single-valued entry contributes only its first text.
    if (entry.shape != ValueShape::TextList && texts.size() > 1)
        texts = QStringList{texts.first()};
    bool nonAscii = false;
    for (const QString &text : std::as_const(texts)) {
        std::string bytes = text.toStdString();
        if (entry.shape == ValueShape::IptcDate)
            bytes = iptcDateText(text);
        if (entry.shape == ValueShape::IptcTime) {
            // A time without a zone is written without one: the dataset's value type would add
            // "+0000", a zone nobody gave.
            static const QRegularExpression plainTime(QStringLiteral("^(\\d{2}):?(\\d{2}):?(\\d{2})$"));
            // "10:30:00" and "103000" are both stored as the plain string 103000. A time with a
            // zone, such as "10:30:00+02:00", does not match and goes through the typed value
            // below.
            const QRegularExpressionMatch m = plainTime.match(text.trimmed());
            if (m.hasMatch()) {
                Exiv2::StringValue digits(QString(m.captured(1) + m.captured(2) + m.captured(3)).toStdString());
                iptc.add(key, &digits);
                continue;
            }
        }
        auto value = Exiv2::Value::create(type);
        const int failed = value->read(bytes);
        if (failed) {
            QZ_LOG(lcImageIO) << "image properties: IPTC value of" << entry.key << "cannot be written:" << text;
            continue;
        }
        nonAscii = nonAscii || !isAscii(text);
        iptc.add(key, value.get());
    }
    // One non-ASCII text is enough, as the character set applies to all the IPTC texts. Plain
    // ASCII texts leave a carried character set untouched.
    if (nonAscii) {
        // The IIM character-set dataset says the texts are UTF-8.
        const Exiv2::IptcKey charset("Iptc.Envelope.CharacterSet");
        eraseIptc(iptc, "Iptc.Envelope.CharacterSet");
        auto value = Exiv2::Value::create(Exiv2::string);
        value->read("\x1b%G");
        iptc.add(charset, value.get());
    }
}

// Exiv2 flattens structures and arrays into keys below the parent, such as parent/field or
// parent[1], and these must go with it. Checking the character after the prefix spares a different
// property whose name merely begins the same way.
void eraseXmp(Exiv2::XmpData &xmp, const std::string &key)
{
    for (auto it = xmp.begin(); it != xmp.end();) {
        const std::string name = it->key();
        const bool match = name == key
                           || (name.size() > key.size() && name.compare(0, key.size(), key) == 0
                               && (name[key.size()] == '/' || name[key.size()] == '['));
        it = match ? xmp.erase(it) : std::next(it);
    }
}

// A plain prefix test without a boundary check, so callers end a namespace with its dot.
// "Xmp.exif.GPS" leaves it out on purpose, to match every property whose name starts with GPS.
void eraseXmpPrefix(Exiv2::XmpData &xmp, const std::string &prefix)
{
    for (auto it = xmp.begin(); it != xmp.end();)
        it = it->key().compare(0, prefix.size(), prefix) == 0 ? xmp.erase(it) : std::next(it);
}

bool hasXmp(const Exiv2::XmpData &xmp, const char *key)
{
    return xmp.findKey(Exiv2::XmpKey(key)) != xmp.end();
}

// Reals are written as fractions, as XMP's EXIF properties expect: 2.8 becomes "14/5". A value
// that is not a number falls back to its own text instead of being refused.
QString xmpText(const KeyMapping &entry, const QVariant &v)
{
    switch (entry.shape) {
    case ValueShape::Int: {
        const auto number = asNumber(v);
        return number ? QString::number(std::llround(*number)) : v.toString();
    }
    case ValueShape::Real: {
        const auto number = asNumber(v);
        return number ? QString::fromStdString(fractionText(*number)) : v.toString();
    }
    case ValueShape::RealList: {
        QStringList parts;
        for (const QVariant &item : asList(v)) {
            const auto number = asNumber(item);
            parts.append(number ? QString::fromStdString(fractionText(*number)) : item.toString());
        }
        return parts.join(QLatin1Char(' '));
    }
    case ValueShape::IptcDate:
        return QString::fromStdString(iptcDateText(v.toString()));
    default:
        return asTexts(v).join(QStringLiteral(", "));
    }
}

// The old property is erased with its children before the new one is built, so a contact without
// usable fields ends up removed.
void setXmp(Exiv2::XmpData &xmp, const KeyMapping &entry, const QVariant &v)
{
    const std::string key(entry.xmp);
    eraseXmp(xmp, key);
    if (entry.shape == ValueShape::ContactInfo) {
        const QVariantMap fields = v.toMap();
        static const QRegularExpression fieldName(QStringLiteral("^[A-Za-z][A-Za-z0-9]*$"));
        Exiv2::XmpTextValue parent;
        parent.setXmpStruct();
        bool any = false;
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
            // The name becomes part of an XMP path, where a character such as '/' or '[' would
            // address a different node.
            if (!fieldName.match(it.key()).hasMatch() || isNullValue(it.value()))
                continue;
            // The structure node has to exist before its fields, but is added only once there is a
            // field to put in it.
            if (!any) {
                xmp.add(Exiv2::XmpKey(key), &parent);
                any = true;
            }
            Exiv2::XmpTextValue field;
            field.value_ = it.value().toString().toStdString();
            xmp.add(Exiv2::XmpKey(key + "/Iptc4xmpCore:" + it.key().toStdString()), &field);
        }
        return;
    }
    const Exiv2::XmpKey xmpKey(key);
    // The container follows the type Exiv2 registers for the property, not the entry's shape.
    const Exiv2::TypeId type = Exiv2::XmpProperties::propertyType(xmpKey);
    switch (type) {
    case Exiv2::langAlt: {
        Exiv2::LangAltValue value;
        // Only the default language is written; translations the carried property had were erased
        // above.
        value.value_["x-default"] = xmpText(entry, v).toStdString();
        xmp.add(xmpKey, &value);
        break;
    }
    case Exiv2::xmpBag:
    case Exiv2::xmpSeq:
    case Exiv2::xmpAlt: {
        Exiv2::XmpArrayValue value(type);
        // Each read() appends one item, so ["a", "b"] becomes an array of two.
        for (const QString &text : asTexts(v))
            value.read(text.toStdString());
        xmp.add(xmpKey, &value);
        break;
    }
    default: {
        Exiv2::XmpTextValue value;
        value.value_ = xmpText(entry, v).toStdString();
        xmp.add(xmpKey, &value);
        break;
    }
    }
}

// Removes everything a record stands for, including tags the key table has no entry for, which the
// entry-by-entry pass could not reach. A record not named here is left alone.
void purgeRecord(MetadataSet &set, const QString &record)
{
    if (record == kCGImagePropertyGPSDictionary) {
        for (auto it = set.exif.begin(); it != set.exif.end();) {
            const bool drop = it->groupName() == "GPSInfo" || it->key() == "Exif.Image.GPSTag";
            it = drop ? set.exif.erase(it) : std::next(it);
        }
        eraseXmpPrefix(set.xmp, "Xmp.exif.GPS");
    } else if (record == kCGImagePropertyExifDictionary) {
        for (auto it = set.exif.begin(); it != set.exif.end();) {
            const std::string group = it->groupName();
            const bool drop = group == "Photo" || group == "Iop" || group == "MakerNote"
                              || Exiv2::ExifTags::isMakerGroup(group) || it->key() == "Exif.Image.ExifTag";
            it = drop ? set.exif.erase(it) : std::next(it);
        }
        for (auto it = set.xmp.begin(); it != set.xmp.end();) {
            const std::string key = it->key();
            // GPS properties share the Xmp.exif namespace but belong to the GPS record, so
            // dropping the EXIF record must not take the position with it.
            const bool drop = key.compare(0, 9, "Xmp.exif.") == 0 && key.compare(0, 12, "Xmp.exif.GPS") != 0;
            it = drop ? set.xmp.erase(it) : std::next(it);
        }
    } else if (record == kCGImagePropertyTIFFDictionary) {
        for (auto it = set.exif.begin(); it != set.exif.end();) {
            const std::string key = it->key();
            // The two directory pointers sit in the Image group but belong to the EXIF and GPS
            // records.
            const bool drop = it->groupName() == "Image" && key != "Exif.Image.ExifTag" && key != "Exif.Image.GPSTag";
            it = drop ? set.exif.erase(it) : std::next(it);
        }
        eraseXmpPrefix(set.xmp, "Xmp.tiff.");
    } else if (record == kCGImagePropertyIPTCDictionary) {
        set.iptc.clear();
        // Removes the XMP counterparts the table names in whatever namespace they live; the
        // prefixes below then clear the namespaces that belong to this record as a whole.
        for (const KeyMapping &entry : keyTable()) {
            if (entry.record == record && entry.xmp)
                eraseXmp(set.xmp, entry.xmp);
        }
        eraseXmpPrefix(set.xmp, "Xmp.iptc.");
        eraseXmpPrefix(set.xmp, "Xmp.iptcExt.");
        eraseXmpPrefix(set.xmp, "Xmp.photoshop.");
    } else if (record == kCGImagePropertyExifAuxDictionary) {
        eraseXmpPrefix(set.xmp, "Xmp.aux.");
    }
}

// The EXIF tag is always written, while the XMP copy is only brought up to date where one exists,
// so the two never disagree and no new copy appears.
void setDimension(MetadataSet &set, const char *exifKey, const char *xmpKey, int value)
{
    Exiv2::ULongValue number;
    number.value_.push_back(uint32_t(value));
    eraseExif(set.exif, exifKey);
    set.exif.add(Exiv2::ExifKey(exifKey), &number);
    if (hasXmp(set.xmp, xmpKey)) {
        Exiv2::XmpTextValue text;
        text.value_ = std::to_string(value);
        eraseXmp(set.xmp, xmpKey);
        set.xmp.add(Exiv2::XmpKey(xmpKey), &text);
    }
}

} // namespace

// Without a carrier the carried set is empty, and every value in the dictionary counts as new.
MetadataSet metadataFromProperties(const QVariantMap &properties, QSize imageSize)
{
    MetadataSet carried;
    const QVariant carrier = properties.value(kQzImagePropertySourceMetadata);
    if (carrier.typeId() == QMetaType::QByteArray && !decodeCarrier(carrier.toByteArray(), carried))
        QZ_LOG(lcImageIO) << "image properties: the carried metadata cannot be read and is left out";

    // Starting from a full copy lets tags survive that the dictionary has no key for. The carried
    // set itself stays unmodified, because later steps still consult it.
    MetadataSet out = carried;
    try {
        QVariantMap carriedProperties;
        // This is the baseline for the comparison, made by the same conversion a reader of the
        // file would have gone through, so entries nobody touched compare equal.
        metadataToProperties(carried, carriedProperties);

        // A record the dictionary dropped goes with everything it stands for.
        for (const QString &record : mappedRecords()) {
            // Only records the carried metadata really had are purged; a missing record that was
            // never there needs no work.
            if (carriedProperties.contains(record) && !isRecord(properties.value(record)))
                purgeRecord(out, record);
        }

        bool gpsChanged = false;
        Presence widthPresence = Presence::Absent;
        Presence heightPresence = Presence::Absent;
        for (const KeyMapping &entry : keyTable()) {
            if (entry.flags & ReadOnly)
                continue;
            const Lookup given = lookup(properties, entry);
            // Noted before the comparison can skip the entry, because an unchanged or null
            // dimension still matters at the end.
            if (entry.key == kCGImagePropertyExifPixelXDimension)
                widthPresence = given.presence;
            if (entry.key == kCGImagePropertyExifPixelYDimension)
                heightPresence = given.presence;
            // A write-only entry has no counterpart to compare with, so a given value is always
            // written.
            const Lookup had = (entry.flags & WriteOnly) ? Lookup() : lookup(carriedProperties, entry);
            // Skipping equal values keeps their original encoding: a carried 28/10 that reads as
            // 2.8 is not rewritten as 14/5.
            if (given.presence == had.presence && (given.presence != Presence::Value || sameValue(given.value, had.value)))
                continue;
            if (entry.record == kCGImagePropertyGPSDictionary)
                gpsChanged = true;
            // A value that became null or disappeared is erased from all three blocks. A null for
            // something the carried metadata never had changes nothing.
            if (given.presence != Presence::Value) {
                if (had.presence != Presence::Value)
                    continue;
                if (entry.exif)
                    eraseExif(out.exif, entry.exif);
                if (entry.iptc)
                    eraseIptc(out.iptc, entry.iptc);
                if (entry.xmp)
                    eraseXmp(out.xmp, entry.xmp);
                continue;
            }
            if (entry.exif)
                setExif(out.exif, entry, given.value);
            if (entry.iptc)
                setIptc(out.iptc, entry, given.value);
            // A mirror property is updated only where the carried XMP had it. The test looks at
            // the carried set, since the output may already have lost the property to a purge.
            if (entry.xmp && (!(entry.flags & XmpMirror) || hasXmp(carried.xmp, entry.xmp)))
                setXmp(out.xmp, entry, given.value);
        }
        // The XMP copy of the GPS record would keep a position the dictionary changed or dropped.
        if (gpsChanged)
            eraseXmpPrefix(out.xmp, "Xmp.exif.GPS");

        // The pixel dimensions describe the image written, unless the dictionary says to leave them out.
        bool hasExifDirectory = false;
        // Checked only now, as the entries above may have added the first Photo tag or removed the
        // last one.
        for (const Exiv2::Exifdatum &datum : out.exif) {
            if (datum.groupName() == "Photo") {
                hasExifDirectory = true;
                break;
            }
        }
        out.pixelSizeLeftOut = widthPresence == Presence::Null || heightPresence == Presence::Null;
        // Dimensions alone do not cause an EXIF directory to be created.
        if (hasExifDirectory && imageSize.isValid()) {
            // Each side is decided separately. An absent width is still written, so a 4000-pixel
            // original saved at 800 pixels says 800; only an explicit null keeps it out.
            if (widthPresence != Presence::Null)
                setDimension(out, "Exif.Photo.PixelXDimension", "Xmp.exif.PixelXDimension", imageSize.width());
            if (heightPresence != Presence::Null)
                setDimension(out, "Exif.Photo.PixelYDimension", "Xmp.exif.PixelYDimension", imageSize.height());
        }
    } catch (const std::exception &e) {
        QZ_LOG(lcImageIO) << "image properties: the metadata could not be built:" << exiv2Message(e);
        // A half-edited set is discarded as a whole, so after a failure not even the carried
        // metadata is stored.
        out = MetadataSet();
    } catch (...) {
        QZ_LOG(lcImageIO) << "image properties: the metadata could not be built";
        out = MetadataSet();
    }
    // An output set without a byte order takes the carried one.
    if (out.byteOrder == Exiv2::invalidByteOrder)
        out.byteOrder = carried.byteOrder;
    return out;
}

} // namespace qz::imageio
