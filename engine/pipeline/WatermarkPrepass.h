#pragma once

// What a run reads from its watermark before the first image: the fields of the metadata item
// (embedded in every output as IPTC, TIFF and EXIF metadata), the face-keyword switch, and the
// text of a hidden-text item; and, for every image, the output properties with orientation 1,
// the software name, the artist, the copyright and the author as EXIF maker note.

#include "engine/metadata/OutputMetaData.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace qz {

class WatermarkPrepass
{
public:
    WatermarkPrepass() = delete;

    // The seven keys that make an item a metadata item: author, copyright, keywords, comments,
    // city, state, country.
    static const QStringList &markerKeys();

    // True when the item holds a marker key. An item holding "faceAndSmilesKeywords" sets
    // *faceAndSmiles to its value; other items leave it unchanged.
    static bool isIOSMetaData(const QVariantMap &item, bool *faceAndSmiles);

    struct Result {
        bool found = false;          // a value was taken or the face switch is set: embed IPTC
        QString authorMetaData;      // null when the metadata item has no author
    };
    // Scans the items for the first metadata item (the last item when there is none) and stores its
    // headline, object name, keywords, copyright, comments, city, state and country in the IPTC
    // additions, with the creator contact record made from the additions' city, state and country.
    // *faceAndSmiles follows the face switch of the items scanned.
    static Result lookForAndProcessIOSMetaData(QVariantMap *iptcAdditions, const QVariantList &objectList,
                                               bool *faceAndSmiles);

    // The text of the document's first hidden-text item; later ones are logged as ignored. Null
    // when the document has none.
    static QString iosInkveilText(const QVariantMap &document);

    // The message of a run that cannot start because its watermark hides text in an output format
    // other than JPEG; empty when the run may go on.
    static QString hiddenTextRefusal(const QVariantMap &document, const QString &fileFormatUTType);

    // The output properties of one image: the TIFF record with orientation 1, the software name,
    // the artist (the author) and the copyright of the additions, laid into the output metadata of
    // the input; the author as EXIF maker note; top-level orientation 1. The input is not changed.
    static QVariantMap makeOutputTIFFMetaData(const DrawWatermarkMetaData::OutputMetaDataSettings &settings,
                                              const QVariantMap &inputMetaData,
                                              const std::optional<QVariantMap> &iptcAdditions,
                                              const QString &authorMetaData);
};

} // namespace qz
