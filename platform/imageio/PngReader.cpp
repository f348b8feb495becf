#include "platform/imageio/PngReader_p.h"

#include "platform/imageio/DecodeCancel.h"
#include "platform/imageio/ImageIOLog.h"
#include "platform/imageio/ImageIOSupport_p.h"
#include "platform/imageio/MetadataLimits_p.h"

#include <QColorSpace>
#include <QList>
#include <QPoint>
#include <QPointF>

#include <png.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace qz::imageio {
namespace {

// What the library's callbacks share with the decode. Plain data only: a call of the library that
// fails leaves by a long jump, past any destructor, so the functions it jumps out of hold no object
// that has one.
struct PngState {
    const char *data = nullptr;
    size_t size = 0;
    size_t position = 0;
    bool givenUp = false;
    // Every row is in the frame: what fails after them (the file's end) leaves the picture whole.
    bool rowsRead = false;
    // Where the library stood before it was asked for the last row: it moves on once it has put
    // that row in the frame, and only then reads what follows the pixels (the end of their data
    // and its check), in the same call.
    bool readingLastRow = false;
    png_uint_32 lastRowNumber = 0;
    int lastPass = 0;
    char message[256] = {};
};

// Whether every row is in the frame, also when the reading of what follows the last one failed.
bool rowsInFrame(png_structp png, const PngState &state)
{
    return state.rowsRead
        || (state.readingLastRow
            && (png_get_current_row_number(png) != state.lastRowNumber
                || png_get_current_pass_number(png) != state.lastPass));
}

void readData(png_structp png, png_bytep out, size_t length)
{
    auto *state = static_cast<PngState *>(png_get_io_ptr(png));
    if (DecodeCancel::requested()) {
        state->givenUp = true;
        png_error(png, "given up");
    }
    if (length > state->size - state->position)
        png_error(png, "the data end before the picture does");
    std::memcpy(out, state->data + state->position, length);
    state->position += length;
}

// Instead of the library's own handler, which prints the message on standard error.
[[noreturn]] void failed(png_structp png, png_const_charp message)
{
    auto *state = static_cast<PngState *>(png_get_error_ptr(png));
    if (state && message)
        qstrncpy(state->message, message, sizeof state->message);
    png_longjmp(png, 1);
}

void warned(png_structp, png_const_charp message)
{
    QZ_LOG_IF(DebugGeneral, lcImageIO) << "PNG warning:" << QString::fromLatin1(message);
}

constexpr bool kLittleEndian = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;

// Every read of a PNG through the library: the data from the state, and the ancillary chunks
// within the layer's bounds (MetadataLimits_p.h). Texts, EXIF, suggested palettes and chunks the
// library does not know are passed over unread (the texts the program shows come from the walk of
// the chunks); a profile or another chunk that inflates past kMaxPngChunkBytes is dropped with a
// warning, and no more than kMaxPngCachedChunks are kept.
void readWithinLimits(png_structp png, PngState &state)
{
    png_set_read_fn(png, &state, readData);
    png_set_option(png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
    png_set_chunk_cache_max(png, png_uint_32(kMaxPngCachedChunks));
    png_set_chunk_malloc_max(png, png_alloc_size_t(kMaxPngChunkBytes));
    static const png_byte passedOver[] = "tEXt\0zTXt\0iTXt\0eXIf\0sPLT";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, passedOver, int(sizeof passedOver / 5));
}

// The frame the header asks for, as Qt's reader makes it: 1-bit grey and 1-bit palettes as Mono,
// other grey of 8 bits or less with transparency and other palettes as Indexed8 with their colour
// table, grey as Grayscale8 or Grayscale16, 16-bit colour as RGBX64 or RGBA64, the rest as RGB32
// or ARGB32. Sets the library's transformations that fill it.
struct Frame {
    QImage::Format format = QImage::Format_Invalid;
    enum class Table { None, MonoGrey, GreyRamp, Palette } table = Table::None;
    int greyLevels = 0;   // of a GreyRamp: those of the file's depth
    int passes = 1;
};

Frame planFrame(png_structp png, png_infop info)
{
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colourType, nullptr, nullptr, nullptr);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_colorp palette = nullptr;
    int paletteSize = 0;
    Frame frame;
    frame.passes = png_set_interlace_handling(png);
    if (colourType == PNG_COLOR_TYPE_GRAY) {
        if (depth == 1) {
            png_set_invert_mono(png);
            frame.format = QImage::Format_Mono;
            frame.table = Frame::Table::MonoGrey;
        } else if (depth == 16 && !transparency) {
            frame.format = QImage::Format_Grayscale16;
        } else if (depth == 16) {
            png_set_expand(png);
            png_set_gray_to_rgb(png);
            frame.format = QImage::Format_RGBA64;
        } else if (depth == 8 && !transparency) {
            frame.format = QImage::Format_Grayscale8;
        } else {
            if (depth < 8)
                png_set_packing(png);
            frame.format = QImage::Format_Indexed8;
            frame.table = Frame::Table::GreyRamp;
            frame.greyLevels = depth < 8 ? 1 << depth : 256;
        }
    } else if (colourType == PNG_COLOR_TYPE_PALETTE && png_get_PLTE(png, info, &palette, &paletteSize)
               && paletteSize <= 256) {
        if (depth != 1)
            png_set_packing(png);
        frame.format = depth == 1 ? QImage::Format_Mono : QImage::Format_Indexed8;
        frame.table = Frame::Table::Palette;
    } else if (depth == 16) {
        const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) || transparency;
        if (!alpha)
            png_set_filler(png, 0xffff, PNG_FILLER_AFTER);
        else if (transparency)
            png_set_tRNS_to_alpha(png);
        if (!(colourType & PNG_COLOR_MASK_COLOR))
            png_set_gray_to_rgb(png);
        frame.format = alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64;
    } else {
        png_set_expand(png);
        if (colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb(png);
        const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) || transparency;
        if (!alpha)
            png_set_filler(png, 0xff, kLittleEndian ? PNG_FILLER_AFTER : PNG_FILLER_BEFORE);
        else if (!kLittleEndian)
            png_set_swap_alpha(png);
        if (kLittleEndian)
            png_set_bgr(png);
        frame.format = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    }
    if (depth == 16 && kLittleEndian)
        png_set_swap(png);
    return frame;
}

// The frame's colour table: the palette with its transparency, or grey levels (a transparent grey
// value clear).
void setColourTable(png_structp png, png_infop info, const Frame &frame, QImage &image)
{
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    png_color_16p transparentColour = nullptr;
    const bool transparency = png_get_tRNS(png, info, &alphas, &alphaCount, &transparentColour) != 0;
    QList<QRgb> colours;
    switch (frame.table) {
    case Frame::Table::None:
        return;
    case Frame::Table::MonoGrey:
        // Inverted: 0 is white, 1 black.
        colours = {qRgb(255, 255, 255), qRgb(0, 0, 0)};
        if (transparency && transparentColour && transparentColour->gray <= 1) {
            const int index = transparentColour->gray == 0 ? 1 : 0;
            colours[index] = colours[index] & 0x00ffffff;
        }
        break;
    case Frame::Table::GreyRamp: {
        const int count = frame.greyLevels;
        for (int i = 0; i < count; ++i) {
            const int level = i * 255 / (count - 1);
            colours.append(qRgb(level, level, level));
        }
        if (transparency && transparentColour && transparentColour->gray < count)
            colours[transparentColour->gray] = 0;
        break;
    }
    case Frame::Table::Palette: {
        png_colorp palette = nullptr;
        int size = 0;
        png_get_PLTE(png, info, &palette, &size);
        const int count = frame.format == QImage::Format_Mono ? 2 : size;
        colours.fill(0, count);
        for (int i = 0; i < std::min(size, count); ++i) {
            const int alpha = transparency && alphas && i < alphaCount ? alphas[i] : 255;
            colours[i] = qRgba(palette[i].red, palette[i].green, palette[i].blue, alpha);
        }
        break;
    }
    }
    image.setColorTable(colours);
}

// The colour space the file names: its ICC profile, else sRGB, else its gamma with its primaries
// (sRGB's when it gives none). The file's gamma is the encoding's: the colour space's is its
// inverse.
QColorSpace fileColourSpace(png_structp png, png_infop info)
{
    if (png_get_valid(png, info, PNG_INFO_iCCP)) {
        png_charp name = nullptr;
        int compression = 0;
        png_bytep profile = nullptr;
        png_uint_32 length = 0;
        png_get_iCCP(png, info, &name, &compression, &profile, &length);
        QColorSpace space = QColorSpace::fromIccProfile(QByteArray(reinterpret_cast<const char *>(profile), qsizetype(length)));
        if (space.isValid()) {
            if (space.description().isEmpty() && name)
                space.setDescription(QString::fromLatin1(name));
            return space;
        }
    }
    int intent = -1;
    if (png_get_valid(png, info, PNG_INFO_sRGB) && png_get_sRGB(png, info, &intent) && intent >= 0 && intent <= 3)
        return QColorSpace::SRgb;
    double gamma = 0;
    if (!png_get_valid(png, info, PNG_INFO_gAMA) || !png_get_gAMA(png, info, &gamma) || !(gamma > 0))
        return QColorSpace();
    if (png_get_valid(png, info, PNG_INFO_cHRM)) {
        double whiteX, whiteY, redX, redY, greenX, greenY, blueX, blueY;
        png_get_cHRM(png, info, &whiteX, &whiteY, &redX, &redY, &greenX, &greenY, &blueX, &blueY);
        const QColorSpace space(QPointF(whiteX, whiteY), QPointF(redX, redY), QPointF(greenX, greenY),
                                QPointF(blueX, blueY), QColorSpace::TransferFunction::Gamma, float(1.0 / gamma));
        if (space.isValid())
            return space;
    }
    return QColorSpace(QColorSpace::Primaries::SRgb, QColorSpace::TransferFunction::Gamma, float(1.0 / gamma));
}

// The header, then the frame and its rows. Every object with a destructor is the caller's: only
// what this frame's helpers make and finish before the library is called again.
bool readPicture(png_structp png, png_infop info, png_infop endInfo, PngState &state, QImage &image,
                 QColorSpace &space)
{
    if (setjmp(png_jmpbuf(png)))
        return rowsInFrame(png, state);
    readWithinLimits(png, state);
    png_read_info(png, info);
    space = fileColourSpace(png, info);
    const Frame frame = planFrame(png, info);
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // The callers refuse such pictures by name first; this keeps any caller to the limit.
    if (width > png_uint_32(kMaxSide) || height > png_uint_32(kMaxSide)
        || frameBytes(width, height, frame.format) > kMaxDecodedBytes)
        png_error(png, "the picture is too large to decode");
    image = QImage(int(width), int(height), frame.format);
    if (image.isNull() || png_get_rowbytes(png, info) > size_t(image.bytesPerLine()))
        png_error(png, image.isNull() ? "not enough memory for the picture" : "the rows are longer than the picture");
    setColourTable(png, info, frame, image);
    uchar *const bits = image.bits();
    const qsizetype rowBytes = image.bytesPerLine();
    for (int pass = 0; pass < frame.passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            if (DecodeCancel::requested()) {
                state.givenUp = true;
                return false;
            }
            if (pass + 1 == frame.passes && y + 1 == height) {
                state.lastRowNumber = png_get_current_row_number(png);
                state.lastPass = png_get_current_pass_number(png);
                state.readingLastRow = true;
            }
            png_read_row(png, bits + qsizetype(y) * rowBytes, nullptr);
        }
    }
    state.rowsRead = true;
    png_read_end(png, endInfo);
    return true;
}

// What a palette index past the colour table reads as: its first colour.
void clampIndices(QImage &image)
{
    const int colours = image.colorCount();
    for (int y = 0; y < image.height(); ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] >= colours)
                row[x] = 0;
        }
    }
}

// The header alone, read as the decode reads it: the chunks before the pixels.
bool readHeader(png_structp png, png_infop info, PngState &state, PngHeader &header)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    readWithinLimits(png, state);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colourType, nullptr, nullptr, nullptr);
    header.width = int(std::min<png_uint_32>(width, INT_MAX));
    header.height = int(std::min<png_uint_32>(height, INT_MAX));
    header.depth = depth == 16 ? 16 : 8;
    header.grey = !(colourType & PNG_COLOR_MASK_COLOR);
    header.hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    header.format = planFrame(png, info).format;
    return true;
}

// The library's structures for one reading of the data, destroyed with it.
struct PngReading {
    explicit PngReading(const QByteArray &data)
    {
        state.data = data.constData();
        state.size = size_t(data.size());
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, failed, warned);
        info = png ? png_create_info_struct(png) : nullptr;
        endInfo = png ? png_create_info_struct(png) : nullptr;
    }
    ~PngReading() { png_destroy_read_struct(&png, &info, &endInfo); }
    PngReading(const PngReading &) = delete;
    PngReading &operator=(const PngReading &) = delete;

    bool ready() const { return png && info && endInfo; }
    // Why a reading that failed did: given up, or the library's reason.
    QString failure(const QString &what) const
    {
        if (state.givenUp)
            return DecodeCancel::givenUpText();
        return QStringLiteral("%1 (%2)").arg(what, state.message[0] ? QString::fromLatin1(state.message)
                                                                    : QStringLiteral("no memory for the decoder"));
    }

    PngState state;
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_infop endInfo = nullptr;
};

} // namespace

bool readPngHeader(const QByteArray &data, PngHeader &header, QString &error)
{
    PngReading reading(data);
    if (reading.ready() && readHeader(reading.png, reading.info, reading.state, header))
        return true;
    error = reading.failure(QStringLiteral("the image data cannot be read"));
    return false;
}

QImage decodePng(const QByteArray &data, QString &error)
{
    PngReading reading(data);
    png_structp png = reading.png;
    png_infop info = reading.info;
    QImage image;
    QColorSpace space;
    const bool read = reading.ready() && readPicture(png, info, reading.endInfo, reading.state, image, space);
    if (!read) {
        error = reading.failure(QStringLiteral("the image data cannot be decoded"));
        return QImage();
    }
    png_int_32 offsetX = 0, offsetY = 0;
    int offsetUnit = PNG_OFFSET_PIXEL;
    const bool offset = png_get_oFFs(png, info, &offsetX, &offsetY, &offsetUnit) && offsetUnit == PNG_OFFSET_PIXEL;
    const png_uint_32 dotsX = png_get_x_pixels_per_meter(png, info);
    const png_uint_32 dotsY = png_get_y_pixels_per_meter(png, info);
    const bool palette = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
    if (palette && image.format() == QImage::Format_Indexed8)
        clampIndices(image);
    if (dotsX > 0)
        image.setDotsPerMeterX(int(std::min<png_uint_32>(dotsX, INT_MAX)));
    if (dotsY > 0)
        image.setDotsPerMeterY(int(std::min<png_uint_32>(dotsY, INT_MAX)));
    if (offset)
        image.setOffset(QPoint(offsetX, offsetY));
    if (space.isValid())
        image.setColorSpace(space);
    return image;
}

} // namespace qz::imageio
