#include "engine/metadata/IPTCItem.h"

namespace {

const QString kIPTCCity = QStringLiteral("City");
const QString kIPTCProvinceState = QStringLiteral("ProvinceState");
const QString kIPTCCountry = QStringLiteral("CountryPrimaryLocationName");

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
    return {QStringLiteral("Keywords"),          QStringLiteral("WriterEditor"),
            QStringLiteral("BylineTitle"),       QStringLiteral("Byline"),
            QStringLiteral("ReferenceNumber"),   QStringLiteral("ReferenceDate"),
            QStringLiteral("SupplementalCategory"), QStringLiteral("ContentLocationName"),
            QStringLiteral("ContentLocationCode"), QStringLiteral("ReferenceService")};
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
        {kIPTCCity, OVKkCGImagePropertyIPTCContactInfoCity},
        {kIPTCProvinceState, OVKkCGImagePropertyIPTCContactInfoStateProvince},
        {kIPTCCountry, OVKkCGImagePropertyIPTCContactInfoCountry},
    };
    for (const auto &[iptcKey, contactKey] : contactKeys) {
        if (embed.contains(iptcKey))
            contact.insert(contactKey, embed.value(iptcKey));
    }
    if (!contact.isEmpty())
        embed.insert(OVKkCGImagePropertyIPTCCreatorContactInfo, contact);
    return embed;
}
