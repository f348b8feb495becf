// The two album value transformers through the transformer registry: the image of each album type
// and access, what gives nothing, and their log lines.

#include "app/online/AlbumAccessToNSImageTransformer.h"
#include "app/online/AlbumTypeToNSImageTransformer.h"
#include "app/desktop/DesktopIconTheme.h"
#include "app/library/TypeToICONTransformer.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace qz;

namespace qz::test {
namespace {

using online::AlbumAccessToNSImageTransformer;
using online::AlbumTypeToNSImageTransformer;

// Looks up the album type and album access transformers by name and checks what they give for each
// code. The table cases push one value through transformedValue and compare the result with an
// image loaded straight from the application images or the icon theme. Two plain tests look at the
// icon files themselves, and at the refused reverse direction with its log lines. Both
// initialize() calls have to come before a lookup by name, so the fixture and the last test make
// them first.
const QString kType = QStringLiteral("AlbumTypeToNSImageTransformer");
const QString kAccess = QStringLiteral("AlbumAccessToNSImageTransformer");

struct TransformCase
{
    // Becomes the suffix of the gtest case name, so it must be unique in the table and hold
    // letters, digits or underscores only.
    const char *name;
    QString transformer;
    QVariant value;
    // The expected image: an application image ("app:<name>"), an icon theme image
    // ("theme:<name>"), or nothing (empty).
    QString image;
};

// Cuts the prefix off by its length: "app:pictTypeAlbum" loses four characters and
// "theme:avatar-default" six. A spec with neither prefix gives a null image, which the caller's
// isNull check turns into a failure.
QImage expectedImage(const QString &spec)
{
    if (spec.startsWith(QLatin1String("app:")))
        return shell::TypeToICONTransformer::applicationImage(spec.mid(4));
    if (spec.startsWith(QLatin1String("theme:")))
        return shell::desktopThemeImage(spec.mid(6), 32);
    return QImage();
}

class AlbumTransformersTest : public ::testing::TestWithParam<TransformCase>
{
protected:
    // Runs before each case, so a single case picked by a filter still finds both names
    // registered.
    void SetUp() override
    {
        AlbumTypeToNSImageTransformer::initialize();
        AlbumAccessToNSImageTransformer::initialize();
    }
};

TEST_P(AlbumTransformersTest, GivesTheImageOfTheCode)
{
    const TransformCase &c = GetParam();
    const ValueTransformer *transformer = ValueTransformer::valueTransformerForName(c.transformer);
    ASSERT_NE(transformer, nullptr);
    const QVariant result = transformer->transformedValue(c.value);
    // An empty spec expects an invalid QVariant, not a QVariant holding a null QImage. If
    // something did come back, its type name is printed.
    if (c.image.isEmpty()) {
        EXPECT_FALSE(result.isValid()) << result.typeName();
        return;
    }
    // The type is checked first because value<QImage>() on another type would just yield a null
    // image.
    ASSERT_EQ(result.typeId(), QMetaType::QImage);
    const QImage expected = expectedImage(c.image);
    // Two null images compare equal, so a missing resource would let the comparison below pass
    // without this check.
    ASSERT_FALSE(expected.isNull()) << c.image.toStdString() << " is missing";
    // QImage equality also depends on the pixel format. Converting both sides leaves only size and
    // pixels to differ.
    EXPECT_EQ(result.value<QImage>().convertToFormat(QImage::Format_ARGB32),
              expected.convertToFormat(QImage::Format_ARGB32));
}

// The codes are accepted as text only: the number 2 gives nothing where the text "2" gives an
// icon. Leading blanks do no harm, as " 3" is still read as 3.
INSTANTIATE_TEST_SUITE_P(
    Codes, AlbumTransformersTest,
    ::testing::Values(
        // Public albums show the single user, private ones everyone.
        TransformCase{"AccessPublic", kAccess, QStringLiteral("1"), QStringLiteral("theme:avatar-default")},
        TransformCase{"AccessPrivate", kAccess, QStringLiteral("2"), QStringLiteral("theme:system-users")},
        TransformCase{"AccessOther", kAccess, QStringLiteral("3"), QString()},
        TransformCase{"AccessNumberNotText", kAccess, QVariant(qint64(1)), QString()},
        TransformCase{"TypeImages", kType, QStringLiteral("1"), QStringLiteral("app:pictTypeAlbum")},
        TransformCase{"TypeWatermarks", kType, QStringLiteral("2"), QStringLiteral("app:quazel16icon")},
        TransformCase{"TypeWatermarkedImages", kType, QStringLiteral(" 3"), QStringLiteral("app:pictWmkTypeAlbum")},
        TransformCase{"TypeOther", kType, QStringLiteral("4"), QString()},
        TransformCase{"TypeNotANumber", kType, QStringLiteral("Images"), QString()},
        TransformCase{"TypeNumberNotText", kType, QVariant(qint64(2)), QString()},
        TransformCase{"TypeNothing", kType, QVariant(), QString()}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(AlbumTransformers, TheirOwnImagesAreDistinctIcons)
{
    const QImage images = shell::TypeToICONTransformer::applicationImage(QStringLiteral("pictTypeAlbum"));
    const QImage stamped = shell::TypeToICONTransformer::applicationImage(QStringLiteral("pictWmkTypeAlbum"));
    const QImage watermarks = shell::TypeToICONTransformer::applicationImage(QStringLiteral("quazel16icon"));
    EXPECT_EQ(images.size(), QSize(32, 32));
    EXPECT_EQ(stamped.size(), QSize(32, 32));
    EXPECT_EQ(watermarks.size(), QSize(16, 16));
    // The table above loads its expected images by the same names, so it would not notice two
    // names sharing one drawing.
    EXPECT_NE(images, stamped);
    // Transparent around the drawing, opaque in the middle.
    for (const QImage &image : {images, stamped, watermarks}) {
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        // Looks at pixel (16, 16) of the 32x32 icons and (8, 8) of the 16x16 one.
        EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255);
    }
}

TEST(AlbumTransformers, OneWayAndLogged)
{
    AlbumTypeToNSImageTransformer::initialize();
    AlbumAccessToNSImageTransformer::initialize();
    const ValueTransformer *type = ValueTransformer::valueTransformerForName(kType);
    const ValueTransformer *access = ValueTransformer::valueTransformerForName(kAccess);
    ASSERT_NE(type, nullptr);
    ASSERT_NE(access, nullptr);
    EXPECT_FALSE(type->allowsReverseTransformation());
    EXPECT_FALSE(access->allowsReverseTransformation());

    LogCapture log;
    // Only the log lines matter here, so the results are dropped. The three calls cover a known
    // code, an unknown code and a value that is not text.
    static_cast<void>(type->transformedValue(QStringLiteral("2")));
    static_cast<void>(type->transformedValue(QStringLiteral("9")));
    static_cast<void>(type->transformedValue(QVariant(qint64(2))));
    EXPECT_FALSE(access->reverseTransformedValue(QStringLiteral("x")).isValid());
    EXPECT_FALSE(type->reverseTransformedValue(QStringLiteral("x")).isValid());
    EXPECT_TRUE(log.contains(QStringLiteral("AlbumTypeToNSImageTransformer value: 2")));
    EXPECT_TRUE(log.contains(QStringLiteral("aImage quazel16icon 16x16")));
    EXPECT_TRUE(log.contains(QStringLiteral("AlbumTypeToNSImageTransformer value: 9")));
    EXPECT_TRUE(log.contains(QStringLiteral("aImage (null)")));
    // The qint64 is logged under its Qt type name, qlonglong.
    EXPECT_TRUE(log.contains(QStringLiteral("AlbumTypeToNSImageTransformer transformedValue not NSString 2 - qlonglong:")));
    EXPECT_TRUE(log.contains(QStringLiteral("reverseTransformedValue x - QString:")));
}

} // namespace
} // namespace qz::test
