#pragma once

// The properties dictionary written with every output image (see
// platform/imageio/ImagePropertyKeys.h and ImageDestination.h) and the orientation of an image's
// properties. The image layer turns a picture upright for an orientation
// (qz::imageio::orientedImage); the output bitmap and the face step use that turn.
//
// The output keeps the input's metadata when the settings say so: the output starts as a copy of
// the input's properties, so the file's complete metadata (kQzImagePropertySourceMetadata: maker
// notes, XMP of every schema, private tags) travels with it and the image destination writes all
// of it except what the dictionary removed (the GPS record, say) or changed.

#include "engine/metadata/MetadataDisplayText.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace qz {

namespace DrawWatermarkMetaData {

// The settings the output metadata reads, taken from the settings object once per run so that
// outputs can be built away from the main thread.
struct OutputMetaDataSettings
{
    bool savingEmbed = true;           // copy the input's metadata
    bool mIPTCembeded = false;         // embed the IPTC additions
    bool mergeIPTCKeywords = true;     // keywords: the photo's and the additions' together
    bool useJPEGProgressive = true;
    bool removeGEOTag = false;
    bool resamplePictures = false;
    qint16 resampleDPI = 72;
    QString fileFormatUTType;          // type identifier of the output format
    float imageQuality = 85.0f;        // percent

    // From the settings object or a run's snapshot of it (both have these readers).
    template <class Settings>
    static OutputMetaDataSettings fromSettings(const Settings &settings)
    {
        OutputMetaDataSettings s;
        s.savingEmbed = settings.savingEmbed();
        s.mIPTCembeded = settings.mIPTCembeded();
        s.mergeIPTCKeywords = settings.mergeIPTCKeywords();
        s.useJPEGProgressive = settings.useJPEGProgressive();
        s.removeGEOTag = settings.removeGEOTag();
        s.resamplePictures = settings.resamplePictures();
        s.resampleDPI = settings.resampleDPI();
        s.fileFormatUTType = settings.fileFormatUTType();
        s.imageQuality = settings.imageQuality();
        return s;
    }
};

// The output's properties: the input's properties (or only its orientation, colour model and
// profile when its metadata is not copied), the IPTC additions laid over the input's IPTC record,
// the base TIFF record laid over the input's, then the JPEG progressive flag, the GPS removal, the
// resolution, the TIFF compression or the lossy quality. The input and the additions are not
// changed. Never fails; debugLevel bit 0x80 logs what it does.
QVariantMap makeOutputMetaData(const OutputMetaDataSettings &settings, const QVariantMap &inputMetaData,
                               const std::optional<QVariantMap> &iptcAdditions, const QVariantMap &baseTiffData);

// The photo's keywords followed by the added ones it does not hold yet, in order: lists or texts
// separated by ";" (or "; "). Empty keywords are left out.
QVariantList keywordUnion(const QVariant &photoKeywords, const QVariant &addedKeywords);

// The EXIF orientation 1 to 8 of an image's properties: the top-level "Orientation" (a number, or a
// text that starts with one); none, or a value outside 1 to 8, gives 1.
int orientation(const QVariantMap &properties);

} // namespace DrawWatermarkMetaData

} // namespace qz
