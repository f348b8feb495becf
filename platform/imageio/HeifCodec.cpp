// HEIF and HEIC through libheif. libheif applies the file's rotation, mirroring and crop while it
// decodes, so the decoded pixels are upright and the decoder reports orientation 1.

#include "platform/core/KeptMemory.h"
#include "platform/imageio/ColorManagement_p.h"
#include "platform/imageio/DecodeCancel.h"
#include "platform/imageio/HeifLayout_p.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageCodec_p.h"
#include "platform/imageio/ImageIOSupport_p.h"
#include "platform/imageio/MetadataLimits_p.h"

#include <QColorSpace>
#include <QtEndian>

#include <libheif/heif.h>

#include <algorithm>
#include <vector>

namespace qz::imageio {
namespace {

struct ContextFree {
    void operator()(heif_context *c) const { heif_context_free(c); }
};
struct HandleFree {
    void operator()(heif_image_handle *h) const { heif_image_handle_release(h); }
};
struct ImageFree {
    void operator()(heif_image *i) const { heif_image_release(i); }
};
struct EncoderFree {
    void operator()(heif_encoder *e) const { heif_encoder_release(e); }
};
struct OptionsFree {
    void operator()(heif_encoding_options *o) const { heif_encoding_options_free(o); }
};
struct DecodingOptionsFree {
    void operator()(heif_decoding_options *o) const { heif_decoding_options_free(o); }
};
using Context = std::unique_ptr<heif_context, ContextFree>;
using Handle = std::unique_ptr<heif_image_handle, HandleFree>;
using Image = std::unique_ptr<heif_image, ImageFree>;

QString heifMessage(const heif_error &e)
{
    // libheif's texts may end in a line break.
    return QString::fromUtf8(e.message ? e.message : "unknown error").trimmed();
}

// The images of a derived picture (a grid's tiles) libheif decodes at once, on threads of its own.
constexpr int kTileThreads = 4;

// The frame a decode makes: 8 or 16 bits a channel, with transparency or without.
QImage::Format heifFrameFormat(bool deep, bool alpha)
{
    return deep ? (alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64)
                : (alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

// What a decode through libheif holds at once, from the header, as measured with libheif 1.15 and
// its HEVC and AV1 decoders. A coded picture takes up to 7.5 bytes a pixel for each byte of its
// samples (two past 8 bits) while it is decoded: the decoder's picture, its copy for the loop
// filters, libheif's planes and the colour conversion. The picture then comes as planes of RGB (and
// alpha) samples, beside which the frame is made. A grid, an overlay or another derived picture is
// assembled in those planes from the images it is made of, kTileThreads of them decoded at once,
// each as large as the largest other image the file names.
qint64 heifDecodeCost(const QSize &size, bool deep, bool alpha, const HeifLayout &layout)
{
    const qint64 sample = deep ? 2 : 1;
    const auto coded = [sample](qint64 pixels) { return pixels * sample * 15 / 2; };
    const qint64 pixels = qint64(size.width()) * size.height();
    const qint64 planes = pixels * sample * (alpha ? 4 : 3);
    const qint64 decoding = layout.derived ? planes + kTileThreads * coded(layout.largestOtherPixels) : coded(pixels);
    return std::max(decoding, planes + frameBytes(size.width(), size.height(), heifFrameFormat(deep, alpha)));
}

// One channel of libheif's planes, read as 8- or 16-bit samples.
class HeifPlane
{
public:
    HeifPlane(const heif_image *image, heif_channel channel)
    {
        if (!heif_image_has_channel(image, channel))
            return;
        m_row = heif_image_get_plane_readonly(image, channel, &m_stride);
        m_wide = heif_image_get_bits_per_pixel(image, channel) > 8;
        const int range = heif_image_get_bits_per_pixel_range(image, channel);
        m_range = range > 0 && range <= 16 ? range : (m_wide ? 16 : 8);
        m_width = heif_image_get_width(image, channel);
        m_height = heif_image_get_height(image, channel);
    }
    bool covers(int width, int height) const { return m_row && m_width >= width && m_height >= height; }
    // The sample at (x, y) as 16 bits, its range stretched over them.
    quint16 sample16(int x, int y) const
    {
        const uint8_t *row = m_row + qsizetype(y) * m_stride;
        const quint16 v = m_wide ? reinterpret_cast<const quint16 *>(row)[x] : row[x];
        const int shift = 16 - m_range;
        return shift > 0 ? quint16((v << shift) | (v >> std::max(0, m_range - shift))) : v;
    }
    quint8 sample8(int x, int y) const
    {
        const uint8_t *row = m_row + qsizetype(y) * m_stride;
        if (!m_wide && m_range == 8)
            return row[x];
        return quint8(sample16(x, y) >> 8);
    }

private:
    const uint8_t *m_row = nullptr;
    int m_stride = 0;
    bool m_wide = false;
    int m_range = 8;
    int m_width = 0;
    int m_height = 0;
};

QImage toQImage(const heif_image_handle *handle, QString &error)
{
    const bool alpha = heif_image_handle_has_alpha_channel(handle);
    const int bits = heif_image_handle_get_luma_bits_per_pixel(handle);
    const bool deep = bits > 8;
    const int width = heif_image_handle_get_width(handle);
    const int height = heif_image_handle_get_height(handle);
    if (!decodedSizeAllowed(width, height, deep ? 8 : 4, error))
        return QImage();
    // libheif's decode cannot be stopped once it runs (the installed version reports progress
    // but takes no cancel): a picture nobody wants any more is given up before and after it.
    if (DecodeCancel::requested()) {
        error = DecodeCancel::givenUpText();
        return QImage();
    }
    std::unique_ptr<heif_decoding_options, DecodingOptionsFree> options(heif_decoding_options_alloc());
    options->convert_hdr_to_8bit = 0;
    // Planes of RGB samples, not interleaved ones: libheif makes interleaved samples from such planes
    // in whole copies of the picture, which the frame below does row by row.
    heif_image *raw = nullptr;
    const heif_error e = heif_decode_image(handle, &raw, heif_colorspace_RGB, heif_chroma_444, options.get());
    const Image decoded(raw);
    if (DecodeCancel::requested()) {
        error = DecodeCancel::givenUpText();
        return QImage();
    }
    if (e.code != heif_error_Ok || !decoded) {
        error = QStringLiteral("the HEIF image cannot be decoded (%1)").arg(heifMessage(e));
        return QImage();
    }
    // libheif has freed its decoder's picture and the conversion's copies; in a batch run the
    // allocator keeps such blocks for later ones, held by no picture, beside the planes and the
    // frame: they go back first.
    KeptMemory::giveBack();
    const HeifPlane red(decoded.get(), heif_channel_R);
    const HeifPlane green(decoded.get(), heif_channel_G);
    const HeifPlane blue(decoded.get(), heif_channel_B);
    const HeifPlane opacity(decoded.get(), heif_channel_Alpha);
    const int w = heif_image_get_primary_width(decoded.get());
    const int h = heif_image_get_primary_height(decoded.get());
    if (w <= 0 || h <= 0 || w > width + 16 || h > height + 16 || !red.covers(w, h) || !green.covers(w, h)
        || !blue.covers(w, h) || (alpha && !opacity.covers(w, h))) {
        error = QStringLiteral("the HEIF image has no pixels");
        return QImage();
    }
    QImage image(w, h, heifFrameFormat(deep, alpha));
    if (image.isNull()) {
        error = QStringLiteral("not enough memory for a %1 x %2 image").arg(w).arg(h);
        return QImage();
    }
    for (int y = 0; y < h; ++y) {
        if (deep) {
            auto *out = reinterpret_cast<quint16 *>(image.scanLine(y));
            for (int x = 0; x < w; ++x) {
                out[x * 4] = red.sample16(x, y);
                out[x * 4 + 1] = green.sample16(x, y);
                out[x * 4 + 2] = blue.sample16(x, y);
                out[x * 4 + 3] = alpha ? opacity.sample16(x, y) : 0xffff;
            }
        } else {
            auto *out = reinterpret_cast<quint32 *>(image.scanLine(y));
            for (int x = 0; x < w; ++x)
                out[x] = (quint32(alpha ? opacity.sample8(x, y) : 0xff) << 24) | (quint32(red.sample8(x, y)) << 16)
                    | (quint32(green.sample8(x, y)) << 8) | blue.sample8(x, y);
        }
    }
    return image;
}

QByteArray rawProfile(const heif_image_handle *handle)
{
    const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
    if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC)
        return QByteArray();
    const size_t size = heif_image_handle_get_raw_color_profile_size(handle);
    if (size == 0 || size > (16u << 20))
        return QByteArray();
    QByteArray profile(qsizetype(size), Qt::Uninitialized);
    if (heif_image_handle_get_raw_color_profile(handle, profile.data()).code != heif_error_Ok)
        return QByteArray();
    return profile;
}

class HeifDecoder : public ImageDecoder
{
public:
    explicit HeifDecoder(const QByteArray &data)
        : data(data)
    {
    }

    bool readInfo(ImageInfo &info, QString &error) override
    {
        if (!open(error))
            return false;
        const Handle handle = handleAt(0, error);
        if (!handle)
            return false;
        info.width = heif_image_handle_get_width(handle.get());
        info.height = heif_image_handle_get_height(handle.get());
        info.depth = heif_image_handle_get_luma_bits_per_pixel(handle.get()) > 8 ? 16 : 8;
        info.hasAlpha = heif_image_handle_has_alpha_channel(handle.get());
        info.colorModel = qz::kCGImagePropertyColorModelRGB;
        info.iccProfile = rawProfile(handle.get());
        info.imageCount = std::max(1, heif_context_get_number_of_top_level_images(context.get()));
        info.orientation = 1;
        profile = info.iccProfile;
        layout = readHeifLayout(data);
        return true;
    }

    qint64 decodeCost(int index, int minLongSide, const ImageInfo &info) const override
    {
        // Any size: HEVC and AV1 are decoded whole.
        const bool deep = info.depth > 8;
        return heifDecodeCost(decodedSize(index, minLongSide, info), deep, info.hasAlpha, layout);
    }

    QImage decode(int index, int minLongSide, QString &error) override
    {
        // HEVC has no reduced-size decoding: a thumbnail decodes the whole picture once, and the
        // scaled result serves every later thumbnail of this size or smaller.
        if (minLongSide > 0 && index == scaledIndex && std::max(scaled.width(), scaled.height()) >= minLongSide)
            return scaled;
        if (!open(error))
            return QImage();
        const Handle handle = handleAt(index, error);
        if (!handle)
            return QImage();
        const int width = heif_image_handle_get_width(handle.get());
        const int height = heif_image_handle_get_height(handle.get());
        const bool deep = heif_image_handle_get_luma_bits_per_pixel(handle.get()) > 8;
        const bool alpha = heif_image_handle_has_alpha_channel(handle.get());
        if (!decodeCostAllowed(width, height, heifDecodeCost(QSize(width, height), deep, alpha, layout), QString(),
                               error))
            return QImage();
        QImage image = toQImage(handle.get(), error);
        applyEmbeddedProfile(image, rawProfile(handle.get()));
        if (minLongSide > 0 && !image.isNull()) {
            const int keep = std::max(minLongSide, kKeptThumbnailSide);
            // The whole picture goes as soon as its scaled copy exists.
            scaled = scaledToMaxPixelSize(std::move(image), keep);
            scaledIndex = index;
            return scaled;
        }
        return image;
    }

    QImage embeddedPreview(int minLongSide) override
    {
        QString error;
        if (!open(error))
            return QImage();
        const Handle primary = handleAt(0, error);
        if (!primary || heif_image_handle_get_number_of_thumbnails(primary.get()) < 1)
            return QImage();
        heif_item_id id = 0;
        if (heif_image_handle_get_list_of_thumbnail_IDs(primary.get(), &id, 1) < 1)
            return QImage();
        heif_image_handle *raw = nullptr;
        if (heif_image_handle_get_thumbnail(primary.get(), id, &raw).code != heif_error_Ok)
            return QImage();
        const Handle thumb(raw);
        const int longSide = std::max(heif_image_handle_get_width(thumb.get()), heif_image_handle_get_height(thumb.get()));
        if (minLongSide > 0 && longSide < minLongSide)
            return QImage();
        QImage image = toQImage(thumb.get(), error);
        applyEmbeddedProfile(image, rawProfile(primary.get()));
        return image;
    }

    bool metadataBlocks(QByteArray &exifTiff, QByteArray &xmp) override
    {
        QString error;
        if (!open(error))
            return true;
        const Handle handle = handleAt(0, error);
        if (!handle)
            return true;
        const int count = heif_image_handle_get_number_of_metadata_blocks(handle.get(), nullptr);
        if (count <= 0 || count > 64)
            return true;
        std::vector<heif_item_id> ids(static_cast<size_t>(count));
        heif_image_handle_get_list_of_metadata_block_IDs(handle.get(), nullptr, ids.data(), count);
        for (heif_item_id id : ids) {
            const QByteArray type = heif_image_handle_get_metadata_type(handle.get(), id);
            const QByteArray contentType = heif_image_handle_get_metadata_content_type(handle.get(), id);
            const size_t size = heif_image_handle_get_metadata_size(handle.get(), id);
            // Only a block within its bound is read (MetadataLimits_p.h); the EXIF's comes with its
            // four-byte offset.
            const qint64 bound = type == "Exif" ? kMaxExifBytes + 4 : kMaxXmpBytes;
            if (size == 0 || qint64(size) > bound)
                continue;
            QByteArray block(qsizetype(size), Qt::Uninitialized);
            if (heif_image_handle_get_metadata(handle.get(), id, block.data()).code != heif_error_Ok)
                continue;
            if (type == "Exif" && exifTiff.isEmpty() && block.size() >= 4) {
                // A four-byte offset to the TIFF header comes first.
                const quint32 offset = qFromBigEndian<quint32>(block.constData());
                if (offset <= quint32(block.size() - 4))
                    exifTiff = block.mid(4 + qsizetype(offset));
            } else if (type == "mime" && contentType == "application/rdf+xml" && xmp.isEmpty()) {
                xmp = block;
            }
        }
        return true;
    }

private:
    // The size of the scaled picture a thumbnail request keeps for the next ones.
    static constexpr int kKeptThumbnailSide = 1024;

    QImage scaled;
    int scaledIndex = -1;

    bool open(QString &error)
    {
        if (context)
            return true;
        Context c(heif_context_alloc());
        heif_context_set_max_decoding_threads(c.get(), kTileThreads);
        const heif_error e = heif_context_read_from_memory_without_copy(c.get(), data.constData(), size_t(data.size()),
                                                                        nullptr);
        if (e.code != heif_error_Ok) {
            error = QStringLiteral("the HEIF data cannot be read (%1)").arg(heifMessage(e));
            return false;
        }
        context = std::move(c);
        return true;
    }

    Handle handleAt(int index, QString &error)
    {
        heif_image_handle *raw = nullptr;
        heif_error e{};
        if (index == 0) {
            e = heif_context_get_primary_image_handle(context.get(), &raw);
        } else {
            const int count = heif_context_get_number_of_top_level_images(context.get());
            if (index < 0 || index >= count) {
                error = QStringLiteral("the file has no image %1").arg(index);
                return Handle();
            }
            std::vector<heif_item_id> ids(static_cast<size_t>(count));
            heif_context_get_list_of_top_level_image_IDs(context.get(), ids.data(), count);
            heif_item_id primary = 0;
            heif_context_get_primary_image_ID(context.get(), &primary);
            // Index 0 is the primary image; the others follow in file order.
            std::vector<heif_item_id> others;
            for (heif_item_id id : ids) {
                if (id != primary)
                    others.push_back(id);
            }
            if (size_t(index - 1) >= others.size()) {
                error = QStringLiteral("the file has no image %1").arg(index);
                return Handle();
            }
            e = heif_context_get_image_handle(context.get(), others[size_t(index - 1)], &raw);
        }
        if (e.code != heif_error_Ok || !raw) {
            error = QStringLiteral("the HEIF image cannot be read (%1)").arg(heifMessage(e));
            return Handle();
        }
        return Handle(raw);
    }

    QByteArray data;
    Context context;
    QByteArray profile;
    HeifLayout layout;
};

heif_error writeToByteArray(heif_context *, const void *data, size_t size, void *userdata)
{
    static_cast<QByteArray *>(userdata)->append(static_cast<const char *>(data), qsizetype(size));
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

} // namespace

std::unique_ptr<ImageDecoder> createHeifDecoder(const QByteArray &data)
{
    return std::make_unique<HeifDecoder>(data);
}

bool encodeHeif(const QImage &source, const EncodeOptions &options, const QByteArray &exifTiff,
                const QByteArray &xmp, QByteArray &out, QString &error)
{
    if (source.isNull()) {
        error = QStringLiteral("no image to encode");
        return false;
    }
    const bool alpha = source.hasAlphaChannel();
    const QImage image = source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (image.isNull()) {
        error = QStringLiteral("not enough memory to convert the image");
        return false;
    }
    const Context context(heif_context_alloc());
    heif_encoder *rawEncoder = nullptr;
    heif_error e = heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder);
    const std::unique_ptr<heif_encoder, EncoderFree> encoder(rawEncoder);
    if (e.code != heif_error_Ok || !encoder) {
        error = QStringLiteral("no HEVC encoder is available (%1)").arg(heifMessage(e));
        return false;
    }
    const int quality = options.quality < 0 ? 75 : std::clamp(int(std::lround(options.quality * 100)), 0, 100);
    heif_encoder_set_lossy_quality(encoder.get(), quality);

    heif_image *rawImage = nullptr;
    e = heif_image_create(image.width(), image.height(), heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &rawImage);
    const Image heifImage(rawImage);
    if (e.code != heif_error_Ok
        || heif_image_add_plane(heifImage.get(), heif_channel_interleaved, image.width(), image.height(), 8).code
               != heif_error_Ok) {
        error = QStringLiteral("the HEIF image cannot be made (%1)").arg(heifMessage(e));
        return false;
    }
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(heifImage.get(), heif_channel_interleaved, &stride);
    const qsizetype rowBytes = qsizetype(image.width()) * (alpha ? 4 : 3);
    for (int y = 0; y < image.height(); ++y)
        memcpy(plane + qsizetype(y) * stride, image.constScanLine(y), size_t(rowBytes));
    if (options.writeProfile && source.colorSpace().isValid()) {
        const QByteArray icc = source.colorSpace().iccProfile();
        if (!icc.isEmpty())
            heif_image_set_raw_color_profile(heifImage.get(), "prof", icc.constData(), size_t(icc.size()));
    }
    const std::unique_ptr<heif_encoding_options, OptionsFree> encoding(heif_encoding_options_alloc());
    // The orientation becomes the container's rotation and mirroring, which readers apply.
    if (encoding->version >= 5 && options.orientation >= 1 && options.orientation <= 8)
        encoding->image_orientation = heif_orientation(options.orientation);
    heif_image_handle *rawHandle = nullptr;
    e = heif_context_encode_image(context.get(), heifImage.get(), encoder.get(), encoding.get(), &rawHandle);
    const Handle handle(rawHandle);
    if (e.code != heif_error_Ok) {
        error = QStringLiteral("the HEIF image cannot be encoded (%1)").arg(heifMessage(e));
        return false;
    }
    if (!exifTiff.isEmpty())
        heif_context_add_exif_metadata(context.get(), handle.get(), exifTiff.constData(), int(exifTiff.size()));
    if (!xmp.isEmpty())
        heif_context_add_XMP_metadata(context.get(), handle.get(), xmp.constData(), int(xmp.size()));
    heif_writer writer{};
    writer.writer_api_version = 1;
    writer.write = writeToByteArray;
    out.clear();
    e = heif_context_write(context.get(), &writer, &out);
    if (e.code != heif_error_Ok) {
        error = QStringLiteral("the HEIF file cannot be written (%1)").arg(heifMessage(e));
        return false;
    }
    return true;
}

} // namespace qz::imageio
