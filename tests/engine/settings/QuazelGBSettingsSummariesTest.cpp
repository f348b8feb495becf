// Values derived from the settings: the output-format table, whether a run can start, the filter
// validation and the summary texts.

#include "engine/settings/QuazelGBSettings.h"
#include "platform/core/Paths.h"
#include "tests/engine/settings/SettingsTestSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>

#include <functional>

using namespace qz;

using qz::test::SettingsFixture;

namespace {

using Change = std::function<void(QuazelGBSettings &)>;

QString folderBelowHome(const char *name)
{
    const QString path = QDir::homePath() + QLatin1Char('/') + QLatin1String(name);
    // mkpath() also succeeds when the folder already exists, so several cases can ask for the same
    // name.
    QDir().mkpath(path);
    return path;
}

// Every switch that adds to a summary off, an empty input list and a usable output folder.
void quiet(QuazelGBSettings &s)
{
    // The list is set although it is empty, because a run cannot start when no list was ever set.
    // With an empty one, the remaining settings decide the outcome.
    s.setInputFolderList({});
    s.setOutputFolder(folderBelowHome("out"));
    s.setWatermarkImages(false);
    s.setSavingEmbed(false);
    s.setMergeIPTCKeywords(false);
}

} // namespace

class SettingsSummaries : public SettingsFixture
{
protected:
    void SetUp() override
    {
        // The base class prepares its fixture first. The desktop folder is then created because
        // cases that leave the output folder at its default still expect a run to be possible.
        SettingsFixture::SetUp();
        QDir().mkpath(qz::paths::desktopDir());
    }
};

TEST_F(SettingsSummaries, OutputFormatTable)
{
    QuazelGBSettings *s = settings();
    // A null name and an empty name are separate rows: null gives the JPEG type but no extension,
    // while empty gives neither. PICT has a type but no extension. Both JPEG and JPG lead to the
    // same type, and names match only in their exact case.
    const struct {
        QString name;
        bool lowercase;
        QString type;
        QString extension;
    } cases[] = {
        {QString(), true, QStringLiteral("public.jpeg"), QString()},
        {QStringLiteral("JPEG"), true, QStringLiteral("public.jpeg"), QStringLiteral("jpg")},
        {QStringLiteral("JPEG"), false, QStringLiteral("public.jpeg"), QStringLiteral("JPG")},
        {QStringLiteral("JPG"), false, QStringLiteral("public.jpeg"), QStringLiteral("JPG")},
        {QStringLiteral("JPEG 2000"), true, QStringLiteral("public.jpeg-2000"), QStringLiteral("jp2")},
        {QStringLiteral("BMP"), false, QStringLiteral("com.microsoft.bmp"), QStringLiteral("BMP")},
        {QStringLiteral("PNG"), true, QStringLiteral("public.png"), QStringLiteral("png")},
        {QStringLiteral("TIFF"), true, QStringLiteral("public.tiff"), QStringLiteral("tif")},
        {QStringLiteral("PICT"), true, QStringLiteral("com.apple.pict"), QString()},
        {QStringLiteral("PhotoShop PSD"), false, QStringLiteral("com.adobe.photoshop-image"), QStringLiteral("PSD")},
        {QStringLiteral("PSD"), true, QStringLiteral("com.adobe.photoshop-image"), QStringLiteral("psd")},
        {QStringLiteral("HEIC"), true, QStringLiteral("public.heic"), QStringLiteral("heic")},
        {QStringLiteral("jpeg"), true, QString(), QString()},   // case matters
        {QStringLiteral("GIF"), true, QString(), QString()},
        {QStringLiteral(""), true, QString(), QString()},
    };
    for (const auto &c : cases) {
        // Null and empty names would both print as nothing, so the null one gets a label. Writing
        // std::string gives both branches of the conditional the same type.
        SCOPED_TRACE(c.name.isNull() ? std::string("(none)") : c.name.toStdString());
        // The extension follows this switch, so JPEG gives jpg or JPG. The type does not depend on
        // it.
        s->setRenameLowercaseExt(c.lowercase);
        // Qt treats a null and an empty QString as equal, so for results the table does not tell
        // the two apart.
        EXPECT_EQ(QuazelGBSettings::fileFormatUTType(c.name), c.type);
        EXPECT_EQ(s->fileFormatTypeExt(c.name), c.extension);
    }
    s->setImageFormat(QStringLiteral("TIFF"));
    // Without an argument the lookup uses the image format that is currently set.
    EXPECT_EQ(s->fileFormatUTType(), QStringLiteral("public.tiff"));
}

TEST_F(SettingsSummaries, QualitySwitchesFollowTheFormats)
{
    QuazelGBSettings *s = settings();
    // Case is ignored here, unlike in the format table, where "jpeg" finds nothing.
    for (const char *format : {"jpeg 2000", "jpg", "JPEG"}) {
        s->setImageFormat(QString::fromLatin1(format));
        s->setThumbnailsFormat(QString::fromLatin1(format));
        EXPECT_TRUE(s->isQualityEnabled() && s->isJPEGEnabled() && s->isThumbQualityEnabled()) << format;
    }
    // Only the image format changes. The thumbnails keep JPEG from the last pass of the loop,
    // which shows that the two quality switches are independent.
    s->setImageFormat(pngStr);
    EXPECT_FALSE(s->isQualityEnabled());
    EXPECT_TRUE(s->isThumbQualityEnabled());
}

TEST_F(SettingsSummaries, WhetherARunCanStart)
{
    // No folder is ever created at this path. One case puts a plain file there, and the loop
    // removes it again.
    const QString missing = QDir::homePath() + QStringLiteral("/missing");
    // The first two rows differ only in whether a list was set: an empty list lets a run start,
    // and a list that was never set does not.
    const struct {
        const char *name;
        Change setup;
        bool enabled;
    } cases[] = {
        {"defaults with an empty input list", [](QuazelGBSettings &s) { s.setInputFolderList({}); }, true},
        {"no input list", [](QuazelGBSettings &) {}, false},
        {"nothing to do", [](QuazelGBSettings &s) { quiet(s); }, false},
        {"thumbnails into a missing folder",
         [&](QuazelGBSettings &s) {
             // The output folder stays usable here, so the missing thumbnail folder alone has to
             // stop the run.
             s.setInputFolderList({});
             s.setThumbnails(true);
             s.setThumbnailsSeparateFolder(true);
             s.setThumbnailsFolder(missing);
         },
         false},
        {"only thumbnails, separate folder good, output folder missing",
         [&](QuazelGBSettings &s) {
             quiet(s);
             // This has to follow quiet(), which sets a usable output folder and would undo it.
             // With thumbnails as the only output and a folder of their own, nothing goes to the
             // output folder, so its absence does not matter.
             s.setOutputFolder(missing);
             s.setThumbnails(true);
             s.setThumbnailsSeparateFolder(true);
             s.setThumbnailsFolder(folderBelowHome("thumbs"));
         },
         true},
        {"only thumbnails beside the outputs, output folder missing",
         [&](QuazelGBSettings &s) {
             // The same as the case before but without the separate folder. The thumbnails now go
             // to the output folder, so its absence stops the run.
             quiet(s);
             s.setOutputFolder(missing);
             s.setThumbnails(true);
         },
         false},
        {"watermarking into a missing output folder",
         [&](QuazelGBSettings &s) {
             // Watermarking is on by default, so this case has work to do and is stopped by the
             // folder alone.
             s.setInputFolderList({});
             s.setOutputFolder(missing);
         },
         false},
        {"output folder that is a file",
         [&](QuazelGBSettings &s) {
             s.setInputFolderList({});
             // A file at the path shows that existence is not enough: the output path has to be a
             // folder.
             qz::test::writeFile(missing, "file");
             s.setOutputFolder(missing);
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a relaunched instance, so the changes of one setup do not reach
        // the next.
        QuazelGBSettings *s = relaunch();
        c.setup(*s);
        EXPECT_EQ(s->isProcessingEnabled(), c.enabled);
        // Deletes the file that one case creates, so the path is absent again for whatever
        // follows. In the other cases there is nothing to delete, and the result is ignored.
        QFile::remove(missing);
    }
}

TEST_F(SettingsSummaries, SummaryTexts)
{
    // Names the method that a row checks, so that all the texts can share one table and one loop.
    enum class Text { Start, Export, Aperture, Filter, FilterTab, Errors, Example };
    // Texts are compared character by character, so spacing, line ends and the trailing separators
    // are part of what is expected. A change of wording in the settings class needs the same
    // change here.
    const struct {
        const char *name;
        Change setup;
        Text text;
        QString expected;
    } cases[] = {
        {"start message of the defaults", [](QuazelGBSettings &s) { s.setInputFolderList({}); }, Text::Start,
         QStringLiteral("Click \"Start Processing\" to apply current settings: Watermark images, Preserve metadata, "
                        "Saving in JPEG format, \nFiltering on attributes is off, using any readable image files.\n")},
        {"export message", [](QuazelGBSettings &s) { s.setInputFolderList({}); }, Text::Export,
         QStringLiteral("Click \"Export\" to Watermark images, Preserve metadata, Saving in JPEG format, \n"
                        "Filtering on attributes is off, using any readable image files.\n")},
        {"nothing to do: no instruction", [](QuazelGBSettings &s) { quiet(s); }, Text::Start,
         QStringLiteral("\nFiltering on attributes is off, using any readable image files.\n")},
        {"renaming, resizing, thumbnails in their own folder",
         [](QuazelGBSettings &s) {
             s.setInputFolderList({});
             s.setWatermarkImages(false);
             s.setRenameFilesNumerically(true);
             s.setResizingPictures(true);
             // Resampling is what adds the resolution, as in "1024x768 (72DPI)". The export
             // summary resizes without it and prints the size alone.
             s.setResamplePictures(true);
             s.setRemoveGEOTag(true);
             s.setImageFormat(pngStr);
             s.setThumbnails(true);
             s.setThumbnailsSeparateFolder(true);
             // The folder is passed with a trailing slash, yet the text must show its last part,
             // Thumb Folder, and not an empty name.
             s.setThumbnailsFolder(folderBelowHome("Thumb Folder") + QLatin1Char('/'));
         },
         Text::Start,
         QStringLiteral("Click \"Start Processing\" to apply current settings: Renaming, Preserve metadata, removing "
                        "GEO Tags, Resizing 1024x768 (72DPI), Saving in PNG format, \nCreating thumbnails (JPEG) "
                        "256x256,  in Folder: Thumb Folder, \nFiltering on attributes is off, using any readable "
                        "image files.\n")},
        {"non-square resizing and thumbnail sizes",
         [](QuazelGBSettings &s) {
             s.setInputFolderList({});
             s.setWatermarkImages(false);
             s.setRenameFilesNumerically(true);
             s.setResizingPictures(true);
             s.setResamplePictures(true);
             // The sizes differ from the defaults, so a text with fixed numbers would fail here.
             s.setResizingWidth(800);
             s.setResizingHeight(600);
             s.setRemoveGEOTag(true);
             s.setImageFormat(pngStr);
             s.setThumbnails(true);
             // Unequal sides show that the width is printed first. The default 256x256 could not
             // reveal a swap.
             s.setThumbnailsWidth(320);
             s.setThumbnailsHeight(200);
             s.setThumbnailsSeparateFolder(true);
             s.setThumbnailsFolder(folderBelowHome("Thumb Folder") + QLatin1Char('/'));
         },
         Text::Start,
         QStringLiteral("Click \"Start Processing\" to apply current settings: Renaming, Preserve metadata, removing "
                        "GEO Tags, Resizing 800x600 (72DPI), Saving in PNG format, \nCreating thumbnails (JPEG) "
                        "320x200,  in Folder: Thumb Folder, \nFiltering on attributes is off, using any readable "
                        "image files.\n")},
        {"file filter with name, sizes and metadata",
         [](QuazelGBSettings &s) {
             // With every action switched off, the expected text begins directly with the line end
             // that comes before the filter part.
             quiet(s);
             s.setFilterFilesOn(true);
             // Only the switch is set. The text to look for stays at its default, which is where
             // DSC in the expected message comes from.
             s.setFilterFileName(true);
             s.setFilterFileSizeLarge(true);
             s.setFilterFileSizeSmaller(true);
             s.setFilterFormatRAW(false);
             // The keyword list is not set either, so its default "People, Portrait" appears.
             s.setFilterKeywords(true);
             s.setFilterComments(true);
             s.setFilterCommentsValues(QStringLiteral("beach"));
         },
         Text::Start,
         QStringLiteral("\nFiltering on file attributes: Filename contants: DSC; JPEG/JPEG2000, TIFF; files size > 2048 "
                        "KB and < 30720 KB\nFilter on metadata:  keywords: 'People, Portrait'; IPTC/EXIF/comment "
                        "containing: 'beach'\n")},
        {"filter description with both size limits",
         [](QuazelGBSettings &s) {
             s.setFilterFilesOn(true);
             s.setFilterFileSizeLarge(true);
             // With both limits on, the unit is printed after each number and "and" joins them.
             // 2048 and 30720 are the default limits.
             s.setFilterFileSizeSmaller(true);
         },
         Text::Filter,
         QStringLiteral("Filtering on file attributes:\nincluding format(s): RAW, JPEG/JPEG2000, TIFF, files size > "
                        "2048 KB and < 30720 KB\n")},
        {"only GIF, smaller-than in megabytes",
         [](QuazelGBSettings &s) {
             s.setFilterFilesOn(true);
             s.setFilterFormatRAW(false);
             s.setFilterFormatJPEG(false);
             s.setFilterFormatTIFF(false);
             s.setFilterFormatGIF(true);
             s.setFilterFileSizeSmaller(true);
             // 1048576 is 1024 times 1024 and changes the unit label to MB. The limit itself is
             // not converted, so 30720 stays 30720.
             s.setUnits(1048576.0f);
         },
         Text::Filter,
         QStringLiteral("Filtering on file attributes:\nincluding format(s): GIF, Other imagesfiles size  < 30720 MB\n")},
        {"filter off with metadata, tab prefix",
         [](QuazelGBSettings &s) {
             // The file filter is off in this case, but the metadata filters still work and are
             // described on their own line. The given prefix is placed before each of the two
             // parts.
             s.setFilterKeywords(true);
             s.setFilterKeywordsValues(QStringLiteral("sea"));
             s.setFilterComments(true);
             s.setFilterCommentsValues(QStringLiteral("sun"));
         },
         Text::FilterTab,
         QStringLiteral("Filtering on file attributes off, using any readable image formats\nFilter on metadata: \n"
                        "\tkeywords: 'sea'; \tIPTC/EXIF containing: 'sun'\n")},
        {"filter with a file name, in bytes",
         [](QuazelGBSettings &s) {
             s.setFilterFilesOn(true);
             s.setFilterFileName(true);
             s.setFilterFileNameText(QStringLiteral("IMG_"));
             s.setFilterFileSizeLarge(true);
             // A unit of 1 makes the limit read as bytes, again with the number 2048 unchanged.
             s.setUnits(1.0f);
         },
         Text::FilterTab,
         QStringLiteral("Filtering on file attributes:\n\tfilename contants: IMG_\n\tincluding format(s): RAW, "
                        "JPEG/JPEG2000, TIFF, files size > 2048 bytes\n")},
        {"export summary",
         [](QuazelGBSettings &s) {
             s.setResizingPictures(true);
             // While embedding is on, as it is by default, this switch extends the metadata part
             // to "Preserve metadata & adding IPTC/XMP".
             s.setMIPTCembeded(true);
             s.setRemoveGEOTag(true);
             s.setCreateMacOSIcon(true);
         },
         Text::Aperture,
         QStringLiteral("Resizing 1024x768, Preserve metadata & adding IPTC/XMP, removing GEO Tags, adding Mac OS Icon, ")},
        {"export summary without embedding",
         [](QuazelGBSettings &s) {
             // Without embedding there is no metadata part to extend, so the IPTC/XMP text stands
             // alone and comes after the GEO tags.
             s.setSavingEmbed(false);
             s.setMIPTCembeded(true);
             s.setRemoveGEOTag(true);
         },
         Text::Aperture, QStringLiteral("removing GEO Tags, adding IPTC/XMP, ")},
        {"no filter errors", [](QuazelGBSettings &) {}, Text::Errors, QString()},
        {"keywords missing while file filter off",
         [](QuazelGBSettings &s) {
             // The keyword check applies although the file filter is off, so metadata errors do
             // not depend on that switch.
             s.setFilterKeywords(true);
             s.setFilterKeywordsValues(QString());
         },
         Text::Errors, QStringLiteral("Error(s): Must list keywords to match in keywords!\n")},
        {"every filter error",
         [](QuazelGBSettings &s) {
             s.setFilterFilesOn(true);
             s.setFilterFileName(true);
             s.setFilterFileNameText(emptyStr);
             s.setFilterFileSizeLarge(true);
             s.setFilterFileSizeSmaller(true);
             // The smaller-than limit is 30720 by default, so both limits are now equal. That
             // already counts as an error, because no size is both above and below the same
             // number.
             s.setFilterFileLarge(30720);
             // RAW, JPEG and TIFF are the formats that are on by default, so all three have to go
             // off before the format error appears.
             s.setFilterFormatRAW(false);
             s.setFilterFormatJPEG(false);
             s.setFilterFormatTIFF(false);
             // The comment text is not set and has no default, so the switch alone is enough for
             // the error.
             s.setFilterComments(true);
         },
         Text::Errors,
         QStringLiteral("Error(s): Must set text to match in file name!\nFile size filters wrong, Large >= Small!\n"
                        "Must select at least one file format! Must set text to match in comments!\n")},
        {"example name, numbered", [](QuazelGBSettings &s) { s.setRenameFilesNumerically(true); }, Text::Example,
         QStringLiteral("PrefixCounter.File Name.File Ext.")},
        {"example name, kept", [](QuazelGBSettings &) {}, Text::Example, QStringLiteral("[InputFileName].jpg")},
        {"example name, pattern stored as a text",
         [](QuazelGBSettings &s) {
             // setValue() is used to put a plain text where a list is normal. The text then is the
             // example name as it stands, whereas the default list is joined without separators to
             // "PrefixCounter.File Name.File Ext.".
             s.setValue(QStringLiteral("renamePattern"), QStringLiteral("Counter"));
             s.setRenameFilesNumerically(true);
         },
         Text::Example, QStringLiteral("Counter")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QuazelGBSettings *s = relaunch();
        c.setup(*s);
        QString actual;
        // Every enumerator has its branch. A new one without a branch would leave actual empty,
        // and the comparison would then fail for any expected text that is not empty.
        switch (c.text) {
        case Text::Start: actual = s->startProcessingMsg(); break;
        case Text::Export: actual = s->startProcessingMsgiPhoto(); break;
        case Text::Aperture: actual = s->apertureWatermarkDescription(); break;
        case Text::Filter: actual = s->filterDescription(); break;
        case Text::FilterTab: actual = s->filterDescription(QStringLiteral("\t")); break;
        case Text::Errors: actual = s->isFilteringFormatError(); break;
        case Text::Example: actual = s->exampleFileName(); break;
        }
        EXPECT_EQ(actual, c.expected);
    }
}

TEST_F(SettingsSummaries, FilteringOKIgnoresTheSizeLimits)
{
    const struct {
        const char *name;
        Change setup;
        bool ok;
        bool reportsError;
    } cases[] = {
        {"defaults", [](QuazelGBSettings &) {}, true, false},
        {"limits crossed",
         [](QuazelGBSettings &s) {
             s.setFilterFilesOn(true);
             s.setFilterFileSizeLarge(true);
             s.setFilterFileSizeSmaller(true);
             // 5000000 lies above the smaller-than limit of 30720, so no file could match both.
             // The error text reports this, but isFilteringOK() still returns true, so callers
             // cannot use one in place of the other.
             s.setFilterFileLarge(5000000);
         },
         true, true},
        {"no format",
         [](QuazelGBSettings &s) {
             // The same three format switches are turned off here and in the next case. Only with
             // the file filter on does the absence of a format count.
             s.setFilterFilesOn(true);
             s.setFilterFormatRAW(false);
             s.setFilterFormatJPEG(false);
             s.setFilterFormatTIFF(false);
         },
         false, true},
        {"no format, file filter off",
         [](QuazelGBSettings &s) {
             s.setFilterFormatRAW(false);
             s.setFilterFormatJPEG(false);
             s.setFilterFormatTIFF(false);
         },
         true, false},
        {"comments without text", [](QuazelGBSettings &s) { s.setFilterComments(true); }, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QuazelGBSettings *s = relaunch();
        c.setup(*s);
        EXPECT_EQ(s->isFilteringOK(), c.ok);
        // Compares whether there is a text and not its wording, which the summary table covers.
        EXPECT_EQ(!s->isFilteringFormatError().isEmpty(), c.reportsError);
    }
}

TEST_F(SettingsSummaries, OutputFolderForDisplay)
{
    QuazelGBSettings *s = settings();
    // For a file URL the scheme and host are dropped and the escapes decoded: %20 becomes a space,
    // and the UTF-8 pair %C3%A9 becomes the single character U+00E9.
    s->setOutputFolder(QStringLiteral("file://localhost/Users/me/My%20Pictures/%C3%A9t%C3%A9"));
    EXPECT_EQ(s->outputFolderDescription(), QStringLiteral("/Users/me/My Pictures/\u00e9t\u00e9"));
    // A plain path is shown as it is. A percent sign is legal in a file name, so decoding it here
    // would show a different folder.
    s->setOutputFolder(QStringLiteral("/data/out%20put"));
    EXPECT_EQ(s->outputFolderDescription(), QStringLiteral("/data/out%20put"));
    s->setOutputFolder(QString());
    EXPECT_EQ(s->outputFolderDescription(), QString());
}

TEST_F(SettingsSummaries, DescriptionForTheLog)
{
    QuazelGBSettings *s = settings();
    // Neither this folder nor /thumbs has to exist, because the description only prints the paths.
    s->setOutputFolder(QStringLiteral("/out"));
    s->setRenameFilesNumerically(true);
    s->setThumbnails(true);
    s->setThumbnailsSeparateFolder(true);
    s->setThumbnailsFolder(QStringLiteral("/thumbs"));
    const QString text = s->description();
    // Numbers and texts not set above are defaults, such as quality 85 for images and 65 for
    // thumbnails. In the pattern, entries that contain a space are printed in quotes and the
    // others are not.
    const QString expectedTail = QStringLiteral(
        "\tSaving in Format: JPEG (85), with Name Prefix '', Suffix: '.wkm', Pattern '(Prefix, Counter, ., "
        "\"File Name\", ., \"File Ext.\")',\n\tRenaming, Preserve metadata, \n\t\tsaving in folder: /out\n"
        "Filtering on file attributes off, using any readable image formats\n"
        "\tThumnails output JPEG (Quality 65) as: 256 x 256 '.thumb'\n\t\tSaving thumbnails in folder '/thumbs'\n\n");
    // The text is checked only at its start and end. What stands between the opening bracket and
    // the tail is left open, so changes there go unnoticed by this test.
    EXPECT_TRUE(text.startsWith(QStringLiteral("QuazelGBSettings (")));
    EXPECT_TRUE(text.endsWith(expectedTail)) << text.toStdString();
}
