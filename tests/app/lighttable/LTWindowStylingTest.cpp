// The light-table window's styling commands: pinch and turn from native gesture events, the blend
// mode shown at once, the effect menu's marks, the shared colour dialog on the selected text of the
// window used last, the handles' switch, and the window as the blend-mode preview's selection.

#include "LTCommandsFixture.h"

#include "app/editors/EditorSharedPanels.h"
#include "app/editors/ViewTag.h"
#include "app/sharing/ExportCtrlObject.h"
#include "app/sharing/FloatingPreviewPanel.h"
#include "app/sharing/LightTableSelection.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/text/AttributedString.h"
#include "platform/text/ArchivedText.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QMenu>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QPushButton>
#include <QTest>

using namespace qz;

namespace qz::lighttable::test {
namespace {

// Runs the styling commands of a light-table window the way a user reaches them: native gesture
// events sent to the canvas, triggered menu actions and the shared colour dialog. A test opens a
// window with prepared items, selects some of them, gives the command and reads the values back
// from the items, usually with an unselected item beside them to show that it stays as it was. The
// selection has to be made before the command, since the commands work on the selected items.
// Further tests cover the handles setting, the selection offered to the blend-mode preview and the
// opening and closing of the watermark preview.
class LTWindowStyling : public LTCommandsFixture
{
protected:
    // Sends a pinch (zoom) or a turn (rotate) of the value to the window's canvas.
    static void gesture(LTWindowController *window, Qt::NativeGestureType type, double value)
    {
        const QPointF at(100, 100);
        // Two fingers, with one point serving as local, scene and global position; the value
        // carries the zoom or the angle, and the delta stays empty.
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at, at, value, QPointF());
        // sendEvent() delivers before it returns, so a test can read the changed item straight
        // afterwards.
        QCoreApplication::sendEvent(window->lightTableView(), &event);
    }
    static QVariantMap text(const QString &words)
    {
        QVariantMap item = LTWindowController::settingsDefaults();
        item.insert(QStringLiteral("watermarkType_iOS"), qint64(1));
        // The words go in as an archived attributed string, the form a stored document holds; the
        // colour test reads them back from the opened item as an AttributedString.
        item.insert(QStringLiteral("string"),
                    qz::typedstream::archiveAttributedString(qz::AttributedString(words)));
        return item;
    }
    static QAction *effectItem(QMenu *menu, qint64 effect)
    {
        for (QAction *action : menu->actions()) {
            // Actions with a submenu are skipped because such a parent takes over the tag of the
            // card chosen inside it. After card 12 is picked, the parent also carries 12 and could
            // be mistaken for an effect of its own.
            if (editors::tagOf(action) == effect && !action->menu())
                return action;
        }
        return nullptr;
    }
};

TEST_F(LTWindowStyling, PinchesScaleWithinZeroAndAHundred)
{
    struct Case {
        const char *name;
        double scale;
        qint64 scaleType;
        double zoom;
        double want;
    };
    // The gesture's value is added to the scale and the sum held between 0 and 100: 98 + 5 gives
    // 103 and stops at 100, 2 - 5 gives -3 and stops at 0, 40 + 2.5 stays 42.5. With scale type 0
    // the 50 does not move.
    const QList<Case> cases{
        {"stops at 100", 98, 1, 5, 100},
        {"stops at 0", 2, 1, -5, 0},
        {"within the range", 40, 2, 2.5, 42.5},
        {"scale type 0 keeps its scale", 50, 0, 5, 50},
    };
    for (const Case &c : cases) {
        LTWindowController *window = openWithItems({picture({{QStringLiteral("scale"), c.scale},
                                                             {QStringLiteral("scaleType"), c.scaleType}})});
        select(window, {0});
        gesture(window, Qt::ZoomNativeGesture, c.zoom);
        EXPECT_DOUBLE_EQ(item(window, 0)->value(QStringLiteral("scale")).toDouble(), c.want) << c.name;
        // This holds for the scale type 0 case as well: the pinch marks the window modified
        // although the scale stays the same.
        EXPECT_TRUE(window->isWindowModified()) << c.name;
        // Cleared so that close() meets no unsaved changes before the next case opens its window.
        window->setWindowModified(false);
        window->close();
    }
}

TEST_F(LTWindowStyling, ACounterClockwiseTurnAddsToTheRotationWithoutWrapping)
{
    LTWindowController *window = openWithItems({picture({{QStringLiteral("rotation"), 350.0}}), picture({})});
    select(window, {0});
    // Qt reports a counter-clockwise turn as a negative value.
    gesture(window, Qt::RotateNativeGesture, -30);
    // 350 + 30 is kept as 380 rather than brought back to 20.
    EXPECT_DOUBLE_EQ(item(window, 0)->value(QStringLiteral("rotation")).toDouble(), 380.0);
    EXPECT_EQ(item(window, 1)->value(QStringLiteral("rotation")).toLongLong(), 0) << "unselected";
    EXPECT_TRUE(window->isWindowModified());
    // Called directly, the method adds its argument with the sign as given, unlike the gesture
    // event, whose sign is reversed: 380 - 400 gives -20, again without wrapping.
    window->rotateWithEvent(-400);
    EXPECT_DOUBLE_EQ(item(window, 0)->value(QStringLiteral("rotation")).toDouble(), -20.0);
}

TEST_F(LTWindowStyling, ABlendModeShowsOnTheCanvasAtOnce)
{
    QImage grey(200, 150, QImage::Format_RGB32);
    grey.fill(QColor(128, 128, 128));
    const QString background = QDir(qz::test::homePath()).filePath(QStringLiteral("grey.png"));
    ASSERT_TRUE(grey.save(background));
    // The input is set before the window opens, because the window asks for its inputs through the
    // fixture's hook.
    inputs = {QVariantMap{{QStringLiteral("path"), background}}};
    LTWindowController *window = openWithItems({picture({{QStringLiteral("location"), quint64(4)}})});
    // Backgrounds load on a thread pool. Without this wait the grey picture could arrive between
    // the two renderings and make them differ whatever the blend mode did.
    waitForLoads();
    select(window, {0});
    const QImage before = window->lightTableView()->renderCanvas();
    QAction *difference = nullptr;
    for (QAction *action : window->blendModeMenu()->actions()) {
        if (editors::tagOf(action) == 1003)
            difference = action;
    }
    ASSERT_NE(difference, nullptr);
    difference->trigger();
    EXPECT_EQ(item(window, 0)->value(QStringLiteral("CGBlendMode")).toLongLong(), 1003);
    EXPECT_TRUE(window->isWindowModified());
    const QImage after = window->lightTableView()->renderCanvas();
    // Equal sizes are required first, so that a difference between the images can only come from
    // their pixels.
    ASSERT_EQ(before.size(), after.size());
    EXPECT_NE(before, after) << "the layer is drawn again with its new blending";
}

TEST_F(LTWindowStyling, EffectMenuMarksAndSetsTheSelectedItems)
{
    LTWindowController *window = openWithItems({picture({}), picture({})});
    select(window, {1});
    QMenu *effects = window->effectMenu();
    QAction *shadow = effectItem(effects, 2);
    ASSERT_NE(shadow, nullptr);
    QList<qint64> told;
    // Records each effect the window announces, so the checks below cover both the order and the
    // number of signals.
    QObject::connect(window, &LTWindowController::effectDidChange, window, [&told](qint64 effect) { told.append(effect); });
    shadow->trigger();
    EXPECT_TRUE(shadow->isChecked());
    EXPECT_EQ(item(window, 1)->value(QStringLiteral("effect")).toLongLong(), 2);
    // A new picture item starts with effect 1, which the unselected one keeps.
    EXPECT_EQ(item(window, 0)->value(QStringLiteral("effect")).toLongLong(), 1) << "unselected";

    // A card from the submenu: the submenu's parent carries it, the pop-up shows it.
    QMenu *cards = nullptr;
    // A submenu's parent action is the one whose menu() is not null; it stands for all the cards
    // at the top level.
    for (QAction *action : effects->actions()) {
        if (action->menu())
            cards = action->menu();
    }
    ASSERT_NE(cards, nullptr);
    QAction *card = effectItem(cards, 12);
    card->trigger();
    EXPECT_TRUE(card->isChecked());
    EXPECT_TRUE(cards->menuAction()->isChecked());
    EXPECT_EQ(editors::tagOf(cards->menuAction()), 12);
    // The pop-up has one row for each top-level action of the menu, in the same order, so the card
    // shows in the row of its submenu's parent.
    EXPECT_EQ(window->effectsPopUp()->currentIndex(), effects->actions().indexOf(cards->menuAction()));
    EXPECT_EQ(window->effectsPopUp()->currentData().toLongLong(), 12);
    EXPECT_EQ(item(window, 1)->value(QStringLiteral("effect")).toLongLong(), 12);
    // Effect 12's preset: a white card with a frame.
    EXPECT_EQ(item(window, 1)->value(QStringLiteral("frameThickness")).toLongLong(), 20);

    // Back to a top-level effect: every submenu mark goes.
    shadow->trigger();
    EXPECT_FALSE(card->isChecked());
    // One signal for each of the three choices, including the return to an effect used before.
    EXPECT_EQ(told, (QList<qint64>{2, 12, 2}));

    // Tag -1: nothing at all.
    window->setWindowModified(false);
    QAction none(QStringLiteral("none"));
    editors::setTag(&none, -1);
    window->effectChanged(&none);
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(told.size(), 3);
}

TEST_F(LTWindowStyling, TheColourDialogRecoloursOnlySelectedTextOfTheLastActiveWindow)
{
    LTWindowController *window = openWithItems({text(QStringLiteral("Hello")), picture({}), text(QStringLiteral("Other"))});
    window->show();
    window->activateWindow();
    // The dialog acts on the window used last, so the activation is forced and its events
    // processed before a colour is chosen.
    QApplication::setActiveWindow(window);
    QCoreApplication::processEvents();
    // A text and a picture are selected together and the second text is left out, so one colour
    // change tests both limits.
    select(window, {0, 1});
    QColorDialog *panel = editors::EditorSharedPanels::colorPanel();
    // Setting the colour in code stands for the user picking it. The dialog reports only a change
    // of colour, so each step of this test uses a new one: red, blue, then green.
    panel->setCurrentColor(QColor(255, 0, 0));
    const auto styled = item(window, 0)->value(QStringLiteral("string")).value<qz::AttributedString>();
    // The attributes at position 0 exist only if the text survived the recolouring, hence the
    // length check first.
    ASSERT_GT(styled.length(), 0);
    EXPECT_EQ(styled.attributesAt(0).foregroundColor->toQColor(), QColor(255, 0, 0));
    EXPECT_TRUE(item(window, 0)->contains(QStringLiteral("foregroundColorRGBA")));
    EXPECT_FALSE(item(window, 1)->contains(QStringLiteral("foregroundColorRGBA"))) << "a picture is left alone";
    EXPECT_FALSE(item(window, 2)->contains(QStringLiteral("foregroundColorRGBA"))) << "unselected";

    // With a popover open over the window, nothing.
    auto *popover = new QWidget(window, Qt::Tool | Qt::FramelessWindowHint);
    popover->show();
    QCoreApplication::processEvents();
    panel->setCurrentColor(QColor(0, 0, 255));
    // Still red: the blue was not applied while the popover was open.
    EXPECT_EQ(item(window, 0)->value(QStringLiteral("string")).value<qz::AttributedString>().attributesAt(0).foregroundColor->toQColor(),
              QColor(255, 0, 0));
    // Removed before the next step, so that only the other window's activation can be what stops
    // the green.
    delete popover;

    // Another window used since: nothing.
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::setActiveWindow(&other);
    QCoreApplication::processEvents();
    panel->setCurrentColor(QColor(0, 255, 0));
    EXPECT_EQ(item(window, 0)->value(QStringLiteral("string")).value<qz::AttributedString>().attributesAt(0).foregroundColor->toQColor(),
              QColor(255, 0, 0));
}

TEST_F(LTWindowStyling, ToggleHandlesFlipsTheSettingAndTheMenuShowsIt)
{
    LTWindowController *window = openWithItems({picture({})});
    QuazelGBSettings *settings = QuazelGBSettings::sharedInstance();
    // The starting value is read rather than assumed, so the test holds whichever way the setting
    // stands.
    const bool before = settings->showHandles();
    QAction *toggle = window->findChild<QAction *>(QStringLiteral("toggleHandlesShown"));
    ASSERT_NE(toggle, nullptr);
    toggle->trigger();
    EXPECT_EQ(settings->showHandles(), !before);
    // The signal is sent by hand because the menu brings its check marks up to date when it is
    // about to open; no menu has to appear on screen.
    emit window->styleMenu()->aboutToShow();
    EXPECT_EQ(toggle->isChecked(), !before);
    EXPECT_TRUE(toggle->isEnabled());
    // The direct call flips the setting a second time, back to where it started.
    window->toggleHandlesShown();
    EXPECT_EQ(settings->showHandles(), before);
}

TEST_F(LTWindowStyling, TheWindowAnswersItsSelectionToTheBlendModePreview)
{
    LTWindowController *window = openWithItems({picture({}), picture({}), picture({})});
    select(window, {2, 0});
    // Going through a plain QWidget pointer makes this a run-time cross-cast, which succeeds only
    // if the window really implements the interface.
    auto *selection = dynamic_cast<qz::shell::LightTableSelection *>(static_cast<QWidget *>(window));
    ASSERT_NE(selection, nullptr);
    // Selected as 2 then 0, the indexes come back in ascending order.
    EXPECT_EQ(selection->selectedItemIndexes(), (QList<qint64>{0, 2}));
}


// The Style menu opens the preview of the edited watermark on the current input, with the buttons
// that mail, save or copy the watermarked image; the same command closes it again.
TEST_F(LTWindowStyling, TheStyleMenuOpensTheWatermarkPreviewWithItsExportButtons)
{
    const QString photo = QDir(qz::test::homePath()).filePath(QStringLiteral("input.jpg"));
    QImage grey(320, 240, QImage::Format_RGB32);
    grey.fill(QColor(128, 128, 128));
    ASSERT_TRUE(grey.save(photo, "JPG"));
    inputs = {QVariantMap{{QStringLiteral("path"), photo}}};
    QuazelGBSettings::sharedInstance()->setEditorSwitchTemplateInput(1);   // the inputs are the backgrounds
    LTWindowController *window = openWithItems({picture({})});
    auto *exporter = window->findChild<qz::shell::ExportCtrlObject *>();
    ASSERT_NE(exporter, nullptr);
    // Gives null both when there is no panel and when it exists but is hidden, so the last check
    // accepts either way of closing.
    const auto previewPanel = [exporter] {
        qz::shell::FloatingPreviewPanel *panel = exporter->previewAttachedWindow();
        return panel && panel->isVisible() ? panel : nullptr;
    };
    QAction *preview = nullptr;
    for (QAction *action : window->styleMenu()->actions())
        if (LTWindowController::commandOf(action) == QStringLiteral("previewStart:"))
            preview = action;
    ASSERT_NE(preview, nullptr) << "no control opens the preview";
    // Refreshes the enabled states as opening the menu would; trigger() does nothing on a disabled
    // action.
    emit window->styleMenu()->aboutToShow();
    EXPECT_TRUE(preview->isEnabled());

    preview->trigger();
    // The preview is loaded after trigger() has returned, so the event loop runs until the loading
    // ends, for 30 seconds at most.
    ASSERT_TRUE(QTest::qWaitFor([exporter] { return !exporter->isLoadingPreview(); }, 30000));
    qz::shell::FloatingPreviewPanel *panel = previewPanel();
    ASSERT_NE(panel, nullptr) << log->lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(panel->windowTitle().contains(QStringLiteral("input.jpg"))) << panel->windowTitle().toStdString();
    QStringList buttons;
    for (QPushButton *button : panel->findChildren<QPushButton *>())
        if (!button->text().isEmpty())
            buttons << button->text();
    // Sorted because findChildren() follows the object tree, not the order on screen; buttons
    // without a text were left out above.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("Copy"), QStringLiteral("E-Mail"), QStringLiteral("Save...")}));

    preview->trigger();
    EXPECT_EQ(previewPanel(), nullptr);
}

} // namespace
} // namespace qz::lighttable::test
