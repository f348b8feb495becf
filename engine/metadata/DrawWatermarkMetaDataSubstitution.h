#pragma once

// The renderer's side of the text tags: it holds the current image's metadata groups and replaces
// every tag of a watermark text for that image, family by family. The renderer (DrawWatermark)
// derives from it, so the fields below are the renderer's own fields of the same names.
//
//   DrawWatermarkMetaDataSubstitution tags;     // or the renderer itself
//   tags.mMetadata = imageProperties;
//   tags.width = 4000; tags.height = 3000; tags.counter = 7; tags.total = 250;
//   tags.loadMetaDataForTextSub(iptcAdditions);        // once per image
//   tags.applyMetaData(QStringLiteral("IMG_0007.jpg"), &fileInfo, &text);   // per text
//
// Families, in order: contact card and clock, IPTC (file tags expanded inside each value), file,
// TIFF, GPS, EXIF and EXIF auxiliary. Tags of the metadata families that the image has no value for
// are removed, with a comma directly behind them.
//
// Clock, locale, contact card and the two settings read here come from `tagEnvironment`; an unset
// member takes the live source (the current time, the default locale, the user's card file, the
// shared settings). The shared settings belong to the main thread: a renderer used on another
// thread sets renameCounterStart and iptcEmbedded from its settings snapshot.

#include "engine/metadata/ContactCard.h"
#include "platform/text/AttributedString.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

// The entries of an input record (FileInfo) the file tags read.
namespace qz::fileinfo_tags {
inline const QString kYear = QStringLiteral("Year");
inline const QString kMonth = QStringLiteral("Month");
inline const QString kDay = QStringLiteral("Day");
inline const QString kSize = QStringLiteral("size");
inline const QString kKind = QStringLiteral("kind");
} // namespace qz::fileinfo_tags

namespace qz {

class DrawWatermarkMetaDataSubstitution
{
public:
    struct Environment
    {
        std::function<QDateTime()> now;                           // none: the current local time
        std::optional<QLocale> locale;                            // none: the default locale
        std::function<std::optional<qz::ContactCard>()> ownCard;  // none: the user's card file
        std::function<qint64()> renameCounterStart;               // none: the shared settings
        std::function<bool()> iptcEmbedded;                       // none: the shared settings
    };

    // The current image and the run.
    QVariantMap mMetadata;   // the image's properties dictionary
    quint64 width = 0;       // the image being drawn, upright and resized: "<Image (W x H)>"
    quint64 height = 0;
    quint64 counter = 0;     // position of the image in the run, from 1
    quint64 total = 0;       // images in the run
    // The image's metadata groups; only loadMetaDataForTextSub sets them.
    QVariantMap gps;
    QVariantMap exif;
    QVariantMap exifAux;
    QVariantMap tiff;
    QVariantMap iptc;

    Environment tagEnvironment;

    // Takes the current image's five groups from mMetadata (all empty without image properties).
    // The IPTC additions (the IPTC embed dictionary, or none) are put over the image's IPTC group,
    // winning where both have a key, only while IPTC embedding is on. Once per image.
    void loadMetaDataForTextSub(const QVariantMap *iptcAdditions);

    // Replaces every tag of every family in the text: contact card and clock, IPTC (with the file
    // tags inside each value expanded), file, TIFF, GPS, EXIF and EXIF auxiliary. The output file
    // name and the input record (null for none) feed the file tags. Does nothing without a text.
    void applyMetaData(const QString &outputImageFileName, const QVariantMap *theFile,
                       qz::AttributedString *attributeStr) const;

    // One metadata family each; true when a tag was replaced. The file name is only logged.
    bool applyIPTCMetaDataTags(const QString &outputImageFileName, const QVariantMap *theFile,
                               qz::AttributedString *attributeStr) const;
    bool applyTIFFMetaDataTags(const QString &outputImageFileName, qz::AttributedString *attributeStr) const;
    bool applyGPSMetaDataTags(const QString &outputImageFileName, qz::AttributedString *attributeStr) const;
    bool applyEXIFMetaDataTags(const QString &outputImageFileName, qz::AttributedString *attributeStr) const;

    // Contact-card and clock tags. The first argument is not used. Answers true (the family always
    // holds contact-card tags).
    bool applyABMetaDataTags(const QString &unused, qz::AttributedString *attributeStr) const;

    // File tags: the output file name (null for none), the input record (null for none) and the text.
    // Without a record every file tag is removed. Answers true when a tag was replaced.
    bool applyFileMetaDataTags(const QString &outputImageFileName, const QVariantMap *theFile,
                               qz::AttributedString *attributeStr) const;

protected:
    QDateTime currentDateTime() const;
    QLocale tagLocale() const;
    std::optional<qz::ContactCard> ownContactCard() const;
    qint64 renameCounterStart() const;
    bool iptcEmbedded() const;
};

} // namespace qz
