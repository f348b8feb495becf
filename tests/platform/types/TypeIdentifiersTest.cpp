/*
 * Tests the lookups between type identifiers, file extensions, MIME types and file contents. A
 * table of pairs drives the conformance checks; the other tests compare single answers, write
 * small files to disk, or walk the whole list of known types. An empty string is the expected
 * answer when no type fits.
 */
#include "platform/types/TypeIdentifiers.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace qz;

namespace {

// One row of the table: conforms is the expected answer for type against parent, in that
// direction.
struct ConformanceCase {
    const char *type;
    const char *parent;
    bool conforms;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// ConformanceCase.
void PrintTo(const ConformanceCase &c, std::ostream *os)
{
    *os << c.type << (c.conforms ? " conforms to " : " does not conform to ") << c.parent;
}

class Conformance : public ::testing::TestWithParam<ConformanceCase>
{
};

TEST_P(Conformance, FollowsTheParentChain)
{
    const ConformanceCase &c = GetParam();
    EXPECT_EQ(types::conformsTo(QString::fromLatin1(c.type), QString::fromLatin1(c.parent)), c.conforms)
        << c.type << " -> " << c.parent;
}

// The rows cover indirect parents (a JPEG is also public.item), the wrong direction (an image is
// not a JPEG) and similar names that are unrelated (public.jpeg-2000). An unknown identifier
// conforms to itself and to nothing assumed, while the empty one does not even conform to itself.
// A folder is an item but not data.
INSTANTIATE_TEST_SUITE_P(
    Table, Conformance,
    ::testing::Values(ConformanceCase{"public.jpeg", "public.jpeg", true},
                      ConformanceCase{"public.jpeg", "public.image", true},
                      ConformanceCase{"public.jpeg", "public.data", true},
                      ConformanceCase{"public.jpeg", "public.item", true},
                      ConformanceCase{"public.jpeg", "public.content", true},
                      ConformanceCase{"public.jpeg", "public.jpeg-2000", false},
                      ConformanceCase{"public.image", "public.jpeg", false},
                      ConformanceCase{"com.nikon.raw-image", "public.camera-raw-image", true},
                      ConformanceCase{"com.nikon.raw-image", "public.image", true},
                      ConformanceCase{"public.heic", "public.heif-standard", true},
                      ConformanceCase{"public.heic", "public.image", true},
                      ConformanceCase{"com.apple.pict", "public.image", true},
                      ConformanceCase{"public.utf8-plain-text", "public.text", true},
                      ConformanceCase{"public.html", "public.image", false},
                      ConformanceCase{"public.folder", "public.item", true},
                      ConformanceCase{"public.folder", "public.data", false},
                      ConformanceCase{"com.example.unknown", "com.example.unknown", true},
                      ConformanceCase{"com.example.unknown", "public.item", false},
                      ConformanceCase{"", "", false}));

TEST(TypeIdentifiers, ExtensionsAndMimeTypesBothWays)
{
    // Letter case and a leading dot make no difference to the lookup.
    EXPECT_EQ(types::typeForExtension(QStringLiteral("JPG")), kUTTypeJPEG);
    EXPECT_EQ(types::typeForExtension(QStringLiteral(".tif")), kUTTypeTIFF);
    EXPECT_EQ(types::typeForExtension(QStringLiteral("nef")), QStringLiteral("com.nikon.raw-image"));
    EXPECT_EQ(types::typeForExtension(QStringLiteral("psd")), kUTTypePhotoshopImage);
    // The second argument limits the answer to types conforming to it; HTML is no image, as the
    // table above also states, so nothing is found.
    EXPECT_EQ(types::typeForExtension(QStringLiteral("html"), kUTTypeImage), QString());
    EXPECT_EQ(types::typeForExtension(QStringLiteral("nothing")), QString());

    // Several extensions can lead to one type, but one comes back: "JPG" gives the JPEG type,
    // whose preferred extension is "jpeg".
    EXPECT_EQ(types::preferredExtension(kUTTypeJPEG), QStringLiteral("jpeg"));
    EXPECT_EQ(types::preferredExtension(kUTTypeJPEG2000), QStringLiteral("jp2"));
    EXPECT_EQ(types::preferredMimeType(kUTTypePNG), QStringLiteral("image/png"));

    EXPECT_EQ(types::typeForMimeType(QStringLiteral("image/jpeg")), kUTTypeJPEG);
    EXPECT_EQ(types::typeForMimeType(QStringLiteral("image/x-canon-cr2")), QStringLiteral("com.canon.cr2-raw-image"));
    // Aliases of known MIME types.
    EXPECT_EQ(types::typeForMimeType(QStringLiteral("image/x-ms-bmp")), kUTTypeBMP);
    EXPECT_EQ(types::typeForMimeType(QStringLiteral("image/x-panasonic-raw")), QStringLiteral("com.panasonic.raw-image"));
    EXPECT_EQ(types::typeForMimeType(QStringLiteral("application/x-nothing-known")), QString());
}

TEST(TypeIdentifiers, FilesByNameThenByContent)
{
    // The directory itself is the folder case further down.
    const QString dir = test::homePath() + QStringLiteral("/types");
    QDir().mkpath(dir);
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489");
    // The content contradicts the name, so a JPEG answer can come from the extension alone.
    ASSERT_TRUE(test::writeFile(dir + QStringLiteral("/photo.JPG"), QByteArrayLiteral("not really a jpeg")));
    ASSERT_TRUE(test::writeFile(dir + QStringLiteral("/noextension"), png));
    ASSERT_TRUE(test::writeFile(dir + QStringLiteral("/notes.xyz"), QByteArrayLiteral("\x01\x02\x03")));

    EXPECT_EQ(types::typeOfFile(dir + QStringLiteral("/photo.JPG")), kUTTypeJPEG);   // the name decides
    EXPECT_EQ(types::typeOfFile(dir + QStringLiteral("/noextension")), kUTTypePNG); // the content decides
    // Neither the extension nor the content is recognised, which leaves the general data type.
    EXPECT_EQ(types::typeOfFile(dir + QStringLiteral("/notes.xyz")), kUTTypeData);
    EXPECT_EQ(types::typeOfFile(dir), kUTTypeFolder);
    // A file that does not exist has no type, even though its extension would name one.
    EXPECT_EQ(types::typeOfFile(dir + QStringLiteral("/missing.jpg")), QString());
    EXPECT_EQ(types::typeOfData(png), kUTTypePNG);
}

TEST(TypeIdentifiers, EveryImageTypeHasAFileForm)
{
    for (const QString &type : types::allTypes()) {
        // Conformance includes the type itself, so kUTTypeImage would pass the last condition and
        // has to be excluded by name. The three named types are groups that other types conform to
        // and are not held to having an extension.
        if (type == kUTTypeImage || type == kUTTypeCameraRawImage || type == QLatin1String("public.heif-standard")
            || !types::conformsTo(type, kUTTypeImage))
            continue;
        EXPECT_FALSE(types::preferredExtension(type).isEmpty()) << qPrintable(type);
        // The round trip must end at the same type, so two types tested here cannot share a
        // preferred extension: the lookup gives one answer and the other type would fail. EXPECT
        // lets the loop go on, so one run reports every failing type.
        EXPECT_EQ(types::typeForExtension(types::preferredExtension(type)), type) << qPrintable(type);
    }
}

} // namespace
