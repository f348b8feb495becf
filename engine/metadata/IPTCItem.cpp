// One item, its dictionary and archived forms, and the IPTC dictionary that enabled items make.

#include "engine/metadata/IPTCItem.h"
#include "platform/core/VariantNumber.h"

#include "engine/metadata/ImageIOLocalizedString.h"
#include "engine/metadata/MetadataLog.h"
#include "engine/settings/QuazelGBSettings.h"

#include <QDebug>

#include <limits>

namespace qz {

namespace {

// These names are the stored format. The dictionary form and the keyed archive both write and read
// them, so changing one makes assignField refuse dictionaries stored earlier and makes
// initWithCoder read that field as absent.
const QString kEnabledKey = QStringLiteral("IPTCEnabled");
const QString kTitleKey = QStringLiteral("IPTCTitle");
const QString kValueKey = QStringLiteral("IPTCvalue");
const QString kCoreKeyKey = QStringLiteral("IPTCcoreKey");
const QString kMappingKey = QStringLiteral("IPTCMapping");
const QString kMaxCharsKey = QStringLiteral("IPTCMaxChars");

// An absent text becomes an invalid variant, which differs from a present but empty text.
QVariant optionalText(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

// A list value as typed: ", " counts as ",", then pieces at every ","; no other trimming, empty
// pieces stay.
QVariantList listPieces(const QString &value)
{
    QVariantList pieces;
    // One space after a comma belongs to the separator, further spaces to the piece: "sea,
    // sky,,sun" gives "sea", "sky", "" and "sun", while "a,  b" gives "a" and " b". An empty value
    // gives one empty piece, not an empty list.
    const QString normalised = value.split(QStringLiteral(", ")).join(QLatin1Char(','));
    for (const QString &piece : normalised.split(QLatin1Char(',')))
        pieces.append(piece);
    return pieces;
}

using qz::isNumber;

// A number, or a text that reads as a whole number, as a 64-bit integer.
std::optional<qint64> integerOf(const QVariant &value)
{
    // A fractional number loses its fraction toward zero, so 1.9 counts as 1.
    if (isNumber(value))
        return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float
                   ? qint64(value.toDouble())
                   : value.toLongLong();
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        // The whole trimmed text must be a number: " 1 " gives 1, but "1.5", "1x" and the empty
        // text give nothing.
        const qint64 number = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return number;
    }
    return std::nullopt;
}

// The 32-bit value of a decimal text: its leading whole number, saturated at the ends of the range.
qint64 int32Value(const QString &text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed[end] == u'-' || trimmed[end] == u'+'))
        ++end;
    while (end < trimmed.size() && trimmed[end].isDigit())
        ++end;
    bool ok = false;
    const qint64 number = trimmed.left(end).toLongLong(&ok);
    // The conversion fails on a missing number or one beyond 64 bits. With no digits, end is 0, or
    // 1 for a lone sign, and the result is 0. A longer run of digits has overflowed, so its sign
    // picks the end of the range.
    if (!ok)
        return end > 1 ? (trimmed.startsWith(u'-') ? std::numeric_limits<qint32>::min()
                                                   : std::numeric_limits<qint32>::max())
                       : 0;
    // A number that fits 64 bits but not 32 is clamped here: "3000000000" gives 2147483647,
    // "12abc" gives 12.
    return qBound(qint64(std::numeric_limits<qint32>::min()), number, qint64(std::numeric_limits<qint32>::max()));
}

// Sets one field from a stored entry; false (and why) when the entry names no field or the value
// does not fit it.
bool assignField(IPTCItem &item, const QString &key, const QVariant &value, QString *error)
{
    // A null string is not counted as absent, so a text field keeps it as a present value, whereas
    // the include flag refuses it because it reads as no number.
    const bool absent = !value.isValid() || (value.isNull() && value.typeId() != QMetaType::QString);
    // The four text fields share this step: an absent value clears the field and succeeds, a value
    // of another type fills the error and leaves the item as it was.
    auto text = [&](const std::function<void(std::optional<QString>)> &set) {
        if (absent) {
            set(std::nullopt);
            return true;
        }
        if (value.typeId() != QMetaType::QString) {
            *error = QStringLiteral("the value of %1 is no text (%2)").arg(key, QString::fromLatin1(value.typeName()));
            return false;
        }
        set(value.toString());
        return true;
    };
    if (key == kEnabledKey) {
        if (absent) {
            item.setIPTCEnabled(std::nullopt);
            return true;
        }
        // The number is stored unchecked. A stored 2 is accepted here, yet isEnabled answers false
        // for it because it asks for exactly 1.
        const std::optional<qint64> flag = integerOf(value);
        if (!flag) {
            *error = QStringLiteral("the value of %1 is no number").arg(key);
            return false;
        }
        item.setIPTCEnabled(flag);
        return true;
    }
    if (key == kTitleKey)
        return text([&](std::optional<QString> v) { item.setIPTCTitle(std::move(v)); });
    if (key == kValueKey)
        return text([&](std::optional<QString> v) { item.setIPTCvalue(std::move(v)); });
    if (key == kMappingKey)
        return text([&](std::optional<QString> v) { item.setIPTCMapping(std::move(v)); });
    // The key is a plain QString without an optional around it, so absence is expressed as a null
    // text.
    if (key == kCoreKeyKey)
        return text([&](std::optional<QString> v) { item.setIPTCcoreKey(v ? *v : QString()); });
    if (key == kMaxCharsKey) {
        // An absent maximum is the field's default of 0, not an error.
        const std::optional<qint64> maximum = absent ? std::optional<qint64>(0) : integerOf(value);
        if (!maximum) {
            *error = QStringLiteral("the value of %1 is no number").arg(key);
            return false;
        }
        item.setIPTCMaxChars(*maximum);
        return true;
    }
    *error = QStringLiteral("an IPTC item has no field %1").arg(key);
    return false;
}

} // namespace

IPTCItem IPTCItem::initWithTitle(const std::optional<QString> &title, const QString &coreKey,
                                 const std::optional<QString> &value, const std::optional<QString> &help,
                                 const std::optional<QString> &mapping, qint64 maxChar)
{
    Q_UNUSED(help);
    IPTCItem item;
    // The flag follows the value, so a caller that wants a filled but switched-off item must clear
    // it afterwards, as loadIPTCList does.
    item.m_enabled = (value && !value->isEmpty()) ? 1 : 0;
    item.m_title = title;
    // A given title wins even when it is empty. The key's display name is looked up just for a
    // missing title, and a null name leaves the title absent.
    if (!title && !coreKey.isNull()) {
        const QString name = ImageIOLocalizedString(coreKey);
        if (!name.isNull())
            item.m_title = name;
    }
    item.m_coreKey = coreKey;
    // The value is present from here on, if only as the empty text. Once such an item is enabled,
    // buildITPCembedData embeds an empty text for it.
    item.m_value = value ? *value : QStringLiteral("");
    item.m_mapping = mapping;
    item.m_maxChars = maxChar;
    return item;
}

QVariantMap IPTCItem::dictionaryForItem() const
{
    // Absent fields enter as invalid variants; this method does not drop them itself but relies on
    // validatePrefsDict for that.
    const QVariantMap fields{
        {kEnabledKey, m_enabled ? QVariant(*m_enabled) : QVariant()},
        {kTitleKey, optionalText(m_title)},
        {kValueKey, optionalText(m_value)},
        {kCoreKeyKey, m_coreKey.isNull() ? QVariant() : QVariant(m_coreKey)},
        {kMappingKey, optionalText(m_mapping)},
        {kMaxCharsKey, m_maxChars},
    };
    return QuazelGBSettings::validatePrefsDict(fields, QString());
}

QVariantMap IPTCItem::encodeWithCoder() const
{
    QVariantMap archive;
    if (m_enabled)
        archive.insert(kEnabledKey, *m_enabled);
    if (m_title)
        archive.insert(kTitleKey, *m_title);
    if (!m_coreKey.isNull())
        archive.insert(kCoreKeyKey, m_coreKey);
    if (m_value)
        archive.insert(kValueKey, *m_value);
    if (m_mapping)
        archive.insert(kMappingKey, *m_mapping);
    // Written as text because initWithCoder parses the maximum from text. Values outside the
    // 32-bit range do not survive the round trip.
    archive.insert(kMaxCharsKey, QString::number(m_maxChars));
    return archive;
}

IPTCItem IPTCItem::initWithCoder(const QVariantMap &archive)
{
    IPTCItem item;
    // Unlike assignField, reading an archive refuses nothing: an entry that is missing or not a
    // text simply leaves its field absent.
    auto text = [&archive](const QString &key) -> std::optional<QString> {
        const QVariant value = archive.value(key);
        if (value.typeId() == QMetaType::QString)
            return value.toString();
        return std::nullopt;
    };
    item.m_enabled = archive.contains(kEnabledKey) ? integerOf(archive.value(kEnabledKey)) : std::nullopt;
    item.m_title = text(kTitleKey);
    item.m_coreKey = text(kCoreKeyKey).value_or(QString());
    item.m_value = text(kValueKey);
    item.m_mapping = text(kMappingKey);
    // A missing entry reads as the empty text and so gives a maximum of 0.
    item.m_maxChars = int32Value(archive.value(kMaxCharsKey).toString());
    return item;
}

QString IPTCItem::description() const
{
    const QString none = QStringLiteral("(null)");
    // Any non-zero flag prints as 1 here, which is looser than isEnabled. The address is that of
    // this very object, so copies of one item print differently.
    return QStringLiteral("%1 (%2)\tEnabled %3, Title: %4, Value: %5, MaxChars %6, IPTCcoreKey %7, XMP Mapping %8")
        .arg(QStringLiteral("IPTCItem"))
        .arg(quintptr(this), 0, 16)
        .arg(m_enabled.value_or(0) != 0 ? 1 : 0)
        .arg(m_title.value_or(none), m_value.value_or(QStringLiteral("nil")))
        .arg(m_maxChars)
        .arg(m_coreKey.isNull() ? none : m_coreKey, m_mapping.value_or(none));
}

QStringList IPTCItem::itemToConvertToArray()
{
    return {qz::kCGImagePropertyIPTCKeywords,
            qz::kCGImagePropertyIPTCWriterEditor,
            qz::kCGImagePropertyIPTCBylineTitle,
            qz::kCGImagePropertyIPTCByline,
            qz::kCGImagePropertyIPTCReferenceNumber,
            qz::kCGImagePropertyIPTCReferenceDate,
            qz::kCGImagePropertyIPTCSupplementalCategory,
            qz::kCGImagePropertyIPTCContentLocationName,
            qz::kCGImagePropertyIPTCContentLocationCode,
            qz::kCGImagePropertyIPTCReferenceService};
}

QVariantMap IPTCItem::buildITPCembedData(const QList<IPTCItem> &items)
{
    const QStringList listKeys = itemToConvertToArray();
    QVariantMap embed;
    // Items with the same key overwrite each other, so the last enabled one in the list decides
    // the value.
    for (const IPTCItem &item : items) {
        if (!item.isEnabled() || !item.IPTCvalue())
            continue;
        const QString value = *item.IPTCvalue();
        if (listKeys.contains(item.IPTCcoreKey()))
            embed.insert(item.IPTCcoreKey(), listPieces(value));
        else
            embed.insert(item.IPTCcoreKey(), value);
    }

    QVariantMap contact;
    const std::pair<const QString &, const QString &> contactKeys[] = {
        {qz::kCGImagePropertyIPTCCity, OVKkCGImagePropertyIPTCContactInfoCity},
        {qz::kCGImagePropertyIPTCProvinceState, OVKkCGImagePropertyIPTCContactInfoStateProvince},
        {qz::kCGImagePropertyIPTCCountryPrimaryLocationName, OVKkCGImagePropertyIPTCContactInfoCountry},
    };
    // The contact entries are copied from the finished dictionary, so they hold what the enabled
    // items gave, after duplicates are settled. The top-level entries stay in place beside them.
    for (const auto &[iptcKey, contactKey] : contactKeys) {
        if (embed.contains(iptcKey))
            contact.insert(contactKey, embed.value(iptcKey));
    }
    // Without this test, a list with no city, region or country would embed an empty contact
    // dictionary.
    if (!contact.isEmpty())
        embed.insert(OVKkCGImagePropertyIPTCCreatorContactInfo, contact);
    return embed;
}

QList<IPTCItem> IPTCItem::iptcArrayForDictionaryItems(const QVariantList &dictionaries)
{
    QList<IPTCItem> items;
    for (const QVariant &entry : dictionaries) {
        QString error;
        IPTCItem item;
        // The result starts from the type check, because toMap turns another kind of value into an
        // empty map, which would otherwise pass as an item with no fields.
        bool ok = entry.typeId() == QMetaType::QVariantMap;
        if (!ok)
            error = QStringLiteral("an IPTC item is no dictionary");
        const QVariantMap dictionary = entry.toMap();
        // The loop stops at the first refused entry. The map runs in key order, so the log names
        // the first bad key in that order, and the half-filled item is dropped with it.
        for (auto it = dictionary.cbegin(); ok && it != dictionary.cend(); ++it)
            ok = assignField(item, it.key(), it.value(), &error);
        if (!ok) {
            QString shown;
            QDebug(&shown).nospace().noquote() << entry;
            QZ_LOG(lcMetadata) << QStringLiteral("Error:%1, importing IPTC  item %2").arg(error, shown);
            continue;
        }
        items.append(item);
    }
    return items;
}

// Gives one dictionary per item in list order, disabled items included, so that
// iptcArrayForDictionaryItems can rebuild the list.
QVariantList IPTCItem::dictionaryArrayForIPTCItems(const QList<IPTCItem> &items)
{
    QVariantList dictionaries;
    dictionaries.reserve(items.size());
    for (const IPTCItem &item : items)
        dictionaries.append(item.dictionaryForItem());
    return dictionaries;
}

} // namespace qz
