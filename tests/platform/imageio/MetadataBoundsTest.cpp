// What a file's metadata may make a reader inflate, parse and keep is bounded, and a bound leaves
// out only the block past it: a PNG's {PNG} record keeps the texts of the keywords it names within
// the bound on texts, in whatever kind of chunk and on either side of the pixels; a file of every
// container that carries an XMP packet past its bound is read with its other metadata, and the
// same file with a packet within the bound is read whole.

#include "ImageTestSupport.h"

#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageSource.h"
#include "platform/types/TypeIdentifiers.h"
#include "tests/support/CraftedMetadata.h"
#include "tests/support/NamedCase.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace qz;
using namespace qz::test;
using namespace qz::test::crafted;

namespace {

QImage picture()
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(70, 130, 180));
    return image;
}

QByteArray zeros(int count)
{
    return QByteArray(count, '\0');
}

// The texts of the file's {PNG} record.
QVariantMap pngTextsOf(const QByteArray &file)
{
    const auto source = ImageSource::createWithData(file);
    QVariantMap png = source->propertiesAtIndex(0).value(kCGImagePropertyPNGDictionary).toMap();
    for (const QString &fact : {kCGImagePropertyPNGInterlaceType, kCGImagePropertyPNGXPixelsPerMeter,
                                kCGImagePropertyPNGYPixelsPerMeter, kCGImagePropertyPNGGamma,
                                kCGImagePropertyPNGsRGBIntent})
        png.remove(fact);
    return png;
}

} // namespace

TEST(PngRecord, KeepsTheTextsOfItsKeywordsInEveryKindOfChunkOnEitherSideOfThePixels)
{
    const QByteArray before = pngChunk("tEXt", "Title" + zeros(1) + "Before the pixels")
        + pngChunk("iTXt", "Author" + zeros(3) + "en" + zeros(1) + "Autor" + zeros(1) + "Zoë")
        + pngChunk("tEXt", "Junk" + zeros(1) + "not a keyword of the record");
    const QByteArray after = pngChunk("zTXt", "Comment" + zeros(2) + deflatedRun('c', 2048))
        + pngChunk("iTXt", "Description" + QByteArray("\0\1\0\0\0", 5) + deflatedRun('d', 1024));
    const QByteArray file =
        withPngChunks(withPngChunks(imageFileBytes(picture(), "PNG"), before, Place::BeforePixels), after, Place::AfterPixels);

    const QVariantMap png = pngTextsOf(file);
    EXPECT_EQ(png.value(kCGImagePropertyPNGTitle).toString(), QStringLiteral("Before the pixels"));
    EXPECT_EQ(png.value(kCGImagePropertyPNGAuthor).toString(), QStringLiteral("Zoë"));
    EXPECT_EQ(png.value(kCGImagePropertyPNGComment).toString(), QString(2048, QLatin1Char('c')));
    EXPECT_EQ(png.value(kCGImagePropertyPNGDescription).toString(), QString(1024, QLatin1Char('d')));
    EXPECT_EQ(png.size(), 4) << QStringList(png.keys()).join(u' ').toStdString();
}

// The texts kept, inflated, stay within a quarter of a megabyte: a text past what is left of it
// is left out, and every text after it, however many chunks follow; the ones before it stay.
TEST(PngRecord, TextsPastTheBoundAreLeftOut)
{
    struct Case : NamedCase {
        QByteArray chunks;
        QStringList kept;   // the record's texts
    };
    const QByteArray title = pngChunk("tEXt", "Title" + zeros(1) + "First");
    const QByteArray bomb = pngChunk("zTXt", "Comment" + zeros(2) + deflatedRun('a', 1 << 20));
    const QByteArray large = pngChunk("tEXt", "Description" + zeros(1) + QByteArray(200 << 10, 'd'));
    const QByteArray source = pngChunk("tEXt", "Source" + zeros(1) + "Last");
    const Case cases[] = {
        {{"a text inflating to a megabyte"}, title + bomb + source, {kCGImagePropertyPNGTitle}},
        {{"a thousand of them"}, title + bomb.repeated(1000) + source, {kCGImagePropertyPNGTitle}},
        {{"two texts of 200 KB"}, title + large + large + source,
         {kCGImagePropertyPNGDescription, kCGImagePropertyPNGTitle}},
        {{"texts within the bound"}, title + large + source,
         {kCGImagePropertyPNGDescription, kCGImagePropertyPNGSource, kCGImagePropertyPNGTitle}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pngTextsOf(withPngChunks(imageFileBytes(picture(), "PNG"), c.chunks, Place::BeforePixels)).keys(), c.kept);
    }
}

namespace {

struct Container : NamedCase {
    QString type;
    bool iptc;   // the container holds IPTC IIM records besides XMP
};

class XmpPastItsBound : public ::testing::TestWithParam<Container>
{
};

// The file of the container written with an artist in its EXIF, three keywords (in its IPTC
// records, where it has them, and its XMP packet) and `scenes` scene codes in its XMP alone.
QByteArray fileWith(const QString &type, int scenes)
{
    const QVariantMap properties{
        {kCGImagePropertyTIFFDictionary, QVariantMap{{kCGImagePropertyTIFFArtist, QStringLiteral("Jane Roe")}}},
        {kCGImagePropertyIPTCDictionary,
         QVariantMap{{kCGImagePropertyIPTCKeywords, QVariantList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
                     {kCGImagePropertyIPTCScene, QVariantList(scenes, QStringLiteral("011200"))}}}};
    return encode(picture(), type, properties);
}

} // namespace

TEST_P(XmpPastItsBound, IsLeftOutAndTheOtherMetadataAreRead)
{
    // 16000 scene codes make a packet of about 400 KB; 2 one of a kilobyte.
    for (const int scenes : {2, 16000}) {
        SCOPED_TRACE(scenes);
        const QByteArray file = fileWith(GetParam().type, scenes);
        ASSERT_FALSE(file.isEmpty());
        const auto source = ImageSource::createWithData(file);
        ASSERT_EQ(source->count(), 1) << source->errorString().toStdString();
        const QVariantMap properties = source->propertiesAtIndex(0);
        const QVariantMap tiff = properties.value(kCGImagePropertyTIFFDictionary).toMap();
        const QVariantMap iptc = properties.value(kCGImagePropertyIPTCDictionary).toMap();
        const bool within = scenes == 2;
        EXPECT_EQ(tiff.value(kCGImagePropertyTIFFArtist).toString(), QStringLiteral("Jane Roe"));
        EXPECT_EQ(iptc.value(kCGImagePropertyIPTCScene).toList().size(), within ? scenes : 0);
        EXPECT_EQ(iptc.value(kCGImagePropertyIPTCKeywords).toList().size(), within || GetParam().iptc ? 3 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Containers, XmpPastItsBound,
                         ::testing::Values(Container{{"Png"}, kUTTypePNG, true}, Container{{"Tiff"}, kUTTypeTIFF, true},
                                           Container{{"Jpeg2000"}, kUTTypeJPEG2000, true},
                                           Container{{"Heic"}, kUTTypeHEIC, false}),
                         [](const auto &info) { return std::string(info.param.name); });
