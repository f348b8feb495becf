// The properties dictionary of an output image: which of the input's metadata it keeps, how the
// IPTC additions and the base TIFF record are laid over it, and the output options; the
// orientation of a properties dictionary.

#include "engine/metadata/OutputMetaData.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/types/TypeIdentifiers.h"
#include "tests/support/NamedCase.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QPointF>
#include <QRectF>

using namespace qz;
using DrawWatermarkMetaData::makeOutputMetaData;
using DrawWatermarkMetaData::OutputMetaDataSettings;

namespace {

// Builds the list as QVariants holding QStrings, so it compares equal to keyword lists in a
// properties dictionary.
QVariantList texts(std::initializer_list<const char *> items)
{
    QVariantList list;
    for (const char *item : items)
        list.append(QString::fromUtf8(item));
    return list;
}

// Options that change nothing beyond the three metadata sources.
OutputMetaDataSettings plainSettings(bool savingEmbed, bool iptcEmbedded)
{
    // The resolution value is not set here, so a test that turns resamplePictures on has to set
    // resampleDPI too.
    OutputMetaDataSettings s;
    s.savingEmbed = savingEmbed;
    s.mIPTCembeded = iptcEmbedded;
    s.mergeIPTCKeywords = true;
    s.useJPEGProgressive = false;
    s.removeGEOTag = false;
    s.resamplePictures = false;
    s.fileFormatUTType = kUTTypeJPEG;
    // On a scale to 100; the output dictionary holds it as a fraction, 0.8.
    s.imageQuality = 80.0f;
    return s;
}

// A camera photo's properties.
QVariantMap cameraInput()
{
    // The values are chosen to show which source won. Software, the TIFF orientation and the
    // contact city differ from those in baseTiff() and additions(), while Make, the headline and
    // the phone number exist only here. Each call builds a new map, so a test may change its copy
    // and still compare with a fresh one.
    return {
        {kCGImagePropertyOrientation, 6},
        {kCGImagePropertyColorModel, kCGImagePropertyColorModelRGB},
        {kCGImagePropertyProfileName, QStringLiteral("Display P3")},
        {kCGImagePropertyDPIWidth, 72},
        {kCGImagePropertyDPIHeight, 72},
        {kCGImagePropertyTIFFDictionary,
         QVariantMap{{kCGImagePropertyTIFFMake, QStringLiteral("Canon")},
                     {kCGImagePropertyTIFFSoftware, QStringLiteral("Firmware 1.0")},
                     {kCGImagePropertyTIFFOrientation, 6}}},
        {kCGImagePropertyExifDictionary,
         QVariantMap{{kCGImagePropertyExifFNumber, 2.8}, {kCGImagePropertyExifExposureTime, 0.004}}},
        {kCGImagePropertyGPSDictionary,
         QVariantMap{{kCGImagePropertyGPSLatitude, 37.7749}, {kCGImagePropertyGPSLatitudeRef, QStringLiteral("N")}}},
        {kCGImagePropertyIPTCDictionary,
         QVariantMap{{kCGImagePropertyIPTCKeywords, texts({"a", "b"})},
                     {kCGImagePropertyIPTCHeadline, QStringLiteral("Photo headline")},
                     {kCGImagePropertyIPTCCreatorContactInfo,
                      QVariantMap{{kCGImagePropertyIPTCContactInfoCity, QStringLiteral("Bern")},
                                  {kCGImagePropertyIPTCContactInfoPhones, QStringLiteral("+41 31")}}}}},
        {kCGImagePropertyJFIFDictionary, QVariantMap{{kCGImagePropertyJFIFXDensity, 72}}},
        {kQzImagePropertySourceMetadata, QByteArray("carried metadata")},
    };
}

// Every merge situation is covered: "b" overlaps the photo's keywords, the city conflicts, and the
// caption and the country are new.
QVariantMap additions()
{
    return {
        {kCGImagePropertyIPTCKeywords, texts({"b", "c"})},
        {kCGImagePropertyIPTCCaptionAbstract, QStringLiteral("Added caption")},
        {kCGImagePropertyIPTCCreatorContactInfo,
         QVariantMap{{kCGImagePropertyIPTCContactInfoCity, QStringLiteral("Basel")},
                     {kCGImagePropertyIPTCContactInfoCountry, QStringLiteral("Switzerland")}}},
    };
}

// Both entries conflict with the photo's TIFF record, orientation 1 against 6 and a different
// Software text.
QVariantMap baseTiff()
{
    return {{kCGImagePropertyTIFFOrientation, 1}, {kCGImagePropertyTIFFSoftware, QStringLiteral("Quazel Pro")}};
}

// A missing key gives an empty map, just like a record that is present but empty. Where that
// difference matters, the test has to ask contains() first.
QVariantMap sub(const QVariantMap &map, const QString &key)
{
    return map.value(key).toMap();
}

// With savingEmbed on, the input dictionary is the starting point and the other two sources are
// laid over it. The checks go from untouched entries to merged records.
TEST(OutputMetaDataCopy, KeepsTheInputAndLaysAdditionsAndBaseOverIt)
{
    const QVariantMap input = cameraInput();
    const QVariantMap added = additions();
    const QVariantMap out = makeOutputMetaData(plainSettings(true, true), input, added, baseTiff());

    // Everything the input had travels on, the carried file metadata included.
    EXPECT_EQ(out.value(kQzImagePropertySourceMetadata), input.value(kQzImagePropertySourceMetadata));
    // Compared as whole records, so an entry added to or dropped from any of them fails too.
    EXPECT_EQ(out.value(kCGImagePropertyExifDictionary), input.value(kCGImagePropertyExifDictionary));
    EXPECT_EQ(out.value(kCGImagePropertyGPSDictionary), input.value(kCGImagePropertyGPSDictionary));
    EXPECT_EQ(out.value(kCGImagePropertyProfileName), input.value(kCGImagePropertyProfileName));

    // The base TIFF entries win over the input's, the rest of the input's record stays.
    EXPECT_EQ(sub(out, kCGImagePropertyTIFFDictionary),
              (QVariantMap{{kCGImagePropertyTIFFMake, QStringLiteral("Canon")},
                           {kCGImagePropertyTIFFSoftware, QStringLiteral("Quazel Pro")},
                           {kCGImagePropertyTIFFOrientation, 1}}));

    // The additions win key by key; the contact info is merged one level deeper; keywords unite.
    const QVariantMap iptc = sub(out, kCGImagePropertyIPTCDictionary);
    // Only the photo has a headline and only the additions have a caption, so both must be present
    // after the merge.
    EXPECT_EQ(iptc.value(kCGImagePropertyIPTCHeadline), QStringLiteral("Photo headline"));
    EXPECT_EQ(iptc.value(kCGImagePropertyIPTCCaptionAbstract), QStringLiteral("Added caption"));
    // The photo's keywords come first in their order, then the new ones: a, b and c.
    EXPECT_EQ(iptc.value(kCGImagePropertyIPTCKeywords).toList(), texts({"a", "b", "c"}));
    // City is in both and the addition wins, so Bern becomes Basel. Phones survives from the photo
    // and Country arrives from the additions; replacing the whole contact record would have lost
    // the phone number.
    EXPECT_EQ(sub(iptc, kCGImagePropertyIPTCCreatorContactInfo),
              (QVariantMap{{kCGImagePropertyIPTCContactInfoCity, QStringLiteral("Basel")},
                           {kCGImagePropertyIPTCContactInfoPhones, QStringLiteral("+41 31")},
                           {kCGImagePropertyIPTCContactInfoCountry, QStringLiteral("Switzerland")}}));

    // Neither the input nor the additions changed: the next output starts from the same ones.
    EXPECT_EQ(input, cameraInput());
    // Maps nested in QVariants are easily changed through a shared copy by mistake, so both
    // arguments are compared with freshly built ones.
    EXPECT_EQ(added, additions());
}

// The nested merge must cope with a contact record on just one side, first only in the photo and
// then only in the additions.
TEST(OutputMetaDataCopy, ContactInfoOfOneSideIsKept)
{
    QVariantMap input = cameraInput();
    QVariantMap noContact = additions();
    noContact.remove(kCGImagePropertyIPTCCreatorContactInfo);
    QVariantMap out = makeOutputMetaData(plainSettings(true, true), input, noContact, baseTiff());
    EXPECT_EQ(sub(sub(out, kCGImagePropertyIPTCDictionary), kCGImagePropertyIPTCCreatorContactInfo),
              sub(sub(input, kCGImagePropertyIPTCDictionary), kCGImagePropertyIPTCCreatorContactInfo));

    // Removing the whole IPTC record also covers the case where there is no parent to merge into.
    input.remove(kCGImagePropertyIPTCDictionary);
    out = makeOutputMetaData(plainSettings(true, true), input, additions(), baseTiff());
    EXPECT_EQ(sub(sub(out, kCGImagePropertyIPTCDictionary), kCGImagePropertyIPTCCreatorContactInfo),
              sub(additions(), kCGImagePropertyIPTCCreatorContactInfo));
}

TEST(OutputMetaDataCopy, KeywordsMergeOnlyWhenAsked)
{
    OutputMetaDataSettings settings = plainSettings(true, true);
    // Without merging, the added list b, c replaces the photo's a, b instead of joining it, so "a"
    // is gone.
    settings.mergeIPTCKeywords = false;
    QVariantMap out = makeOutputMetaData(settings, cameraInput(), additions(), baseTiff());
    EXPECT_EQ(sub(out, kCGImagePropertyIPTCDictionary).value(kCGImagePropertyIPTCKeywords).toList(), texts({"b", "c"}));

    // Embedding on without additions: the photo's record as it was.
    out = makeOutputMetaData(plainSettings(true, true), cameraInput(), std::nullopt, baseTiff());
    EXPECT_EQ(out.value(kCGImagePropertyIPTCDictionary), cameraInput().value(kCGImagePropertyIPTCDictionary));

    // Embedding off: the additions are not used at all.
    out = makeOutputMetaData(plainSettings(true, false), cameraInput(), additions(), baseTiff());
    EXPECT_EQ(out.value(kCGImagePropertyIPTCDictionary), cameraInput().value(kCGImagePropertyIPTCDictionary));

    // An input without IPTC and embedding on: a record, empty when nothing is added.
    QVariantMap input = cameraInput();
    // The key must still appear in the output, even though neither side has anything to put under
    // it.
    input.remove(kCGImagePropertyIPTCDictionary);
    out = makeOutputMetaData(plainSettings(true, true), input, std::nullopt, baseTiff());
    // Presence is checked first, because sub() would return an empty map for an absent key as
    // well.
    ASSERT_TRUE(out.contains(kCGImagePropertyIPTCDictionary));
    EXPECT_TRUE(sub(out, kCGImagePropertyIPTCDictionary).isEmpty());
}

// Calls the keyword merge directly with the forms a value may have: a list, a single text or
// nothing.
TEST(OutputMetaDataKeywords, UnionIsAListWithoutEmptyEntries)
{
    struct Case {
        QVariant photo;
        QVariant added;
        QVariantList expected;
    };
    // A text is split at semicolons and trimmed, so "a; b;c" with "c; d" gives a, b, c, d. In the
    // fourth row the photo's own repeated "a" stays, the added "a" is dropped as known, and "A" is
    // added because case counts. Two null strings give an empty list, not a list with one empty
    // entry.
    const Case cases[] = {
        {texts({"a", "b"}), texts({"b", "c"}), texts({"a", "b", "c"})},
        {QVariant(), texts({"x"}), texts({"x"})},
        {QStringLiteral("a; b;c"), QStringLiteral("c; d"), texts({"a", "b", "c", "d"})},
        {texts({"a", "a"}), texts({"A", "a"}), texts({"a", "a", "A"})},
        {texts({"sea"}), QVariant(), texts({"sea"})},
        {QString(), QString(), QVariantList()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.size());
        EXPECT_EQ(DrawWatermarkMetaData::keywordUnion(c.photo, c.added), c.expected);
    }
}

// The first three flags are inputs and the last two say what the output should hold.
struct BranchCase : qz::test::NamedCase {
    bool savingEmbed;
    bool iptcEmbedded;
    bool withAdditions;
    bool expectIptc;
    bool expectSoftware;
};

class OutputMetaDataWithoutCopy : public ::testing::TestWithParam<BranchCase>
{
};

// With savingEmbed off the output starts nearly empty instead of from the input. It takes over the
// entries that describe the pixels, and the IPTC and TIFF records come from the arguments alone.
TEST_P(OutputMetaDataWithoutCopy, KeepsOnlyThePixelsDescription)
{
    const BranchCase &c = GetParam();
    const QVariantMap out =
        makeOutputMetaData(plainSettings(c.savingEmbed, c.iptcEmbedded), cameraInput(),
                           c.withAdditions ? std::optional<QVariantMap>(additions()) : std::nullopt, baseTiff());

    // Colour model, profile name and orientation are needed to show the pixels correctly, so they
    // survive even here.
    for (const QString &key : {kCGImagePropertyOrientation, kCGImagePropertyColorModel, kCGImagePropertyProfileName})
        EXPECT_EQ(out.value(key), cameraInput().value(key)) << key.toStdString();
    // The carried source metadata must be absent as well, or the dropped records could travel on
    // inside it.
    for (const QString &key : {kCGImagePropertyExifDictionary, kCGImagePropertyGPSDictionary,
                               kCGImagePropertyJFIFDictionary, kQzImagePropertySourceMetadata,
                               kCGImagePropertyDPIWidth})
        EXPECT_FALSE(out.contains(key)) << key.toStdString();

    EXPECT_EQ(out.contains(kCGImagePropertyIPTCDictionary), c.expectIptc);
    // Equal to the additions exactly: the photo's keyword "a", its headline and its phone number
    // must not leak in, although mergeIPTCKeywords is on.
    if (c.expectIptc) {
        EXPECT_EQ(out.value(kCGImagePropertyIPTCDictionary), additions());
    }
    // The Software entry of the base record depends on the IPTC switch. The whole record is
    // compared, so the photo's Make must be missing too.
    QVariantMap tiff = baseTiff();
    if (!c.expectSoftware)
        tiff.remove(kCGImagePropertyTIFFSoftware);
    EXPECT_EQ(sub(out, kCGImagePropertyTIFFDictionary), tiff);
}

// In iptc_off the additions are passed and still ignored. In iptc_on_no_additions no IPTC record
// is made, unlike with savingEmbed on, where an empty one appears, yet Software is written.
INSTANTIATE_TEST_SUITE_P(Branches, OutputMetaDataWithoutCopy,
                         ::testing::Values(BranchCase{{"iptc_off"}, false, false, true, false, false},
                                           BranchCase{{"iptc_on"}, false, true, true, true, true},
                                           BranchCase{{"iptc_on_no_additions"}, false, true, false, false, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// Turns the options on together for a JPEG, then changes only the format to TIFF, and last tries
// an empty input.
TEST(OutputMetaDataOptions, ProgressiveGpsResolutionAndCompression)
{
    OutputMetaDataSettings settings = plainSettings(true, false);
    settings.useJPEGProgressive = true;
    settings.removeGEOTag = true;
    settings.resamplePictures = true;
    settings.resampleDPI = 300;
    QVariantMap out = makeOutputMetaData(settings, cameraInput(), std::nullopt, baseTiff());

    // The whole record is compared: the photo's XDensity of 72 must not stay beside the
    // progressive flag.
    EXPECT_EQ(out.value(kCGImagePropertyJFIFDictionary),
              (QVariantMap{{kCGImagePropertyJFIFIsProgressive, true}}));
    // Removing the position takes out the GPS record only; the EXIF record stays equal to the
    // input's.
    EXPECT_FALSE(out.contains(kCGImagePropertyGPSDictionary));
    EXPECT_EQ(out.value(kCGImagePropertyExifDictionary), cameraInput().value(kCGImagePropertyExifDictionary));
    // The resolution is kept in two places, at the top level and in the TIFF record, and both must
    // agree on 300 instead of the photo's 72.
    EXPECT_EQ(out.value(kCGImagePropertyDPIWidth).toInt(), 300);
    EXPECT_EQ(out.value(kCGImagePropertyDPIHeight).toInt(), 300);
    const QVariantMap tiff = sub(out, kCGImagePropertyTIFFDictionary);
    EXPECT_EQ(tiff.value(kCGImagePropertyTIFFXResolution).toInt(), 300);
    EXPECT_EQ(tiff.value(kCGImagePropertyTIFFYResolution).toInt(), 300);
    EXPECT_EQ(tiff.value(kCGImagePropertyTIFFResolutionUnit).toInt(), 2) << "inches";
    EXPECT_FALSE(tiff.contains(kCGImagePropertyTIFFCompression));
    // The type is checked separately because toFloat() would also convert a double or a text. The
    // value is 80 / 100 = 0.8.
    EXPECT_EQ(out.value(kCGImageDestinationLossyCompressionQuality).typeId(), QMetaType::Float);
    EXPECT_FLOAT_EQ(out.value(kCGImageDestinationLossyCompressionQuality).toFloat(), 0.8f);

    // Of the two formats, JPEG gets a quality and no compression entry, and TIFF the reverse.
    settings.fileFormatUTType = kUTTypeTIFF;
    out = makeOutputMetaData(settings, cameraInput(), std::nullopt, baseTiff());
    EXPECT_EQ(sub(out, kCGImagePropertyTIFFDictionary).value(kCGImagePropertyTIFFCompression).toInt(), 5);
    EXPECT_FALSE(out.contains(kCGImageDestinationLossyCompressionQuality));

    // Without an input at all the output holds the base record and the options.
    out = makeOutputMetaData(plainSettings(true, false), QVariantMap(), std::nullopt, baseTiff());
    // QMap returns its keys in ascending order, so the expected list has to follow the sort order
    // of the key strings.
    EXPECT_EQ(out.keys(), (QStringList{kCGImageDestinationLossyCompressionQuality, kCGImagePropertyTIFFDictionary}));
}

// Codes 1 to 8 count and everything else falls back to 1, the upright position.
TEST(OutputMetaDataOrientation, ReadsTheTopLevelCode)
{
    // Numbers may arrive in other types: 5.0 gives 5, and a text is read by its leading digits, so
    // "3 (rotated)" gives 3 and "abc" gives 1. The last value, 2 to the power of 40, does not fit
    // in a 32-bit int and must also end as 1.
    const std::pair<QVariant, int> cases[] = {
        {QVariant(), 1}, {0, 1}, {9, 1}, {-3, 1}, {6, 6}, {8, 8}, {QStringLiteral("6"), 6},
        {QStringLiteral("3 (rotated)"), 3}, {QStringLiteral("abc"), 1}, {5.0, 5}, {qint64(1) << 40, 1},
    };
    for (const auto &[value, expected] : cases) {
        QVariantMap properties;
        // An invalid variant stands for a missing key, so nothing is inserted for it.
        if (value.isValid())
            properties.insert(kCGImagePropertyOrientation, value);
        EXPECT_EQ(DrawWatermarkMetaData::orientation(properties), expected) << value.toString().toStdString();
    }
    // The TIFF record's entry does not count.
    EXPECT_EQ(DrawWatermarkMetaData::orientation(
                  {{kCGImagePropertyTIFFDictionary, QVariantMap{{kCGImagePropertyTIFFOrientation, 6}}}}),
              1);
}

} // namespace
