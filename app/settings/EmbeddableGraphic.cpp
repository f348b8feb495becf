/*
 * Judges content by trying to decode it, cheapest rejection first being of no concern: the image
 * layer, the binary vector reader and the SVG parser are asked in turn, and the first to accept
 * ends the search.
 */
#include "app/settings/EmbeddableGraphic.h"

#include "engine/drawing/vector/VectorImage.h"
#include "engine/drawing/vector/VectorParseError.h"
#include "platform/imageio/ImageSource.h"

namespace qz {

namespace {

bool isImage(const QByteArray &content)
{
    const std::unique_ptr<ImageSource> source = ImageSource::createWithData(content);
    // A source that decodes only in part, or holds no picture, does not count.
    return source && source->status() == ImageSource::Status::Complete && source->count() > 0;
}

bool isBinaryVectorArt(const QByteArray &content)
{
    VectorImage picture;
    // The binary reader reports success as 0.
    return picture.parseBSVGData(content) == 0 && picture.IsValid();
}

bool isSvgText(const QByteArray &content)
{
    VectorImage picture;
    try {
        picture.Parse(content);
    } catch (const VectorParseError &) {
        return false;   // the reader has logged where it stopped
    }
    return picture.IsValid();
}

} // namespace

bool isEmbeddableGraphic(const QByteArray &content)
{
    return isImage(content) || isBinaryVectorArt(content) || isSvgText(content);
}

} // namespace qz
