/*
 * Builds the properties dictionary that goes out with an output image, and reads an image's
 * orientation. The settings first choose the base: a copy of the input's properties, or a nearly
 * empty dictionary that keeps just the entries describing the pixels. The TIFF record is held in a
 * local variable on both paths, because later steps still add to it, and joins the result near the
 * end. The steps for progressive JPEG, GPS, resolution and compression come after the copy, so
 * they override what the input brought.
 */
#include "engine/metadata/OutputMetaData.h"

#include "engine/metadata/MetadataLog.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/types/TypeIdentifiers.h"

#include <QDebug>
#include <QStringList>

namespace qz {

namespace {

using namespace qz;

// A dictionary for the log, without the opaque carried metadata.
QString logText(const QVariantMap &dictionary)
{
    QVariantMap shown = dictionary;
    if (shown.remove(kQzImagePropertySourceMetadata) > 0)
        shown.insert(kQzImagePropertySourceMetadata, QStringLiteral("<carried metadata>"));
    QString text;
    QDebug(&text).nospace().noquote() << shown;
    return text;
}

QVariantMap record(const QVariantMap &properties, const QString &key)
{
    return properties.value(key).toMap();
}

// A keyword value as one text: a list joined with ";", a missing value the empty text.
QString keywordText(const QVariant &keywords)
{
    if (keywords.typeId() == QMetaType::QVariantList || keywords.typeId() == QMetaType::QStringList)
        return keywords.toStringList().join(QLatin1Char(';'));
    return keywords.toString();
}

// Lists go through the joined text too, so a list entry "a;b" also splits in two. "sea; sky;sun"
// gives sea, sky and sun; an empty text gives one empty piece, which keywordUnion drops.
QStringList keywordPieces(const QVariant &keywords)
{
    return keywordText(keywords).replace(QStringLiteral("; "), QStringLiteral(";")).split(QLatin1Char(';'));
}

// The IPTC record of an output whose input metadata is copied: the input's record with the
// additions laid over it, the creator's contact info merged one level deeper.
QVariantMap mergedIptc(const DrawWatermarkMetaData::OutputMetaDataSettings &settings, const QVariantMap &inputIptc,
                       const std::optional<QVariantMap> &additions)
{
    QVariantMap iptc = inputIptc;
    if (!additions)
        return iptc;

    const QVariant photoKeywords = inputIptc.value(kCGImagePropertyIPTCKeywords);
    for (auto it = additions->cbegin(); it != additions->cend(); ++it) {
        // Inserting replaces a whole value, so the contact record is merged entry by entry;
        // otherwise adding just one contact entry would drop the photo's other ones.
        if (it.key() == kCGImagePropertyIPTCCreatorContactInfo && inputIptc.contains(it.key())) {
            QVariantMap contact = inputIptc.value(it.key()).toMap();
            const QVariantMap added = it.value().toMap();
            for (auto entry = added.cbegin(); entry != added.cend(); ++entry)
                contact.insert(entry.key(), entry.value());
            iptc.insert(it.key(), contact);
        } else {
            iptc.insert(it.key(), it.value());
        }
    }
    // The loop has already replaced the photo's keywords if the additions hold any, so the union
    // starts from the value read from the input record and overwrites that entry. With merging
    // off, the replacement stands.
    if (settings.mergeIPTCKeywords) {
        iptc.insert(kCGImagePropertyIPTCKeywords,
                    DrawWatermarkMetaData::keywordUnion(photoKeywords, additions->value(kCGImagePropertyIPTCKeywords)));
    }
    return iptc;
}

} // namespace

namespace DrawWatermarkMetaData {

// Duplicates are tested only for the added keywords, and case matters: photo "sea; sky" plus added
// "sky;Sea" gives sea, sky, Sea. Repeats within the photo's own keywords stay.
QVariantList keywordUnion(const QVariant &photoKeywords, const QVariant &addedKeywords)
{
    QStringList merged;
    for (const QString &keyword : keywordPieces(photoKeywords)) {
        if (!keyword.isEmpty())
            merged.append(keyword);
    }
    for (const QString &keyword : keywordPieces(addedKeywords)) {
        if (!keyword.isEmpty() && !merged.contains(keyword))
            merged.append(keyword);
    }
    QVariantList list;
    for (const QString &keyword : std::as_const(merged))
        list.append(keyword);
    return list;
}

QVariantMap makeOutputMetaData(const OutputMetaDataSettings &settings, const QVariantMap &inputMetaData,
                               const std::optional<QVariantMap> &iptcAdditions, const QVariantMap &baseTiffData)
{
    QVariantMap output;
    QVariantMap tiff;
    if (settings.savingEmbed) {
        QZ_LOG_IF(DebugMetadata, lcMetadata)
            << QStringLiteral("makeOutputMetaData - Copying Metadata, Embed IPTC/XMP %1): inputMetaData %2")
                   .arg(int(settings.mIPTCembeded))
                   .arg(logText(inputMetaData));
        // Nested records stay shared with the input until they are changed below.
        output = inputMetaData;
        tiff = record(inputMetaData, kCGImagePropertyTIFFDictionary);
        for (auto it = baseTiffData.cbegin(); it != baseTiffData.cend(); ++it)
            tiff.insert(it.key(), it.value());
        // Without embedding, the input's IPTC record passes through unchanged as part of the copy.
        if (settings.mIPTCembeded) {
            output.insert(kCGImagePropertyIPTCDictionary,
                          mergedIptc(settings, record(inputMetaData, kCGImagePropertyIPTCDictionary), iptcAdditions));
        }
    } else {
        QZ_LOG_IF(DebugMetadata, lcMetadata)
            << QStringLiteral("makeOutputMetaData - saving ProfileName, Orientations, and Color Model, Embed "
                              "IPTC/XMP %1): ProfileName %2")
                   .arg(int(settings.mIPTCembeded))
                   .arg(inputMetaData.value(kCGImagePropertyProfileName).toString());
        // The pixels' own description stays with them, whether IPTC data are embedded or not.
        for (const QString &key : {kCGImagePropertyOrientation, kCGImagePropertyColorModel, kCGImagePropertyProfileName}) {
            if (inputMetaData.contains(key))
                output.insert(key, inputMetaData.value(key));
        }
        tiff = baseTiffData;
        if (settings.mIPTCembeded) {
            if (iptcAdditions) {
                output.insert(kCGImagePropertyIPTCDictionary, *iptcAdditions);
                QZ_LOG_IF(DebugMetadata, lcMetadata) << "not savingEmbed, adding IPTC:" << logText(output);
            }
        } else {
            tiff.remove(kCGImagePropertyTIFFSoftware);
            QZ_LOG_IF(DebugMetadata, lcMetadata) << "not savingEmbed, not adding IPTC:" << logText(output);
        }
    }

    if (settings.useJPEGProgressive)
        output.insert(kCGImagePropertyJFIFDictionary, QVariantMap{{kCGImagePropertyJFIFIsProgressive, true}});
    // Has to follow the copy above, which may have brought the GPS record along.
    if (settings.removeGEOTag)
        output.remove(kCGImagePropertyGPSDictionary);
    // The resolution goes into both the top-level entries and the TIFF record so that the two
    // agree, overriding values from the input and from baseTiffData.
    if (settings.resamplePictures) {
        const int dpi = settings.resampleDPI;
        output.insert(kCGImagePropertyDPIWidth, dpi);
        output.insert(kCGImagePropertyDPIHeight, dpi);
        tiff.insert(kCGImagePropertyTIFFXResolution, dpi);
        tiff.insert(kCGImagePropertyTIFFYResolution, dpi);
        // Inches: a resolution without a unit is one that readers ignore.
        tiff.insert(kCGImagePropertyTIFFResolutionUnit, 2);
    }
    // TIFF output gets a compression code and no quality from here; other formats get the
    // percentage as a fraction, so 85 becomes 0.85.
    if (settings.fileFormatUTType == kUTTypeTIFF)
        tiff.insert(kCGImagePropertyTIFFCompression, 5);
    else
        output.insert(kCGImageDestinationLossyCompressionQuality, float(double(settings.imageQuality) / 100.0));
    // Replaces the TIFF record that came with the copy; entries added to tiff after this point
    // would not reach the output.
    output.insert(kCGImagePropertyTIFFDictionary, tiff);

    if (settings.savingEmbed) {
        QZ_LOG_IF(DebugMetadata, lcMetadata) << "savingEmbed:" << logText(output);
    }
    return output;
}

int orientation(const QVariantMap &properties)
{
    const QVariant value = properties.value(kCGImagePropertyOrientation);
    qint64 code = 0;
    if (value.typeId() == QMetaType::QString) {
        // A text counts as the number it starts with.
        const QString text = value.toString().trimmed();
        qsizetype end = 0;
        if (end < text.size() && (text[end] == u'-' || text[end] == u'+'))
            ++end;
        // The cap of 18 characters, sign included, keeps the number within 64 bits. "6 (turned)"
        // gives 6; a text without leading digits gives 0 and ends as 1.
        while (end < text.size() && text[end].isDigit() && end < 18)
            ++end;
        code = text.left(end).toLongLong();
    } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double d = value.toDouble();
        // The range is tested before the cast, because converting NaN or a huge double to an
        // integer is undefined. 6.9 gives 6; 9.0 gives 0.
        code = (d >= 1.0 && d < 9.0) ? qint64(d) : 0;
    } else if (value.isValid()) {
        code = value.toLongLong();
    }
    // The check runs on the 64-bit value, so a large number cannot wrap into 1 to 8 when narrowed
    // to int.
    return (code < 1 || code > 8) ? 1 : int(code);
}

} // namespace DrawWatermarkMetaData

} // namespace qz
