// The renderer's text tags: the current image's metadata groups, split once per image into the
// renderer's fields, and the tags of a text replaced for one output. The replacement itself is
// DrawWatermarkMetaDataSubstitution's; the renderer hands it its current image and run, and the
// settings it reads come from the renderer's snapshot, never from the live settings object.

#include "engine/pipeline/DrawWatermark.h"

#include "engine/metadata/DrawWatermarkMetaDataSubstitution.h"
#include "engine/metadata/OutputMetaData.h"
#include "engine/pipeline/OutputSizing.h"
#include "platform/text/AttributedString.h"

#include <cmath>
#include <utility>

namespace qz {

namespace {

// A substitution over the renderer's current image, its groups as last split.
DrawWatermarkMetaDataSubstitution substitutionOf(const DrawWatermark &renderer)
{
    DrawWatermarkMetaDataSubstitution tags;
    tags.mMetadata = renderer.mMetadata;
    const QSize drawn = renderer.drawnImageSize();
    tags.width = quint64(drawn.width());
    tags.height = quint64(drawn.height());
    tags.counter = renderer.counter;
    tags.total = renderer.total;
    tags.gps = renderer.gps;
    tags.exif = renderer.exif;
    tags.exifAux = renderer.exifAux;
    tags.tiff = renderer.tiff;
    tags.iptc = renderer.iptc;
    const qint64 counterStart = renderer.settings().renameCounterStart();
    const bool iptcEmbedded = renderer.settings().mIPTCembeded();
    tags.tagEnvironment.renameCounterStart = [counterStart] { return counterStart; };
    tags.tagEnvironment.iptcEmbedded = [iptcEmbedded] { return iptcEmbedded; };
    return tags;
}

} // namespace

QSize DrawWatermark::drawnImageSize() const
{
    double w = outputWidth;
    double h = outputHeigh;
    if (!(w > 0.0) || !(h > 0.0)) {
        w = double(width);
        h = double(height);
    }
    if (OutputSizing::isRotated(DrawWatermarkMetaData::orientation(mMetadata)))
        std::swap(w, h);
    return QSize(int(std::lround(w)), int(std::lround(h)));
}

void DrawWatermark::loadMetaDataForTextSub(const QVariantMap *iptcAdditions)
{
    DrawWatermarkMetaDataSubstitution tags = substitutionOf(*this);
    tags.loadMetaDataForTextSub(iptcAdditions);
    gps = tags.gps;
    exif = tags.exif;
    exifAux = tags.exifAux;
    tiff = tags.tiff;
    iptc = tags.iptc;
}

void DrawWatermark::applyMetaData(const QString &fileName, const QVariantMap *fileInfo, qz::AttributedString *text)
{
    substitutionOf(*this).applyMetaData(fileName, fileInfo, text);
}

bool DrawWatermark::applyTIFFMetaDataTags(const QString &fileName, qz::AttributedString *text)
{
    return substitutionOf(*this).applyTIFFMetaDataTags(fileName, text);
}

bool DrawWatermark::applyGPSMetaDataTags(const QString &fileName, qz::AttributedString *text)
{
    return substitutionOf(*this).applyGPSMetaDataTags(fileName, text);
}

bool DrawWatermark::applyEXIFMetaDataTags(const QString &fileName, qz::AttributedString *text)
{
    return substitutionOf(*this).applyEXIFMetaDataTags(fileName, text);
}

bool DrawWatermark::applyABMetaDataTags(const QString &fileName, qz::AttributedString *text)
{
    return substitutionOf(*this).applyABMetaDataTags(fileName, text);
}

bool DrawWatermark::applyFileMetaDataTags(const QString &fileName, const QVariantMap *fileInfo,
                                          qz::AttributedString *text)
{
    return substitutionOf(*this).applyFileMetaDataTags(fileName, fileInfo, text);
}

} // namespace qz
