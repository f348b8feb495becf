// The did-finish step: the one-time disclaimer, and what it stores; the application support folder.

#include "app/desktop/WidgetAlertPresenter.h"
#include "app/shell/ImageWatermarkApp.h"
#include "app/shell/MainViewController.h"
#include "app/shell/MainWindow.h"
#include "app/shell/QuazelPluginInstall.h"
#include "platform/core/Paths.h"
#include "platform/plist/PreferenceStore.h"
#include "tests/app/shell/LaunchedApplication.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/app/shell/StandInDropboxClient.h"
#include "tests/support/AlertBoxWatch.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedInteraction.h"
#include "tests/support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>

using namespace qz;

using namespace qz::test;
using qz::shell::MainViewController;

class Launch : public ShellFixture
{
};

TEST_F(Launch, DisclaimerCancelledQuitsAndStoresNothing)
{
    ScriptedInteraction user;
    user.queueAnswers({1});
    MainViewController controller;
    controller.awakeFromNib();
    QSignalSpy quit(&controller, &MainViewController::quitApproved);

    controller.applicationDidFinishLaunching();

    ASSERT_EQ(user.alerts().size(), 1);
    EXPECT_TRUE(user.alerts().first().message.startsWith(QStringLiteral("Protecting your photos is our greatest priority")));
    EXPECT_EQ(user.alerts().first().buttons,
              QStringList({QStringLiteral("I Understand and Agree"), QStringLiteral("Cancel")}));
    EXPECT_EQ(quit.count(), 1);
    // The quit path wrote the settings, without an answer to the disclaimer.
    const QJsonObject prefs = readPrefsWithPython().object();
    EXPECT_FALSE(prefs.isEmpty());
    EXPECT_FALSE(prefs.contains(QStringLiteral("I Understand and Agree")));
}

TEST_F(Launch, EscapeOrClosingTheDisclaimerIsItsCancel)
{
    auto scripted = ui::setAlerts(std::make_unique<shell::WidgetAlertPresenter>());
    for (const Dismissal &how : kDismissals) {
        SCOPED_TRACE(how.name);
        MainViewController controller;
        controller.awakeFromNib();
        QSignalSpy quit(&controller, &MainViewController::quitApproved);
        AlertBoxWatch watch(controller.tr("Protecting your photos is our greatest priority, which is why we strongly advise "
                                          "against using Quazel (or any software) to replace original digital images files."),
                            how.action());

        controller.applicationDidFinishLaunching();

        ASSERT_TRUE(watch.seen());
        EXPECT_EQ(watch.shown().escapeTitle, QStringLiteral("Cancel"));
        EXPECT_EQ(watch.shown().roleOf(QStringLiteral("I Understand and Agree")), QMessageBox::AcceptRole);
        EXPECT_EQ(watch.shown().roleOf(QStringLiteral("Cancel")), QMessageBox::RejectRole);
        EXPECT_EQ(quit.count(), 1);
        EXPECT_FALSE(readPrefsWithPython().object().contains(QStringLiteral("I Understand and Agree")));
    }
    ui::setAlerts(std::move(scripted));
}

TEST_F(Launch, DisclaimerAcceptedOnceStoresTenAndIsNotShownAgain)
{
    ScriptedInteraction user;
    MainViewController controller;
    controller.awakeFromNib();
    QSignalSpy quit(&controller, &MainViewController::quitApproved);

    controller.applicationDidFinishLaunching();
    ASSERT_EQ(user.alerts().size(), 1);
    EXPECT_EQ(quit.count(), 0);
    EXPECT_EQ(readPrefsWithPython().object().value(QStringLiteral("I Understand and Agree")).toInt(), 10);

    // The next launch.
    relaunch();
    MainViewController next;
    next.applicationDidFinishLaunching();
    EXPECT_EQ(user.alerts().size(), 1);
}

TEST_F(Launch, WakeSelectsTheFirstTabAndTitlesTheWindowAfterIt)
{
    MainViewController controller;
    controller.awakeFromNib();
    EXPECT_EQ(controller.mainWin()->windowTitle(), QStringLiteral("Quazel : Main"));
    EXPECT_EQ(controller.mainWin()->selectedToolbarTag(), 0);

    controller.selectTab2Tag(2);
    EXPECT_EQ(controller.mainWin()->windowTitle(), QStringLiteral("Quazel : Resizing"));
    EXPECT_EQ(controller.mainWin()->selectedToolbarTag(), 2);

    // The toolbar item selects its page.
    controller.mainWin()->toolbarItem(MainWindow::TabMetadata)->trigger();
    EXPECT_EQ(controller.mainWin()->windowTitle(), QStringLiteral("Quazel : EXIF/IPTC/XMP"));
}

TEST_F(Launch, RememberedInputIsClearedOnStartWithAClearingResetPolicy)
{
    ScriptedInteraction user;
    user.queueAnswers({0});
    // The remembered folder exists: a rescan keeps it.
    const QString photos = homePath() + QStringLiteral("/photos");
    ASSERT_TRUE(QDir().mkpath(photos));
    settings()->setInputFolderList({photos});
    settings()->setResetInput(1);
    MainViewController controller;
    controller.applicationDidFinishLaunching();
    EXPECT_TRUE(settings()->inputFolderList().isEmpty());

    settings()->setInputFolderList({photos});
    settings()->setResetInput(0);
    controller.applicationDidFinishLaunching();
    EXPECT_EQ(settings()->inputFolderList(), QStringList{photos});
}

// The previous version's import is offered in the launch that shows the disclaimer, when the
// previous version's preferences file exists and the setting asks for it; another file of a
// similar name is no reason to ask.
TEST_F(Launch, ThePreviousVersionsImportIsOfferedWhenItsPreferencesExist)
{
    struct Case {
        const char *name;
        const char *file;   // below the preferences folder; none: no file
        bool offered;
    };
    const QList<Case> cases{
        {"previous version's preferences", "com.Dovetek.Quazel3.prefs", true},
        {"another application's file", "com.dovetek.Quazel.plist", false},
        {"no file", nullptr, false},
    };
    for (const Case &c : cases) {
        const QString folder = qz::paths::expandTilde(QStringLiteral("~/Library/Preferences"));
        for (const char *name : {"com.Dovetek.Quazel3.prefs", "com.dovetek.Quazel.plist"})
            QFile::remove(folder + QLatin1Char('/') + QLatin1String(name));
        if (c.file) {
            ASSERT_TRUE(writeFile(folder + QLatin1Char('/') + QLatin1String(c.file), "<xmldict></xmldict>")) << c.name;
        }
        QFile::remove(prefsPath());
        relaunch();
        settings()->loadPrefs();
        settings()->setV3PrefsWhereLoaded(true);
        ScriptedInteraction user;
        user.queueAnswers({0, 1});   // accept the disclaimer, decline the import
        MainViewController controller;
        controller.awakeFromNib();

        controller.applicationDidFinishLaunching();

        ASSERT_GE(user.alerts().size(), 1) << c.name;
        const bool offered = user.alerts().size() == 2 && user.alerts().at(1).message == QStringLiteral("Import Quazel V3 Prefs");
        EXPECT_EQ(offered, c.offered) << c.name;
    }
}

// The output choice of Dropbox is offered only while the Dropbox client runs when the window wakes.
TEST_F(Launch, DropboxOutputIsOfferedOnlyWhileTheClientRuns)
{
    StandInDropboxClient client;
    ASSERT_TRUE(client.installed());

    const auto dropboxChoice = [](MainViewController &controller) {
        for (QAction *action : controller.mainWin()->findChildren<QAction *>()) {
            if (action->text() == QStringLiteral("Output to Dropbox"))
                return action;
        }
        return static_cast<QAction *>(nullptr);
    };
    {
        MainViewController controller;
        controller.awakeFromNib();
        QAction *choice = dropboxChoice(controller);
        ASSERT_NE(choice, nullptr);
        EXPECT_FALSE(choice->isEnabled());
    }
    ASSERT_TRUE(client.start());
    ASSERT_TRUE(waitUntil([] { return qz::shell::QuazelPluginInstall::FindDropboxProcess(); }));
    {
        MainViewController controller;
        controller.awakeFromNib();
        QAction *choice = dropboxChoice(controller);
        ASSERT_NE(choice, nullptr);
        EXPECT_TRUE(choice->isEnabled());
    }
}

// A first start on a system whose home has no Desktop folder: the output folder is the pictures
// folder, and the status line tells of no folder problem.
TEST_F(Launch, AFirstStartWithoutADesktopFolderOutputsIntoThePicturesFolder)
{
    struct Case {
        const char *name;
        bool desktop;
    };
    for (const Case &c : {Case{"with a Desktop folder", true}, Case{"without a Desktop folder", false}}) {
        const QString desktop = qz::paths::desktopDir();
        const QString pictures = qz::paths::picturesDir();
        QDir(desktop).removeRecursively();
        QDir(pictures).removeRecursively();
        if (c.desktop) {
            ASSERT_TRUE(QDir().mkpath(desktop));
        }
        QFile::remove(prefsPath());
        relaunch();
        settings()->loadPrefs();
        MainViewController controller;
        controller.awakeFromNib();

        controller.applicationWillFinishLaunching();

        const QString expected = c.desktop ? desktop : pictures;
        EXPECT_EQ(settings()->outputFolder(), expected) << c.name;
        EXPECT_TRUE(QFileInfo(settings()->outputFolder()).isDir()) << c.name;
        EXPECT_EQ(controller.theStatusStr(), QStringLiteral("No inputs files found … adjust filter or input")) << c.name;
        controller.mainWin()->hide();
    }
}

TEST_F(Launch, TheApplicationSupportFolderIsTheDataFolderWithTheCompanyNameOrAnAlert)
{
    struct Case {
        const char *name;
        QByteArray dataHome;
        QByteArray home;
        QString expected;   // empty: the alert
    };
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    const QByteArray savedHome = qgetenv("HOME");
    const Case cases[] = {
        {"data folder set", "/srv/data", savedHome, QStringLiteral("/srv/data/Corvanta Works")},
        {"home only", "", "/home/someone", QStringLiteral("/home/someone/.local/share/Corvanta Works")},
        {"relative data folder, home", "data", "/home/someone", QStringLiteral("/home/someone/.local/share/Corvanta Works")},
        {"neither", "", "", QString()},
        {"relative home only", "", "home", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedInteraction user;
        qputenv("XDG_DATA_HOME", c.dataHome);
        qputenv("HOME", c.home);
        const QString folder = qz::shell::ImageWatermarkApp::applicationSupportFolder();
        qputenv("XDG_DATA_HOME", savedData);
        qputenv("HOME", savedHome);
        EXPECT_EQ(folder, c.expected);
        if (c.expected.isEmpty()) {
            ASSERT_EQ(user.alerts().size(), 1);
            EXPECT_EQ(user.alerts().first().message, QStringLiteral("Alert"));
            EXPECT_EQ(user.alerts().first().informativeText, QStringLiteral("Can't find application support folder"));
            EXPECT_EQ(user.alerts().first().buttons, QStringList{QStringLiteral("Quit")});
        } else {
            EXPECT_TRUE(user.alerts().isEmpty());
            EXPECT_FALSE(QFileInfo::exists(folder)) << "the folder is not made";
        }
    }
}

// The media browser is an outside program that this system does not have: its File menu command is
// there and stays off, and the launch says it found none.
TEST_F(Launch, TheMediaBrowserCommandIsThereAndStaysOff)
{
    MainViewController controller;
    controller.awakeFromNib();
    QAction *item = nullptr;
    for (QAction *action : controller.mainWin()->fileMenu()->actions()) {
        if (action->text() == QStringLiteral("Media Browser\u2026"))
            item = action;
    }
    ASSERT_NE(item, nullptr) << "the File menu has no media browser command";
    EXPECT_TRUE(item->isVisible());
    EXPECT_FALSE(item->isEnabled());
    EXPECT_TRUE(qz::shell::ImageWatermarkApp::hasIMediaBrowser().isEmpty());
}

class LaunchedApplication : public qz::test::LaunchedApplicationFixture
{
};

TEST_F(LaunchedApplication, TheLaunchFindsNoMediaBrowser)
{
    EXPECT_TRUE(log().contains("iMediaBrowser path: (none)")) << log().constData();
}

// The desktop still names this program as the handler of its scheme (its cache of the
// applications' types says so) while the program's desktop entry is gone, removed by the user or
// never written by a copy of the program that cannot find its resources: the start finds no entry
// to read, opens no file without a name (Qt would print that it was asked to) and writes the entry
// again.
class LaunchedWithTheEntryGone : public qz::test::LaunchedApplicationFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(requireTool(QStringLiteral("xdg-mime"), QStringLiteral("xdg-utils")));
        const QString applications = qz::paths::dataHome() + QStringLiteral("/applications");
        ASSERT_TRUE(QDir().mkpath(applications));
        QFile::remove(entryPath());
        ASSERT_TRUE(writeFile(applications + QStringLiteral("/mimeinfo.cache"),
                              "[MIME Cache]\nx-scheme-handler/quazel=com.corvanta.quazelpro.desktop;\n"));
        LaunchedApplicationFixture::SetUp();
    }
    static QString entryPath()
    {
        return qz::paths::dataHome() + QStringLiteral("/applications/com.corvanta.quazelpro.desktop");
    }
};

TEST_F(LaunchedWithTheEntryGone, TheStartOpensNoFileWithoutANameAndWritesTheEntryAgain)
{
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(kProcessWaitMs)) << log().constData();
    EXPECT_TRUE(log().contains("Quitting on SIGTERM")) << log().constData();
    EXPECT_FALSE(log().contains("No file name specified")) << log().constData();
    EXPECT_TRUE(QFileInfo(entryPath()).isFile());
}

// The first window, before the user has done anything, tells nothing in the colour of a failure:
// nothing has failed yet, whatever the reset policy says about the remembered input. A failure
// told afterwards is red.
TEST_F(Launch, TheStatusLineIsRedOnlyOnceSomethingFails)
{
    struct Case {
        const char *name;
        qint16 resetPolicy;
        bool inputRemembered;
        const char *status;
    };
    const Case cases[] = {
        {"input cleared on start", 1, true, "No input set yet, cleared input files on startup."},
        {"no input remembered", 0, false, "No inputs files found … adjust filter or input"},
        {"input cleared after runs, none remembered", 2, false, "No inputs files found … adjust filter or input"},
    };
    const QColor ordinary = QApplication::palette().color(QPalette::WindowText);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(prefsPath());
        relaunch();
        settings()->loadPrefs();
        settings()->setResetInput(c.resetPolicy);
        if (c.inputRemembered) {
            const QString photos = homePath() + QStringLiteral("/photos");
            ASSERT_TRUE(QDir().mkpath(photos));
            settings()->setInputFolderList({photos});
        }
        ScriptedInteraction user;
        user.queueAnswers({0});
        MainViewController controller;
        controller.awakeFromNib();
        controller.applicationWillFinishLaunching();
        controller.applicationDidFinishLaunching();

        EXPECT_EQ(controller.theStatusStr(), QString::fromUtf8(c.status));
        EXPECT_FALSE(controller.mainWin()->statusIsProblem());
        EXPECT_EQ(controller.mainWin()->statusPrompt()->palette().color(QPalette::WindowText), ordinary);

        // The output folder chosen cannot be written to.
        settings()->setOutputFolder(homePath() + QStringLiteral("/no/such/folder"));
        EXPECT_EQ(controller.theStatusStr(),
                  QStringLiteral("Output folder not valid, either folder need reselected or is not writeable."));
        EXPECT_TRUE(controller.mainWin()->statusIsProblem());
        EXPECT_EQ(controller.mainWin()->statusPrompt()->palette().color(QPalette::WindowText), QColor(Qt::red));
        controller.stopObserving();
        controller.mainWin()->hide();
    }
}
