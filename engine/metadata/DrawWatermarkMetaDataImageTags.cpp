// Loading an image's metadata groups, and the driver that runs every tag family on one text: the
// IPTC, TIFF, GPS, EXIF and EXIF auxiliary families with their value rules.

#include "engine/metadata/DrawWatermarkMetaDataSubstitution.h"
#include "platform/core/VariantNumber.h"

#include "engine/metadata/DrawWatermarkMetaDataTags.h"
#include "engine/metadata/MetadataDisplayText.h"
#include "engine/metadata/MetadataLog.h"
#include "platform/imageio/ImagePropertyKeys.h"

#include <QDebug>

namespace qz {

namespace {

QString describe(const QVariant &value)
{
    QString text;
    // The temporary QDebug writes into text and is destroyed at the end of this statement, so the
    // text is complete before it is returned.
    QDebug(&text).noquote().nospace() << value;
    return text;
}

using qz::isNumber;

QString tiffOrientationText(const QVariant &number)
{
    switch (number.toULongLong()) {
    case 2: return QStringLiteral("flip horizontal (2)");
    case 3: return QStringLiteral("rotate 180 (3)");
    case 4: return QStringLiteral("flip vertical (4)");
    case 5: return QStringLiteral("rotate -90, flip vertical (5)");
    case 6: return QStringLiteral("rotate 90 (6)");
    case 7: return QStringLiteral("rotate 90, flip vertical (7)");
    case 8: return QStringLiteral("rotate -90 (8)");
    // Takes 1 as well as 0 and numbers above 8, so an orientation outside the defined range reads
    // as normal.
    default: return QStringLiteral("Normal (1)");
    }
}

QString tiffResolutionUnitText(const QVariant &number)
{
    switch (number.toLongLong()) {
    case 1: return QStringLiteral("No absolute unit of measurement.");
    case 3: return QStringLiteral("centimeter");
    // Covers 2, which is inch in the TIFF standard, and also unknown numbers, since inch is the
    // standard's default unit.
    default: return QStringLiteral("inch");
    }
}

// A list of several values as one text: its elements' texts between parentheses.
QString listDescription(const QVariantList &list)
{
    QStringList parts;
    // Numbers go through numberText so that they look the same inside a list as alone. Elements
    // "a" and "b" give "(a, b)"; an empty list gives "()".
    for (const QVariant &element : list)
        parts.append(isNumber(element) ? DrawWatermarkMetaData::numberText(element) : element.toString());
    return QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The TIFF family's own value rules.
QString tiffValue(const QString &key, QVariant raw)
{
    if (!raw.isValid() || raw.isNull())
        return QString();
    // Orientation and resolution unit get words only when the entry is a bare number. The same
    // number wrapped in a list of one is unwrapped further down and printed as a number.
    if (isNumber(raw)) {
        if (key == qz::kCGImagePropertyTIFFOrientation)
            return tiffOrientationText(raw);
        if (key == qz::kCGImagePropertyTIFFResolutionUnit)
            return tiffResolutionUnitText(raw);
        return DrawWatermarkMetaData::numberText(raw);
    }
    if (raw.typeId() == QMetaType::QVariantList || raw.typeId() == QMetaType::QStringList) {
        const QVariantList list = raw.toList();
        // Just a list of exactly one element is unwrapped. An empty list also takes this branch
        // and shows as "()", so its tag is not removed the way a missing value's is.
        if (list.size() != 1)
            return listDescription(list);
        raw = list.first();
    }
    // Needed a second time for the element taken out of a list; bare numbers have already returned
    // above.
    if (isNumber(raw))
        return DrawWatermarkMetaData::numberText(raw);
    if (raw.typeId() != QMetaType::QString) {
        QZ_LOG(lcMetadata) << QStringLiteral("TIFF bad class key %1 -> %2 (class %3)")
                                  .arg(key, describe(raw), QString::fromLatin1(raw.typeName()));
        // This text goes into the watermark itself, not just the log. It appears for a value that
        // is neither number, list nor string, such as a map, and for a list inside a list of one.
        return QStringLiteral("bad class");
    }
    return raw.toString();
}

// The key and its alias (looked up in the table with the key as given, or in lower case).
bool substituteWithAlias(const QString &key, const QString &value, const QHash<QString, QString> &aliases,
                         bool lowerCaseLookup, qz::AttributedString *attributeStr)
{
    // The key and its alias are separate tags that may both stand in the text, so the alias is
    // tried whether or not the key was found.
    bool replaced = DrawWatermarkMetaData::doKeySubstitution(key, value, attributeStr);
    const auto alias = aliases.constFind(lowerCaseLookup ? key.toLower() : key);
    if (alias != aliases.cend())
        replaced |= DrawWatermarkMetaData::doKeySubstitution(*alias, value, attributeStr);
    return replaced;
}

} // namespace

void DrawWatermarkMetaDataSubstitution::loadMetaDataForTextSub(const QVariantMap *iptcAdditions)
{
    // Cleared before the early return below, so an image without properties does not keep the
    // groups of the image before it. Such an image gets no IPTC additions either.
    gps.clear();
    exif.clear();
    exifAux.clear();
    tiff.clear();
    iptc.clear();
    if (mMetadata.isEmpty())
        return;
    gps = mMetadata.value(qz::kCGImagePropertyGPSDictionary).toMap();
    exif = mMetadata.value(qz::kCGImagePropertyExifDictionary).toMap();
    exifAux = mMetadata.value(qz::kCGImagePropertyExifAuxDictionary).toMap();
    tiff = mMetadata.value(qz::kCGImagePropertyTIFFDictionary).toMap();
    iptc = mMetadata.value(qz::kCGImagePropertyIPTCDictionary).toMap();
    QZ_LOG_IF(qz::DebugMetadata, lcMetadata) << QStringLiteral("iptc in photo: %1").arg(describe(iptc));
    QZ_LOG_IF(qz::DebugMetadata, lcMetadata)
        << QStringLiteral("iptc from Quazel Pro: %1").arg(iptcAdditions ? describe(*iptcAdditions) : QStringLiteral("(null)"));
    if (iptcAdditions && iptcEmbedded()) {
        QVariantMap merged = iptc;
        // insert overwrites an existing key: an image group {A: 1, B: 2} with additions {B: 3}
        // becomes {A: 1, B: 3}.
        for (auto it = iptcAdditions->cbegin(); it != iptcAdditions->cend(); ++it)
            merged.insert(it.key(), it.value());
        iptc = merged;
        QZ_LOG_IF(qz::DebugMetadata, lcMetadata) << QStringLiteral("iptc Merged: %1").arg(describe(iptc));
    }
}

void DrawWatermarkMetaDataSubstitution::applyMetaData(const QString &outputImageFileName, const QVariantMap *theFile,
                                                      qz::AttributedString *attributeStr) const
{
    if (!attributeStr)
        return;
    QZ_LOG_IF(qz::DebugMetadata, lcMetadata)
        << QStringLiteral("applyMetaData: outputImageFileName: %1").arg(outputImageFileName);
    // Every tag holds a "<": a text without one has nothing to replace.
    if (!attributeStr->string().contains(QLatin1Char('<')))
        return;
    // Each family works on the text that the earlier ones left. A tag arriving inside an inserted
    // value can therefore still be expanded by a later family, but not by one that has already
    // run, so changing the order can change the result.
    applyABMetaDataTags(outputImageFileName, attributeStr);
    QZ_LOG_IF(qz::DebugMetadata, lcMetadata) << QStringLiteral("----> IPTC");
    applyIPTCMetaDataTags(outputImageFileName, theFile, attributeStr);
    applyFileMetaDataTags(outputImageFileName, theFile, attributeStr);
    applyTIFFMetaDataTags(outputImageFileName, attributeStr);
    applyGPSMetaDataTags(outputImageFileName, attributeStr);
    applyEXIFMetaDataTags(outputImageFileName, attributeStr);
}

bool DrawWatermarkMetaDataSubstitution::applyIPTCMetaDataTags(const QString &outputImageFileName,
                                                              const QVariantMap *theFile,
                                                              qz::AttributedString *attributeStr) const
{
    bool replaced = false;
    for (const QString &key : DrawWatermarkMetaData::keysIPTC()) {
        QString value = DrawWatermarkMetaData::convertMetaObjectToString(key, iptc.value(key));
        // File tags inside the value: a copyright line naming the file arrives with the name.
        if (value.contains(QLatin1Char('<'))) {
            // The value is expanded in a text of its own, so the file tags in the watermark around
            // it are left for applyFileMetaDataTags to handle later. "(c) <File Name>" becomes
            // "(c) IMG_0007.jpg" before it is inserted. Without an input record the file tags
            // inside the value are deleted.
            qz::AttributedString inner{value};
            applyFileMetaDataTags(outputImageFileName, theFile, &inner);
            value = inner.string();
        }
        replaced |= substituteWithAlias(key, value, DrawWatermarkMetaData::aliasesIPTC(), false, attributeStr);
    }
    return replaced;
}

bool DrawWatermarkMetaDataSubstitution::applyTIFFMetaDataTags(const QString &outputImageFileName,
                                                              qz::AttributedString *attributeStr) const
{
    Q_UNUSED(outputImageFileName);
    QZ_LOG_IF(qz::DebugMetadata, lcMetadata) << QStringLiteral("----> tiff");
    bool replaced = false;
    // A key that the image lacks arrives at tiffValue as an invalid variant and leaves as an empty
    // string. That string is still a valid value for doKeySubstitution, which then removes the
    // tag; an invalid one would leave it standing.
    for (const QString &key : DrawWatermarkMetaData::keysTiff())
        replaced |= substituteWithAlias(key, tiffValue(key, tiff.value(key)), DrawWatermarkMetaData::aliasesTiff(),
                                        true, attributeStr);
    return replaced;
}

bool DrawWatermarkMetaDataSubstitution::applyGPSMetaDataTags(const QString &outputImageFileName,
                                                             qz::AttributedString *attributeStr) const
{
    Q_UNUSED(outputImageFileName);
    QZ_LOG_IF(qz::DebugMetadata, lcMetadata)
        << QStringLiteral("----> keysGPS: %1\nGPS %2")
               .arg(DrawWatermarkMetaData::keysGPS().join(QStringLiteral(", ")), describe(gps));
    bool replaced = false;
    for (const QString &key : DrawWatermarkMetaData::keysGPS()) {
        QString entry = key;
        // Several latitude keys are different renderings of one stored coordinate, so they read
        // the same entry; longitude works alike. The Ref keys share the prefix but have entries of
        // their own, and without the exclusion they would be given the coordinate instead.
        if (key.startsWith(qz::kCGImagePropertyGPSLatitude) && key != qz::kCGImagePropertyGPSLatitudeRef)
            entry = qz::kCGImagePropertyGPSLatitude;
        else if (key.startsWith(qz::kCGImagePropertyGPSLongitude) && key != qz::kCGImagePropertyGPSLongitudeRef)
            entry = qz::kCGImagePropertyGPSLongitude;
        // The tag's own key goes along with the shared entry, since it is what tells one rendering
        // of the coordinate from another.
        const QString value = DrawWatermarkMetaData::convertMetaObjectToString(key, gps.value(entry));
        replaced |= DrawWatermarkMetaData::doKeySubstitution(key, value, attributeStr);
    }
    return replaced;
}

bool DrawWatermarkMetaDataSubstitution::applyEXIFMetaDataTags(const QString &outputImageFileName,
                                                              qz::AttributedString *attributeStr) const
{
    QZ_LOG_IF(qz::DebugMetadata, lcMetadata) << QStringLiteral("----> EXIF");
    static const QString originalYear = QStringLiteral("Original Year");
    bool replaced = false;
    for (const QString &key : DrawWatermarkMetaData::keyEXIF()) {
        QVariant raw;
        // This key is derived, not looked up: EXIF writes dates as "YYYY:MM:DD hh:mm:ss", so the
        // first four characters are the year. Without an original date raw stays invalid, as for
        // other absent entries.
        if (key == originalYear) {
            const QVariant original = exif.value(qz::kCGImagePropertyExifDateTimeOriginal);
            if (original.isValid())
                raw = original.toString().left(4);
        } else {
            raw = exif.value(key);
        }
        const QString value = DrawWatermarkMetaData::convertMetaObjectToString(key, raw);
        // The length test affects logging only; a long exposure time is still substituted
        // unchanged.
        if (key == qz::kCGImagePropertyExifExposureTime && value.size() > 10)
            QZ_LOG_IF(qz::DebugMetadata, lcMetadata) << QStringLiteral("output File Name: %1").arg(outputImageFileName);
        replaced |= substituteWithAlias(key, value, DrawWatermarkMetaData::aliasesEXIF(), true, attributeStr);
    }
    QZ_LOG_IF(qz::DebugMetadata, lcMetadata) << QStringLiteral("--->EXIF Aux");
    // The auxiliary keys have their own group and alias table, and their result is added to that
    // of the EXIF keys.
    for (const QString &key : DrawWatermarkMetaData::keyEXIFaux()) {
        const QString value = DrawWatermarkMetaData::convertMetaObjectToString(key, exifAux.value(key));
        replaced |= substituteWithAlias(key, value, DrawWatermarkMetaData::aliasesEXIFaux(), true, attributeStr);
    }
    return replaced;
}

} // namespace qz
