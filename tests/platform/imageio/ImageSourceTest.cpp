/*
 * Feeds ImageSource files of many formats, made on demand mostly by ImageMagick, and compares what
 * it reports with what it decodes. A table of cases runs one shared test over type, properties,
 * size prediction and quadrant colours. The single tests cover reduced JPEG sizes, raw
 * development, unreadable input, resolution and profile records, and a source whose data has been
 * released. Sizes told by decodedSize are checked against real decodes, since callers can ask for
 * them before decoding.
 */
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageSource.h"
#include "platform/types/TypeIdentifiers.h"
#include "tests/platform/imageio/ImageTestSupport.h"
#include "tests/support/NamedCase.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QColorSpace>
#include <QFile>

#include <functional>

using namespace qz;
using namespace qz::test;

namespace {

// Every fixture of the table has this size, so the expected width and height need no column of
// their own.
constexpr int kWidth = 96;
constexpr int kHeight = 64;

// The output name also tells ImageMagick the format: by its extension, or by a prefix such as
// "PNG64:", which forces 16-bit RGBA where the extension alone would leave the choice open.
QByteArray convertTo(const QString &output, const QStringList &options = QStringList(), bool alpha = false)
{
    return magickSample(output, options, alpha, kWidth, kHeight);
}

QString referencePng()
{
    return referencePicturePath(false, kWidth, kHeight);
}

// The inherited name does double duty: its extension supplies the type hint, and with dots
// replaced it becomes the test's name, so it must be unique in the table.
struct ReadCase : qz::test::NamedCase {
    // A function rather than the bytes themselves, so a fixture is made when its test runs and not
    // while GoogleTest registers the cases.
    std::function<QByteArray()> make;
    QString type;
    // Bits per channel, not per pixel as in QImage::depth().
    int depth;
    bool alpha;
    // Describes the file, not the decoded image: the CMYK cases are still compared with an RGB
    // reference.
    QString colourModel;
    int tolerance;   // per channel at the quadrant centres; negative: colours not compared
};

class ReadFormat : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(ReadFormat, ReportsPropertiesAndDecodesPixels)
{
    const ReadCase &c = GetParam();
    const QByteArray bytes = c.make();
    ASSERT_FALSE(bytes.isEmpty()) << "fixture not made";
    // For "photo.jpg" the last section after a dot is "jpg", which is then looked up as a type.
    // The hint goes along with the data, as an extension would for a file on disk.
    const QString hint = types::typeForExtension(QString::fromLatin1(c.name).section(QLatin1Char('.'), -1));
    const auto source = ImageSource::createWithData(bytes, hint);
    ASSERT_EQ(source->status(), ImageSource::Status::Complete) << qPrintable(source->errorString());
    EXPECT_EQ(source->type(), c.type);
    EXPECT_EQ(source->count(), 1);
    // The file size is the length of the encoded bytes, even though this source was never given a
    // file.
    EXPECT_EQ(source->properties().value(kCGImagePropertyFileSize).toLongLong(), bytes.size());

    const QVariantMap p = source->propertiesAtIndex(0);
    EXPECT_EQ(p.value(kCGImagePropertyPixelWidth).toInt(), kWidth);
    EXPECT_EQ(p.value(kCGImagePropertyPixelHeight).toInt(), kHeight);
    EXPECT_EQ(p.value(kCGImagePropertyDepth).toInt(), c.depth);
    EXPECT_EQ(p.value(kCGImagePropertyHasAlpha).toBool(), c.alpha);
    EXPECT_EQ(p.value(kCGImagePropertyColorModel).toString(), c.colourModel);

    const QImage image = source->createImageAtIndex(0);
    ASSERT_FALSE(image.isNull()) << qPrintable(source->errorString());
    EXPECT_EQ(image.size(), QSize(kWidth, kHeight));
    // The size of a decode is known before it, never smaller than the decode gives.
    EXPECT_EQ(source->decodedSize(0, 0), image.size());
    // With a least long side of 20 the decoder may stop at a smaller scale or not reduce at all.
    // Here the prediction only has to be an upper bound, which is what an estimate of memory
    // needs.
    const QImage reduced = source->createImageAtIndex(0, 20);
    const QSize told = source->decodedSize(0, 20);
    EXPECT_GE(told.width(), reduced.width());
    EXPECT_GE(told.height(), reduced.height());
    EXPECT_EQ(image.hasAlphaChannel(), c.alpha);
    // The conditional operator binds looser than ||, so either condition gives 16. A 64-bit pixel
    // holds four 16-bit channels, while a Grayscale16 pixel has a depth of just 16 and must be
    // recognised by its format.
    EXPECT_EQ(image.depth() == 64 || image.format() == QImage::Format_Grayscale16 ? 16 : 8, c.depth);
    if (c.colourModel == QLatin1String("Gray")) {
        EXPECT_TRUE(image.isGrayscale());
    }
    // Grey fixtures have lost the reference's hues and a raw file goes through development, so
    // neither can be compared with the coloured quadrants.
    if (c.tolerance >= 0) {
        const QImage reference = quadrantPicture(kWidth, kHeight, c.alpha);
        for (int q = 0; q < 4; ++q) {
            EXPECT_TRUE(nearColour(quadrantColour(image, q), quadrantColour(reference, q), c.tolerance))
                << "quadrant " << q << ": " << std::hex << quadrantColour(image, q) << " against "
                << quadrantColour(reference, q);
        }
    }
}

// Returns the reference file as it is, without convertTo, in the form that ReadCase::make expects.
QByteArray qtPng()
{
    return readFile(referencePng());
}

// Tolerance 0 demands exact colours at the quadrant centres and is used for lossless 8-bit RGB
// files. Lossy codecs, the GIF palette and CMYK conversion get more room, with the CMYK JPEG,
// which combines two of these losses, allowed the most at 24.
INSTANTIATE_TEST_SUITE_P(
    Formats, ReadFormat,
    ::testing::Values(
        ReadCase{"photo.jpg", [] { return convertTo(QStringLiteral("photo.jpg"), {QStringLiteral("-quality"), QStringLiteral("95")}); },
                 kUTTypeJPEG, 8, false, QStringLiteral("RGB"), 16},
        ReadCase{"grey.jpg", [] { return convertTo(QStringLiteral("grey.jpg"), {QStringLiteral("-colorspace"), QStringLiteral("Gray")}); },
                 kUTTypeJPEG, 8, false, QStringLiteral("Gray"), -1},
        ReadCase{"cmyk.jpg",
                 [] { return convertTo(QStringLiteral("cmyk.jpg"), {QStringLiteral("-colorspace"), QStringLiteral("CMYK"), QStringLiteral("-quality"), QStringLiteral("95")}); },
                 kUTTypeJPEG, 8, false, QStringLiteral("CMYK"), 24},
        ReadCase{"plain.png", qtPng, kUTTypePNG, 8, false, QStringLiteral("RGB"), 0},
        ReadCase{"deep.png", [] { return convertTo(QStringLiteral("PNG64:deep.png"), {}, true); },
                 kUTTypePNG, 16, true, QStringLiteral("RGB"), 1},
        ReadCase{"grey.png", [] { return convertTo(QStringLiteral("grey.png"), {QStringLiteral("-colorspace"), QStringLiteral("Gray")}); },
                 kUTTypePNG, 8, false, QStringLiteral("Gray"), -1},
        ReadCase{"plain.tif", [] { return convertTo(QStringLiteral("plain.tif")); }, kUTTypeTIFF, 8, false, QStringLiteral("RGB"), 0},
        ReadCase{"cmyk.tif", [] { return convertTo(QStringLiteral("cmyk.tif"), {QStringLiteral("-colorspace"), QStringLiteral("CMYK")}); },
                 kUTTypeTIFF, 8, false, QStringLiteral("CMYK"), 3},
        ReadCase{"alpha.tif", [] { return convertTo(QStringLiteral("alpha.tif"), {}, true); }, kUTTypeTIFF, 8, true, QStringLiteral("RGB"), 1},
        ReadCase{"plain.gif", [] { return convertTo(QStringLiteral("plain.gif")); }, kUTTypeGIF, 8, false, QStringLiteral("RGB"), 12},
        ReadCase{"plain.bmp", [] { return convertTo(QStringLiteral("BMP3:plain.bmp")); }, kUTTypeBMP, 8, false, QStringLiteral("RGB"), 0},
        ReadCase{"lossless.webp",
                 [] { return convertTo(QStringLiteral("lossless.webp"), {QStringLiteral("-define"), QStringLiteral("webp:lossless=true")}); },
                 kUTTypeWebP, 8, false, QStringLiteral("RGB"), 0},
        ReadCase{"photo.heic", [] { return convertTo(QStringLiteral("photo.heic"), {QStringLiteral("-quality"), QStringLiteral("95")}); },
                 kUTTypeHEIC, 8, false, QStringLiteral("RGB"), 20},
        ReadCase{"photo.jp2", [] { return convertTo(QStringLiteral("photo.jp2")); }, kUTTypeJPEG2000, 8, false, QStringLiteral("RGB"), 2},
        ReadCase{"stream.j2k", [] { return convertTo(QStringLiteral("stream.j2k")); }, kUTTypeJPEG2000, 8, false, QStringLiteral("RGB"), 2},
        ReadCase{"layered.psd", [] { return convertTo(QStringLiteral("layered.psd")); }, kUTTypePhotoshopImage, 8, false, QStringLiteral("RGB"), 0},
        ReadCase{"deep.psd", [] { return convertTo(QStringLiteral("deep.psd"), {QStringLiteral("-depth"), QStringLiteral("16")}); },
                 kUTTypePhotoshopImage, 16, false, QStringLiteral("RGB"), 1},
        ReadCase{"cmyk.psd", [] { return convertTo(QStringLiteral("cmyk.psd"), {QStringLiteral("-colorspace"), QStringLiteral("CMYK")}); },
                 kUTTypePhotoshopImage, 8, false, QStringLiteral("CMYK"), 3},
        ReadCase{"grey.psd", [] { return convertTo(QStringLiteral("grey.psd"), {QStringLiteral("-colorspace"), QStringLiteral("Gray")}); },
                 kUTTypePhotoshopImage, 8, false, QStringLiteral("Gray"), -1},
        ReadCase{"linear.dng", [] { return linearDng(kWidth, kHeight); }, QStringLiteral("com.adobe.raw-image"), 16, false,
                 QStringLiteral("RGB"), -1}),
    [](const ::testing::TestParamInfo<ReadCase> &info) {
        // GoogleTest allows only letters, digits and underscores in these names, so "photo.jpg"
        // becomes "photo_jpg".
        return QString::fromLatin1(info.param.name).replace(QLatin1Char('.'), QLatin1Char('_')).toStdString();
    });

// A JPEG decoded at a reduced size: the size is told exactly before the decode, at every scale.
TEST(ImageSource, TheReducedSizeOfAJpegIsToldBeforeItIsDecoded)
{
    // Both sides are odd, so scaling by eighths leaves fractions and a wrong rounding shows. 1001
    // / 8 is 125.125, rounded up to 126, and 7/8 gives 875.875, rounded up to 876.
    const auto source = ImageSource::createWithData(magickSample(QStringLiteral("odd.jpg"), {}, false, 1001, 751));
    ASSERT_EQ(source->status(), ImageSource::Status::Complete) << qPrintable(source->errorString());
    // The values stand on and beside those limits: a request for 126 can be met at one eighth, one
    // for 127 needs the next scale. 0 asks for full size, and 5000 is more than the picture has.
    for (const int minLongSide : {0, 1, 125, 126, 127, 500, 876, 1000, 1001, 5000}) {
        SCOPED_TRACE(minLongSide);
        EXPECT_EQ(source->decodedSize(0, minLongSide), source->createImageAtIndex(0, minLongSide).size());
    }
    // An index past the last image gives an empty size, not that of the first image.
    EXPECT_TRUE(source->decodedSize(1, 0).isEmpty());
}

TEST(ImageSource, RawFilesAreDevelopedWithTheirColours)
{
    const auto source = ImageSource::createWithData(linearDng(kWidth, kHeight), QStringLiteral("com.adobe.raw-image"));
    const QImage image = source->createImageAtIndex(0);
    ASSERT_FALSE(image.isNull()) << qPrintable(source->errorString());
    const QRgb red = quadrantColour(image, 0);
    const QRgb green = quadrantColour(image, 1);
    const QRgb blue = quadrantColour(image, 3);
    // Development applies white balance and a tone curve, so exact values are not fixed. A lead of
    // 60 for the expected channel still catches swapped or missing colour channels.
    EXPECT_GT(qRed(red), qGreen(red) + 60);
    EXPECT_GT(qGreen(green), qRed(green) + 60);
    EXPECT_GT(qBlue(blue), qRed(blue) + 60);
    EXPECT_EQ(source->propertiesAtIndex(0).value(kCGImagePropertyTIFFDictionary).toMap().value(kCGImagePropertyTIFFMake),
              QStringLiteral("Test"));
}

// The two ways of creating a source fail differently: a file that cannot be read gives null and
// fills the error string, whereas unrecognised data gives a usable object with status UnknownType
// and empty answers.
TEST(ImageSource, UnreadableInputIsAnErrorAnswer)
{
    QString error;
    EXPECT_EQ(ImageSource::createWithFile(tempPath(QStringLiteral("missing.jpg")), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    // Cleared so that the second call has to set its own message. The path is now a directory,
    // which exists but cannot be read as a file.
    error.clear();
    EXPECT_EQ(ImageSource::createWithFile(homePath(), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());

    for (const QByteArray &data : {QByteArray(), QByteArrayLiteral("plain text, no picture at all")}) {
        const auto source = ImageSource::createWithData(data);
        EXPECT_EQ(source->status(), ImageSource::Status::UnknownType);
        EXPECT_EQ(source->count(), 0);
        EXPECT_TRUE(source->type().isEmpty());
        EXPECT_TRUE(source->propertiesAtIndex(0).isEmpty());
        EXPECT_TRUE(source->createImageAtIndex(0).isNull());
        EXPECT_FALSE(source->errorString().isEmpty());
    }

    // A source in good order also answers an index out of range, above or below, with an empty
    // result and a message.
    const auto valid = ImageSource::createWithData(readFile(referencePng()));
    EXPECT_TRUE(valid->createImageAtIndex(1).isNull());
    EXPECT_TRUE(valid->propertiesAtIndex(-1).isEmpty());
    EXPECT_FALSE(valid->errorString().isEmpty());
}

TEST(ImageSource, ResolutionProfileAndJfifRecord)
{
    // The interlace option makes ImageMagick write a progressive JPEG, so one fixture serves the
    // density and the progressive checks.
    const QByteArray dense = convertTo(QStringLiteral("dense.jpg"), {QStringLiteral("-units"), QStringLiteral("PixelsPerInch"),
                                                                      QStringLiteral("-density"), QStringLiteral("300"),
                                                                      QStringLiteral("-interlace"), QStringLiteral("JPEG")});
    const QVariantMap p = ImageSource::createWithData(dense)->propertiesAtIndex(0);
    EXPECT_DOUBLE_EQ(p.value(kCGImagePropertyDPIWidth).toDouble(), 300.0);
    EXPECT_DOUBLE_EQ(p.value(kCGImagePropertyDPIHeight).toDouble(), 300.0);
    const QVariantMap jfif = p.value(kCGImagePropertyJFIFDictionary).toMap();
    EXPECT_EQ(jfif.value(kCGImagePropertyJFIFXDensity).toInt(), 300);
    // Unit 1 in a JFIF header means dots per inch, so the density of 300 is also the DPI value
    // without conversion.
    EXPECT_EQ(jfif.value(kCGImagePropertyJFIFDensityUnit).toInt(), 1);
    EXPECT_TRUE(jfif.value(kCGImagePropertyJFIFIsProgressive).toBool());

    // Without any resolution in the file: 72.
    const QVariantMap plain = ImageSource::createWithData(convertTo(QStringLiteral("plain.gif")))->propertiesAtIndex(0);
    EXPECT_DOUBLE_EQ(plain.value(kCGImagePropertyDPIWidth).toDouble(), 72.0);
    // The key is absent rather than present with an empty string, so callers can test for a
    // profile with contains().
    EXPECT_FALSE(plain.contains(kCGImagePropertyProfileName));

    QImage tagged = quadrantPicture(kWidth, kHeight);
    tagged.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    const QString path = tempPath(QStringLiteral("adobe.png"));
    // Qt's PNG writer embeds the colour space as a profile. The test thus covers both the name in
    // the properties and the colour space set on the decoded image.
    ASSERT_TRUE(tagged.save(path, "PNG"));
    const auto source = ImageSource::createWithFile(path);
    EXPECT_FALSE(source->propertiesAtIndex(0).value(kCGImagePropertyProfileName).toString().isEmpty());
    EXPECT_EQ(source->createImageAtIndex(0).colorSpace(), QColorSpace(QColorSpace::AdobeRgb));
}

// A source that gave its data back (a run keeps the source of a decoded picture until its turn)
// still tells its type, count, file size and first image's properties, and decodes no more.
TEST(ImageSource, ASourceThatGaveItsDataBackKeepsWhatItToldAndDecodesNoMore)
{
    // One 8-bit JPEG and one 16-bit PNG with alpha, so the kept properties are compared for two
    // different readers.
    const std::pair<const char *, QByteArray> cases[] = {
        {"photo.jpg", convertTo(QStringLiteral("photo.jpg"), {QStringLiteral("-quality"), QStringLiteral("95")})},
        {"deep.png", convertTo(QStringLiteral("PNG64:deep.png"), {}, true)},
    };
    for (const auto &[name, bytes] : cases) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(bytes.isEmpty()) << "fixture not made";
        const auto source = ImageSource::createWithData(bytes);
        ASSERT_EQ(source->status(), ImageSource::Status::Complete) << qPrintable(source->errorString());
        // Type and properties are asked for before the release, and the later comparison is
        // against these copies. What a source answers when first asked after the release is not
        // covered here.
        const QString type = source->type();
        const QVariantMap properties = source->propertiesAtIndex(0);
        ASSERT_FALSE(properties.isEmpty());

        source->releaseData();
        EXPECT_EQ(source->dataSize(), 0);
        EXPECT_EQ(source->type(), type);
        EXPECT_EQ(source->count(), 1);
        EXPECT_EQ(source->status(), ImageSource::Status::Complete);
        // The reported file size stays at the original length although dataSize() is now 0, so it
        // must not be taken from the bytes still held.
        EXPECT_EQ(source->properties().value(kCGImagePropertyFileSize).toLongLong(), bytes.size());
        EXPECT_EQ(source->propertiesAtIndex(0), properties);
        // The status above remains Complete, so it does not tell whether a decode is still
        // possible. The null image and the error string do.
        EXPECT_TRUE(source->createImageAtIndex(0).isNull());
        EXPECT_FALSE(source->errorString().isEmpty());
        EXPECT_TRUE(source->decodedSize(0, 0).isEmpty());
        ImageSource::ThumbnailOptions options;
        options.maxPixelSize = 32;
        // With this option a missing embedded thumbnail would normally be made from the picture
        // itself. A null result therefore shows that this route is closed too, not merely that the
        // file has no thumbnail.
        options.createFromImageIfAbsent = true;
        EXPECT_TRUE(source->createThumbnailAtIndex(0, options).isNull());
    }
}

} // namespace
