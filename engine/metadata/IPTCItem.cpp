#include "engine/metadata/IPTCItem.h"

namespace {

// A list value as typed: pieces separated by ", " or ","; no other trimming, empty pieces stay.
QVariantList listPieces(const QString &value)
{
    QVariantList pieces;
    for (const QString &piece : value.split(QStringLiteral(", ")).join(QLatin1Char(',')).split(QLatin1Char(',')))
        pieces.append(piece);
    return pieces;
}

} // namespace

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
    for (const IPTCItem &item : items) {
        if (item.IPTCEnabled() != 1 || !item.IPTCvalue())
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
    for (const auto &[iptcKey, contactKey] : contactKeys) {
        if (embed.contains(iptcKey))
            contact.insert(contactKey, embed.value(iptcKey));
    }
    if (!contact.isEmpty())
        embed.insert(OVKkCGImagePropertyIPTCCreatorContactInfo, contact);
    return embed;
}
