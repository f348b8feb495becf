// Camera raw files through LibRaw: full development with the camera's white balance into sRGB,
// half-size development for thumbnails, and the camera's own JPEG preview.

#include "platform/imageio/DecodeCancel.h"
#include "platform/imageio/ImageCodec_p.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageIOSupport_p.h"

#include <QColorSpace>

#include <libraw/libraw.h>

#include <algorithm>

namespace qz::imageio {
namespace {

// LibRaw's flip code turned into an EXIF orientation: bit 4 swaps the axes, then bit 2 turns the
// picture upside down and bit 1 mirrors it (the mirrored orientations 2, 4, 5 and 7 included).
int orientationFromFlip(int flip)
{
    static const int kOrientation[8] = {1, 2, 4, 3, 5, 8, 6, 7};
    return flip >= 0 && flip < 8 ? kOrientation[flip] : 1;
}

QString librawMessage(int code)
{
    return QString::fromUtf8(libraw_strerror(code));
}

// LibRaw asks between the steps of a development whether to go on: not once the thread's decode
// is cancelled.
int giveUpWhenCancelled(void *, enum LibRaw_progress, int, int)
{
    return DecodeCancel::requested() ? 1 : 0;
}

// Whether a decode for minLongSide develops at half size: each 2 x 2 block of a colour filter's
// mosaic one pixel (LibRaw develops a picture of whole pixels, a linear DNG, at its size).
bool developedAtHalfSize(int minLongSide, qint64 width, qint64 height, bool mosaic)
{
    return mosaic && minLongSide > 0 && std::max(width, height) / 2 >= minLongSide;
}

// What a development through LibRaw holds at once: the raw samples (two bytes each, over the
// sensor's whole area), LibRaw's picture of four 16-bit channels a pixel and the developed RGB of 16
// bits a channel it hands over, both at the developed size; once LibRaw has let go of the first
// two, the frame is made beside the developed RGB.
qint64 rawDecodeCost(qint64 width, qint64 height, qint64 rawWidth, qint64 rawHeight, bool half)
{
    const qint64 pixels = half ? ((width + 1) / 2) * ((height + 1) / 2) : width * height;
    const qint64 developed = 6 * pixels;
    const qint64 frame = 8 * pixels;
    return std::max(2 * std::max(rawWidth * rawHeight, width * height) + 8 * pixels + developed, developed + frame);
}

class RawDecoder : public ImageDecoder
{
public:
    explicit RawDecoder(const QByteArray &data)
        : data(data)
    {
    }

    bool readInfo(ImageInfo &info, QString &error) override
    {
        try {
            auto raw = std::make_unique<LibRaw>();
            if (!open(*raw, error))
                return false;
            const libraw_image_sizes_t &sizes = raw->imgdata.sizes;
            info.width = sizes.width;
            info.height = sizes.height;
            info.depth = 16;
            info.hasAlpha = false;
            info.colorModel = qz::kCGImagePropertyColorModelRGB;
            info.orientation = orientationFromFlip(sizes.flip);
            info.imageCount = 1;
            sensorWidth = sizes.raw_width;
            sensorHeight = sizes.raw_height;
            mosaic = raw->imgdata.idata.filters != 0;
            if (info.width <= 0 || info.height <= 0) {
                error = QStringLiteral("the raw file has no image");
                return false;
            }
            return true;
        } catch (const std::exception &e) {
            error = QStringLiteral("the raw file cannot be read (%1)").arg(QString::fromUtf8(e.what()));
        } catch (...) {
            error = QStringLiteral("the raw file cannot be read");
        }
        return false;
    }

    QSize decodedSize(int index, int minLongSide, const ImageInfo &info) const override
    {
        Q_UNUSED(index)
        if (developedAtHalfSize(minLongSide, info.width, info.height, mosaic))
            return QSize((info.width + 1) / 2, (info.height + 1) / 2);
        return QSize(info.width, info.height);
    }

    qint64 decodeCost(int index, int minLongSide, const ImageInfo &info) const override
    {
        Q_UNUSED(index)
        return rawDecodeCost(info.width, info.height, sensorWidth, sensorHeight,
                             developedAtHalfSize(minLongSide, info.width, info.height, mosaic));
    }

    QImage decode(int index, int minLongSide, QString &error) override
    {
        if (index != 0) {
            error = QStringLiteral("a raw file holds one image");
            return QImage();
        }
        try {
            auto raw = std::make_unique<LibRaw>();
            libraw_output_params_t &params = raw->imgdata.params;
            params.use_camera_wb = 1;
            params.output_color = 1;   // sRGB
            params.output_bps = 16;
            params.user_flip = 0;      // pixels as stored; the orientation travels in the properties
            if (!open(*raw, error))
                return QImage();
            const libraw_image_sizes_t &sizes = raw->imgdata.sizes;
            const bool half = developedAtHalfSize(minLongSide, sizes.width, sizes.height, raw->imgdata.idata.filters != 0);
            if (!decodeCostAllowed(sizes.width, sizes.height,
                                   rawDecodeCost(sizes.width, sizes.height, sizes.raw_width, sizes.raw_height, half),
                                   QString(), error))
                return QImage();
            params.half_size = half ? 1 : 0;
            raw->set_progress_handler(giveUpWhenCancelled, nullptr);
            int rc = raw->unpack();
            if (rc == LIBRAW_SUCCESS)
                rc = raw->dcraw_process();
            if (rc != LIBRAW_SUCCESS) {
                error = rc == LIBRAW_CANCELLED_BY_CALLBACK
                            ? DecodeCancel::givenUpText()
                            : QStringLiteral("the raw image cannot be developed (%1)").arg(librawMessage(rc));
                return QImage();
            }
            int code = 0;
            libraw_processed_image_t *processed = raw->dcraw_make_mem_image(&code);
            if (!processed) {
                error = QStringLiteral("the raw image cannot be developed (%1)").arg(librawMessage(code));
                return QImage();
            }
            const std::unique_ptr<libraw_processed_image_t, void (*)(libraw_processed_image_t *)> guard(
                processed, LibRaw::dcraw_clear_mem);
            // The raw samples and LibRaw's own picture go before the frame is made.
            raw.reset();
            return fromProcessed(*processed, error);
        } catch (const std::exception &e) {
            error = QStringLiteral("the raw image cannot be developed (%1)").arg(QString::fromUtf8(e.what()));
        } catch (...) {
            error = QStringLiteral("the raw image cannot be developed");
        }
        return QImage();
    }

    QImage embeddedPreview(int minLongSide) override
    {
        try {
            auto raw = std::make_unique<LibRaw>();
            QString error;
            if (!open(*raw, error) || raw->unpack_thumb() != LIBRAW_SUCCESS)
                return QImage();
            const libraw_thumbnail_t &thumb = raw->imgdata.thumbnail;
            if (minLongSide > 0 && std::max<int>(thumb.twidth, thumb.theight) < minLongSide)
                return QImage();
            int code = 0;
            libraw_processed_image_t *processed = raw->dcraw_make_mem_thumb(&code);
            if (!processed)
                return QImage();
            const std::unique_ptr<libraw_processed_image_t, void (*)(libraw_processed_image_t *)> guard(
                processed, LibRaw::dcraw_clear_mem);
            if (processed->type == LIBRAW_IMAGE_JPEG) {
                const QByteArray jpeg(reinterpret_cast<const char *>(processed->data), qsizetype(processed->data_size));
                return decodeJpegData(jpeg, minLongSide, error);
            }
            return fromProcessed(*processed, error);
        } catch (...) {
            return QImage();
        }
    }

private:
    bool open(LibRaw &raw, QString &error)
    {
        raw.imgdata.params.max_raw_memory_mb = unsigned(kMaxDecodedBytes >> 20);
        const int rc = raw.open_buffer(const_cast<char *>(data.constData()), size_t(data.size()));
        if (rc != LIBRAW_SUCCESS) {
            error = QStringLiteral("the raw file cannot be read (%1)").arg(librawMessage(rc));
            return false;
        }
        return true;
    }

    static QImage fromProcessed(const libraw_processed_image_t &p, QString &error)
    {
        if (p.type != LIBRAW_IMAGE_BITMAP || (p.bits != 8 && p.bits != 16) || (p.colors != 3 && p.colors != 1)) {
            error = QStringLiteral("the developed raw image has an unexpected layout");
            return QImage();
        }
        const bool deep = p.bits == 16;
        const qsizetype rowBytes = qsizetype(p.width) * p.colors * (deep ? 2 : 1);
        if (qsizetype(p.data_size) < rowBytes * p.height) {
            error = QStringLiteral("the developed raw image is incomplete");
            return QImage();
        }
        QImage image(p.width, p.height,
                     p.colors == 3 ? (deep ? QImage::Format_RGBX64 : QImage::Format_RGB32)
                                   : (deep ? QImage::Format_Grayscale16 : QImage::Format_Grayscale8));
        if (image.isNull()) {
            error = QStringLiteral("not enough memory for a %1 x %2 image").arg(p.width).arg(p.height);
            return QImage();
        }
        for (int y = 0; y < p.height; ++y) {
            const uchar *in = p.data + qsizetype(y) * rowBytes;
            if (p.colors == 1) {
                memcpy(image.scanLine(y), in, size_t(rowBytes));
                continue;
            }
            if (deep) {
                // LibRaw's samples are in host byte order, like QImage's.
                const auto *samples = reinterpret_cast<const quint16 *>(in);
                auto *out = reinterpret_cast<quint16 *>(image.scanLine(y));
                for (int x = 0; x < p.width; ++x) {
                    out[x * 4] = samples[x * 3];
                    out[x * 4 + 1] = samples[x * 3 + 1];
                    out[x * 4 + 2] = samples[x * 3 + 2];
                    out[x * 4 + 3] = 0xffff;
                }
                continue;
            }
            auto *out = reinterpret_cast<quint32 *>(image.scanLine(y));
            for (int x = 0; x < p.width; ++x, in += 3)
                out[x] = 0xff000000u | (quint32(in[0]) << 16) | (quint32(in[1]) << 8) | in[2];
        }
        image.setColorSpace(QColorSpace::SRgb);
        return image;
    }

    QByteArray data;
    // The sensor's whole area, margins included, as the header tells it.
    qint64 sensorWidth = 0;
    qint64 sensorHeight = 0;
    // The sensor records a colour filter's mosaic.
    bool mosaic = false;
};

} // namespace

std::unique_ptr<ImageDecoder> createRawDecoder(const QByteArray &data)
{
    return std::make_unique<RawDecoder>(data);
}

} // namespace qz::imageio
