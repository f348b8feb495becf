// The PNG reader makes of every kind of PNG the frame Qt's own reader makes: the same format,
// colour table, pixels, colour space, resolution and offset, without texts. A file it cannot read fails
// with the library's reason in the error and nothing on standard error; a picture it reads whole
// decodes without a word there either.

#include "ImageTestSupport.h"

#include "platform/imageio/ImageSource.h"
#include "platform/imageio/PngReader_p.h"
#include "tests/support/NamedCase.h"
#include "tests/support/StderrCapture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>

#include <png.h>

#include <algorithm>
#include <vector>

using namespace qz;
using namespace qz::test;

namespace {

constexpr int kWidth = 37;   // not a multiple of 8: rows of 1, 2 and 4 bits end inside a byte
constexpr int kHeight = 23;

struct PngKind : NamedCase
{
    int colourType;
    int depth;
    bool transparency = false;   // a tRNS chunk
    bool interlaced = false;
    // Chunks besides the pixels.
    enum class Colour { None, Srgb, Gamma, GammaPrimaries, Profile } colour = Colour::None;
    bool extras = false;   // pHYs in metres, oFFs in pixels, texts before and after the pixels
};

void writeToBuffer(png_structp png, png_bytep data, size_t length)
{
    static_cast<QByteArray *>(png_get_io_ptr(png))->append(reinterpret_cast<const char *>(data), qsizetype(length));
}

void flushNothing(png_structp) {}

// A sample of `depth` bits for pixel (x, y), channel c: every value the depth allows turns up.
unsigned sampleAt(int x, int y, int c, int depth)
{
    const unsigned most = (1u << depth) - 1;
    return unsigned(x * 7 + y * 13 + c * 29) * (depth == 16 ? 1021u : 1u) % (most + 1);
}

int channelsOf(int colourType)
{
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    default:
        return 4;
    }
}

// Big-endian samples packed as the depth packs them.
std::vector<png_byte> rowOf(const PngKind &kind, int y)
{
    const int channels = channelsOf(kind.colourType);
    const size_t bits = size_t(kWidth) * channels * kind.depth;
    std::vector<png_byte> row((bits + 7) / 8, 0);
    size_t at = 0;
    for (int x = 0; x < kWidth; ++x) {
        for (int c = 0; c < channels; ++c) {
            // Palette indices stay below the palette's size.
            const unsigned value = kind.colourType == PNG_COLOR_TYPE_PALETTE
                ? sampleAt(x, y, c, kind.depth) % std::min(1u << kind.depth, 200u)
                : sampleAt(x, y, c, kind.depth);
            if (kind.depth == 16) {
                row[at / 8] = png_byte(value >> 8);
                row[at / 8 + 1] = png_byte(value);
            } else {
                row[at / 8] |= png_byte(value << (8 - kind.depth - at % 8));
            }
            at += size_t(kind.depth);
        }
    }
    return row;
}

QByteArray pngOf(const PngKind &kind)
{
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, writeToBuffer, flushNothing);
    png_set_IHDR(png, info, kWidth, kHeight, kind.depth, kind.colourType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
        const int size = std::min(1 << kind.depth, 200);
        for (int i = 0; i < size; ++i)
            palette.push_back({png_byte(i * 37), png_byte(255 - i), png_byte(i * 11)});
        png_set_PLTE(png, info, palette.data(), size);
        if (kind.transparency) {
            for (int i = 0; i < std::min(size, 5); ++i)
                alphas.push_back(png_byte(i * 60));
            png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
        }
    } else if (kind.transparency) {
        png_color_16 colour{};
        colour.gray = png_uint_16(sampleAt(3, 2, 0, kind.depth));
        colour.red = png_uint_16(sampleAt(3, 2, 0, kind.depth));
        colour.green = png_uint_16(sampleAt(3, 2, 1, kind.depth));
        colour.blue = png_uint_16(sampleAt(3, 2, 2, kind.depth));
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    const QByteArray profile = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
    switch (kind.colour) {
    case PngKind::Colour::None:
        break;
    case PngKind::Colour::Srgb:
        png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
        break;
    case PngKind::Colour::GammaPrimaries:
        png_set_cHRM(png, info, 0.3127, 0.329, 0.64, 0.33, 0.21, 0.71, 0.15, 0.06);
        [[fallthrough]];
    case PngKind::Colour::Gamma:
        png_set_gAMA(png, info, 1.0 / 1.8);
        break;
    case PngKind::Colour::Profile:
        png_set_iCCP(png, info, "Wide colours", PNG_COMPRESSION_TYPE_BASE,
                     reinterpret_cast<png_const_bytep>(profile.constData()), png_uint_32(profile.size()));
        break;
    }
    char key[] = "Title", value[] = "Before the pixels", lateKey[] = "Comment", lateValue[] = "After the pixels";
    png_text early{};
    early.compression = PNG_TEXT_COMPRESSION_NONE;
    early.key = key;
    early.text = value;
    if (kind.extras) {
        png_set_pHYs(png, info, 5906, 3937, PNG_RESOLUTION_METER);
        png_set_oFFs(png, info, 12, -7, PNG_OFFSET_PIXEL);
        png_set_text(png, info, &early, 1);
    }
    png_write_info(png, info);
    std::vector<std::vector<png_byte>> rows;
    std::vector<png_bytep> pointers;
    for (int y = 0; y < kHeight; ++y)
        rows.push_back(rowOf(kind, y));
    for (std::vector<png_byte> &row : rows)
        pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_text late{};
    late.compression = PNG_TEXT_COMPRESSION_zTXt;
    late.key = lateKey;
    late.text = lateValue;
    if (kind.extras)
        png_set_text(png, info, &late, 1);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

QImage readByQt(const QByteArray &file)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    return reader.read();
}

const PngKind kKinds[] = {
    {{"Grey1"}, PNG_COLOR_TYPE_GRAY, 1},
    {{"Grey1WhiteClear"}, PNG_COLOR_TYPE_GRAY, 1, true},
    {{"Grey2"}, PNG_COLOR_TYPE_GRAY, 2},
    {{"Grey4Clear"}, PNG_COLOR_TYPE_GRAY, 4, true},
    {{"Grey8"}, PNG_COLOR_TYPE_GRAY, 8},
    {{"Grey8Clear"}, PNG_COLOR_TYPE_GRAY, 8, true},
    {{"Grey16"}, PNG_COLOR_TYPE_GRAY, 16},
    {{"Grey16Clear"}, PNG_COLOR_TYPE_GRAY, 16, true},
    {{"GreyAlpha8"}, PNG_COLOR_TYPE_GRAY_ALPHA, 8},
    {{"GreyAlpha16"}, PNG_COLOR_TYPE_GRAY_ALPHA, 16},
    {{"Palette1"}, PNG_COLOR_TYPE_PALETTE, 1},
    {{"Palette4Clear"}, PNG_COLOR_TYPE_PALETTE, 4, true},
    {{"Palette8"}, PNG_COLOR_TYPE_PALETTE, 8},
    {{"Rgb8"}, PNG_COLOR_TYPE_RGB, 8},
    {{"Rgb8Clear"}, PNG_COLOR_TYPE_RGB, 8, true},
    {{"Rgba8"}, PNG_COLOR_TYPE_RGB_ALPHA, 8},
    {{"Rgb16"}, PNG_COLOR_TYPE_RGB, 16},
    {{"Rgba16"}, PNG_COLOR_TYPE_RGB_ALPHA, 16},
    {{"Rgba8Interlaced"}, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, true},
    {{"Grey2Interlaced"}, PNG_COLOR_TYPE_GRAY, 2, false, true},
    {{"Rgb8Srgb"}, PNG_COLOR_TYPE_RGB, 8, false, false, PngKind::Colour::Srgb},
    {{"Rgb8Gamma"}, PNG_COLOR_TYPE_RGB, 8, false, false, PngKind::Colour::Gamma},
    {{"Rgb8GammaPrimaries"}, PNG_COLOR_TYPE_RGB, 8, false, false, PngKind::Colour::GammaPrimaries},
    {{"Rgba16Profile"}, PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false, PngKind::Colour::Profile},
    {{"Palette8ResolutionOffsetTexts"}, PNG_COLOR_TYPE_PALETTE, 8, false, false, PngKind::Colour::None, true},
};

class PngFrames : public ::testing::TestWithParam<PngKind>
{
};

} // namespace

TEST_P(PngFrames, AreTheFramesQtsReaderMakes)
{
    const QByteArray file = pngOf(GetParam());
    ASSERT_FALSE(file.isEmpty());
    const QImage expected = readByQt(file);
    ASSERT_FALSE(expected.isNull());

    StderrCapture printed;
    QString error;
    const QImage image = imageio::decodePng(file, error);

    ASSERT_FALSE(image.isNull()) << error.toStdString();
    EXPECT_EQ(printed.text().toStdString(), "");
    EXPECT_EQ(image.format(), expected.format());
    EXPECT_EQ(image.colorTable(), expected.colorTable());
    EXPECT_TRUE(image == expected) << "the pixels differ";
    EXPECT_EQ(image.colorSpace(), expected.colorSpace());
    EXPECT_EQ(image.colorSpace().description(), expected.colorSpace().description());
    EXPECT_EQ(image.dotsPerMeterX(), expected.dotsPerMeterX());
    EXPECT_EQ(image.dotsPerMeterY(), expected.dotsPerMeterY());
    EXPECT_EQ(image.offset(), expected.offset());
    // The texts are the {PNG} record's (PngChunksTest), not the frame's.
    EXPECT_TRUE(image.textKeys().isEmpty()) << image.textKeys().join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, PngFrames, ::testing::ValuesIn(kKinds),
                         [](const auto &info) { return std::string(info.param.name); });

// Qt's reader lays the six bytes of such a pixel into eight, which shifts every pixel after the
// first; the reader here gives each its colour and the transparent one no alpha.
TEST(PngReader, ASixteenBitRgbPictureWithATransparentColourKeepsItsPixels)
{
    const PngKind kind{{"Rgb16Clear"}, PNG_COLOR_TYPE_RGB, 16, true};
    QString error;
    const QImage image = imageio::decodePng(pngOf(kind), error);
    ASSERT_FALSE(image.isNull()) << error.toStdString();
    ASSERT_EQ(image.format(), QImage::Format_RGBA64);
    for (int y = 0; y < kHeight; ++y) {
        const auto *row = reinterpret_cast<const QRgba64 *>(image.constScanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const QRgba64 pixel = row[x];
            const bool clear = pixel.red() == sampleAt(3, 2, 0, 16) && pixel.green() == sampleAt(3, 2, 1, 16)
                && pixel.blue() == sampleAt(3, 2, 2, 16);
            ASSERT_EQ(pixel.red(), sampleAt(x, y, 0, 16)) << x << ", " << y;
            ASSERT_EQ(pixel.green(), sampleAt(x, y, 1, 16)) << x << ", " << y;
            ASSERT_EQ(pixel.blue(), sampleAt(x, y, 2, 16)) << x << ", " << y;
            ASSERT_EQ(pixel.alpha(), clear ? 0 : 65535) << x << ", " << y;
        }
    }
}

// Damaged files: each fails with the library's reason, says nothing on standard error, and the
// image layer hands the reason on.
TEST(PngReader, ADamagedFileFailsWithItsReasonAndNothingOnStandardError)
{
    const QByteArray whole = pngOf({{"Rgba8"}, PNG_COLOR_TYPE_RGB_ALPHA, 8});
    QByteArray badCheck = whole;
    // The last byte of the first chunk's check (IHDR's CRC).
    badCheck[8 + 8 + 13 + 3] = char(badCheck[8 + 8 + 13 + 3] ^ 0x55);
    QByteArray badData = whole;
    // Inside the compressed pixels: past the IDAT header and its first bytes.
    const qsizetype idat = badData.indexOf("IDAT");
    ASSERT_GT(idat, 0);
    for (qsizetype i = idat + 6; i < idat + 30 && i < badData.size(); ++i)
        badData[i] = char(0xff);
    struct Case {
        const char *name;
        QByteArray file;
        const char *reason;
    };
    const Case cases[] = {
        {"cut in its pixels", whole.left(whole.indexOf("IDAT") + 40), "the data end before the picture does"},
        {"a header check that fails", badCheck, "IHDR: CRC error"},
        {"damaged pixels", badData, "the image data cannot be decoded ("},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StderrCapture printed;
        QString error;
        EXPECT_TRUE(imageio::decodePng(c.file, error).isNull());
        EXPECT_TRUE(error.startsWith(QStringLiteral("the image data cannot be decoded ("))) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
        EXPECT_EQ(printed.text().toStdString(), "");
    }
    // Through the image layer, a file cut in its pixels gives its reason for the caller to log.
    StderrCapture printed;
    const auto source = ImageSource::createWithData(whole.left(whole.indexOf("IDAT") + 40));
    ASSERT_TRUE(source);
    ASSERT_EQ(source->count(), 1) << source->errorString().toStdString();
    EXPECT_TRUE(source->createImageAtIndex(0).isNull());
    EXPECT_EQ(source->errorString(), QStringLiteral("the image data cannot be decoded (the data end before the picture does)"));
    EXPECT_EQ(printed.text().toStdString(), "");
}

// A file whose rows are all there but whose end is cut (its end chunk, or the check after the last
// pixels) holds the whole picture: it decodes, as Qt's reader decodes it, through the reader and
// the image layer alike.
TEST(PngReader, AFileCutAfterItsPixelsDecodesWhole)
{
    struct Case {
        const char *kind;
        const char *name;
        QByteArray file;
        QImage expected;
    };
    QList<Case> cases;
    for (const PngKind &kind : {PngKind{{"Rgba8"}, PNG_COLOR_TYPE_RGB_ALPHA, 8},
                                PngKind{{"Rgba8Interlaced"}, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, true}}) {
        const QByteArray whole = pngOf(kind);
        QString error;
        const QImage expected = imageio::decodePng(whole, error);
        ASSERT_FALSE(expected.isNull()) << error.toStdString();
        const qsizetype end = whole.lastIndexOf("IEND") - 4;
        ASSERT_GT(end, 0);
        cases += {{kind.name, "without its end chunk", whole.left(end), expected},
                  {kind.name, "its end chunk cut", whole.left(end + 6), expected},
                  {kind.name, "the check after its last pixels cut", whole.left(end - 2), expected}};
    }
    for (const Case &c : std::as_const(cases)) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(c.kind);
        StderrCapture printed;
        QString reason;
        const QImage image = imageio::decodePng(c.file, reason);
        ASSERT_FALSE(image.isNull()) << reason.toStdString();
        EXPECT_TRUE(image == c.expected) << "the pixels differ";
        const auto source = ImageSource::createWithData(c.file);
        ASSERT_EQ(source->count(), 1) << source->errorString().toStdString();
        EXPECT_TRUE(source->createImageAtIndex(0) == c.expected) << source->errorString().toStdString();
        EXPECT_EQ(printed.text().toStdString(), "");
    }
}
