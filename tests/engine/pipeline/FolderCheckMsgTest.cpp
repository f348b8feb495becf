// The output folder checks: the output folder against the input folders under each naming and
// structure, the run's output as a whole, the thumbnail folder, and the folder actions.

#include "ScanTestSupport.h"

#include "engine/pipeline/FolderCheckMsg.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/plist/PreferenceStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NamedCase.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedInteraction.h"
#include "tests/support/UrlCatcher.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QUrl>

using namespace qz;

namespace qz::test {
namespace {

// The full message is compared, so a change to its wording in the check has to be made here too.
const QString kSameFolder = QStringLiteral("Output cannot be the same as input folder (for the safety of your originals).");

class FolderCheckTest : public ScanFixture
{
protected:
    // Sets up a state that passes the output check: one input folder, a different existing output
    // folder, no renaming and the flat structure. Each test then changes only the settings it is
    // about, so a refusal can be traced to that change.
    void SetUp() override
    {
        ScanFixture::SetUp();
        QDir().mkpath(path(QStringLiteral("photos")));
        QDir().mkpath(path(QStringLiteral("out")));
        settings().setInputFolderList({path(QStringLiteral("photos"))});
        settings().setOutputFolder(path(QStringLiteral("out")));
        settings().setRenameFilesNumerically(false);
        settings().setOutputStructure(0);
    }
    void TearDown() override
    {
        // This value is kept in the application's preference store and not set through settings().
        // It is removed after each test, or the case that allows overwriting would let later ones
        // pass.
        PreferenceStore::application().remove(QStringLiteral("allowOverWriter"));
        ScanFixture::TearDown();
    }
};

// Each case describes one combination of naming, folder structure and override, and whether the
// output folder is then refused.
struct SameFolderCase : NamedCase {
    bool renaming;
    // The tokens of the rename pattern in order; empty where renaming is off.
    std::vector<const char *> pattern;
    quint64 structure;
    int allowOverWriter;    // -1: not set
    bool refused;
};

class FolderCheckSameFolder : public FolderCheckTest, public ::testing::WithParamInterface<SameFolderCase> {};

TEST_P(FolderCheckSameFolder, OutputInAnInputFolder)
{
    const SameFolderCase &c = GetParam();
    // The output folder is set to the only input folder, so the outcome depends on the naming and
    // the structure alone.
    settings().setOutputFolder(path(QStringLiteral("photos")));
    settings().setRenameFilesNumerically(c.renaming);
    QStringList pattern;
    for (const char *token : c.pattern)
        pattern << QString::fromLatin1(token);
    settings().setRenamePattern(pattern);
    settings().setOutputStructure(c.structure);
    // With -1 the key is left out of the store altogether, which is a different state from a
    // stored 0; the cases cover both.
    if (c.allowOverWriter >= 0)
        PreferenceStore::application().setValue(QStringLiteral("allowOverWriter"), c.allowOverWriter);
    LogCapture quiet;
    // An empty text means that the folder is accepted; anything else is the message for the user.
    EXPECT_EQ(folderCheckMsg::okOutputFolder(), c.refused ? kSameFolder : QString());
}

// What counts is whether an output could land on its input. Structure 3 puts the files into
// sub-folders and is accepted, while structure 10 repeats the input's own folders and is refused.
// With renaming on, the pattern decides: a prefix gives new names, but "File Name", ".", "File
// Ext." gives the input names again and is refused unless allowOverWriter is 1. A stored 0 changes
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Naming, FolderCheckSameFolder,
    ::testing::Values(
        SameFolderCase{{"renaming_off"}, false, {}, 0, -1, true},
        SameFolderCase{{"sub_folder_structure"}, false, {}, 3, -1, false},
        SameFolderCase{{"mirror_structure_writes_into_the_same_folders"}, false, {}, 10, -1, true},
        SameFolderCase{{"prefixed_names"}, true, {"Prefix", "File Name", ".", "File Ext."}, 0, -1, false},
        SameFolderCase{{"the_input_names_again"}, true, {"File Name", ".", "File Ext."}, 0, -1, true},
        SameFolderCase{{"the_input_names_allowed"}, true, {"File Name", ".", "File Ext."}, 0, 1, false},
        SameFolderCase{{"allow_set_to_zero"}, false, {}, 0, 0, true}),
    ::testing::PrintToStringParamName());

TEST_F(FolderCheckTest, InputFolderIsRecognisedInEveryWrittenForm)
{
    // A trailing slash, a file URL, and a link to the input folder all name the same folder.
    const QString photos = path(QStringLiteral("photos"));
    ASSERT_TRUE(QFile::link(photos, path(QStringLiteral("link-to-photos"))));
    // Each pair is the input folder's form and the output folder's form. Comparing the texts would
    // find all four pairs different, so the check has to resolve them to the folder itself.
    const std::vector<std::pair<QString, QString>> forms{
        {photos + QLatin1Char('/'), photos},
        {photos, QUrl::fromLocalFile(photos).toString()},
        {photos, QStringLiteral("file://localhost") + photos},
        {photos, path(QStringLiteral("link-to-photos"))},
    };
    for (const auto &[input, output] : forms) {
        settings().setInputFolderList(QStringList{input});
        settings().setOutputFolder(output);
        EXPECT_EQ(folderCheckMsg::okOutputFolder(), kSameFolder) << input.toStdString() << " / " << output.toStdString();
    }
}

TEST_F(FolderCheckTest, OutputFolderMustBeSetExistAndBeAFolder)
{
    // The untouched setup has to pass first; otherwise the refusals below could have another
    // cause.
    EXPECT_EQ(folderCheckMsg::okOutputFolder(), QString());
    settings().setOutputFolder(QString());
    EXPECT_EQ(folderCheckMsg::okOutputFolder(), QStringLiteral("Output folder is not set."));
    // A missing folder and a plain file at the path give the same message.
    const QString invalid = QStringLiteral("Output folder not valid, either folder need reselected or is not writeable.");
    settings().setOutputFolder(path(QStringLiteral("gone")));
    EXPECT_EQ(folderCheckMsg::okOutputFolder(), invalid);
    // write() creates the file and returns its path, so the setting names something that exists
    // but is no folder.
    settings().setOutputFolder(write(QStringLiteral("a-file"), "x"));
    EXPECT_EQ(folderCheckMsg::okOutputFolder(), invalid);
    // A folder given as a file URL is accepted as well as a plain path.
    EXPECT_TRUE(folderCheckMsg::isValidOutputFolder(QUrl::fromLocalFile(path(QStringLiteral("out"))).toString()));
}

TEST_F(FolderCheckTest, RunOutputLooksAtTheOutputFolderOnlyWhenItWritesThere)
{
    // The output folder stays unset for the whole test. An empty result therefore shows that the
    // check did not look at it, and the message about it shows that it did.
    settings().setOutputFolder(QString());
    settings().setWatermarkImages(false);
    settings().setResizingPictures(false);
    settings().setThumbnails(true);
    // Thumbnails with a folder of their own are the only output here, so nothing would be written
    // to the output folder.
    settings().setThumbnailsSeparateFolder(true);
    EXPECT_EQ(folderCheckMsg::okToOutput(), QString());

    settings().setThumbnails(false);
    // Renaming alone counts as something to do, so the message about no output does not appear,
    // and the unset folder is not reported either.
    settings().setRenameFilesNumerically(true);
    EXPECT_EQ(folderCheckMsg::okToOutput(), QString());

    settings().setRenameFilesNumerically(false);
    EXPECT_EQ(folderCheckMsg::okToOutput(),
              QStringLiteral("No ouput will be generated, select: Watermark, resize and/or thumbnails."));

    // Watermarked pictures go to the output folder, so now the unset folder is reported.
    settings().setWatermarkImages(true);
    EXPECT_EQ(folderCheckMsg::okToOutput(), QStringLiteral("Output folder is not set."));
}

TEST_F(FolderCheckTest, ThumbnailFolderChecks)
{
    // Each step below settles the complaint of the step before and meets the next one, so the test
    // also fixes the order in which the checks report.
    settings().setThumbnails(false);
    EXPECT_EQ(folderCheckMsg::okToGenerateThumbnails(), QStringLiteral("Thumbnail generation not selected"));

    settings().setThumbnails(true);
    // Without a separate folder the thumbnails go to the output folder, and its own check supplies
    // the message.
    settings().setThumbnailsSeparateFolder(false);
    settings().setOutputFolder(QString());
    EXPECT_EQ(folderCheckMsg::okToGenerateThumbnails(), QStringLiteral("Output folder is not set."));

    settings().setOutputFolder(path(QStringLiteral("out")));
    settings().setThumbnailsSeparateFolder(true);
    settings().setThumbnailsFolder(QString());
    EXPECT_EQ(folderCheckMsg::okToGenerateThumbnails(),
              QStringLiteral("Thumbnail has separate folder selected, but folder not set."));

    settings().setThumbnailsFolder(path(QStringLiteral("no-thumbs")));
    EXPECT_EQ(folderCheckMsg::okToGenerateThumbnails(), QStringLiteral("Thumbnail folder does not exist or is not writeable."));

    // Thumbnails in the same folder as flat output are refused. With structure 3 the pictures go
    // into sub-folders, and the same setting passes.
    settings().setThumbnailsFolder(path(QStringLiteral("out")));
    EXPECT_EQ(folderCheckMsg::okToGenerateThumbnails(), QStringLiteral("Thumbnails folder set to same as flat output folder."));
    settings().setOutputStructure(3);
    EXPECT_EQ(folderCheckMsg::okToGenerateThumbnails(), QString());
}

TEST_F(FolderCheckTest, ActionsClearFoldersAndOpenTheSupportFolders)
{
    folderCheckMsg actions;
    settings().setThumbnailsFolder(path(QStringLiteral("out")));
    actions.clearOutputFolder();
    actions.clearThumbFolder();
    EXPECT_TRUE(settings().outputFolder().isEmpty());
    EXPECT_TRUE(settings().thumbnailsFolder().isEmpty());

    UrlCatcher catcher;
    // While this handler is set, file URLs go to the catcher's "open" slot and no file manager
    // starts on the test machine.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    ScriptedInteraction user;
    actions.showBackupFiles();
    actions.showLibraryFiles();
    actions.showPreferencesFiles();
    // The handler is removed before the ASSERT below, which can leave the test, and before the
    // catcher it points to is destroyed.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(catcher.urls.size(), 3);
    // Each address must be an existing folder by the time it is opened.
    for (const QUrl &url : catcher.urls)
        EXPECT_TRUE(QFileInfo(url.toLocalFile()).isDir()) << url.toString().toStdString();
    // The addresses are in the order of the calls, so the first belongs to showBackupFiles.
    EXPECT_TRUE(catcher.urls[0].toLocalFile().endsWith(QStringLiteral("Quazel Pro Backups")));
    EXPECT_EQ(user.beeps(), 0);
}

} // namespace
} // namespace qz::test
