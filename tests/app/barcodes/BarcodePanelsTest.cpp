// The QR and ISBN popovers over a stand-in light-table window, converting through the real rastrel.

#include "app/barcodes/bcISBNViewController.h"
#include "app/barcodes/bcQRCodeViewController.h"
#include "app/editors/QRCodeModel.h"
#include "app/shell/AttachedWindow.h"
#include "engine/settings/PSTemplates.h"
#include "engine/settings/wmkResourcePaths.h"
#include "platform/core/Paths.h"
#include "tests/app/barcodes/StandInLightTable.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptedInteraction.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrl>

using namespace qz;

using namespace qz::barcodes;
using qz::shell::AttachedWindow;
using qz::test::StandInLightTable;

namespace {

// Full path of a picture below the folder for inserted codes; the tests use the subfolders "QR
// Code" and "ISBN" in it.
QString userCreated(const QString &subPath)
{
    return wmkResourcePaths::proVersionFolderExpanded() + QStringLiteral("/Images/User Created/") + subPath;
}

class BarcodePanels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The conversions need the rastrel program beside the test executable and the barcode
        // library. Checking both first makes a missing tool show up as such instead of as a wrong
        // picture or an unexpected alert.
        ASSERT_TRUE(QFileInfo(qz::paths::executableDir() + QStringLiteral("/rastrel")).isExecutable());
        ASSERT_TRUE(qz::test::requireFile(PSTemplates::barcodeLibraryPath(), QStringLiteral("the barcode library"),
                                          QStringLiteral("libpostscriptbarcode")));
        window.show();
        // The popover test maps screen positions into this window, so the window has to be on
        // screen before a panel opens.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        // Two folders are used: the ISBN preview goes to the working folder, inserted pictures to
        // the version folder.
        EXPECT_TRUE(qz::test::removeTestFolder(PSTemplates::workingFolder()));
        EXPECT_TRUE(qz::test::removeTestFolder(wmkResourcePaths::proVersionFolderExpanded()));
    }

    // Types the text into the panel's text field as a user does.
    static void type(bcBaseViewController &panel, const QString &text)
    {
        // Key clicks add to what the field holds, and the QR panel starts with a text, so the
        // field is emptied first.
        panel.barcodeText()->clear();
        QTest::keyClicks(panel.barcodeText(), text);
    }

    // Records the alerts the panels raise, for the tests to read back through alerts().
    qz::test::ScriptedInteraction user;
    StandInLightTable window;
};

} // namespace

// Follows one popover through opening, toggling shut, opening again and closing by its button,
// while a second panel's popover stays open to show that the two do not affect each other.
TEST_F(BarcodePanels, ToolTogglesItsPopoverAboveTheToolbarWithACloseButton)
{
    bcQRCodeViewController qr;
    bcISBNViewController isbn;
    qr.selectedQRCode(window.qrTool);
    AttachedWindow *popover = qr.attachedWindow();
    ASSERT_NE(popover, nullptr);
    EXPECT_EQ(popover->parentWidget(), &window);
    EXPECT_EQ(popover->side(), AttachedWindow::SideAbove);
    EXPECT_EQ(qr.attachedTag(), 11u);
    // For a window 600 high, the tip is expected at y = 600 - 54 - 10 = 536.
    EXPECT_EQ(popover->view(), qr.view());
    // The arrow points 54 up from the window's bottom, 10 away from the bubble.
    EXPECT_EQ(window.mapFromGlobal(popover->arrowTip()).y(), window.height() - 54 - 10);

    QToolButton *close = popover->findChild<QToolButton *>(QStringLiteral("hudCloseButton"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->size(), QSize(13, 13));
    EXPECT_FALSE(close->icon().isNull());
    // The button sits in the bubble's top left corner, one pixel inside the view margin in both
    // directions.
    EXPECT_EQ(close->pos(), popover->bubbleRect().topLeft() + QPoint(AttachedWindow::kViewMargin + 1,
                                                                       AttachedWindow::kViewMargin + 1));

    // The other panel opens beside it and leaves it open.
    isbn.selectedISBNCode(window.isbnTool);
    EXPECT_NE(isbn.attachedWindow(), nullptr);
    EXPECT_EQ(qr.attachedWindow(), popover);

    // A second toggle of the same tool closes it; the view is given back.
    qr.selectedQRCode(window.qrTool);
    // After closing, the panel has neither a window nor a tag, and its view has no parent. Were
    // the view still a child of the popover, it would be deleted along with it and could not be
    // shown again.
    EXPECT_EQ(qr.attachedWindow(), nullptr);
    EXPECT_EQ(qr.attachedTag(), bcBaseViewController::kNoTag);
    EXPECT_EQ(qr.view()->parent(), nullptr);
    EXPECT_FALSE(qr.view()->isVisible());

    // Opened again, its close button closes it.
    qr.selectedQRCode(window.qrTool);
    ASSERT_NE(qr.attachedWindow(), nullptr);
    QTest::mouseClick(qr.attachedWindow()->findChild<QToolButton *>(QStringLiteral("hudCloseButton")), Qt::LeftButton);
    EXPECT_EQ(qr.attachedWindow(), nullptr);
    EXPECT_NE(isbn.attachedWindow(), nullptr);
}

// Checks the version, side length and capacity shown for a text and level. The side is 17 + 4 ×
// version, so versions 1, 2 and 40 give 21, 25 and 177.
TEST_F(BarcodePanels, QrVersionIsTheSmallestThatHoldsTheText)
{
    // 41 digits just fit version 1 at level 0, and one more moves to version 2. The 11 characters
    // of "HELLO WORLD" need version 2 at level 3, where version 1 holds 10 of its kind. Both
    // 3000-character rows are beyond the largest version, with 2953 and 1273 as its limits.
    const struct {
        QString text;
        int level;
        QString details;
    } cases[] = {
        {QString(41, QLatin1Char('7')), 0, QStringLiteral("21x21, Max Size: 41, QR V1")},
        {QString(42, QLatin1Char('7')), 0, QStringLiteral("25x25, Max Size: 77, QR V2")},
        {QStringLiteral("HELLO WORLD"), 3, QStringLiteral("25x25, Max Size: 20, QR V2")},
        {QString(3000, QLatin1Char('a')), 0, QStringLiteral("177x177, Max Size: 2953, QR V40")},
        // Longer than version 40 holds: 40 is shown all the same.
        {QString(3000, QLatin1Char('a')), 3, QStringLiteral("177x177, Max Size: 1273, QR V40")},
    };
    bcQRCodeViewController qr;
    for (const auto &c : cases) {
        qr.levelChoice()->setCurrentIndex(c.level);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user, so the test emits it itself.
        emit qr.levelChoice()->activated(c.level);
        qr.barcodeText()->setText(c.text);
        // setText() is a change by program and not an edit by the user, so the panel's handler is
        // called directly.
        qr.controlTextDidChange(qr.barcodeText());
        EXPECT_EQ(qr.qrDetails()->text(), c.details) << c.text.size() << " characters at level " << c.level;
        // Working out the version makes no picture: there is still no output path.
        EXPECT_TRUE(qr.qrModel()->outputQRPath().isEmpty());
    }
}

// Checks how a text becomes a file name: its kind, a body taken from the text, and a suffix for
// the level, where levels 0 to 3 give L, M, Q and H. The plain text of 20 letters is cut to its
// first 12.
TEST_F(BarcodePanels, QrFileNamesComeFromTheTextsKind)
{
    const struct {
        QString text;
        int level;
        QString kind;
        QString body;
        QString fileName;    // after typing; the previous one stays when the body is empty
        QString pdfName;
    } cases[] = {
        {QStringLiteral("https://host/path"), 3, QStringLiteral("URL"), QStringLiteral("host path"),
         QStringLiteral("host path"), QStringLiteral("URL host path_EC_H.pdf")},
        {QStringLiteral("abcdefghijklmnopqrst"), 0, QStringLiteral("TEXT"), QStringLiteral("abcdefghijkl"),
         QStringLiteral("abcdefghijkl"), QStringLiteral("TEXT abcdefghijkl_EC_L.pdf")},
        {QStringLiteral("BEGIN:VCARD;VERSION:3.0"), 1, QStringLiteral("VCARD"), QString(), QStringLiteral("abcdefghijkl"),
         QStringLiteral("VCARD abcdefghijkl_EC_M.pdf")},
        {QStringLiteral("TEL:+1 555 0100"), 2, QStringLiteral("TEL"), QStringLiteral("+1 555 0100"),
         QStringLiteral("+1 555 0100"), QStringLiteral("TEL +1 555 0100_EC_Q.pdf")},
        {QStringLiteral("geo:1.5,2.5"), 0, QStringLiteral("GEO"), QStringLiteral("1.5,2.5"), QStringLiteral("1.5,2.5"),
         QStringLiteral("GEO 1.5,2_EC_L.pdf")},   // the field's name loses its "extension"
    };
    // One panel serves all rows, and their order matters: the VCARD row has an empty body and must
    // keep "abcdefghijkl" from the row before it.
    bcQRCodeViewController qr;
    for (const auto &c : cases) {
        qr.levelChoice()->setCurrentIndex(c.level);
        emit qr.levelChoice()->activated(c.level);
        // Pasted over the whole text: one change.
        QGuiApplication::clipboard()->setText(c.text);
        // Typing key by key would pass through partial texts, whose own names could replace the
        // earlier one that the VCARD row has to keep.
        qr.barcodeText()->selectAll();
        qr.barcodeText()->paste();
        EXPECT_EQ(qr.barcodefileName()->text(), c.fileName) << c.text.toStdString();
        EXPECT_EQ(qr.makeQRCodeName(), c.pdfName) << c.text.toStdString();
        // The tool tip names the picture: the same name as the PDF, with the other extension.
        EXPECT_EQ(qr.barcodefileName()->toolTip(), QString(c.pdfName).replace(QStringLiteral(".pdf"), QStringLiteral(".png")));
        EXPECT_EQ(qr.getSchema(), c.kind);
        EXPECT_EQ(qr.bodyName(), c.body);
    }
}

// A new panel already has a text, and its model and details agree with it before anything is
// typed.
TEST_F(BarcodePanels, QrPanelStartsWithTheProductPage)
{
    bcQRCodeViewController qr;
    EXPECT_EQ(qr.barcodeText()->text(), QStringLiteral("https://www.corvanta.com/quazelpro"));
    EXPECT_EQ(qr.qrModel()->barCodeQRText(), qr.barcodeText()->text());
    // Its 34 characters need version 3 at level L.
    EXPECT_EQ(qr.qrModel()->versionOfQR(), 3);
    // 17 + 4 × 3 = 29 modules a side. Version 2 holds 32 bytes at level L, two fewer than this
    // text needs.
    EXPECT_EQ(qr.qrDetails()->text(), QStringLiteral("29x29, Max Size: 53, QR V3"));
}

// Follows an insertion from typed text to added mark: the picture is made on demand, read back
// with a barcode reader and passed to the window with its settings.
TEST_F(BarcodePanels, InsertingWithoutACodeGeneratesOneAndAddsItAtTheBottomLeft)
{
    bcQRCodeViewController qr;
    qr.selectedQRCode(window.qrTool);
    qr.levelChoice()->setCurrentIndex(3);
    emit qr.levelChoice()->activated(3);
    type(qr, QStringLiteral("https://host/path"));
    // Typing has made no picture, so the click below has to generate one before it can insert.
    ASSERT_TRUE(qr.qrModel()->outputQRPath().isEmpty());

    QTest::mouseClick(qr.insertButton(), Qt::LeftButton);

    const QString png = userCreated(QStringLiteral("QR Code/URL host path_EC_H.png"));
    EXPECT_EQ(qr.qrModel()->outputQRPath(), png);
    EXPECT_TRUE(user.alerts().isEmpty());
    EXPECT_EQ(qz::test::readBarcode(png, true), "https://host/path");
    ASSERT_EQ(window.added.size(), 1);
    const StandInLightTable::Mark &mark = window.added.first();
    EXPECT_EQ(mark.marks, QVariantList{QUrl::fromLocalFile(png)});
    // The opacity is 1.0 although the window's own default is 0.5, so the panel's value must win
    // over itemSettingsDefaults(). Location 6 is the bottom left; the ISBN test expects 8 for the
    // bottom right.
    const QVariantMap expected{
        {QStringLiteral("opacity"), 1.0},         {QStringLiteral("blendMode"), qint64(0)},
        {QStringLiteral("graphicsPath"), qz::paths::abbreviateWithTilde(png)},
        {QStringLiteral("location"), qint64(6)},  {QStringLiteral("offsetX"), 1.0},
        {QStringLiteral("offsetY"), 1.0},         {QStringLiteral("scale"), 25.0},
        {QStringLiteral("scaleType"), qint64(0)},
    };
    EXPECT_EQ(mark.settings, expected);
    // The path is stored with "~" for the home folder. This check makes sure that the expected
    // value above was really shortened and did not merely match an unshortened path.
    EXPECT_TRUE(mark.settings.value(QStringLiteral("graphicsPath")).toString().startsWith(QLatin1Char('~')));
    EXPECT_TRUE(window.isWindowModified());
    EXPECT_GE(window.imageMenuLoads, 1);
    // The QR popover closes after an insertion, unlike the ISBN one.
    EXPECT_EQ(qr.attachedWindow(), nullptr);

    // A second insertion uses the picture made.
    qr.selectedQRCode(window.qrTool);
    qr.InsertQRCode(qr.insertButton());
    EXPECT_EQ(window.added.size(), 2);
}

// 3000 letters at level 3 exceed the 1273 that the largest version holds, so the encoder has to
// fail. The panel must then raise one alert and keep no path, picture or mark.
TEST_F(BarcodePanels, QrCodeTheEncoderRefusesGivesTheFailureAlertAndInsertsNothing)
{
    bcQRCodeViewController qr;
    qr.selectedQRCode(window.qrTool);
    qr.levelChoice()->setCurrentIndex(3);
    emit qr.levelChoice()->activated(3);
    type(qr, QString(3000, QLatin1Char('a')));
    qr.InsertQRCode(qr.insertButton());

    ASSERT_EQ(user.alerts().size(), 1);
    EXPECT_EQ(user.alerts().first().message, QStringLiteral("QR Code barcode failed to generate image file."));
    EXPECT_TRUE(user.alerts().first().informativeText.startsWith(QStringLiteral("Unable to generate barcode for 'aaa")));
    EXPECT_TRUE(qr.qrModel()->outputQRPath().isEmpty());
    EXPECT_TRUE(qr.barcodeImage()->pixmap().isNull());
    EXPECT_TRUE(window.added.isEmpty());
}

// Compares the two buttons: the preview button makes a picture in the working folder and adds
// nothing, while the one with tag 1 writes the lasting file and adds the mark.
TEST_F(BarcodePanels, IsbnInsertButtonWritesIntoTheSupportFolderAndAddsAtTheBottomRight)
{
    bcISBNViewController isbn;
    isbn.selectedISBNCode(window.isbnTool);
    EXPECT_EQ(isbn.save()->property("tag").toInt(), 1);
    // The spaces around the number must not reach the file name or the code; the hyphens stay in
    // the file name and are absent from the encoded digits.
    type(isbn, QStringLiteral(" 978-1-23456-789-7 "));

    // The other button previews only.
    QTest::mouseClick(isbn.preview(), Qt::LeftButton);
    const QString preview = PSTemplates::workingFolder() + QStringLiteral("/preview.png");
    EXPECT_TRUE(QFileInfo(preview).isFile());
    EXPECT_FALSE(isbn.barcodeImage()->pixmap().isNull());
    EXPECT_TRUE(window.added.isEmpty());
    // The preview must not even create the folder for inserted codes.
    EXPECT_FALSE(QFileInfo::exists(userCreated(QStringLiteral("ISBN"))));

    QTest::mouseClick(isbn.save(), Qt::LeftButton);
    const QString png = userCreated(QStringLiteral("ISBN/978-1-23456-789-7.png"));
    ASSERT_TRUE(QFileInfo(png).isFile());
    // The final 7 is the right check digit: weighting the first twelve digits by 1 and 3 in turn
    // gives 133, and 7 more makes 140, a multiple of ten.
    EXPECT_EQ(qz::test::readBarcode(png, false), "EAN-13:9781234567897");
    EXPECT_EQ(isbn.barcodefileName()->text(), QStringLiteral("978-1-23456-789-7"));
    ASSERT_EQ(window.added.size(), 1);
    EXPECT_EQ(window.added.first().settings.value(QStringLiteral("location")).toLongLong(), 8);
    EXPECT_EQ(window.added.first().marks, QVariantList{QUrl::fromLocalFile(png)});
    EXPECT_TRUE(user.alerts().isEmpty());
    // The ISBN popover stays open after an insertion.
    EXPECT_NE(isbn.attachedWindow(), nullptr);
}

// Each text must raise one alert, log its reason and write nothing. The texts fail in different
// ways: too few digits, an X, spaces instead of hyphens, no grouping, and no text at all.
TEST_F(BarcodePanels, IsbnTextsOfTheWrongFormGiveTheFormatAlert)
{
    bcISBNViewController isbn;
    isbn.selectedISBNCode(window.isbnTool);
    for (const QString &text : {QStringLiteral("1-23456-789"), QStringLiteral("0-8044-2957-X"),
                                QStringLiteral("978 1 23456 789 7"), QStringLiteral("12345678"), QString()}) {
        qz::test::LogCapture log;
        // Alerts pile up over the loop, so each round checks for one more than before and reads
        // the last.
        const qsizetype before = user.alerts().size();
        type(isbn, text);
        isbn.GenerateISBN(isbn.save());
        ASSERT_EQ(user.alerts().size(), before + 1) << text.toStdString();
        const qz::ui::AlertRequest &alert = user.alerts().last();
        EXPECT_EQ(alert.message, QStringLiteral("ISBN barcode format error"));
        EXPECT_EQ(alert.buttons, QStringList{QStringLiteral("OK")});
        // Three paragraphs separated by blank lines, the last of which ends with the example.
        EXPECT_EQ(alert.informativeText.split(QStringLiteral("\n\n")).size(), 3);
        EXPECT_TRUE(alert.informativeText.endsWith(
            QStringLiteral("Example:  1-56592-479-7 (ISBN-10) is equivalent to 978-1-56592-479-6 (ISBN-13).")));
        // The logged flag concerns the characters and not the form: it is 0 for a text with an X
        // or a space, and 1 for "12345678" and for the empty text, which are refused all the same.
        EXPECT_TRUE(log.contains(QStringLiteral("ISBN : '%1', %2 characters. Valid characters (%3)")
                                     .arg(text)
                                     .arg(text.size())
                                     .arg(text.contains(QLatin1Char('X')) || text.contains(QLatin1Char(' ')) ? 0 : 1)))
            << text.toStdString();
    }
    EXPECT_TRUE(window.added.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(userCreated(QStringLiteral("ISBN"))));
}

// The file already present has the name this number would be saved under, so a failed conversion
// that wrote or removed its target would be noticed.
TEST_F(BarcodePanels, IsbnTheEncoderRefusesKeepsAnEarlierPictureAndAlerts)
{
    bcISBNViewController isbn;
    isbn.selectedISBNCode(window.isbnTool);
    const QString earlier = userCreated(QStringLiteral("ISBN/9781234567890.png"));
    QDir().mkpath(QFileInfo(earlier).path());
    ASSERT_TRUE(qz::test::writeFile(earlier, "earlier"));
    // Thirteen digits with a wrong check digit.
    type(isbn, QStringLiteral("9781234567890"));
    // The digits 978123456789 call for the check digit 7, not 0. The text has a valid form, so the
    // failure comes from the encoder and brings the other alert, not the format one.
    isbn.GenerateISBN(isbn.save());
    ASSERT_EQ(user.alerts().size(), 1);
    EXPECT_EQ(user.alerts().first().message, QStringLiteral("ISBN barcode failed to generate image file."));
    EXPECT_EQ(user.alerts().first().informativeText, QStringLiteral("Unable to generate barcode for '9781234567890'"));
    EXPECT_EQ(qz::test::readFile(earlier), "earlier");
    EXPECT_TRUE(window.added.isEmpty());
}

// While an ISBN panel exists, closing an unrelated window must take the focus from its field and
// log the saved edits.
TEST_F(BarcodePanels, IsbnPanelEndsEditingInEveryWindowThatCloses)
{
    bcISBNViewController isbn;
    QWidget other;
    auto *field = new QLineEdit(&other);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    field->setFocus();
    // Focus arrives only after the window becomes active, which takes event processing. Without
    // the wait, the later check that focus is gone could pass without the field ever having had
    // it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));
    qz::test::LogCapture log;
    other.close();
    EXPECT_TRUE(log.contains(QStringLiteral("saved edits")));
    EXPECT_FALSE(field->hasFocus());

    // The QR panel does not observe closing windows.
    {
        // The ISBN panel is still alive here, so one message is expected; a second would mean that
        // the QR panel reacts too.
        bcQRCodeViewController qr;
        qz::test::LogCapture quiet;
        QWidget third;
        third.show();
        third.close();
        EXPECT_EQ(quiet.count(QStringLiteral("saved edits")), 1);   // the ISBN panel's alone
    }
}
