// The input filter: the accepted types for each format switch, the name, size, comment and keyword
// tests, and the snapshot that a later settings change does not reach.

#include "ScanTestSupport.h"

#include "engine/pipeline/QuazelFiltering.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageSource.h"
#include "platform/types/TypeIdentifiers.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NamedCase.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qz;

namespace qz::test {
namespace {

// A QuazelFiltering takes over the settings when it is constructed, so each test puts its settings
// in place first and constructs another filter after changing them.
class QuazelFilteringTest : public ScanFixture
{
protected:
    // Only the given format switches on, with the master switch on.
    void onlyFormats(std::initializer_list<void (QuazelGBSettings::*)(const bool &)> setters)
    {
        // This also turns the master switch on, so a test that wants it off must set it after
        // calling onlyFormats().
        QuazelGBSettings &s = settings();
        s.setFilterFilesOn(true);
        // Every format switch is cleared before the wanted ones are set, so a switch left on by
        // default or by an earlier call cannot add types to the filter under test.
        for (auto setter : {&QuazelGBSettings::setFilterFormatRAW, &QuazelGBSettings::setFilterFormatPICT,
                            &QuazelGBSettings::setFilterFormatJPEG, &QuazelGBSettings::setFilterFormatTIFF,
                            &QuazelGBSettings::setFilterFormatPNG, &QuazelGBSettings::setFilterFormatPSD,
                            &QuazelGBSettings::setFilterFormatGIF, &QuazelGBSettings::setFilterFormatOthers})
            (s.*setter)(false);
        for (auto setter : setters)
            (s.*setter)(true);
    }

    // Gathers the raw types by conformance from the type table instead of from a fixed list, so a
    // raw type added to that table is tested without a change here.
    static QStringList cameraRawTypes()
    {
        QStringList raws;
        for (const QString &type : types::allTypes()) {
            if (types::conformsTo(type, kUTTypeCameraRawImage))
                raws.append(type);
        }
        return raws;
    }
};

TEST_F(QuazelFilteringTest, MasterSwitchOffAcceptsEveryReadableImageTypeAndStillTestsMetadata)
{
    settings().setFilterFilesOn(false);
    onlyFormats({});
    // Needed again because onlyFormats() has just turned the master switch on.
    settings().setFilterFilesOn(false);
    settings().setFilterFileName(true);
    settings().setFilterFileSizeLarge(true);
    settings().setFilterKeywords(true);
    settings().setFilterComments(true);
    const QuazelFiltering filter;
    EXPECT_TRUE(filter.filterFilesOff());
    // The name and size tests depend on the master switch as well as on their own, so both are off
    // here although their settings are on. The keyword and comment tests follow their own settings
    // alone, which is why metadata is still needed.
    EXPECT_FALSE(filter.checkingName());
    EXPECT_FALSE(filter.checkingFileSize());
    EXPECT_TRUE(filter.checkingKeywords());
    EXPECT_TRUE(filter.checkingComment());
    EXPECT_TRUE(filter.needsMetaData());
    EXPECT_EQ(filter.supportedFilteredTypes(), ImageSource::typeIdentifiers());
    EXPECT_EQ(filter.supportedFilteredTypesCnt(), ImageSource::typeIdentifiers().size());
    EXPECT_TRUE(filter.imageFileExtTypes().isEmpty());   // nothing was claimed by a switch
}

TEST_F(QuazelFilteringTest, RawOnlyAcceptsEveryCameraRawTypeAndNoJpeg)
{
    onlyFormats({&QuazelGBSettings::setFilterFormatRAW});
    const QuazelFiltering filter;
    const QStringList raws = cameraRawTypes();
    // Guards the loop below, which would pass without checking anything if the type table gave no
    // raw types.
    ASSERT_GT(raws.size(), 10);
    for (const QString &raw : raws)
        EXPECT_TRUE(filter.acceptsType(raw)) << raw.toStdString();
    for (const QString &other : {kUTTypeJPEG, kUTTypeTIFF, kUTTypePNG, kUTTypeHEIC, kUTTypeJPEG2000})
        EXPECT_FALSE(filter.acceptsType(other)) << other.toStdString();
    for (const char *extension : {"nef", "cr2", "cr3", "crw", "raf", "rw2", "mrw", "dng", "x3f"})
        EXPECT_TRUE(filter.imageFileExtTypes().contains(QString::fromLatin1(extension))) << extension;
}

// One set of format switches with samples of types it must accept and refuse. The samples are not
// complete lists, and switches not named stay off.
struct FormatCase : NamedCase {
    std::vector<void (QuazelGBSettings::*)(const bool &)> switches;
    std::vector<const char *> accepted;
    std::vector<const char *> refused;
};

class QuazelFilteringFormats : public QuazelFilteringTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(QuazelFilteringFormats, AcceptTheirTypes)
{
    // onlyFormats() takes an initializer list, which cannot be made from the vector of the case,
    // so it just clears the switches and the loop sets the wanted ones.
    onlyFormats({});
    for (auto setter : GetParam().switches)
        (settings().*setter)(true);
    const QuazelFiltering filter;
    for (const char *type : GetParam().accepted)
        EXPECT_TRUE(filter.acceptsType(QString::fromLatin1(type))) << type;
    for (const char *type : GetParam().refused)
        EXPECT_FALSE(filter.acceptsType(QString::fromLatin1(type))) << type;
}

// The "others" switch stands for image types that no other switch claims. Alone it accepts JPEG
// and PNG too, but not plain text, which is no image type. With the TIFF switch also on, TIFF is
// still accepted, now through its own switch, and HEIC still through "others".
INSTANTIATE_TEST_SUITE_P(
    Switches, QuazelFilteringFormats,
    ::testing::Values(
        FormatCase{{"jpeg_takes_jpeg_2000"}, {&QuazelGBSettings::setFilterFormatJPEG},
                   {"public.jpeg", "public.jpeg-2000"}, {"public.png", "com.nikon.raw-image"}},
        FormatCase{{"others_take_what_no_switch_claims"}, {&QuazelGBSettings::setFilterFormatOthers},
                   {"public.jpeg", "public.heic", "org.webmproject.webp", "public.png"}, {"public.plain-text"}},
        FormatCase{{"others_leave_claimed_types"},
                   {&QuazelGBSettings::setFilterFormatOthers, &QuazelGBSettings::setFilterFormatTIFF},
                   {"public.tiff", "public.heic"}, {"public.folder"}},
        FormatCase{{"tiff_png_gif_psd"},
                   {&QuazelGBSettings::setFilterFormatTIFF, &QuazelGBSettings::setFilterFormatPNG,
                    &QuazelGBSettings::setFilterFormatGIF, &QuazelGBSettings::setFilterFormatPSD},
                   {"public.tiff", "public.png", "com.compuserve.gif", "com.adobe.photoshop-image"},
                   {"public.jpeg", "public.heic", "com.canon.cr3-raw-image"}}),
    ::testing::PrintToStringParamName());

TEST_F(QuazelFilteringTest, NameTestIgnoresCaseAndAnEmptyTextMatchesNothing)
{
    settings().setFilterFilesOn(true);
    settings().setFilterFileName(true);
    settings().setFilterFileNameText(QStringLiteral("DSC"));
    const QuazelFiltering filter;
    EXPECT_TRUE(filter.checkingName());
    EXPECT_TRUE(filter.fileNameOK(QStringLiteral("dsc_0001.jpg")));
    EXPECT_FALSE(filter.fileNameOK(QStringLiteral("IMG_0001.jpg")));

    // The first filter keeps "DSC", so a second one is built for the empty text. It must refuse
    // the name, whereas a plain substring search would find an empty text in every name.
    settings().setFilterFileNameText(QString());
    const QuazelFiltering empty;
    EXPECT_FALSE(empty.fileNameOK(QStringLiteral("dsc_0001.jpg")));
}

TEST_F(QuazelFilteringTest, SizeLimitsAreInclusiveWholeBytes)
{
    settings().setFilterFilesOn(true);
    settings().setFilterFileSizeLarge(true);
    settings().setFilterFileLarge(2048);
    settings().setFilterFileSizeSmaller(true);
    settings().setFilterFileSmall(30720);
    // The limits are multiplied by the unit to give bytes: 2048 x 1024 = 2097152 and 30720 x 1024
    // = 31457280.
    settings().setUnits(1024.0f);
    const QuazelFiltering filter;
    EXPECT_TRUE(filter.checkingFileSize());
    EXPECT_EQ(filter.filterFileLarge(), 2097152u);
    EXPECT_EQ(filter.filterFileSmall(), 31457280u);
    // The "large" value is the lower limit and the "small" value the upper one. A file exactly at
    // a limit passes; one byte below the lower or above the upper fails.
    EXPECT_TRUE(filter.fileSizeOK(2097152));
    EXPECT_FALSE(filter.fileSizeOK(2097151));
    EXPECT_TRUE(filter.fileSizeOK(31457280));
    EXPECT_FALSE(filter.fileSizeOK(31457281));
}

TEST_F(QuazelFilteringTest, SnapshotIsNotChangedByLaterSettings)
{
    settings().setFilterFilesOn(true);
    settings().setFilterFileName(true);
    settings().setFilterFileNameText(QStringLiteral("DSC"));
    settings().setFilterKeywords(true);
    settings().setFilterKeywordsValues(QStringLiteral("People, Portrait"));
    // Off at first, so that the change further down matters: with the limit of 100000 in force,
    // the 10-byte file checked later would be refused.
    settings().setFilterFileSizeLarge(false);
    const QuazelFiltering filter;
    const QString description = filter.copyDescriptionStr();
    // Compared with the settings while both still agree; after the changes the filter is compared
    // with this saved text instead.
    EXPECT_EQ(description, settings().filterDescription(QStringLiteral("\t")));

    settings().setFilterFileNameText(QStringLiteral("IMG"));
    settings().setFilterKeywordsValues(QString());
    settings().setFilterFileSizeLarge(true);
    settings().setFilterFileLarge(100000);
    settings().setFilterFilesOn(false);

    EXPECT_TRUE(filter.fileNameOK(QStringLiteral("DSC_1.jpg")));
    EXPECT_FALSE(filter.fileNameOK(QStringLiteral("IMG_1.jpg")));
    EXPECT_TRUE(filter.fileSizeOK(10));
    // The text is split at the comma and not trimmed, so the second keyword keeps its leading
    // space.
    EXPECT_EQ(filter.keywordList(), (QStringList{QStringLiteral("People"), QStringLiteral(" Portrait")}));
    EXPECT_EQ(filter.copyDescriptionStr(), description);
    EXPECT_FALSE(filter.filterFilesOff());

    // A new filter takes the new settings.
    const QuazelFiltering renewed;
    EXPECT_TRUE(renewed.filterFilesOff());
    EXPECT_TRUE(renewed.keywordList().isEmpty());
}

// Puts the values under their group's key, the nested form in which image properties hold IPTC,
// Exif or TIFF data.
QVariantMap withGroup(const QString &group, const QVariantMap &values)
{
    return QVariantMap{{group, values}};
}

// The same filter text serves as keywords and as comment text, so each row shows where the two
// tests look in different places.
struct MetadataCase : NamedCase {
    const char *filterText;
    QVariantMap properties;
    bool keywordsPass;
    bool commentPasses;
};

class QuazelFilteringMetadata : public QuazelFilteringTest, public ::testing::WithParamInterface<MetadataCase> {};

TEST_P(QuazelFilteringMetadata, KeywordAndCommentTests)
{
    settings().setFilterKeywords(true);
    settings().setFilterComments(true);
    settings().setFilterKeywordsValues(QString::fromUtf8(GetParam().filterText));
    settings().setFilterCommentsValues(QString::fromUtf8(GetParam().filterText));
    const QuazelFiltering filter;
    LogCapture quiet;
    EXPECT_EQ(filter.keywordsOk(GetParam().properties), GetParam().keywordsPass);
    EXPECT_EQ(filter.commentOk(GetParam().properties), GetParam().commentPasses);
}

// One matching keyword is enough, in any letter case and as part of a word: "Portrait" is found in
// "portraits" though "People" is missing, and "Cat" in "cat lover". The keyword test reaches IPTC,
// TIFF, Exif and lens texts, while the comment test passes here just for the Exif user comment and
// the IPTC title. The number 5 does not match the text "5", and "LensMake" is not among the
// searched keys, so its "Nikon" goes unseen.
INSTANTIATE_TEST_SUITE_P(
    Properties, QuazelFilteringMetadata,
    ::testing::Values(
        MetadataCase{{"iptc_keyword_list_joined"}, "People, Portrait",
                     withGroup(kCGImagePropertyIPTCDictionary,
                               {{kCGImagePropertyIPTCKeywords,
                                 QVariantList{QStringLiteral("Family"), QStringLiteral("portraits")}}}),
                     true, false},
        MetadataCase{{"no_groups_fail"}, "People, Portrait",
                     QVariantMap{{kCGImagePropertyPixelWidth, 100}}, false, false},
        MetadataCase{{"no_properties_fail"}, "People", QVariantMap(), false, false},
        MetadataCase{{"empty_keyword_between_commas_matches_nothing"}, "Dog,,Cat",
                     withGroup(kCGImagePropertyTIFFDictionary, {{kCGImagePropertyTIFFArtist, QStringLiteral("cat lover")}}),
                     true, false},
        MetadataCase{{"exif_user_comment"}, "approved",
                     withGroup(kCGImagePropertyExifDictionary,
                               {{kCGImagePropertyExifUserComment, QStringLiteral("Not approved yet")}}),
                     true, true},
        MetadataCase{{"iptc_title_counts_for_comments"}, "approved",
                     withGroup(kCGImagePropertyIPTCDictionary, {{kCGImagePropertyIPTCObjectName, QStringLiteral("Approved")}}),
                     true, true},
        MetadataCase{{"exif_aux_lens"}, "70-200",
                     withGroup(kCGImagePropertyExifAuxDictionary,
                               {{kCGImagePropertyExifAuxLensModel, QStringLiteral("EF70-200mm f/2.8L")}}),
                     true, false},
        MetadataCase{{"numbers_are_skipped"}, "5",
                     withGroup(kCGImagePropertyIPTCDictionary, {{kCGImagePropertyIPTCUrgency, 5}}), false, false},
        MetadataCase{{"unlisted_keys_are_not_searched"}, "Nikon",
                     withGroup(kCGImagePropertyExifDictionary, {{QStringLiteral("LensMake"), QStringLiteral("Nikon")}}),
                     false, false}),
    ::testing::PrintToStringParamName());

// Switching the keyword test on without giving keywords refuses pictures instead of letting them
// through, even when they carry keywords; the log line is what tells the user's empty setting from
// an ordinary mismatch.
TEST_F(QuazelFilteringTest, EmptyKeywordTextFailsEveryKeywordTestWithALogLine)
{
    settings().setFilterKeywords(true);
    settings().setFilterKeywordsValues(QString());
    const QuazelFiltering filter;
    // Set up before the call, so that the line logged by keywordsOk() is caught.
    LogCapture log;
    EXPECT_FALSE(filter.keywordsOk(withGroup(kCGImagePropertyIPTCDictionary,
                                             {{kCGImagePropertyIPTCKeywords, QStringLiteral("anything")}})));
    EXPECT_TRUE(log.contains(QStringLiteral("\t\tfiltering: no keywords or metadata")));
}

TEST_F(QuazelFilteringTest, DescriptionNamesTheSwitchesAndTypes)
{
    settings().setFilterFilesOn(true);
    onlyFormats({&QuazelGBSettings::setFilterFormatPNG});
    // Embedding needs the metadata too: the expected text below has needsMetaData 1 although the
    // keyword and comment checks are both 0.
    settings().setSavingEmbed(true);
    const QuazelFiltering filter;
    const QString text = filter.description();
    EXPECT_TRUE(text.startsWith(QStringLiteral("QuazelFiltering ("))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nFilter Prefs: ") + filter.copyDescriptionStr()));
    // The wording, order and tabs are compared literally, so a change to the description has to be
    // made here as well. The count of 1 comes from PNG being the one format switched on.
    EXPECT_TRUE(text.contains(QStringLiteral("\tSettings: statusCode 0, needsMetaData 1, checkingFileSize 0, "
                                             "checkingKeywords 0, checkingComment 0, supportedTypesCnt 1 : (public.png)")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n\n")));
}

TEST(QuazelFilteringTypes, ReadableTypesAreTheImageLayersAndAreMadeAgainAfterRelease)
{
    const QStringList first = QuazelFiltering::imageSourceCopyTypes();
    EXPECT_EQ(first, ImageSource::typeIdentifiers());
    // Drops the list kept by the class; the next call has to build it again with the same types in
    // the same order.
    QuazelFiltering::imageSourceCopyTypesRelease();
    EXPECT_EQ(QuazelFiltering::imageSourceCopyTypes(), first);
    // These sizes pin the lists of searched keys, so adding or removing a key means changing the
    // number here.
    EXPECT_EQ(QuazelFiltering::coreImageTIFFTextKeys().size(), 9);
    EXPECT_EQ(QuazelFiltering::coreImageExifAuxTextKeys().size(), 9);
    EXPECT_EQ(QuazelFiltering::coreImageIPTCTextKeys().size(), 48);
    // No shared filter is expected to exist; a filter is constructed where it is needed, with the
    // settings of that moment.
    EXPECT_EQ(QuazelFiltering::sharedInstance(), nullptr);
}

} // namespace
} // namespace qz::test
