// The light-table tool strip: popovers opened and closed by their tools and by a move on the canvas,
// one at a time, their controls writing into the selected items, the effect popover's two parts,
// the Edit commands in a popover's field, Creative Commons badges (checked with Python's plistlib),
// the background colours and the close on quit.

#include "LTCommandsFixture.h"

#include "app/barcodes/bcISBNViewController.h"
#include "app/barcodes/bcQRCodeViewController.h"
#include "app/editors/ViewTag.h"
#include "app/lighttable/EditorToolbarUIController.h"
#include "app/shell/AttachedWindow.h"
#include "engine/settings/QuazelGBSettings.h"
#include "tests/support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace qz;

namespace qz::lighttable::test {
namespace {

using qz::shell::AttachedWindow;

// The tests press the strip's real buttons, so each click takes the whole path from button through
// tool tag to popover, and the results are then read back from the toolbar, the items or the saved
// settings.
class EditorToolbar : public LTCommandsFixture
{
protected:
    static EditorToolbarUIController *toolbar(LTWindowController *window) { return window->editorToolbarCtrl(); }
    // Presses the tool button with this tag and lets pending events run before the caller looks at
    // the result. The assertion leaves this helper alone: after a missing button the failure is
    // recorded, but the calling test goes on.
    static void click(LTWindowController *window, qint64 tag)
    {
        QToolButton *button = toolbar(window)->toolButton(tag);
        ASSERT_NE(button, nullptr) << tag;
        button->click();
        QCoreApplication::processEvents();
    }
    // All 64 bits set. The toolbar reports this tag once a popover has been closed, as opposed to
    // the 0 it reports before one has been opened.
    static constexpr quint64 kClosed = ~quint64(0);
};

TEST_F(EditorToolbar, AToolOpensThenClosesItsPopoverAndAnotherSwapsThem)
{
    LTWindowController *window = openWithItems({picture({})});
    window->show();
    EditorToolbarUIController *tools = toolbar(window);
    // A fresh toolbar reports 0 and not kClosed, so the two states without a popover can be told
    // apart.
    EXPECT_EQ(tools->attachedTagValue(), 0u);

    click(window, EditorToolbarUIController::RotationTool);
    ASSERT_NE(tools->attachedWindow(), nullptr);
    EXPECT_EQ(tools->attachedTagValue(), quint64(EditorToolbarUIController::RotationTool));
    EXPECT_EQ(tools->attachedWindow()->view(), tools->viewRotation());
    EXPECT_TRUE(tools->attachedWindow()->isVisible());
    EXPECT_NE(tools->attachedWindow()->windowType(), Qt::Popup) << "stays open while the canvas is used";
    EXPECT_EQ(tools->attachedWindow()->side(), AttachedWindow::SideAbove);
    EXPECT_NE(tools->attachedWindow()->findChild<QToolButton *>(QStringLiteral("hudCloseButton")), nullptr);
    // The arrow points at (mouse x, 54) from the window's bottom-left corner.
    EXPECT_EQ(window->mapFromGlobal(tools->attachedWindow()->arrowTip()).y(), window->height() - 54 - 10);

    // The same tool works as a toggle: with its own popover open, the click closes it and opens
    // nothing in its place.
    click(window, EditorToolbarUIController::RotationTool);
    EXPECT_EQ(tools->attachedWindow(), nullptr);
    EXPECT_EQ(tools->attachedTagValue(), kClosed);

    // Here the first popover is still open when the second tool is clicked, so the swap has to
    // close one and open the other in a single click.
    click(window, EditorToolbarUIController::RotationTool);
    click(window, EditorToolbarUIController::BorderTool);
    ASSERT_NE(tools->attachedWindow(), nullptr);
    EXPECT_EQ(tools->attachedWindow()->view(), tools->viewBorder());
    EXPECT_EQ(tools->attachedTagValue(), quint64(EditorToolbarUIController::BorderTool));
    // processEvents() called outside an event loop leaves deferred deletes waiting. Without this
    // flush, a replaced popover released through deleteLater() would still be a child of the
    // window and would be counted below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->findChildren<AttachedWindow *>().size(), 1) << "one popover at a time";

    // Its close button closes it.
    QToolButton *close = tools->attachedWindow()->findChild<QToolButton *>(QStringLiteral("hudCloseButton"));
    ASSERT_NE(close, nullptr);
    close->click();
    EXPECT_EQ(tools->attachedWindow(), nullptr);
    EXPECT_EQ(tools->attachedTagValue(), kClosed);
}

TEST_F(EditorToolbar, AMoveOnTheCanvasOpensTheLocationPopoverAndKeepsIt)
{
    LTWindowController *window = openWithItems({picture({{QStringLiteral("location"), quint64(4)}})});
    window->show();
    // The canvas has to have its final size before its centre is read, or the press could land
    // somewhere else.
    QCoreApplication::processEvents();
    select(window, {0});
    LTView *canvas = window->lightTableView();
    const QPoint centre = canvas->rect().center();
    QTest::mousePress(canvas, Qt::LeftButton, {}, centre);
    // Two moves are sent because a drag starts in two stages: the first move past the threshold
    // begins it, and a later one sends the first update. InputTrackerTest.cpp checks that order.
    QTest::mouseMove(canvas, centre + QPoint(12, 6));
    QTest::mouseMove(canvas, centre + QPoint(24, 12));
    EditorToolbarUIController *tools = toolbar(window);
    ASSERT_NE(tools->attachedWindow(), nullptr);
    // The popover was opened by the canvas and not by a button, so its tag is compared with the
    // plain number 9 instead of the tool's constant.
    EXPECT_EQ(tools->attachedTagValue(), 9u);
    EXPECT_EQ(tools->attachedWindow()->view(), tools->viewLocation());
    QTest::mouseMove(canvas, centre + QPoint(36, 18));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, centre + QPoint(36, 18));
    // A second, separate drag that starts where the first one let go. If a move toggled the
    // popover as a click does, this drag would close it.
    QTest::mousePress(canvas, Qt::LeftButton, {}, centre + QPoint(36, 18));
    QTest::mouseMove(canvas, centre + QPoint(48, 24));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, centre + QPoint(48, 24));
    EXPECT_NE(tools->attachedWindow(), nullptr) << "a further move leaves it open";
    EXPECT_EQ(tools->attachedTagValue(), 9u);
    // The location tool, whatever its own tag, closes it.
    click(window, EditorToolbarUIController::LocationTool);
    EXPECT_EQ(tools->attachedWindow(), nullptr);
}

TEST_F(EditorToolbar, OpeningAPopoverSelectsTheOnlyItemWithoutResettingIt)
{
    // Rotation 30 and opacity 0.5 differ from the item defaults of 0 and 1.0, so a popover that
    // wrote its own starting values into the item on opening would show up in the saved document.
    LTWindowController *window = openWithItems({picture({{QStringLiteral("rotation"), 30.0},
                                                         {QStringLiteral("opacity"), 0.5},
                                                         {QStringLiteral("effect"), qint64(1)}})});
    window->show();
    click(window, EditorToolbarUIController::TransparencyTool);
    // The test has selected nothing itself; opening the popover picked the single item.
    EXPECT_EQ(selection(window), IndexSet{0});
    // The popover shows the item's values.
    EXPECT_EQ(toolbar(window)->viewTransparency()->findChild<QSlider *>()->value(), 50);
    // Nothing has been edited, so the modified flag is set by hand before saving. The checks then
    // read the saved items and not the live one.
    window->setWindowModified(true);
    ASSERT_TRUE(window->saveWatermarkNoClose());
    const QVariantMap saved = savedItems().value(0).toMap();
    EXPECT_EQ(saved.value(QStringLiteral("rotation")).toDouble(), 30.0);
    EXPECT_EQ(saved.value(QStringLiteral("opacity")).toDouble(), 0.5);
}

TEST_F(EditorToolbar, PopoverControlsWriteToEverySelectedItem)
{
    LTWindowController *window = openWithItems({picture({}), picture({}), picture({})});
    window->show();
    // The selection has a gap, so item 1 serves as the control: a write to the whole range from 0
    // to 2, or to the whole list, would change it too.
    select(window, {0, 2});
    click(window, EditorToolbarUIController::RotationTool);
    auto *rotation = toolbar(window)->viewRotation()->findChild<QDoubleSpinBox *>(QStringLiteral("rotation"));
    ASSERT_NE(rotation, nullptr);
    // setValue() emits valueChanged when the number really changes, so 45 travels the same way as
    // a value typed by the user.
    rotation->setValue(45);
    EXPECT_EQ(item(window, 0)->value(QStringLiteral("rotation")).toDouble(), 45.0);
    EXPECT_EQ(item(window, 2)->value(QStringLiteral("rotation")).toDouble(), 45.0);
    EXPECT_EQ(item(window, 1)->value(QStringLiteral("rotation")).toDouble(), 0.0);
    EXPECT_TRUE(window->isWindowModified());

    click(window, EditorToolbarUIController::ScaleTool);
    auto *scaleType = toolbar(window)->viewScale()->findChild<QComboBox *>(QStringLiteral("scaleType"));
    ASSERT_NE(scaleType, nullptr);
    // The type is read from the entry's data and not from its position, so the order of the combo
    // box entries does not matter here.
    EXPECT_EQ(scaleType->currentData().toLongLong(), 1) << "the first selected item's scale type";
}

TEST_F(EditorToolbar, TheEffectPopoverShowsTheOutlineOnlyForEffectFour)
{
    // Each effect gets a window of its own, so the second round starts without a popover or a
    // selection left by the first.
    for (const qint64 effect : {qint64(4), qint64(2)}) {
        LTWindowController *window = openWithItems({picture({{QStringLiteral("effect"), effect}})});
        window->show();
        select(window, {0});
        click(window, EditorToolbarUIController::EffectTool);
        EditorToolbarUIController *tools = toolbar(window);
        auto *popUp = editors::findByTag<QComboBox>(tools->viewEffectTemplate(), 400);
        ASSERT_NE(popUp, nullptr);
        EXPECT_EQ(popUp->currentData().toLongLong(), effect);
        // isVisibleTo() tells whether the part would show if the template view did. That tests the
        // part's own hidden state, whatever the state of the windows around it. The outline and
        // the help replace each other: effect 4 shows the first, effect 2 the second.
        EXPECT_EQ(tools->viewEffectOutline()->isVisibleTo(tools->viewEffectTemplate()), effect == 4) << effect;
        EXPECT_EQ(tools->viewEffectHelp()->isVisibleTo(tools->viewEffectTemplate()), effect != 4) << effect;
        // The flag is cleared first so that close() does not meet a document with unsaved changes.
        window->setWindowModified(false);
        window->close();
    }
}

TEST_F(EditorToolbar, EditCommandsReachThePopoversField)
{
    LTWindowController *window = openWithItems({picture({{QStringLiteral("rotation"), 123.0}})});
    window->show();
    EditorToolbarUIController *tools = toolbar(window);
    // The marker text makes a copy that does nothing visible: had the command cleared or replaced
    // the clipboard, the text would no longer be "before".
    QApplication::clipboard()->setText(QStringLiteral("before"));
    tools->copyText();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before")) << "no popover: nothing";

    click(window, EditorToolbarUIController::RotationTool);
    auto *spin = tools->viewRotation()->findChild<QDoubleSpinBox *>();
    // The Edit commands take no argument naming a target, so the field gets the focus before they
    // are called.
    spin->setFocus();
    tools->selectAllText();
    // The selection belongs to the line edit inside the spin box, so that child has to be found
    // before the selected text can be compared.
    auto *field = spin->findChild<QLineEdit *>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->selectedText(), field->text());
    tools->copyText();
    EXPECT_EQ(QApplication::clipboard()->text(), field->text());
    // Just the start is compared, because the decimals and their separator depend on the spin
    // box's settings and the locale.
    EXPECT_TRUE(field->text().startsWith(QStringLiteral("123")));
}

TEST_F(EditorToolbar, ACreativeCommonsBadgeIsSavedAtTheBottomRight)
{
    LTWindowController *window = openWithItems({picture({})});
    QAction *badge = nullptr;
    for (QAction *action : toolbar(window)->creativeCommonsMenu()->actions()) {
        // Neither condition is relied on alone: the entry must carry tag 2 and name NoDerivs in
        // its text. The loop does not stop at a match, so the last fitting entry would be used.
        if (!action->isSeparator() && editors::tagOf(action) == 2 && action->text().contains(QStringLiteral("NoDerivs")))
            badge = action;
    }
    ASSERT_NE(badge, nullptr);
    badge->trigger();
    EXPECT_TRUE(window->isWindowModified());
    ASSERT_EQ(window->slidesArrayController()->count(), 2);
    // Two steps lead to the file: the first saves the document into the settings, the second
    // writes the settings out. Python reads the file in a process of its own and would not see
    // values held in memory.
    ASSERT_TRUE(window->saveWatermarkNoClose());
    ASSERT_TRUE(QuazelGBSettings::sharedInstance()->writePrefs());

    // The script finds the document by its ID and takes its last item, which is the badge because
    // it was added after the picture. Opacity is rounded to three places so that floating-point
    // noise cannot change the printed text.
    const QString script = QStringLiteral(
        "import plistlib, sys\n"
        "with open(sys.argv[1], 'rb') as f: prefs = plistlib.load(f)\n"
        "doc = [d for d in prefs['watermarkTemplateList'] if d.get('ID') == 'CMD-ID'][0]\n"
        "top = doc['WatermarkItems'][-1]\n"
        "print(top['location'], top['offsetX'], top['offsetY'], top['scale'], top['scaleType'], "
        "round(top['opacity'], 3), top['graphicsPath'].endswith('CCBYNCND88x31.png'))\n");
    const qz::test::ProcessResult read = qz::test::runPython(script, {qz::test::prefsPath()});
    // Python's error output is attached, so a missing key or an unreadable file is reported with
    // its traceback.
    ASSERT_EQ(read.exitCode, 0) << read.err.constData();
    // Python prints whole numbers without a point and reals with one, so the comparison covers the
    // stored number kinds as well: location is the integer 8, while the offsets, the scale and the
    // scale type are reals.
    EXPECT_EQ(QString::fromUtf8(read.out).trimmed(), QStringLiteral("8 2.0 2.0 25.0 0.0 0.6 True"));
}

TEST_F(EditorToolbar, BackgroundColourIsMarkedAndRemembered)
{
    // A tall picture, so that the canvas's corners lie outside it.
    QImage tall(100, 400, QImage::Format_RGB32);
    tall.fill(Qt::gray);
    const QString background = QDir(qz::test::homePath()).filePath(QStringLiteral("tall.png"));
    ASSERT_TRUE(tall.save(background));
    // The background is named before the window opens, and its loading is waited for before the
    // canvas is drawn and sampled.
    inputs = {QVariantMap{{QStringLiteral("path"), background}}};
    LTWindowController *window = openWithItems({});
    waitForLoads();
    window->show();
    QMenu *colours = toolbar(window)->bgColorChangeMenu();
    // The entry's position in the menu is also the index that the settings remember, so entry 2 is
    // compared with an editorColorIndex of 2 below.
    QAction *yellow = colours->actions().at(2);
    yellow->trigger();
    // Counting the marks shows that choosing yellow also removed the mark from the colour chosen
    // before.
    int checked = 0;
    for (QAction *action : colours->actions())
        checked += action->isChecked() ? 1 : 0;
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(yellow->isChecked());
    EXPECT_EQ(QuazelGBSettings::sharedInstance()->editorColorIndex(), 2u);
    // Outside the picture the canvas shows (0.9, 0.9, 0).
    const QImage canvas = window->lightTableView()->renderCanvas();
    // Half-way down and 20 pixels in from the left lies the free band beside the tall, narrow
    // picture.
    const QColor corner = canvas.pixelColor(20, canvas.height() / 2);
    // The tolerance covers 8-bit colour: 0.9 * 255 is 229.5, and a stored 229 or 230 reads back as
    // about 0.898 or 0.902.
    EXPECT_NEAR(corner.redF(), 0.9, 0.01);
    EXPECT_NEAR(corner.greenF(), 0.9, 0.01);
    EXPECT_NEAR(corner.blueF(), 0.0, 0.01);

    // A window opened later has to take its mark from the settings, since the click happened in
    // another window's menu.
    LTWindowController *later = openWithItems({});
    EXPECT_TRUE(toolbar(later)->bgColorChangeMenu()->actions().at(2)->isChecked());
    EXPECT_FALSE(toolbar(later)->bgColorChangeMenu()->actions().at(0)->isChecked());
}

TEST_F(EditorToolbar, TheLicencesPageAndTheManualOpenInTheBrowser)
{
    // A stand-in opener first on PATH records the addresses.
    QTemporaryDir folder;
    const QString opened = folder.filePath(QStringLiteral("opened"));
    const QString script = folder.filePath(QStringLiteral("xdg-open"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The script appends its first argument with >>, so the second address does not overwrite the
    // first although separate processes write them.
    file.write(QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1'\n").arg(opened).toUtf8());
    file.close();
    // Without the execute permission the search along PATH would pass over the script and could
    // find the system's own opener.
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", folder.path().toUtf8() + ':' + path);

    LTWindowController *window = openWithItems({});
    toolbar(window)->showCreativeCommonsWebsite();
    window->ShowEditorHelp();
    // Both openers have written their address (each a process of its own).
    QStringList lines;
    // The record is read afresh on each poll, as the openers finish in their own time. The result
    // of the wait is not used: after a timeout, the count check below fails instead.
    QTest::qWaitFor([&] {
        QFile record(opened);
        if (record.open(QIODevice::ReadOnly))
            lines = QString::fromUtf8(record.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return lines.size() >= 2;
    }, 60000);
    // PATH is restored before the assertions, because a failing ASSERT leaves the test at once and
    // would leave the changed PATH to later tests.
    qputenv("PATH", path);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0), QStringLiteral("https://creativecommons.org/licenses/"));
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral("#h.6u77jcxkkbmi"))) << "the manual's editor topic: " << lines.at(1).toStdString();
}

TEST_F(EditorToolbar, TheBarcodeToolsToggleTheirOwnPopoversBesideTheToolbars)
{
    LTWindowController *window = openWithItems({picture({})});
    window->show();
    EditorToolbarUIController *tools = toolbar(window);
    // The controller does not exist until its tool is first used.
    EXPECT_EQ(tools->vcQRCode(), nullptr);
    // The scale popover is opened first to show that the barcode tools do not take part in the
    // rule of one popover at a time.
    click(window, EditorToolbarUIController::ScaleTool);
    click(window, EditorToolbarUIController::QRCodeTool);
    ASSERT_NE(tools->vcQRCode(), nullptr);
    ASSERT_NE(tools->vcQRCode()->attachedWindow(), nullptr);
    EXPECT_EQ(tools->vcQRCode()->attachedWindow()->parentWidget(), window);
    EXPECT_NE(tools->attachedWindow(), nullptr) << "the toolbar's own popover stays";
    // The pointer is kept so that the next click can be shown to reuse the controller while its
    // popover goes away.
    auto *made = tools->vcQRCode();
    click(window, EditorToolbarUIController::QRCodeTool);
    EXPECT_EQ(tools->vcQRCode(), made) << "made once";
    EXPECT_EQ(made->attachedWindow(), nullptr) << "a second click closes it";

    click(window, EditorToolbarUIController::ISBNTool);
    ASSERT_NE(tools->vcISBC(), nullptr);
    EXPECT_NE(tools->vcISBC()->attachedWindow(), nullptr);
}

TEST_F(EditorToolbar, QuittingClosesTheOpenPopover)
{
    LTWindowController *window = openWithItems({picture({})});
    window->show();
    click(window, EditorToolbarUIController::ScaleTool);
    ASSERT_NE(toolbar(window)->attachedWindow(), nullptr);
    // aboutToQuit is a private signal that cannot be emitted from here, so it is invoked by name.
    // The direct connection runs the connected slots before the call returns, and the application
    // itself keeps running.
    QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection);
    EXPECT_EQ(toolbar(window)->attachedWindow(), nullptr);
}

} // namespace
} // namespace qz::lighttable::test
