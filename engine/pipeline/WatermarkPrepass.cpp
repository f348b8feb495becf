/*
 * Turns a watermark's items into metadata for the images written. The scan of the items fills the
 * caller's IPTC additions and hands the author back separately; both are then parameters of the
 * step that builds one image's output properties, so the scan has to come first. The hidden text
 * is read from the document independently, and its presence alone decides whether an output format
 * is refused. Nothing is kept between calls: state travels through arguments and results, and a
 * null string means "none" while an empty one counts as a value.
 */
#include "WatermarkPrepass.h"

#include "engine/pipeline/PipelineLog.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/types/TypeIdentifiers.h"

#include <QCoreApplication>

namespace qz {

namespace {

// A key stored with an invalid or null value counts as absent, so such an entry neither marks an
// item nor overwrites an addition.
bool holds(const QVariantMap &item, const QString &key)
{
    const auto it = item.constFind(key);
    return it != item.constEnd() && it->isValid() && !it->isNull();
}

} // namespace

const QStringList &WatermarkPrepass::markerKeys()
{
    static const QStringList keys{kAuthorTag_iOSMetaData, kCopyrightTag_iOSMetaData, kKeywordTag_iOSMetaData,
                                  kCommentTag_iOSMetaData, kCityTag_iOSMetaData,    kStateTag_iOSMetaData,
                                  kCountryTag_iOSMetaData};
    return keys;
}

bool WatermarkPrepass::isIOSMetaData(const QVariantMap &item, bool *faceAndSmiles)
{
    // Read before the marker test, so an item without any marker key can still change the switch.
    if (faceAndSmiles && holds(item, kDetectFacesSmilesAndClosedEyes))
        *faceAndSmiles = item.value(kDetectFacesSmilesAndClosedEyes).toBool();
    for (const QString &key : markerKeys()) {
        if (holds(item, key))
            return true;
    }
    return false;
}

WatermarkPrepass::Result WatermarkPrepass::lookForAndProcessIOSMetaData(QVariantMap *iptcAdditions,
                                                                        const QVariantList &objectList,
                                                                        bool *faceAndSmiles)
{
    // The item's keys and where their values go, in the order they are stored.
    struct Field {
        const QString &itemKey;
        const QString &iptcKey;
    };
    // Headline and object name are looked up under the IPTC keys themselves and are not marker
    // keys: an item holding only a headline does not end the scan.
    const Field fields[] = {
        {qz::kCGImagePropertyIPTCHeadline, qz::kCGImagePropertyIPTCHeadline},
        {qz::kCGImagePropertyIPTCObjectName, qz::kCGImagePropertyIPTCObjectName},
        {kKeywordTag_iOSMetaData, qz::kCGImagePropertyIPTCKeywords},
        {kCopyrightTag_iOSMetaData, qz::kCGImagePropertyIPTCCopyrightNotice},
        {kCommentTag_iOSMetaData, qz::kCGImagePropertyIPTCCaptionAbstract},
        {kCityTag_iOSMetaData, qz::kCGImagePropertyIPTCCity},
        {kStateTag_iOSMetaData, qz::kCGImagePropertyIPTCProvinceState},
        {kCountryTag_iOSMetaData, qz::kCGImagePropertyIPTCCountryPrimaryLocationName},
    };
    // Starts from the caller's value, so a switch already on stays on unless a scanned item turns
    // it off.
    bool faces = faceAndSmiles ? *faceAndSmiles : false;
    QVariantMap chosen;   // every item scanned replaces all values
    for (const QVariant &entry : objectList) {
        const QVariantMap item = entry.toMap();
        // Values never mix between items: with a headline in the first and a city in the second,
        // only the city is left.
        chosen.clear();
        for (const Field &field : fields) {
            if (holds(item, field.itemKey))
                chosen.insert(field.itemKey, item.value(field.itemKey));
        }
        // The author has no row in the table because it goes back in the result, not into the IPTC
        // additions.
        if (holds(item, kAuthorTag_iOSMetaData))
            chosen.insert(kAuthorTag_iOSMetaData, item.value(kAuthorTag_iOSMetaData));
        // Tested after the values are taken, so the item that ends the scan is the one whose
        // values remain.
        if (isIOSMetaData(item, &faces))
            break;
    }
    if (faceAndSmiles)
        *faceAndSmiles = faces;

    Result result;
    // The face switch alone is enough, even with an empty item list.
    result.found = !chosen.isEmpty() || faces;
    if (!result.found || !iptcAdditions)
        return result;
    for (const Field &field : fields) {
        if (chosen.contains(field.itemKey))
            iptcAdditions->insert(field.iptcKey, chosen.value(field.itemKey));
    }
    QVariantMap contact;
    const std::pair<const QString &, const QString &> contactFields[] = {
        {qz::kCGImagePropertyIPTCCity, qz::kCGImagePropertyIPTCContactInfoCity},
        {qz::kCGImagePropertyIPTCProvinceState, qz::kCGImagePropertyIPTCContactInfoStateProvince},
        {qz::kCGImagePropertyIPTCCountryPrimaryLocationName, qz::kCGImagePropertyIPTCContactInfoCountry},
    };
    // Read from the additions rather than from the chosen values, so a city the caller had already
    // put there reaches the contact record too.
    for (const auto &[from, to] : contactFields) {
        if (holds(*iptcAdditions, from))
            contact.insert(to, iptcAdditions->value(from));
    }
    if (!contact.isEmpty())
        iptcAdditions->insert(qz::kCGImagePropertyIPTCCreatorContactInfo, contact);
    if (chosen.contains(kAuthorTag_iOSMetaData))
        result.authorMetaData = chosen.value(kAuthorTag_iOSMetaData).toString();
    return result;
}

QString WatermarkPrepass::iosInkveilText(const QVariantMap &document)
{
    QString found;
    for (const QVariant &entry : document.value(kWmkDocItems).toList()) {
        const QVariantMap item = entry.toMap();
        if (item.value(kWmkItemWatermarkType).toInt() != WatermarkTypeHiddenText)
            continue;
        const QString text = item.value(kWmkItemTextUTF8).toString();
        // Null means no text taken yet. A hidden-text item without a text is passed over, so the
        // next one can still supply it.
        if (found.isNull()) {
            if (holds(item, kWmkItemTextUTF8))
                found = text;
        } else {
            // The hidden text itself is never logged.
            QZ_LOG(lcPipeline) << QStringLiteral("Inkveil 1st one being used. Ignoring: '%1'")
                                      .arg(QStringLiteral("(%1 characters)").arg(text.size()));
        }
    }
    return found;
}

QString WatermarkPrepass::hiddenTextRefusal(const QVariantMap &document, const QString &fileFormatUTType)
{
    // Tests for null, not empty: an empty hidden text still requires JPEG.
    if (iosInkveilText(document).isNull() || fileFormatUTType == qz::kUTTypeJPEG)
        return QString();
    return QCoreApplication::translate("WatermarkPrepass", "Nothing processed, Inkveil requires output type of JPEG");
}

QVariantMap WatermarkPrepass::makeOutputTIFFMetaData(const DrawWatermarkMetaData::OutputMetaDataSettings &settings,
                                                     const QVariantMap &inputMetaData,
                                                     const std::optional<QVariantMap> &iptcAdditions,
                                                     const QString &authorMetaData)
{
    const bool haveAuthor = !authorMetaData.isNull();
    QVariantMap tiff{{qz::kCGImagePropertyTIFFOrientation, 1}, {qz::kCGImagePropertyTIFFSoftware, tiffSoftware}};
    if (haveAuthor)
        tiff.insert(qz::kCGImagePropertyTIFFArtist, authorMetaData);
    if (iptcAdditions && holds(*iptcAdditions, qz::kCGImagePropertyIPTCCopyrightNotice))
        tiff.insert(qz::kCGImagePropertyTIFFCopyright, iptcAdditions->value(qz::kCGImagePropertyIPTCCopyrightNotice));
    QVariantMap output = DrawWatermarkMetaData::makeOutputMetaData(settings, inputMetaData, iptcAdditions, tiff);
    const bool haveExif = output.contains(qz::kCGImagePropertyExifDictionary);
    // An author creates the EXIF record when the output has none. The map is a copy, so it must be
    // inserted again for the maker note to take effect.
    if (haveExif || haveAuthor) {
        QVariantMap exif = output.value(qz::kCGImagePropertyExifDictionary).toMap();
        if (haveAuthor)
            exif.insert(qz::kCGImagePropertyExifMakerNote, authorMetaData);
        output.insert(qz::kCGImagePropertyExifDictionary, exif);
    }
    // Set last, so it replaces any top-level orientation already in the output.
    output.insert(qz::kCGImagePropertyOrientation, 1);
    return output;
}

} // namespace qz
