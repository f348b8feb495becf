// The shared small pieces: the alert sheet with a completion handler, the link field, the About
// picture and the process lookup.

#include "app/desktop/BeginAlertSheet.h"
#include "app/shell/QuazelPluginInstall.h"
#include "app/shell/URLTextField.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/app/shell/StandInDropboxClient.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QDir>
#include <QVBoxLayout>

using namespace qz;

using namespace qz::test;
using namespace qz::shell;

namespace {

// Runs the event loop until a message box is visible and gives null when none shows up in
// waitUntil's default time. The search does not stop at the first hit, so with several boxes up
// the last one in the widget list is returned.
QMessageBox *openBox()
{
    QMessageBox *found = nullptr;
    waitUntil([&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                found = box;
        }
        return found != nullptr;
    });
    return found;
}

} // namespace

TEST(BeginAlertSheet, SheetAnswersThroughTheHandlerByButtonPosition)
{
    QMainWindow window;
    window.show();
    int response = 0;
    // With a window the call must not block. The empty middle title makes no button, so Cancel,
    // passed third, is the second button and answers with the second button's code.
    BeginAlertSheetWithHandler(QStringLiteral("Replace the file?"), QStringLiteral("Replace"), QString(),
                               QStringLiteral("Cancel"), &window, [&response](int code) { response = code; },
                               QStringLiteral("It exists."));
    // Returned at once; the handler runs when a button is pressed.
    EXPECT_EQ(response, 0);
    QMessageBox *box = openBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->informativeText(), QStringLiteral("It exists."));
    ASSERT_EQ(box->buttons().size(), 2);
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == QStringLiteral("Cancel"))
            button->click();
    }
    // 0 stands for "no answer yet" here, so a nonzero code ends the wait and the exact code is
    // compared afterwards.
    EXPECT_TRUE(waitUntil([&] { return response != 0; }));
    EXPECT_EQ(response, kAlertSecondButtonReturn);
}

TEST(BeginAlertSheet, WithoutAWindowTheHandlerRunsBeforeReturning)
{
    // Without a window the call below blocks until the box is answered, so the click has to be
    // queued first; it then runs from the box's own event loop.
    QTimer::singleShot(50, [] {
        if (QMessageBox *box = openBox()) {
            EXPECT_EQ(box->buttons().size(), 1);
            EXPECT_TRUE(box->informativeText().isEmpty());
            box->buttons().first()->click();
        }
    });
    int response = 0;
    BeginAlertSheetWithHandler(QStringLiteral("Done"), QStringLiteral("OK"), QString(), QString(), nullptr,
                               [&response](int code) { response = code; });
    EXPECT_EQ(response, kAlertFirstButtonReturn);
}

TEST(URLTextField, TextThatIsNoAddressStaysAndAClickStillActs)
{
    URLTextField field;
    field.setText(QStringLiteral("Corvanta Works"));
    field.awakeFromNib();
    EXPECT_TRUE(field.url().isEmpty());
    EXPECT_EQ(field.text(), QStringLiteral("Corvanta Works"));
    EXPECT_EQ(field.cursor().shape(), Qt::PointingHandCursor);
    QSignalSpy activated(&field, &URLTextField::activated);
    field.show();
    // The field holds no address, yet a click is still signalled, once.
    QTest::mouseClick(&field, Qt::LeftButton);
    EXPECT_EQ(activated.count(), 1);

    field.updateTextColorAndUnderline(QStringLiteral("4.2.0"), 1);
    // The alignment also carries vertical flags, so only the right-hand bit is tested.
    EXPECT_TRUE(field.alignment() & Qt::AlignRight);
    EXPECT_TRUE(field.text().contains(QStringLiteral("underline")));
}

TEST(AboutImage, AClickClosesItsWindow)
{
    QDialog about;
    // The dialog owns the picture and the layout and deletes them when it goes out of scope.
    auto *image = new AboutImage(&about);
    (new QVBoxLayout(&about))->addWidget(image);
    about.show();
    QTest::mouseClick(image, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
}

TEST(QuazelPluginInstall, FindsTheDropboxClientWhileItRuns)
{
    StandInDropboxClient client;
    ASSERT_TRUE(client.installed());
    // The copy is already in place but not running: a file at the path alone must not count as the
    // client.
    EXPECT_FALSE(QuazelPluginInstall::FindDropboxProcess());

    ASSERT_TRUE(client.start());
    qint64 pid = 0;
    EXPECT_TRUE(waitUntil([&] { return QuazelPluginInstall::FindDropboxProcess(&pid); }));
    EXPECT_EQ(pid, client.processId());
    EXPECT_TRUE(QuazelPluginInstall::FindDropboxProcess(nullptr));

    // stop() waits for the process to end, so one lookup without polling is enough afterwards.
    client.stop();
    EXPECT_FALSE(QuazelPluginInstall::FindDropboxProcess());
}
