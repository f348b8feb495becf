// Tag substitution for one image: loading the groups, the families in their order, the TIFF value
// rules, and every family on a camera-like JPEG written by exiftool.

#include "engine/metadata/DrawWatermarkMetaDataSubstitution.h"

#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageSource.h"
#include "tests/support/NamedCase.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

using namespace qz;

namespace {

// Some expected texts hold raw UTF-8 bytes, such as \xC2\xB0 for the degree sign, and must be
// decoded as UTF-8 to compare equal.
QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// A test first calls load, which hands over image properties and splits them into the groups the
// families read, and then apply, which runs the families over one text. No file is needed for
// this; CameraJpeg below feeds load from a real one. The owner's card is unset throughout, so card
// tags in a text have nothing to show.
class ImageTags : public ::testing::Test
{
protected:
    ImageTags()
    {
        // Reads the member on each call, so a test can switch embedding between two loads.
        tags.tagEnvironment.iptcEmbedded = [this] { return embedding; };
        tags.tagEnvironment.renameCounterStart = [] { return qint64(1); };
        tags.tagEnvironment.ownCard = [] { return std::optional<qz::ContactCard>(); };
        tags.tagEnvironment.now = [] { return QDateTime(QDate(2026, 3, 7), QTime(15, 15)); };
    }

    // A null record, the default, makes the file tags go, also those that sit inside metadata
    // values.
    QString apply(const QString &text, const QVariantMap *record = nullptr)
    {
        qz::AttributedString string{text};
        tags.applyMetaData(QStringLiteral("IMG_1.jpg"), record, &string);
        return string.string();
    }

    // The properties must be in place before loadMetaDataForTextSub, which builds the groups from
    // them. The additions are optional IPTC entries laid over those of the photo.
    void load(const QVariantMap &properties, const QVariantMap *additions = nullptr)
    {
        tags.mMetadata = properties;
        tags.loadMetaDataForTextSub(additions);
    }

    DrawWatermarkMetaDataSubstitution tags;
    bool embedding = true;
};

// Builds the nested shape of image properties: one group dictionary under its own key, with the
// entries inside.
QVariantMap withGroup(const QString &group, const QVariantMap &entries)
{
    return QVariantMap{{group, entries}};
}

// The photo has a city and a caption, the additions a province and another caption, so one text
// shows a kept, an added and an overridden value.
TEST_F(ImageTags, AdditionsAreMergedOverThePhotosIPTCOnlyWhileEmbedding)
{
    const QVariantMap photo = withGroup(qz::kCGImagePropertyIPTCDictionary,
                                        {{qz::kCGImagePropertyIPTCCity, QStringLiteral("Lyon")},
                                         {qz::kCGImagePropertyIPTCCaptionAbstract, QStringLiteral("photo caption")}});
    const QVariantMap additions{{qz::kCGImagePropertyIPTCProvinceState, QStringLiteral("Rhone")},
                                {qz::kCGImagePropertyIPTCCaptionAbstract, QStringLiteral("our caption")}};
    const QString text = QStringLiteral("<City>, <ProvinceState>: <Caption/Abstract>");

    load(photo, &additions);
    EXPECT_EQ(apply(text), QStringLiteral("Lyon, Rhone: our caption"));
    // Two entries, not three: the added province went into the merged group and not into the
    // stored image properties.
    EXPECT_EQ(tags.mMetadata.value(qz::kCGImagePropertyIPTCDictionary).toMap().size(), 2);   // photo unchanged

    embedding = false;
    load(photo, &additions);
    // The province is empty but a colon follows its tag, so nothing more is removed. The comma
    // belongs to the city, which has a value, and stays.
    EXPECT_EQ(apply(text), QStringLiteral("Lyon, : photo caption"));

    // Without image properties the additions are not used either; the empty city takes its comma.
    embedding = true;
    load(QVariantMap(), &additions);
    // The city takes its comma and leaves the space, the province leaves nothing, ": " is plain
    // text, and the caption goes, which gives " : ".
    EXPECT_EQ(apply(text), QStringLiteral(" : "));
}

TEST_F(ImageTags, IPTCValuesGetTheirFileTagsAndAliasesShareTheValue)
{
    // Three kinds of nested tags are covered: a file tag in the notice, a later family's tag and a
    // card tag in the headline.
    load(withGroup(qz::kCGImagePropertyIPTCDictionary,
                   {{qz::kCGImagePropertyIPTCCopyrightNotice, QStringLiteral("(c) Ann, <File Name>")},
                    {qz::kCGImagePropertyIPTCObjectName, QStringLiteral("Dune")},
                    {qz::kCGImagePropertyIPTCDateCreated, QStringLiteral("2014-07-21")},
                    {qz::kCGImagePropertyIPTCHeadline, QStringLiteral("<FNumber> by <me>")}}));
    // The record needs no file name of its own, since <File Name> comes from the output name given
    // to applyMetaData. It only has to be present.
    const QVariantMap record{{qz::fileinfo_tags::kYear, QStringLiteral("2014")}};
    EXPECT_EQ(apply(QStringLiteral("<CopyrightNotice>|<Copyright Notice>"), &record),
              QStringLiteral("(c) Ann, IMG_1.jpg|(c) Ann, IMG_1.jpg"));
    // Without a record the file tags inside the value go.
    EXPECT_EQ(apply(QStringLiteral("<CopyrightNotice>")), QStringLiteral("(c) Ann,"));
    // An alias is a second tag name for the same entry: title for the object name, and the spaced
    // spelling for the creation date.
    EXPECT_EQ(apply(QStringLiteral("<ObjectName>=<title>, <DateCreated>=<Date Created>")),
              QStringLiteral("Dune=Dune, 2014-07-21=2014-07-21"));
    // A later family's tag inside a value is replaced, an earlier one's stays.
    tags.exif.insert(qz::kCGImagePropertyExifFNumber, 2.8);
    // The f-number is put straight into the loaded EXIF group, so the headline from the load above
    // stays in place. The EXIF family runs after IPTC and finds <FNumber> in the inserted text;
    // the card family has already run by then, so <me> is left as it is.
    EXPECT_EQ(apply(QStringLiteral("<Headline>")), QStringLiteral("2.8 by <me>"));
}

// The replacement equals the tag, so the text never changes and a search for remaining tags would
// go on forever. The cap on replacements ends it with the same text.
TEST_F(ImageTags, AValueHoldingItsOwnTagEnds)
{
    load(withGroup(qz::kCGImagePropertyIPTCDictionary,
                   {{qz::kCGImagePropertyIPTCObjectName, QStringLiteral("<ObjectName>")}}));
    EXPECT_EQ(apply(QStringLiteral("<ObjectName>")), QStringLiteral("<ObjectName>"));
}

// The key serves both as the entry in the TIFF dictionary and as the tag name in the text.
struct TiffCase : qz::test::NamedCase
{
    const char *key;
    QVariant value;
    const char *expected;
};

class TiffValues : public ImageTags, public ::testing::WithParamInterface<TiffCase>
{
};

TEST_P(TiffValues, FollowTheirOwnRules)
{
    const TiffCase &c = GetParam();
    load(withGroup(qz::kCGImagePropertyTIFFDictionary, {{utf8(c.key), c.value}}));
    // The square brackets make an empty or padded result visible in the comparison.
    EXPECT_EQ(apply(QLatin1Char('[') + QLatin1Char('<') + utf8(c.key) + QStringLiteral(">]")), utf8(c.expected));
}

// Orientations outside 1 to 8 fall back to "Normal (1)", tried with 0, 9 and -2, and the unknown
// unit 7 falls back to inch. A list with one element prints as that element, a longer one in
// parentheses with ", " between. A dictionary has no text form and prints "bad class".
INSTANTIATE_TEST_SUITE_P(
    Rules, TiffValues,
    ::testing::Values(TiffCase{{"orientation_6"}, "Orientation", 6, "[rotate 90 (6)]"},
                      TiffCase{{"orientation_0"}, "Orientation", 0, "[Normal (1)]"},
                      TiffCase{{"orientation_9"}, "Orientation", 9, "[Normal (1)]"},
                      TiffCase{{"orientation_negative"}, "Orientation", -2, "[Normal (1)]"},
                      TiffCase{{"unit_3"}, "ResolutionUnit", 3, "[centimeter]"},
                      TiffCase{{"unit_1"}, "ResolutionUnit", 1, "[No absolute unit of measurement.]"},
                      TiffCase{{"unit_7"}, "ResolutionUnit", 7, "[inch]"},
                      TiffCase{{"resolution"}, "XResolution", 300, "[300]"},
                      TiffCase{{"one_element_list"}, "Artist", QVariantList{QStringLiteral("Ann")}, "[Ann]"},
                      TiffCase{{"two_element_list"}, "WhitePoint", QVariantList{0.3127, 0.329}, "[(0.3127, 0.329)]"},
                      TiffCase{{"dictionary"}, "Make", QVariantMap{{QStringLiteral("a"), 1}}, "[bad class]"}),
    ::testing::PrintToStringParamName());

// The year is the first four characters of the original date, not a parsed date: "2014:07:21
// 10:11:12" gives "2014". A shorter value such as "20" is taken whole, and a missing one gives
// empty text.
TEST_F(ImageTags, OriginalYear)
{
    load(withGroup(qz::kCGImagePropertyExifDictionary,
                   {{qz::kCGImagePropertyExifDateTimeOriginal, QStringLiteral("2014:07:21 10:11:12")}}));
    EXPECT_EQ(apply(QStringLiteral("[<Original Year>]")), QStringLiteral("[2014]"));
    load(withGroup(qz::kCGImagePropertyExifDictionary, {{qz::kCGImagePropertyExifDateTimeOriginal, QStringLiteral("20")}}));
    EXPECT_EQ(apply(QStringLiteral("[<Original Year>]")), QStringLiteral("[20]"));
    load(QVariantMap());
    EXPECT_EQ(apply(QStringLiteral("[<Original Year>]")), QStringLiteral("[]"));
}

TEST_F(ImageTags, MetadataTagsOfAnImageWithoutMetadataGo)
{
    load(QVariantMap());
    // The two spaces in front of "f/" are those around <Model>, whose comma went with it. The four
    // behind it are what remains around the f-number, the city with its comma, the latitude and
    // the lens. A tag that no family knows is left in place.
    EXPECT_EQ(apply(QStringLiteral("<Make> <Model>, f/<FNumber> <Label+City>, <Latitude Deg MM ss> <LensModel> <unknown>")),
              QStringLiteral("  f/    <unknown>"));
}

// The judge of this fixture is exiftool: it writes the tags; our reader and the families read them.
class CameraJpeg : public ImageTags
{
protected:
    // The picture has to exist before exiftool can add tags to it. A failed assertion here keeps
    // the test body from running, so a missing tool or an unwritable image does not show up as
    // wrong tag values.
    void SetUp() override
    {
        ASSERT_TRUE(qz::test::requireTool(QStringLiteral("exiftool"), QStringLiteral("libimage-exiftool-perl")));
        path = dir.filePath(QStringLiteral("camera.jpg"));
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(path, "JPEG"));
    }

    // Writes the tags into the JPEG and loads what our reader finds there, so a text applied
    // afterwards has passed through the real file. A failed assertion leaves only this helper; the
    // calling test goes on and fails at its own comparison.
    void writeTags(const QStringList &arguments)
    {
        // Without -overwrite_original exiftool would keep a backup copy of the picture next to it.
        const qz::test::ProcessResult result = qz::test::runProgram(
            QStringLiteral("exiftool"), QStringList{QStringLiteral("-q"), QStringLiteral("-overwrite_original")}
                                            + arguments + QStringList{path});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        QString error;
        const auto source = qz::ImageSource::createWithFile(path, &error);
        ASSERT_TRUE(source) << error.toStdString();
        // Index 0 is the first image of the file. No additions are passed, so the IPTC values are
        // those of the file alone.
        load(source->propertiesAtIndex(0));
    }

    QTemporaryDir dir;
    QString path;
};

// The latitude 37.7749 splits into 37 degrees, 0.7749 * 60 = 46.494, so 46 minutes, and 0.494 * 60
// = 29.64 seconds.
TEST_F(CameraJpeg, CityLatitudeAndOrientation)
{
    // The # behind a tag name makes exiftool take the raw number 6 instead of looking for a
    // description with that text.
    writeTags({QStringLiteral("-IPTC:City=Paris"), QStringLiteral("-GPSLatitude=37.7749"),
               QStringLiteral("-GPSLatitudeRef=N"), QStringLiteral("-Orientation#=6")});
    EXPECT_EQ(apply(QStringLiteral("<City>/<Latitude Deg MM ss>/<Orientation>")),
              QString::fromUtf8("Paris/37\xC2\xB0 46' 29.64\"/rotate 90 (6)"));
}

struct CameraCase : qz::test::NamedCase
{
    const char *tag;
    const char *expected;
};

class CameraJpegTags : public CameraJpeg, public ::testing::WithParamInterface<CameraCase>
{
};

// The same full set is written for each case, so a tag is resolved while all the other groups are
// filled too, and a value taken from the wrong group would show. Each case has its own fixture and
// so its own new picture.
TEST_P(CameraJpegTags, Resolve)
{
    // Codes such as the exposure program are written as raw numbers, so the words in the expected
    // texts come from our own tables and not from exiftool.
    writeTags({QStringLiteral("-Make=Nikon"), QStringLiteral("-Model=D750"), QStringLiteral("-Orientation#=8"),
               QStringLiteral("-XResolution=300"), QStringLiteral("-ResolutionUnit=inches"),
               QStringLiteral("-Software=Capture 1"), QStringLiteral("-Artist=Ann Lee"),
               QStringLiteral("-Copyright=(c) Ann Lee"), QStringLiteral("-ExposureTime=1/250"),
               QStringLiteral("-FNumber=2.8"), QStringLiteral("-ExposureProgram#=3"), QStringLiteral("-ISO=200"),
               QStringLiteral("-DateTimeOriginal=2014:07:21 10:11:12"), QStringLiteral("-MeteringMode#=5"),
               QStringLiteral("-FocalLength=50"),
               QStringLiteral("-FocalLengthIn35mmFormat=75"), QStringLiteral("-WhiteBalance#=0"),
               QStringLiteral("-ExposureMode#=2"), QStringLiteral("-GPSLatitude=37.7749"),
               QStringLiteral("-GPSLatitudeRef=N"), QStringLiteral("-GPSLongitude=122.4194"),
               QStringLiteral("-GPSLongitudeRef=W"), QStringLiteral("-GPSAltitude=120.5"),
               QStringLiteral("-GPSAltitudeRef#=1"), QStringLiteral("-GPSImgDirection=90"),
               QStringLiteral("-GPSImgDirectionRef=T"),
               QStringLiteral("-XMP-aux:Lens=Nikkor 50mm"), QStringLiteral("-XMP-aux:SerialNumber=300123"),
               QStringLiteral("-IPTC:City=Paris"), QStringLiteral("-IPTC:ObjectName=Dune"),
               QStringLiteral("-IPTC:Headline=Storm"), QStringLiteral("-IPTC:By-line=Ann Lee"),
               QStringLiteral("-IPTC:Keywords=sun"), QStringLiteral("-IPTC:Keywords=sea"),
               QStringLiteral("-IPTC:Country-PrimaryLocationName=France")});
    EXPECT_EQ(apply(utf8(GetParam().tag)), utf8(GetParam().expected));
}

// Plain GPS numbers are rounded to three decimals (37.7749 gives 37.775, 120.5 gives 120.500), and
// Latitude6 has six. The longitude 122.4194 gives 0.4194 * 60 = 25.164 minutes and 0.164 * 60 =
// 9.84 seconds. An exposure under a second stays a fraction, and the two keywords are joined with
// a comma and a space. The lens, country and title cases read entries whose names in the file
// differ from the tag.
INSTANTIATE_TEST_SUITE_P(
    EveryFamily, CameraJpegTags,
    ::testing::Values(CameraCase{{"make"}, "<Make> <Model>", "Nikon D750"},
                      CameraCase{{"orientation"}, "<Orientation>", "rotate -90 (8)"},
                      CameraCase{{"resolution"}, "<resolution x> <resolution units>", "300 inch"},
                      CameraCase{{"software_artist"}, "<Software>|<Artist>|<Copyright>", "Capture 1|Ann Lee|(c) Ann Lee"},
                      CameraCase{{"exposure"}, "<Exposure Time>s f/<FNumber> ISO <ISOSpeedRatings>", "1/250s f/2.8 ISO 200"},
                      CameraCase{{"program"}, "<ExposureProgram>|<MeteringMode>", "Aperture-priority AE|Multi-segment"},
                      CameraCase{{"white_balance"}, "<white balance>|<exposure mode>", "Auto|Auto bracket"},
                      CameraCase{{"focal_length"}, "<focal length>mm (<Focal Length in 35mm Film>mm)", "50mm (75mm)"},
                      CameraCase{{"original_date"}, "<DateTimeOriginal> <Original Year>", "2014:07:21 10:11:12 2014"},
                      CameraCase{{"latitude"}, "<Latitude> <LatitudeRef> <Latitude6>", "37.775 N 37.774900"},
                      CameraCase{{"longitude"}, "<Longitude Deg MM ss> <LongitudeRef>",
                                 "122\xC2\xB0 25' 9.84\" W"},
                      CameraCase{{"altitude"}, "<Altitude> <AltitudeRef>", "120.500 Below Sea Level"},
                      CameraCase{{"direction"}, "<ImgDirection> <ImgDirectionRef>", "90.000 True North"},
                      CameraCase{{"lens"}, "<lens model> #<SerialNumber>", "Nikkor 50mm #300123"},
                      CameraCase{{"iptc"}, "<City>, <Country>: <Title> - <Headline> by <Byline>",
                                 "Paris, France: Dune - Storm by Ann Lee"},
                      CameraCase{{"keywords"}, "<Keywords>", "sun, sea"}),
    ::testing::PrintToStringParamName());

} // namespace
