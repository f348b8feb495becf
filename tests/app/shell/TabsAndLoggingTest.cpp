// Tabs and window height, the logging box, the history log switch and the help addresses.

#include "app/shell/LoggingOptionsBox.h"
#include "app/shell/MainViewController.h"
#include "app/shell/MainWindow.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QToolButton>
#include <QUrl>

using namespace qz;

using namespace qz::test;
using qz::shell::LoggingOptionsBox;
using qz::shell::MainViewController;

// Drives a MainViewController and its window through folding, tab changes, debug levels, the log
// switch and help requests, then compares the outcome in window geometry, settings, files on disk
// and addresses handed to a fake xdg-open. SetUp builds and wakes a fresh controller for each
// test, takes the window from it and gives it a fixed geometry. The window pointer is borrowed, so
// it is good only until TearDown resets the controller. The tests call the controller directly or
// click its widgets, and read back what changed.
class TabsAndLogging : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the controller would be built all the same.
        if (IsSkipped())
            return;
        controller = std::make_unique<MainViewController>();
        controller->awakeFromNib();
        window = controller->mainWin();
        window->setGeometry(100, 80, 1100, 760);
        window->show();
    }
    void TearDown() override
    {
        // The controller goes before the base fixture cleans up; left to the member's destructor,
        // it would outlive ShellFixture::TearDown.
        controller.reset();
        ShellFixture::TearDown();
    }

    std::unique_ptr<MainViewController> controller;
    MainWindow *window = nullptr;
};

// With start height H and area height A, the expected heights are H - A when folded, H on tab 2
// and H - A again on tab 0, with the top edge fixed throughout.
TEST_F(TabsAndLogging, WithTheAreaFoldedTabsChangeTheHeightByTheAreaKeepingTheTop)
{
    const QRect start = window->geometry();

    window->disclosureCommonTask()->click();   // fold
    EXPECT_FALSE(window->commonTaskArea()->isVisible());
    const qint64 area = controller->commonTaskHeight();
    // With an area of zero height the comparisons below would hold even if nothing resized.
    ASSERT_GT(area, 0);
    EXPECT_EQ(window->geometry().height(), start.height() - area);
    EXPECT_EQ(window->geometry().top(), start.top());

    controller->selectTab2Tag(2);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quazel : Resizing"));
    EXPECT_EQ(window->geometry().height(), start.height());
    EXPECT_EQ(window->geometry().top(), start.top());

    controller->selectTab2Tag(0);
    EXPECT_EQ(window->geometry().height(), start.height() - area);
    EXPECT_EQ(window->geometry().top(), start.top());

    // Unfolded, tab changes leave the height alone.
    window->disclosureCommonTask()->click();
    // Read anew after unfolding, so the last check concerns tab changes alone.
    const int unfolded = window->geometry().height();
    controller->selectTab2Tag(3);
    controller->selectTab2Tag(0);
    EXPECT_EQ(window->geometry().height(), unfolded);
}

TEST_F(TabsAndLogging, DisclosureWithoutSenderDoesNothing)
{
    const QRect start = window->geometry();
    controller->commonTaskDisclosure(nullptr);
    EXPECT_EQ(window->geometry(), start);
    EXPECT_EQ(controller->sizedWindow(), 0);
}

TEST_F(TabsAndLogging, CheckboxFollowsItsBitsWhateverTheOthers)
{
    QCheckBox *filtering = window->loggingOptions()->checkboxWithTag(0x40);
    ASSERT_NE(filtering, nullptr);
    // Only bit 0x40 decides: 0x41 and 0xFFFF tick the box, 0x1 and 0 clear it.
    for (const quint32 level : {0x40u, 0x41u, 0xFFFFu, 0x1u, 0x0u}) {
        settings()->setDebugLevel(qint32(level));
        controller->initLogSettings();
        EXPECT_EQ(filtering->isChecked(), (level & 0x40) != 0) << level;
    }

    settings()->setDebugLevel(0x41);
    controller->initLogSettings();
    // Switching off clears only this box's bit, so 0x41 becomes 0x1, and switching on restores
    // 0x41 with the other bit untouched.
    filtering->click();   // off
    EXPECT_EQ(settings()->debugLevel(), 0x1);
    filtering->click();   // on
    EXPECT_EQ(settings()->debugLevel(), 0x41);
}

TEST_F(TabsAndLogging, HistoryLogSwitchRenamesOrCreatesTheLog)
{
    const QString log = MainViewController::historyLogPath();
    EXPECT_EQ(QFileInfo(log).absolutePath(), QDir::cleanPath(qEnvironmentVariable("XDG_STATE_HOME")));
    QDir().mkpath(QFileInfo(log).absolutePath());
    // The spy has to exist before the first toggle, as it counts one signal for each of the two.
    QSignalSpy announced(controller.get(), &MainViewController::isLoggingChanged);

    controller->toggleLogFile();   // on
    ASSERT_TRUE(controller->isLogging());
    const QString created = QString::fromUtf8(readFile(log));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d \\+0000\\n$")).match(created).hasMatch())
        << created.toStdString();

    controller->toggleLogFile();   // off
    EXPECT_FALSE(controller->isLogging());
    const QStringList kept = QDir(QFileInfo(log).absolutePath()).entryList(QDir::Files);
    // Exactly one file proves the log was renamed, not copied, and keeps first() below off an
    // empty list.
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Quazel History-\\d{4}\\.\\d\\d\\.\\d\\d \\d\\d\\.\\d\\d\\.\\d\\d\\.log$"))
                    .match(kept.first())
                    .hasMatch())
        << kept.first().toStdString();
    EXPECT_EQ(announced.count(), 2);
}

namespace {

// A fake xdg-open first on PATH that records the address it is given.
class FakeXdgOpen
{
public:
    FakeXdgOpen()
        : m_folder(homePath() + QStringLiteral("/fake-open"))
        , m_oldPath(qgetenv("PATH"))
    {
        QDir().mkpath(m_folder);
        const QString script = m_folder + QStringLiteral("/xdg-open");
        // Each call appends one line, so earlier addresses survive later ones.
        writeFile(script, QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1/opened'\n").arg(m_folder).toUtf8());
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The folder goes in front so that this script is found first; the old PATH stays behind
        // it for other programs.
        qputenv("PATH", m_folder.toUtf8() + ':' + m_oldPath);
    }
    ~FakeXdgOpen() { qputenv("PATH", m_oldPath); }

    QStringList opened() const
    {
        return QString::fromUtf8(readFile(m_folder + QStringLiteral("/opened"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    bool waitFor(int count) const
    {
        // The script runs in a process of its own, so the file has to be polled. The count is the
        // total so far, not the number of new addresses.
        return waitUntil([&] { return opened().size() >= count; });
    }

private:
    QString m_folder;
    QByteArray m_oldPath;
};

} // namespace

// Waiting after each request keeps the recorded lines in request order, which the indexes 0 to 4
// below rely on.
TEST_F(TabsAndLogging, HelpOpensTheManualAtTheTopicsAnchor)
{
    FakeXdgOpen xdgOpen;
    MainViewController::doGoogleHelp(QStringLiteral("IPTC"));
    ASSERT_TRUE(xdgOpen.waitFor(1));
    MainViewController::doGoogleHelp(QStringLiteral("EXIF/IPTC/XMP"));
    ASSERT_TRUE(xdgOpen.waitFor(2));
    MainViewController::doGoogleHelp(QStringLiteral("Zebra stripes"));
    ASSERT_TRUE(xdgOpen.waitFor(3));
    controller->help(true);
    ASSERT_TRUE(xdgOpen.waitFor(4));
    controller->selectTab2Tag(MainWindow::TabThumbnails);
    controller->help(false);
    ASSERT_TRUE(xdgOpen.waitFor(5));

    const QStringList opened = xdgOpen.opened();
    const QUrl manual = MainViewController::helpUrl(QString());
    ASSERT_FALSE(manual.isEmpty());
    EXPECT_EQ(QUrl(opened.at(0)).fragment(), QStringLiteral("h.a3mmvr6oam12"));
    // Both topics lead to the same address.
    EXPECT_EQ(opened.at(1), opened.at(0));
    // For this topic the fragment is the topic text itself.
    EXPECT_EQ(QUrl(opened.at(2)).fragment(), QStringLiteral("Zebra stripes"));
    // help(true) opens the manual with no fragment, while help(false) on the thumbnails tab adds
    // an anchor.
    EXPECT_FALSE(opened.at(3).contains(QLatin1Char('#')));
    EXPECT_EQ(QUrl(opened.at(3)).adjusted(QUrl::RemoveFragment), manual);
    EXPECT_EQ(QUrl(opened.at(4)).fragment(), QStringLiteral("h.1jjb0z9825f2"));
}
