// The light-table window's styling commands on the selected items: blend mode and effect from the
// Style menu, text colour from the application's shared colour dialog, rotation and scale from
// trackpad turns and pinches, the selection handles' switch and the editor's help page.

#include "app/lighttable/LTWindowController.h"

#include "app/editors/EditorSharedPanels.h"
#include "app/editors/ViewTag.h"
#include "app/lighttable/EditorToolbarUIController.h"
#include "app/lighttable/LTMaskLayer.h"
#include "app/lighttable/LTView.h"
#include "app/lighttable/LightTableLog.h"
#include "app/lighttable/SlidesArrayController.h"
#include "app/shell/AttachedWindow.h"
#include "app/sharing/ExportCtrlObject.h"
#include "app/shell/MainViewController.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/QuazelGBSettings_RGBAColor.h"
#include "engine/settings/WatermarkItemKeys.h"

#include <QApplication>
#include <QBoxLayout>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QMenu>
#include <QMenuBar>
#include <QNativeGestureEvent>
#include <QPointer>
#include <QWindow>

namespace qz::lighttable {

namespace {

// The editor window the user worked in last: the window that had the focus before the shared
// colour or font dialog took it. A popover counts as its editor window.
QPointer<QWidget> &lastActiveEditorWindow()
{
    // One pointer shared by all editor windows. QPointer turns null when the window is destroyed,
    // so the comparison in changeColor cannot match a window that is gone.
    static QPointer<QWidget> window;
    return window;
}

void followFocusedWindows()
{
    // awakeStyling calls this for each window, but one handler serves them all. The flag keeps a
    // second window from connecting a second one.
    static bool following = false;
    if (following)
        return;
    following = true;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow *focused) {
        // Focus goes to null when no window of the application has it, for instance when the user
        // switches to another program. The last window is kept then.
        if (!focused)
            return;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            // The signal gives the native window, so its widget is found by comparing handles. A
            // top-level widget that has no native window yet has a null handle and cannot match,
            // as null was ruled out above.
            if (widget->windowHandle() != focused)
                continue;
            // Returning without storing is what keeps the earlier window: when the focus goes from
            // an editor to the colour dialog, the editor stays recorded and receives the colour.
            if (qobject_cast<QColorDialog *>(widget) || qobject_cast<QFontDialog *>(widget))
                return;
            if (qobject_cast<qz::shell::AttachedWindow *>(widget) && widget->parentWidget())
                widget = widget->parentWidget()->window();
            // Windows other than editors are recorded too. While one of them is the last, no
            // editor window equals the pointer, and changeColor does nothing in any of them.
            lastActiveEditorWindow() = widget;
            return;
        }
    });
}

// The effects of the Style menu: the number is the stored "effect"; 7 to 20 are the framed cards.
struct EffectEntry {
    qint64 effect;
    const char *title;
};
// The order here is the order of both the Effect menu and the pop-up's rows, and effectChanged
// uses a menu position as a row number, so the two must be filled alike. The titles are only
// marked here and are translated in buildStyleMenus.
constexpr EffectEntry kEffects[] = {
    {1, QT_TRANSLATE_NOOP("LTWindowController", "Plain")},
    {2, QT_TRANSLATE_NOOP("LTWindowController", "Shadow")},
    {3, QT_TRANSLATE_NOOP("LTWindowController", "Glow")},
    {4, QT_TRANSLATE_NOOP("LTWindowController", "Outline")},
    {0, QT_TRANSLATE_NOOP("LTWindowController", "Colour Dodge")},
    {6, QT_TRANSLATE_NOOP("LTWindowController", "Difference")},
    {5, QT_TRANSLATE_NOOP("LTWindowController", "Custom")},
};
constexpr qint64 kFirstCard = 7;
constexpr qint64 kLastCard = 20;

} // namespace

// ---- menus ----

void LTWindowController::buildStyleMenus()
{
    m_styleMenu = menuBar()->addMenu(tr("Style"));
    m_styleMenu->setObjectName(QStringLiteral("styleMenu"));

    m_blendModeMenu = qz::shell::ExportCtrlObject::newBlendModeMenu(m_styleMenu);
    m_blendModeMenu->setObjectName(QStringLiteral("blendModeMenu"));
    for (QAction *action : m_blendModeMenu->actions()) {
        setCommand(action, QStringLiteral("effectBlendMode:"));
        connect(action, &QAction::triggered, this, [this, action] { effectBlendMode(action); });
    }
    m_styleMenu->addMenu(m_blendModeMenu);

    m_effectMenu = m_styleMenu->addMenu(tr("Effect"));
    m_effectMenu->setObjectName(QStringLiteral("effectMenu"));
    // A hidden counterpart of the Effect menu: each row carries its effect number as item data.
    m_effectsPopUp = new QComboBox(this);
    m_effectsPopUp->setObjectName(QStringLiteral("effectsPopUp"));
    m_effectsPopUp->hide();
    // The handler captures the action, because effectChanged needs it for more than its tag: it
    // finds the menu to update through the action's parent.
    const auto addEffect = [this](QMenu *menu, qint64 effect, const QString &title) {
        QAction *action = menu->addAction(title);
        action->setCheckable(true);
        editors::setTag(action, effect);
        setCommand(action, QStringLiteral("effectChanged:"));
        connect(action, &QAction::triggered, this, [this, action] { effectChanged(action); });
        return action;
    };
    for (const EffectEntry &entry : kEffects) {
        addEffect(m_effectMenu, entry.effect, tr(entry.title));
        m_effectsPopUp->addItem(tr(entry.title), entry.effect);
    }
    // addMenu makes the submenu a child of the Effect menu, and effectChanged relies on that
    // parent to tell a card from a plain effect. The submenu's own action starts with the first
    // card's number as its tag and later takes that of the card chosen.
    QMenu *cards = m_effectMenu->addMenu(tr("Framed Card"));
    cards->menuAction()->setCheckable(true);
    editors::setTag(cards->menuAction(), kFirstCard);
    // Titles count from one: effect 7 becomes "Card 1" and effect 20 "Card 14".
    for (qint64 effect = kFirstCard; effect <= kLastCard; ++effect)
        addEffect(cards, effect, tr("Card %1").arg(effect - kFirstCard + 1));
    // Added last, like the submenu: after the seven plain effects both stand at position 7.
    m_effectsPopUp->addItem(tr("Framed Card"), kFirstCard);

    m_styleMenu->addSeparator();
    // The preview object lives as long as the window; it renders with the window's selection.
    auto *exporter = new qz::shell::ExportCtrlObject(this);
    exporter->setWindow(this);
    exporter->setBlendMode(m_blendModeMenu);
    // The edited watermark on the current input, with its E-Mail, Save and Copy buttons.
    QAction *watermarkPreview = m_styleMenu->addAction(tr("Preview Watermark"), exporter,
                                                       &qz::shell::ExportCtrlObject::previewStart);
    setCommand(watermarkPreview, QStringLiteral("previewStart:"));
    QAction *preview = m_styleMenu->addAction(tr("Blend Mode Preview"), exporter,
                                              &qz::shell::ExportCtrlObject::previewBlendModes);
    setCommand(preview, QStringLiteral("previewBlendModes:"));

    QAction *handles = m_styleMenu->addAction(tr("Show Handles"), this, [this] { toggleHandlesShown(); });
    handles->setObjectName(QStringLiteral("toggleHandlesShown"));
    setCommand(handles, QStringLiteral("toggleHandlesShown:"));
    handles->setCheckable(true);
    // Qt sends aboutToShow for each menu separately, so the Effect submenu needs its own
    // connection to be validated when it opens.
    connect(m_styleMenu, &QMenu::aboutToShow, this, [this] { validateMenu(m_styleMenu); });
    connect(m_effectMenu, &QMenu::aboutToShow, this, [this] { validateMenu(m_effectMenu); });

    QMenu *help = menuBar()->addMenu(tr("Help"));
    QAction *editorHelp = help->addAction(tr("Watermark Editor Help"), this, [this] { ShowEditorHelp(); });
    setCommand(editorHelp, QStringLiteral("ShowEditorHelp:"));
}

// Has to run before awakeStyling, which uses the toolbar controller without checking it. The
// connection made here is how a choice in the Effect menu reaches the toolbar.
void LTWindowController::installEditorToolbar()
{
    m_editorToolbarCtrl = new EditorToolbarUIController(this);
    // Under the canvas the background images, then the tools, above the in-place editor's strip.
    if (auto *column = qobject_cast<QBoxLayout *>(centralWidget()->layout())) {
        // The insertion order matters: the images go in at index 1, then the tools at index 2,
        // which moves whatever stood at index 1 to index 3. With a layout of another kind the
        // views are not inserted, but the links below are still made.
        column->insertWidget(1, m_editorToolbarCtrl->toolbarImageView());
        column->insertWidget(2, m_editorToolbarCtrl->toolbarView());
    }
    m_lightTableView->setToolbarLink(m_editorToolbarCtrl);
    connect(this, &LTWindowController::effectDidChange, m_editorToolbarCtrl, &EditorToolbarUIController::effectDidChange);
}

void LTWindowController::awakeStyling()
{
    m_editorToolbarCtrl->awakeFromNib();
    // The shared colour dialog shows opacity and starts white; its colour goes to the selected
    // text of the editor window used last.
    editors::EditorSharedPanels::prepareColorPanel();
    followFocusedWindows();
    // A window that is active already may get no further focus signal until the user leaves it, so
    // it is recorded by hand.
    if (isActiveWindow())
        lastActiveEditorWindow() = this;
    // Every editor window connects to the one shared dialog and hears each colour; changeColor
    // sorts out which window acts on it. With this window as the context, Qt drops the connection
    // when the window is destroyed.
    connect(editors::EditorSharedPanels::colorPanel(), &QColorDialog::currentColorChanged, this,
            [this](const QColor &color) { changeColor(color); });
    connect(editors::EditorSharedPanels::fontPanel(), &QFontDialog::currentFontChanged, this,
            [this] { changeFont(editors::EditorSharedPanels::fontPanel()); });
}

// ---- blend mode and effect ----

void LTWindowController::effectBlendMode(QAction *sender)
{
    // The menu action's tag is the blend mode number, stored in the items as it is.
    const qint64 mode = editors::tagOf(sender);
    const QList<ItemRef> items = m_slidesArrayController->arrangedObjects();
    for (const qsizetype index : m_slidesArrayController->selectionIndexes()) {
        const ItemRef &item = items.at(index);
        item->setValue(kLTViewWmkPropertyCGBlendMode, mode);
        // The canvas does not follow this key (no preset runs for it): the layer is drawn again
        // here so that the new blending shows at once.
        if (LTMaskLayer *layer = m_lightTableView->findObjectLayer(item.get()))
            m_lightTableView->displayLayerNow(layer);
    }
    setWindowModified(true);
}

void LTWindowController::effectChanged(QAction *sender)
{
    // A tag of -1 stands for no effect and ends the command before the menus or the items are
    // touched.
    const qint64 effect = editors::tagOf(sender);
    if (!sender || effect == -1)
        return;
    // Sent before the items are written, so a directly connected receiver still finds the old
    // effect in them.
    emit effectDidChange(effect);

    // An action made by QMenu::addAction has that menu as its parent, which tells whether the
    // choice came from the Effect menu or from the cards below it.
    auto *menu = qobject_cast<QMenu *>(sender->parent());
    if (menu) {
        for (QAction *item : menu->actions())
            item->setChecked(false);
        QAction *parentItem = menu->menuAction();
        // The Effect menu is itself a child of the Style menu, so it is excluded by name;
        // otherwise a plain effect would be treated as an entry of a submenu.
        auto *above = menu == m_effectMenu ? nullptr : qobject_cast<QMenu *>(menu->parent());
        if (above) {
            sender->setChecked(true);
            // For "Card 3" the effect is 9 and the submenu stands at position 7: row 7 of the
            // pop-up becomes current with 9 as its data, and the submenu's action is checked and
            // tagged 9. The range check covers an action that is not found, for which indexOf
            // gives -1.
            const qsizetype position = above->actions().indexOf(parentItem);
            if (position >= 0 && position < m_effectsPopUp->count()) {
                m_effectsPopUp->setCurrentIndex(int(position));
                m_effectsPopUp->setItemData(int(position), effect);
            }
            parentItem->setChecked(true);
            editors::setTag(parentItem, effect);
        } else {
            // Choosing a plain effect must also clear the cards. The first loop unchecked the
            // submenu's own action but not the actions inside it, so going from "Card 3" to
            // "Shadow" needs this second pass.
            for (QAction *item : menu->actions()) {
                if (QMenu *submenu = item->menu()) {
                    for (QAction *inner : submenu->actions())
                        inner->setChecked(false);
                }
            }
            // Checked last, because the first loop cleared the sender as well. This also keeps the
            // check when the current effect is chosen again, since Qt toggles a checkable action
            // off before it sends triggered.
            sender->setChecked(true);
        }
    }

    const QList<ItemRef> items = m_slidesArrayController->arrangedObjects();
    for (const qsizetype index : m_slidesArrayController->selectionIndexes())
        items.at(index)->setValue(kLTViewWmkPropertyEffect, effect);
    setWindowModified(true);
}

// ---- colour and font ----

void LTWindowController::changeColor(const QColor &color)
{
    if (lastActiveEditorWindow() != this)
        return;
    // A popover (or a barcode panel) open over the window takes the colour for its own controls.
    for (const QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() && child->isVisible())
            return;
    }
    const qz::RgbaColor rgba = qz::RgbaColor::fromQColor(color);
    const QList<ItemRef> items = m_slidesArrayController->arrangedObjects();
    for (const qsizetype index : m_slidesArrayController->selectionIndexes()) {
        const ItemRef &item = items.at(index);
        // Items without a text value, such as pictures, are passed over.
        const QVariant text = item->value(kLTViewWmkPropertyText);
        if (!text.isValid())
            continue;
        // A plain string cannot carry a colour, so it is turned into an attributed string and is
        // stored back as one.
        qz::AttributedString styled = text.metaType() == QMetaType::fromType<qz::AttributedString>()
                                          ? text.value<qz::AttributedString>()
                                          : qz::AttributedString(text.toString());
        // The whole length is restyled, but only the foreground colour is assigned; the font and
        // the other attributes of each stretch stay as they were.
        styled.modifyAttributes(0, styled.length(), [&rgba](qz::TextAttributes &attributes) {
            attributes.foregroundColor = rgba;
        });
        item->setValue(kLTViewWmkPropertyText, QVariant::fromValue(styled));
        // The colour is also kept apart from the text, under the keys that addRGBAColor puts into
        // the map. Copying all of them to the item keeps these settings in step with the styled
        // text.
        QVariantMap colour;
        QuazelGBSettings_RGBAColor::addRGBAColor(kLTViewWmkPropertyTextColor, rgba, colour);
        for (auto it = colour.cbegin(); it != colour.cend(); ++it)
            item->setValue(it.key(), it.value());
    }
}

void LTWindowController::changeFont(QObject *sender)
{
    QZ_LOG(lcLightTableEditor) << QStringLiteral("LTWindowsCTRL.m font changed %1")
                                      .arg(sender ? sender->objectName() : QString());
}

void LTWindowController::fontMenuSelected(QObject *sender)
{
    QZ_LOG(lcLightTableEditor) << QStringLiteral("LTWindowsCTRL.m Font menu selected: %1")
                                      .arg(sender ? sender->objectName() : QString());
}

// ---- gestures ----

void LTWindowController::rotateWithEvent(double degrees)
{
    const QList<ItemRef> items = m_slidesArrayController->arrangedObjects();
    for (const qsizetype index : m_slidesArrayController->selectionIndexes()) {
        const ItemRef &item = items.at(index);
        LTMaskLayer *layer = m_lightTableView->findObjectLayer(item.get());
        if (!layer)
            continue;
        // The gesture gives a change, not an angle, so it is added to the stored rotation, and an
        // item without one starts from 0. The sum is not wrapped here: 350 turned by 15 is stored
        // as 365.
        const float turned = float(degrees) + item->value(kLTViewWmkPropertyRotation).toFloat();
        item->setValue(kLTViewWmkPropertyRotation, double(turned));
    }
    setWindowModified(true);
}

void LTWindowController::magnifyWithEvent(double magnification)
{
    const float m = float(magnification);
    const QList<ItemRef> items = m_slidesArrayController->arrangedObjects();
    for (const qsizetype index : m_slidesArrayController->selectionIndexes()) {
        const ItemRef &item = items.at(index);
        LTMaskLayer *layer = m_lightTableView->findObjectLayer(item.get());
        // An item with scale type 0 keeps its scale. That is the type a picture gets when it is
        // added from the library at its own size.
        if (!layer || item->value(kLTViewWmkPropertyScaleType).toLongLong() == 0)
            continue;
        const float scale = item->value(kLTViewWmkPropertyScale).toFloat();
        float scaled = scale;
        // Magnification is added, not multiplied, and the result is held between 0 and 100: 99.75
        // with 0.5 gives 100, and 0.25 with -0.5 gives 0. A change of 0 writes the scale back
        // unchanged.
        if (m > 0)
            scaled = std::min(scale + m, 100.0f);
        else if (m < 0)
            scaled = std::max(scale + m, 0.0f);
        item->setValue(kLTViewWmkPropertyScale, double(scaled));
    }
    setWindowModified(true);
}

bool LTWindowController::nativeGestureEvent(const QNativeGestureEvent &event)
{
    // Zoom and rotation events each carry the change since the one before, so they can be passed
    // on one by one. The answer tells the caller whether the gesture was used; others, including
    // the begin and end events, answer false.
    switch (event.gestureType()) {
    case Qt::ZoomNativeGesture:
        magnifyWithEvent(event.value());
        return true;
    case Qt::RotateNativeGesture:
        // Qt counts clockwise turns as positive; the items' rotation grows counter-clockwise.
        rotateWithEvent(-event.value());
        return true;
    default:
        return false;
    }
}

// ---- handles and help ----

void LTWindowController::toggleHandlesShown()
{
    QZ_LOG_IF(qz::DebugEditorOpenSave, lcLightTableEditor) << QStringLiteral("toggleHandlesShown");
    // The menu item is not bound to the setting: the command flips it before redrawing.
    QuazelGBSettings *settings = QuazelGBSettings::sharedInstance();
    // The setting belongs to the shared settings object, not to this window, while the two calls
    // below redraw this window's canvas alone.
    settings->setShowHandles(!settings->showHandles());
    m_lightTableView->update();
    m_lightTableView->updateOverlayLayer();
}

void LTWindowController::ShowEditorHelp()
{
    qz::shell::MainViewController::doGoogleHelp(tr("Editor"));
}

} // namespace qz::lighttable
