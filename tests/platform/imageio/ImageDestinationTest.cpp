/*
 * Encodes synthetic pictures through ImageDestination and checks the bytes by decoding them again,
 * mostly with ImageSource and, where an independent reader is wanted, with ImageMagick. The
 * parameterised suites run the same checks over a table of types, each row saying what that format
 * is able to keep. The single tests cover encoder options, chroma sampling, files opened by other
 * readers, and failures. A destination is created for one type, given an image, then finalized;
 * only finalize reports whether the output was written.
 */
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageSource.h"
#include "platform/types/TypeIdentifiers.h"
#include "tests/platform/imageio/ImageTestSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QColorSpace>
#include <QFile>

using namespace qz;
using namespace qz::test;

namespace {

// The width is no multiple of 4 or 8, so row padding and partly filled JPEG blocks are exercised.
// The alpha test also derives its sample points from these two numbers.
constexpr int kWidth = 90;
constexpr int kHeight = 64;

// One row per output type: what may be lost and what must survive. A tolerance of 0 means lossless
// and switches on the comparison of every pixel, so it suits only types that return exact RGB
// values.
struct WriteCase {
    QString type;
    int tolerance;     // per channel after decoding again
    // Compared for equality with hasAlphaChannel() of the decoded image, so false demands that the
    // alpha channel is gone, not merely that it may be.
    bool keepsAlpha;
    // Also compared both ways: with false, a decode that still carries the Adobe RGB profile fails
    // the test.
    bool keepsProfile;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// WriteCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const WriteCase &c, std::ostream *os)
{
    *os << c.type.toStdString();
}

// Fixture whose readBack hides from the tests which reader judges the bytes, so the same test
// bodies serve every row.
class WriteFormat : public ::testing::TestWithParam<WriteCase>
{
protected:
    // Our own reader for every type but PICT, which ImageMagick judges.
    QImage readBack(const QByteArray &bytes, QString *type = nullptr)
    {
        // The PICT bytes go to disk, ImageMagick turns them into a PNG, and Qt loads that. The
        // type reported is set here rather than detected, so comparing it with the row's type
        // tells something only for the other formats.
        if (GetParam().type == kUTTypePICT) {
            const QString in = tempPath(QStringLiteral("written.pict"));
            writeFile(in, bytes);
            const QString out = tempPath(QStringLiteral("pict-judged.png"));
            if (type)
                *type = kUTTypePICT;
            return QImage::fromData(magick({in, out}, out));
        }
        // No type hint is passed, so the type compared later has to be recognised from the encoded
        // bytes alone.
        const auto source = ImageSource::createWithData(bytes);
        if (type)
            *type = source->type();
        return source->createImageAtIndex(0);
    }
};

TEST_P(WriteFormat, WritesPixelsThatReadBack)
{
    const WriteCase &c = GetParam();
    const QImage picture = quadrantPicture(kWidth, kHeight);
    // The quality is passed for every type, lossless ones included, which also checks that a
    // format without such a setting accepts the property and still writes.
    const QByteArray bytes = encode(picture, c.type, {{kCGImageDestinationLossyCompressionQuality, 0.95}});
    ASSERT_FALSE(bytes.isEmpty());
    QString type;
    const QImage back = readBack(bytes, &type);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(back.size(), picture.size());
    // Lossy codecs blur the borders between quadrants, so only one colour per quadrant is
    // compared, within the row's tolerance.
    for (int q = 0; q < 4; ++q) {
        EXPECT_TRUE(nearColour(quadrantColour(back, q), quadrantColour(picture, q), c.tolerance)) << "quadrant " << q;
    }
    // The quadrant colours could match while an edge row or column is wrong; a lossless format is
    // therefore compared over the whole picture.
    if (c.tolerance == 0) {
        EXPECT_EQ(maxChannelDifference(back, picture), 0);
    }
}

TEST_P(WriteFormat, KeepsTransparencyWhereTheFormatHasIt)
{
    const WriteCase &c = GetParam();
    const QImage picture = quadrantPicture(kWidth, kHeight, true);
    // Quality 1.0 keeps compression loss small, so that the alpha values below can be held to a
    // narrow range.
    const QImage back = readBack(encode(picture, c.type, {{kCGImageDestinationLossyCompressionQuality, 1.0}}));
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.hasAlphaChannel(), c.keepsAlpha);
    if (c.keepsAlpha) {
        // With 90 by 64 these points are (67, 16) in the upper right quadrant, which is half
        // transparent, and (22, 16) in the upper left one, which is opaque. The conversion to
        // ARGB32 gives unpremultiplied 8-bit alpha whatever format the decoder returned.
        EXPECT_NEAR(qAlpha(back.convertToFormat(QImage::Format_ARGB32).pixel(kWidth * 3 / 4, kHeight / 4)), 128, 2);
        EXPECT_EQ(qAlpha(back.convertToFormat(QImage::Format_ARGB32).pixel(kWidth / 4, kHeight / 4)), 255);
    }
}

TEST_P(WriteFormat, EmbedsTheImageProfileUnlessToldNot)
{
    const WriteCase &c = GetParam();
    QImage picture = quadrantPicture(kWidth, kHeight);
    // Adobe RGB rather than sRGB, so a reader that assumes sRGB for untagged files cannot pass by
    // accident.
    picture.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    const QImage tagged = readBack(encode(picture, c.type));
    ASSERT_FALSE(tagged.isNull());
    EXPECT_EQ(tagged.colorSpace() == QColorSpace(QColorSpace::AdobeRgb), c.keepsProfile);
    if (c.type == kUTTypePICT)
        return;   // judged through a PNG that ImageMagick tags itself
    // A key present with an invalid QVariant asks for no profile, whereas leaving the key out, as
    // above, embeds the image's own.
    const QImage untagged = readBack(encode(picture, c.type, {{kCGImagePropertyProfileName, QVariant()}}));
    EXPECT_FALSE(untagged.colorSpace().isValid());
}

INSTANTIATE_TEST_SUITE_P(Types, WriteFormat,
                         ::testing::Values(WriteCase{kUTTypeJPEG, 12, false, true},
                                           WriteCase{kUTTypePNG, 0, true, true},
                                           WriteCase{kUTTypeTIFF, 0, true, true},
                                           WriteCase{kUTTypeBMP, 0, false, false},
                                           WriteCase{kUTTypeJPEG2000, 12, true, true},
                                           WriteCase{kUTTypeHEIC, 20, true, true},
                                           WriteCase{kUTTypePhotoshopImage, 0, true, true},
                                           WriteCase{kUTTypePICT, 0, false, false}),
                         [](const ::testing::TestParamInfo<WriteCase> &info) {
                             // The extension becomes part of the test name. GoogleTest requires
                             // names to be unique within a suite and made of letters, digits and
                             // underscores, so a second row for the same type would need another
                             // naming scheme.
                             return types::preferredExtension(info.param.type).toStdString();
                         });

// Takes just the type, since each format listed for it must return 16-bit channels exactly.
class DeepWrite : public ::testing::TestWithParam<QString>
{
};

TEST_P(DeepWrite, KeepsSixteenBitsPerChannel)
{
    // Red runs from 1000 to 1052, green from 40000 to 40007 and blue from 65532 to 65535. One
    // 8-bit step is 257 wide, so a detour through 8 bits would turn all reds into 4 * 257 = 1028
    // and fail the comparison.
    QImage deep(8, 4, QImage::Format_RGBX64);
    for (int y = 0; y < deep.height(); ++y) {
        auto *px = reinterpret_cast<quint16 *>(deep.scanLine(y));
        for (int x = 0; x < deep.width(); ++x) {
            px[x * 4] = quint16(1000 + x * 7 + y);   // values between 8-bit steps
            px[x * 4 + 1] = quint16(40000 + x);
            px[x * 4 + 2] = quint16(65535 - y);
            // The fourth channel of RGBX64 is unused but must hold the opaque value.
            px[x * 4 + 3] = 0xffff;
        }
    }
    const QImage back = ImageSource::createWithData(encode(deep, GetParam()))->createImageAtIndex(0);
    // The depth is checked before the conversion below, which would otherwise widen an 8-bit
    // result to 64 bits and hide the cause of a mismatch.
    ASSERT_EQ(back.depth(), 64);
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGBX64), deep);
}

INSTANTIATE_TEST_SUITE_P(Types, DeepWrite, ::testing::Values(kUTTypePNG, kUTTypeTIFF, kUTTypePhotoshopImage),
                         [](const ::testing::TestParamInfo<QString> &info) {
                             return types::preferredExtension(info.param).toStdString();
                         });

TEST(ImageDestination, OptionsFromTheProperties)
{
    const QImage picture = quadrantPicture(400, 300);
    const QByteArray small = encode(picture, kUTTypeJPEG, {{kCGImageDestinationLossyCompressionQuality, 0.2}});
    const QByteArray large = encode(picture, kUTTypeJPEG, {{kCGImageDestinationLossyCompressionQuality, 0.98}});
    EXPECT_LT(small.size(), large.size());

    // The resolution sits at the top level, the progressive flag inside the JFIF record. The same
    // map is reused further down for types other than JPEG, where only the resolution is checked.
    const QVariantMap progressive{{kCGImagePropertyJFIFDictionary, QVariantMap{{kCGImagePropertyJFIFIsProgressive, true}}},
                                  {kCGImagePropertyDPIWidth, 300.0},
                                  {kCGImagePropertyDPIHeight, 300.0}};
    const QVariantMap p = ImageSource::createWithData(encode(picture, kUTTypeJPEG, progressive))->propertiesAtIndex(0);
    EXPECT_TRUE(p.value(kCGImagePropertyJFIFDictionary).toMap().value(kCGImagePropertyJFIFIsProgressive).toBool());
    EXPECT_DOUBLE_EQ(p.value(kCGImagePropertyDPIWidth).toDouble(), 300.0);
    // Progressive must be asked for: the same picture without the property comes out as a baseline
    // file.
    EXPECT_FALSE(ImageSource::createWithData(encode(picture, kUTTypeJPEG))
                     ->propertiesAtIndex(0)
                     .value(kCGImagePropertyJFIFDictionary)
                     .toMap()
                     .value(kCGImagePropertyJFIFIsProgressive)
                     .toBool());

    for (const QString &type : {kUTTypePNG, kUTTypeTIFF, kUTTypeBMP, kUTTypePhotoshopImage}) {
        const QVariantMap dense = ImageSource::createWithData(encode(picture, type, progressive))->propertiesAtIndex(0);
        // PNG and BMP store whole pixels per metre. 300 dpi is 11811.02 per metre, stored as 11811
        // and read back as about 299.9994, hence a tolerance instead of equality.
        EXPECT_NEAR(dense.value(kCGImagePropertyDPIWidth).toDouble(), 300.0, 0.1) << qPrintable(type);
    }

    // LZW for TIFF when the TIFF record asks for compression 5, as the output settings do.
    const QVariantMap lzw{{kCGImagePropertyTIFFDictionary, QVariantMap{{kCGImagePropertyTIFFCompression, 5}}}};
    const QByteArray compressed = encode(picture, kUTTypeTIFF, lzw);
    EXPECT_LT(compressed.size(), encode(picture, kUTTypeTIFF).size());
    EXPECT_EQ(ImageSource::createWithData(compressed)
                  ->propertiesAtIndex(0)
                  .value(kCGImagePropertyTIFFDictionary)
                  .toMap()
                  .value(kCGImagePropertyTIFFCompression)
                  .toInt(),
              5);

    // JPEG 2000 at quality 1 is lossless.
    const QImage exact = ImageSource::createWithData(encode(picture, kUTTypeJPEG2000,
                                                            {{kCGImageDestinationLossyCompressionQuality, 1.0}}))
                             ->createImageAtIndex(0);
    EXPECT_EQ(maxChannelDifference(exact, picture), 0);
}

// Alternate columns of saturated red and blue: halving the colour channels mixes each pair of
// columns into one purple, which full chroma keeps apart.
TEST(ImageDestination, FullChromaJpegKeepsTheColourOfEveryPixel)
{
    ASSERT_TRUE(requireTool(QStringLiteral("identify"), QStringLiteral("imagemagick")));
    QImage stripes(64, 32, QImage::Format_RGB32);
    for (int y = 0; y < stripes.height(); ++y)
        for (int x = 0; x < stripes.width(); ++x)
            stripes.setPixel(x, y, x % 2 == 0 ? qRgb(220, 30, 20) : qRgb(20, 30, 220));
    struct Case {
        QVariant fullChroma;
        QByteArray sampling;
        int tolerance;
    };
    // The tolerance of 255 marks the rows that expect halved chroma and selects the opposite check
    // below. The invalid QVariant leaves the property out, which pins the default to 2x2 sampling.
    for (const Case &c : {Case{true, "1x1,1x1,1x1", 24}, Case{false, "2x2,1x1,1x1", 255}, Case{QVariant(), "2x2,1x1,1x1", 255}}) {
        QVariantMap properties{{kCGImageDestinationLossyCompressionQuality, 0.95}};
        if (c.fullChroma.isValid())
            properties.insert(kQzImageDestinationJPEGFullChroma, c.fullChroma);
        const QByteArray bytes = encode(stripes, kUTTypeJPEG, properties);
        const QString file = tempPath(QStringLiteral("stripes.jpg"));
        ASSERT_TRUE(writeFile(file, bytes));
        const ProcessResult sampling =
            runProgram(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%[jpeg:sampling-factor]"), file});
        EXPECT_EQ(sampling.out.trimmed(), c.sampling) << c.fullChroma.toString().toStdString();
        const QImage back = ImageSource::createWithData(bytes)->createImageAtIndex(0);
        const int difference = maxChannelDifference(back, stripes);
        if (c.tolerance < 255) {
            EXPECT_LE(difference, c.tolerance);
        } else {
            // In the blue channel the two columns differ from their luma by about -66 and +171,
            // and the average is 53. A red column with luma 86 then decodes to a blue of about 139
            // instead of 20, far beyond 60.
            EXPECT_GT(difference, 60) << "halved colour mixes the columns";
        }
    }
}

TEST(ImageDestination, PhotoshopAndPictFilesOpenInOtherReaders)
{
    const QImage picture = quadrantPicture(kWidth, kHeight, true);
    for (const QString &type : {kUTTypePhotoshopImage, kUTTypePICT}) {
        const QString in = tempPath(QStringLiteral("judged.") + types::preferredExtension(type));
        ASSERT_TRUE(writeFile(in, encode(picture, type)));
        const QString out = tempPath(QStringLiteral("judged.png"));
        // The merged image of a Photoshop file: ImageMagick's first frame.
        const QImage judged = QImage::fromData(magick({in + QStringLiteral("[0]"), out}, out));
        ASSERT_FALSE(judged.isNull()) << qPrintable(type);
        ASSERT_EQ(judged.size(), picture.size());
        // Dropping the alpha of the expected picture matches what PICT keeps, while the Photoshop
        // file is compared with its transparency.
        const QImage expected = type == kUTTypePICT ? picture.convertToFormat(QImage::Format_RGB32) : picture;
        for (int q = 0; q < 4; ++q) {
            EXPECT_TRUE(nearColour(quadrantColour(judged, q), quadrantColour(expected, q), 1))
                << qPrintable(type) << " quadrant " << q;
        }
    }
    // Wider than one PICT row may be: written in tiles.
    const QImage wide = quadrantPicture(4100, 16);
    const QString in = tempPath(QStringLiteral("wide.pict"));
    ASSERT_TRUE(writeFile(in, encode(wide, kUTTypePICT)));
    const QString out = tempPath(QStringLiteral("wide.png"));
    // Comparing every pixel exactly would reveal a column lost, repeated or shifted where two
    // tiles meet.
    EXPECT_EQ(maxChannelDifference(QImage::fromData(magick({in, out}, out)), wide), 0);
}

// Failure shows at two points: creation returns null for a type that cannot be written, while
// problems with the images or the path surface only at finalize.
TEST(ImageDestination, FailuresLeaveNoFileAndSayWhy)
{
    QString error;
    EXPECT_EQ(ImageDestination::createWithFile(tempPath(QStringLiteral("x.gif")), kUTTypeGIF, &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ImageDestination::createWithData(QStringLiteral("public.nothing")), nullptr);

    auto empty = ImageDestination::createWithData(kUTTypePNG);
    EXPECT_FALSE(empty->finalize());
    EXPECT_FALSE(empty->errorString().isEmpty());

    // PNG holds a single image, and the surplus one is reported by finalize, not by addImage.
    auto twice = ImageDestination::createWithData(kUTTypePNG);
    twice->addImage(quadrantPicture(8, 8));
    twice->addImage(quadrantPicture(8, 8));
    EXPECT_FALSE(twice->finalize());

    // Creation succeeds although the folder is absent, so callers must check finalize to learn
    // that the path cannot be written.
    const QString missingFolder = tempPath(QStringLiteral("no/such/folder/out.jpg"));
    auto nowhere = ImageDestination::createWithFile(missingFolder, kUTTypeJPEG);
    nowhere->addImage(quadrantPicture(8, 8));
    EXPECT_FALSE(nowhere->finalize());
    EXPECT_FALSE(nowhere->errorString().isEmpty());
    EXPECT_FALSE(QFile::exists(missingFolder));

    // An encoder that fails leaves the file that was there as it was.
    const QString existing = tempPath(QStringLiteral("existing.pict"));
    ASSERT_TRUE(writeFile(existing, QByteArrayLiteral("keep me")));
    auto tooLarge = ImageDestination::createWithFile(existing, kUTTypePICT);
    // PICT coordinates are signed 16-bit numbers, at most 32767, so a width of 40000 cannot be
    // expressed. The pixels may stay uninitialised because the size alone has to stop the encoder.
    tooLarge->addImage(QImage(40000, 1, QImage::Format_RGB32));
    EXPECT_FALSE(tooLarge->finalize());
    EXPECT_EQ(readFile(existing), QByteArrayLiteral("keep me"));

    auto written = ImageDestination::createWithFile(existing, kUTTypePNG);
    written->addImage(quadrantPicture(8, 8));
    ASSERT_TRUE(written->finalize()) << qPrintable(written->errorString());
    // A successful finalize replaces the old content entirely, and data() returns the same bytes
    // that went to disk.
    EXPECT_EQ(readFile(existing), written->data());
}

} // namespace
