// The observed settings and the status line they recompute.

#include "app/shell/MainViewController.h"
#include "app/shell/MainWindow.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QUrl>

using namespace qz;

using namespace qz::test;
using qz::shell::MainViewController;

// A main view controller that already observes the settings, so a test only writes a setting and
// then reads the status text, with no update call in between. The window's prompt, tool tip and
// problem flag are reached through the same controller.
class StatusLine : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        if (IsSkipped())
            return;
        controller = std::make_unique<MainViewController>();
        controller->awakeFromNib();
        controller->startObserving();
    }
    void TearDown() override
    {
        // The controller goes first, while the list and the settings it works with are still
        // there; the base tear-down then drops those.
        controller.reset();
        ShellFixture::TearDown();
    }

    // Makes the folder below the test's home and gives its full path; a folder that is already
    // there is kept as it is.
    QString folder(const QString &name)
    {
        const QString path = homePath() + QLatin1Char('/') + name;
        QDir().mkpath(path);
        return path;
    }

    std::unique_ptr<MainViewController> controller;
};

TEST_F(StatusLine, NoOutputFolderIsShownInRed)
{
    settings()->setOutputFolder(QString());
    EXPECT_EQ(controller->theStatusStr(), QStringLiteral("Output folder is not set."));
    EXPECT_EQ(controller->mainWin()->statusPrompt()->toolTip(), QStringLiteral("Output folder is not set."));
    EXPECT_TRUE(controller->mainWin()->statusIsProblem());
}

TEST_F(StatusLine, UsableOutputFolderWithoutInputAsksForInput)
{
    settings()->setThumbnails(false);
    settings()->setOutputFolder(folder(QStringLiteral("out")));
    EXPECT_EQ(controller->theStatusStr(), QStringLiteral("No inputs files found … adjust filter or input"));
    // The tool tip repeats the text only for a problem; for this plain hint it stays empty.
    EXPECT_TRUE(controller->mainWin()->statusPrompt()->toolTip().isEmpty());
    EXPECT_FALSE(controller->mainWin()->statusIsProblem()) << "no input given yet: nothing failed";
}

TEST_F(StatusLine, OutputFolderSetToAPlainFileRevertsToThePreviousFolder)
{
    const QString out = folder(QStringLiteral("out"));
    settings()->setOutputFolder(out);
    const QString file = homePath() + QStringLiteral("/photo.jpg");
    ASSERT_TRUE(writeFile(file, "not a folder"));

    // The path exists but is no folder, so the setter itself puts the earlier value back; the
    // check reads the setting, not the status line.
    settings()->setOutputFolder(file);
    EXPECT_EQ(settings()->outputFolder(), out);

    // A folder that does not exist (yet) stays set.
    const QString missing = homePath() + QStringLiteral("/later");
    settings()->setOutputFolder(missing);
    EXPECT_EQ(settings()->outputFolder(), missing);
    EXPECT_EQ(controller->theStatusStr(),
              QStringLiteral("Output folder not valid, either folder need reselected or is not writeable."));
}

TEST_F(StatusLine, FileLocalhostTextBecomesAPathAndAFileBehindItReverts)
{
    const QString out = folder(QStringLiteral("my out"));
    // The slashes are left unencoded, while the space in "my out" becomes %20. The setting must
    // lose the prefix and be decoded to equal the plain path again.
    settings()->setOutputFolder(QStringLiteral("file://localhost") + QString::fromUtf8(QUrl::toPercentEncoding(out, "/")));
    EXPECT_EQ(settings()->outputFolder(), out);

    const QString file = homePath() + QStringLiteral("/plain.txt");
    ASSERT_TRUE(writeFile(file, "x"));
    // The prefix has to come off before the check for a plain file, or this text would not be
    // recognised as one and would stay set.
    settings()->setOutputFolder(QStringLiteral("file://localhost") + file);
    EXPECT_EQ(settings()->outputFolder(), out);
}

TEST_F(StatusLine, OutputFolderEqualToTheInputFolderIsRefusedUnlessRenamed)
{
    const QString photos = folder(QStringLiteral("photos"));
    settings()->setRenameFilesNumerically(false);
    settings()->setOutputStructure(0);
    // The input ends in a slash and the output does not; the two must still count as the same
    // folder.
    settings()->setInputFolderList({photos + QLatin1Char('/')});
    settings()->setOutputFolder(photos);
    EXPECT_EQ(controller->theStatusStr(),
              QStringLiteral("Output cannot be the same as input folder (for the safety of your originals)."));

    settings()->setRenameFilesNumerically(true);
    settings()->setRenamePattern({QStringLiteral("Prefix"), QStringLiteral("File Name"), QStringLiteral("."),
                                  QStringLiteral("File Ext.")});
    // With renaming on, the refusal is gone and the status moves on to the next condition: the
    // folder is empty, so no input is found.
    EXPECT_EQ(controller->theStatusStr(), QStringLiteral("No inputs files found … adjust filter or input"));
}

TEST_F(StatusLine, StoppedObservingLeavesTheStatusAlone)
{
    settings()->setOutputFolder(QString());
    controller->stopObserving();
    // This folder is usable, so an observing controller would change the text here; the old
    // message staying shows that the observation really ended.
    settings()->setOutputFolder(folder(QStringLiteral("out")));
    EXPECT_EQ(controller->theStatusStr(), QStringLiteral("Output folder is not set."));
    controller->startObserving();
    // Recomputes from the settings as they stand now, which takes in the change made while nobody
    // was observing.
    controller->updateStatus();
    EXPECT_NE(controller->theStatusStr(), QStringLiteral("Output folder is not set."));
}

TEST_F(StatusLine, ResultsLineIsAnnouncedOnChange)
{
    QSignalSpy changed(controller.get(), &MainViewController::imagesFoundStrChanged);
    controller->setResultsString(QStringLiteral("12 images found"));
    controller->setResultsString(QStringLiteral("12 images found"));
    // The second call sets an equal text, so it must not signal again.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(controller->mainWin()->resultsLine()->text(), QStringLiteral("12 images found"));
    EXPECT_EQ(controller->imagesFoundStr(), QStringLiteral("12 images found"));
}
