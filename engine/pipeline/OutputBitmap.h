#pragma once

// The pixels of an output image: what the source's colour space is, which colour space the
// output bitmap takes, and the source scaled to the output size and turned upright.
//
// Scaling averages every source pixel that falls into an output pixel (an area filter), which
// keeps the detail and the noise of camera photographs calm where a bilinear draw would alias.
// A source that is to shrink to half its size or less is first decoded at a reduced size by the
// image layer (JPEG DCT scaling and the like) and then finished with the same filter.

#include <QColorSpace>
#include <QImage>
#include <QString>
#include <QVariantMap>

namespace qz {

class ImageSource;

class OutputBitmap
{
public:
    OutputBitmap() = delete;

    // The platform's colour-space models.
    enum ColorModel : int {
        ColorModelUnknown = -1,
        ColorModelMonochrome = 0,
        ColorModelRGB = 1,
        ColorModelCMYK = 2,
        ColorModelLab = 3,
    };

    // What the renderer records of a source image.
    struct SourceInfo {
        quint64 width = 0;            // stored pixel size, before orientation
        quint64 height = 0;
        int colorModel = ColorModelUnknown;
        quint64 compSize = quint64(-1);   // components of the colour space; all ones without one
        QColorSpace colorSpace;       // the RGB colour space the decoded pixels are in, if known
    };

    // The source's size and colour space. The decoded image gives its pixel size and colour space;
    // the image's properties, when given, tell the stored size (an image decoded at a reduced
    // size is smaller) and the file's colour model (CMYK and Lab sources arrive as RGB pixels).
    // A null image gives the default record (model -1).
    static SourceInfo sourceInfo(const QImage &image, const QVariantMap &properties = QVariantMap());

    // The colour space of an output bitmap: the source's own when it is an RGB space (3
    // components), otherwise the device RGB space.
    static QColorSpace bitmapColorSpace(const QColorSpace &srcColorSpace, quint64 compSize,
                                        const QColorSpace &globalColorSpace);
    // The device RGB space: sRGB.
    static QColorSpace deviceRGB();

    // The source (stored pixels) scaled to outputWidth x outputHeigh with the area filter and then
    // turned upright for the EXIF orientation (5 to 8 exchange the sides), as premultiplied ARGB
    // in the given colour space. Grey sources give grey RGB pixels. Null for a null source or a
    // size below one pixel. A source handed over with std::move that no one else holds, already at
    // the output size and upright, becomes the bitmap without a copy.
    static QImage scaledUpright(QImage source, int outputWidth, int outputHeigh, int orientation,
                                const QColorSpace &colorSpace);
    // The most bytes scaledUpright() holds at once for a source of that size and format handed
    // over: the source with the copy its scaling converts it into where that cannot be done in
    // place (qz::scaledFrameBytes), the scaled pixels made the drawing's format, and the bitmap
    // turned upright beside them.
    static qint64 scaledUprightBytes(const QSize &decoded, QImage::Format format, int outputWidth, int outputHeigh,
                                     int orientation);
    // The most bytes image 0 of the source holds at once on its way to an output bitmap of
    // outputWidth x outputHeigh (stored terms) turned upright by the orientation, decoded for
    // minLongSide (ImageSource::createImageAtIndex): what the source holds (ImageSource::heldBytes:
    // its encoded data and metadata), then the most of what the decoder holds
    // (ImageSource::decodeCost), of what scaledUpright() holds, and
    // of the bitmap with the encoder's buffers while it is drawn on and encoded.
    static qint64 pictureBytes(const qz::ImageSource &source, int minLongSide, int outputWidth, int outputHeigh,
                               int orientation);

    // The source image for an output of outputWidth x outputHeigh (stored terms) from image
    // `index` of a source of width x height stored pixels: decoded at a reduced size when the
    // output is at most half the source, else in full. Null with a message on failure.
    static QImage decodeForOutput(const qz::ImageSource &source, int index, quint64 width, quint64 height,
                                  double outputWidth, double outputHeigh, QString *error = nullptr);
};

} // namespace qz
