// The did-finish step: the one-time disclaimer, and what it stores; the application support folder.

#include "app/shell/ImageWatermarkApp.h"
#include "app/shell/MainViewController.h"
#include "app/shell/MainWindow.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedInteraction.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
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
