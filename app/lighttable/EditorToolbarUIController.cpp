// The light-table tool strip: its tools, the popover toggles, badges, background colours, the
// barcode and help tools and the Edit commands of a popover. The popovers' contents are in
// EditorToolbarViews.cpp.

#include "app/lighttable/EditorToolbarUIController.h"

#include "app/barcodes/bcISBNViewController.h"
#include "app/barcodes/bcQRCodeViewController.h"
#include "app/editors/ViewTag.h"
#include "app/lighttable/LTBackgroundStrip.h"
#include "app/lighttable/LTView.h"
#include "app/lighttable/LTWindowController.h"
#include "app/lighttable/LightTableLog.h"
#include "app/shell/AttachedWindow.h"
#include "app/shell/MainViewController.h"
#include "app/desktop/OpenAddress.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/core/Paths.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QUrl>

namespace qz::lighttable {

using qz::shell::AttachedWindow;

namespace {

// Builds the tool strip as a row of tagged buttons and menus, and keeps at most one of its
// popovers open. A click on a popover tool reaches togglePopover(), which closes what is open;
// showAttachedWithView() then forces a selection, loads the controls and opens the window. Edits
// come back through setSelectedValue() to the selected items. The popover pointer and its tag
// together decide whether a click opens or closes; a close sets the tag to the value below, which
// attachedTag() returns as -1.
constexpr quint64 kClosedTag = ~quint64(0);

// The open popover's text field: the focused one, else the first.
QLineEdit *fieldEditor(QWidget *popover)
{
    if (!popover)
        return nullptr;
    // This is the popover's own record of its focused child, so the field is found even while
    // another window is active.
    QWidget *focus = popover->focusWidget();
    if (auto *line = qobject_cast<QLineEdit *>(focus))
        return line;
    // A spin box takes the focus itself while its text sits in an inner line edit, so that inner
    // field is looked up.
    if (focus && qobject_cast<QAbstractSpinBox *>(focus))
        return focus->findChild<QLineEdit *>();
    return popover->findChild<QLineEdit *>();
}

} // namespace

// The order must match the badge titles in buildToolbar(), since a menu item's tag indexes both
// lists: tag 2 is Attribution-NonCommercial-NoDerivs and CCBYNCND88x31. The names become file
// names, so their mixed case matters on a case-sensitive file system.
const QStringList &EditorToolbarUIController::creativeCommonsNames()
{
    static const QStringList names{QStringLiteral("CCby88x31"),     QStringLiteral("CCBYNC88x31"),
                                   QStringLiteral("CCBYNCND88x31"), QStringLiteral("CCBYNCSA88x31"),
                                   QStringLiteral("CCBYND88x31"),   QStringLiteral("CCBYSA88x31")};
    return names;
}

EditorToolbarUIController::EditorToolbarUIController(LTWindowController *window)
    : QObject(window)
    , m_window(window)
{
    buildPopoverViews();
    buildToolbar();
    // toolbarImageView() and updateselection() use this object without a null check, so neither
    // may be called before this line.
    m_imageBrowserCtrl = new LTBackgroundStrip(window, this);
    // The connection is kept so that applicationWillTerminate() or the destructor can cut it,
    // whichever runs first.
    m_quitObserver = connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { applicationWillTerminate(); });
}

EditorToolbarUIController::~EditorToolbarUIController()
{
    disconnect(m_quitObserver);
    delete m_attachedWindow.data();
}

// ---- the strip ----

void EditorToolbarUIController::buildToolbar()
{
    // Made without a parent; it gets one when the caller adds it to a layout.
    m_toolbarView = new QWidget;
    m_toolbarView->setObjectName(QStringLiteral("toolbarView"));
    auto *row = new QHBoxLayout(m_toolbarView);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(4);
    // The action is a member function pointer called with the button as sender, so a handler can
    // read the popover's tag from it: a click on Rotation calls
    // toolbarSelectedItemIsRotation(button), which finds tag 1 there.
    const auto tool = [this, row](const QString &title, const QString &tip, qint64 tag, auto action) {
        auto *button = new QToolButton(m_toolbarView);
        button->setText(title);
        button->setToolTip(tip);
        button->setAutoRaise(true);
        editors::setTag(button, tag);
        connect(button, &QToolButton::clicked, this, [this, button, action] { (this->*action)(button); });
        row->addWidget(button);
        return button;
    };
    tool(tr("Rotation"), tr("Turn the selected items"), RotationTool, &EditorToolbarUIController::toolbarSelectedItemIsRotation);
    tool(tr("Border"), tr("Frame and corners of the selected items"), BorderTool, &EditorToolbarUIController::toolbarSelectedItemIsBorder);
    tool(tr("Location"), tr("Place the selected items"), LocationTool, &EditorToolbarUIController::toolbarSelectedItemIsLocation);
    tool(tr("Effect"), tr("Effect of the selected items"), EffectTool, &EditorToolbarUIController::toolbarSelectedItemIsEffect);
    tool(tr("Shadow"), tr("Drop shadow of the selected items"), DropShadowTool, &EditorToolbarUIController::toolbarSelectedItemIsDropShadow);
    tool(tr("Opacity"), tr("Transparency of the selected items"), TransparencyTool, &EditorToolbarUIController::toolbarSelectedItemIsTransparency);
    tool(tr("Scale"), tr("Size of the selected items"), ScaleTool, &EditorToolbarUIController::toolbarSelectedItemIsScale);
    row->addSpacing(12);
    tool(tr("QR Code"), tr("Insert a QR code"), QRCodeTool, &EditorToolbarUIController::selectedQRCode);
    tool(tr("ISBN"), tr("Insert an ISBN barcode"), ISBNTool, &EditorToolbarUIController::selectedISBNCode);

    // Creative Commons badges.
    auto *badges = new QToolButton(m_toolbarView);
    badges->setObjectName(QStringLiteral("creativeCommons"));
    badges->setText(tr("Licence"));
    badges->setToolTip(tr("Insert a Creative Commons badge"));
    badges->setAutoRaise(true);
    badges->setPopupMode(QToolButton::InstantPopup);
    m_creativeCommonsMenu = new QMenu(badges);
    const QStringList titles{tr("Attribution"),
                             tr("Attribution-NonCommercial"),
                             tr("Attribution-NonCommercial-NoDerivs"),
                             tr("Attribution-NonCommercial-ShareAlike"),
                             tr("Attribution-NoDerivs"),
                             tr("Attribution-ShareAlike")};
    // Tags 0 to 5 index creativeCommonsNames(), so a badge added here needs its file name at the
    // same position there.
    for (int tag = 0; tag < titles.size(); ++tag) {
        QAction *action = m_creativeCommonsMenu->addAction(titles.at(tag));
        editors::setTag(action, tag);
        connect(action, &QAction::triggered, this, [this, action] { insertCreativeCommonsGraphics(action); });
    }
    m_creativeCommonsMenu->addSeparator();
    m_creativeCommonsMenu->addAction(tr("About the Licences…"), this, [this] { showCreativeCommonsWebsite(); });
    badges->setMenu(m_creativeCommonsMenu);
    row->addWidget(badges);

    // The canvas background colours, tagged with their colour index.
    auto *colours = new QToolButton(m_toolbarView);
    colours->setObjectName(QStringLiteral("bgColorChange"));
    colours->setText(tr("Background"));
    colours->setToolTip(tr("Colour of the canvas around the picture"));
    colours->setAutoRaise(true);
    colours->setPopupMode(QToolButton::InstantPopup);
    m_bgColorChangeMenu = new QMenu(colours);
    // The position is the index stored in the settings. A new colour belongs at the end, or a
    // saved index would come to mean another colour.
    const QStringList colourTitles{tr("Black"), tr("White"), tr("Yellow"), tr("Blue"), tr("Green")};
    for (int tag = 0; tag < colourTitles.size(); ++tag) {
        QAction *action = m_bgColorChangeMenu->addAction(colourTitles.at(tag));
        action->setCheckable(true);
        editors::setTag(action, tag);
        connect(action, &QAction::triggered, this, [this, action] { bgColorChange(action); });
    }
    colours->setMenu(m_bgColorChangeMenu);
    row->addWidget(colours);

    row->addStretch(1);
    auto *help = new QToolButton(m_toolbarView);
    help->setText(QStringLiteral("?"));
    help->setToolTip(tr("Watermark Editor Help"));
    help->setAutoRaise(true);
    connect(help, &QToolButton::clicked, this, [this, help] { showManualAtMarker(help); });
    row->addWidget(help);
}

QWidget *EditorToolbarUIController::toolbarImageView() const
{
    return m_imageBrowserCtrl->toolbarImageView();
}

void EditorToolbarUIController::updateselection(qint64 index)
{
    m_imageBrowserCtrl->updateselection(index);
}

QToolButton *EditorToolbarUIController::toolButton(qint64 tag) const
{
    for (QToolButton *button : m_toolbarView->findChildren<QToolButton *>()) {
        if (editors::tagOf(button) == tag)
            return button;
    }
    return nullptr;
}

void EditorToolbarUIController::awakeFromNib()
{
    QZ_LOG_IF(qz::DebugEditorOpenSave, lcLightTableEditor) << QStringLiteral("EditorToolbarUIController awakeFromNib");
    const quint64 index = QuazelGBSettings::sharedInstance()->editorColorIndex();
    // A stored index outside 0 to 4 leaves the whole menu unchecked.
    for (QAction *action : m_bgColorChangeMenu->actions())
        action->setChecked(quint64(editors::tagOf(action)) == index);
    m_imageBrowserCtrl->setUpBrowser();
    // The strips' backing: opaque grey with a grey border of 2.
    for (QWidget *strip : {toolbarImageView(), m_toolbarView}) {
        strip->setAttribute(Qt::WA_StyledBackground, true);
        // The rule names the strip's object, so the grey and the border stay on the strip and do
        // not spread to the buttons inside it.
        strip->setStyleSheet(QStringLiteral("QWidget#%1 { background-color: rgb(179, 179, 179); border: 2px solid rgb(179, 179, 179); }")
                                 .arg(strip->objectName()));
    }
    m_imageBrowserCtrl->chooseImageSource();
    m_window->lightTableView()->update();
    toolbarImageView()->update();
    m_imageBrowserCtrl->observeInputList();
    QZ_LOG_IF(qz::DebugEditorOpenSave, lcLightTableEditor) << QStringLiteral("Editor awakeFromNib Exit\n");
}

// ---- popovers ----

void EditorToolbarUIController::togglePopover(QWidget *view, quint64 tag)
{
    // Both tests are needed: the tag stays behind if the window is destroyed elsewhere, while the
    // QPointer then reads null. With Border (2) open, a second click on Border closes it and
    // returns; a click on Scale (7) closes it, opens the Scale view and stores 7.
    if (m_attachedWindow && m_attachedTag == tag) {
        closeAttachedWindow();
        return;
    }
    // Closing first commits a pending edit to the items selected now, before
    // showAttachedWithView() can change the selection and reload the controls.
    closeAttachedWindow();
    m_attachedWindow = showAttachedWithView(view);
    // Set last, because closeAttachedWindow() may just have overwritten the tag.
    m_attachedTag = tag;
}

void EditorToolbarUIController::toolbarSelectedItemIsRotation(QObject *sender)
{
    togglePopover(m_viewRotation, quint64(editors::tagOf(sender)));
}

void EditorToolbarUIController::toolbarSelectedItemIsBorder(QObject *sender)
{
    togglePopover(m_viewBorder, quint64(editors::tagOf(sender)));
}

void EditorToolbarUIController::toolbarSelectedItemIsLocation(QObject *)
{
    // The sender is ignored, so a call from elsewhere toggles the same popover as the strip's own
    // button.
    togglePopover(m_viewLocation, quint64(kLocationPopoverTag));
}

void EditorToolbarUIController::toolbarSelectedItemIsEffect(QObject *sender)
{
    togglePopover(m_viewEffectTemplate, quint64(editors::tagOf(sender)));
    // loadControls() has already done this if an item was selected; here the lower part follows
    // the pop-up even without one.
    if (auto *popUp = editors::findByTag<QComboBox>(m_viewEffectTemplate, kEffectPopUpTag))
        effectDidChange(popUp->currentData().toLongLong());
}

void EditorToolbarUIController::toolbarSelectedItemIsDropShadow(QObject *sender)
{
    togglePopover(m_viewDropShadow, quint64(editors::tagOf(sender)));
}

void EditorToolbarUIController::toolbarSelectedItemIsTransparency(QObject *sender)
{
    togglePopover(m_viewTransparency, quint64(editors::tagOf(sender)));
}

void EditorToolbarUIController::toolbarSelectedItemIsScale(QObject *sender)
{
    togglePopover(m_viewScale, quint64(editors::tagOf(sender)));
}

AttachedWindow *EditorToolbarUIController::showAttachedWithView(QWidget *view)
{
    // Only the mouse's x counts; the popover points at the strip.
    const int mouseX = m_window->mapFromGlobal(QCursor::pos()).x();
    // Must come before loadControls(), which reads the first selected item and leaves the controls
    // as they were when there is none.
    m_window->forceSelection(false);
    loadControls(view);
    // (mouse x, 54) from the window's bottom-left corner.
    const QPoint point(std::clamp(mouseX, 0, std::max(0, m_window->width() - 1)), m_window->height() - kPopoverY);
    return qz::barcodes::bcBaseViewController::showAttachedWithView(view, QRect(), m_window, true, this,
                                                                    qz::barcodes::bcBaseViewController::kSideAbove, point);
}

void EditorToolbarUIController::closeAttachedWindow()
{
    if (!m_attachedWindow)
        return;
    // A field being edited commits what it holds.
    if (QWidget *focus = m_attachedWindow->focusWidget()) {
        // Keyboard tracking is off in the number fields, so typed text is not yet a value.
        // interpretText() makes it one, and valueChanged then writes it into the selected items.
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(focus))
            spin->interpretText();
        focus->clearFocus();
    }
    AttachedWindow *attached = m_attachedWindow;
    // Cleared before hide(), so a call that comes back here while the window is closing returns at
    // once.
    m_attachedWindow = nullptr;
    attached->hide();
    // The view is owned by m_views and used again at the next opening, so it is taken back before
    // the window goes.
    attached->releaseView();
    // Deferred, since the close button's click may still be running inside this window.
    attached->deleteLater();
    m_attachedTag = kClosedTag;
}

void EditorToolbarUIController::effectDidChange(qint64 effect)
{
    updateEffectView(effect);
}

void EditorToolbarUIController::updateEffectView(qint64 effect)
{
    // The two conditions are opposites, so one part is shown and the other hidden for any effect.
    m_viewEffectOutline->setVisible(effect == 4);
    m_viewEffectHelp->setVisible(effect != 4);
}

void EditorToolbarUIController::applicationWillTerminate()
{
    // Comes first, so that a value still being typed reaches the items before the application
    // ends.
    closeAttachedWindow();
    m_imageBrowserCtrl->stopObserving();
    disconnect(m_quitObserver);
}

// ---- other tools ----

void EditorToolbarUIController::selectedQRCode(QObject *)
{
    if (!m_vcQRCode)
        m_vcQRCode = new qz::barcodes::bcQRCodeViewController(this);
    m_vcQRCode->selectedQRCode(m_toolbarView);
}

void EditorToolbarUIController::selectedISBNCode(QObject *)
{
    if (!m_vcISBC)
        m_vcISBC = new qz::barcodes::bcISBNViewController(this);
    m_vcISBC->selectedISBNCode(m_toolbarView);
}

void EditorToolbarUIController::insertCreativeCommonsGraphics(QAction *sender)
{
    const qint64 tag = editors::tagOf(sender);
    // Tags outside 0 to 5 stop here, because at() below requires a valid index.
    if (tag < 0 || tag >= creativeCommonsNames().size())
        return;
    const QString path = QDir(qz::paths::resourcesDir())
                             .filePath(QStringLiteral("images/%1.png").arg(creativeCommonsNames().at(tag)));
    // Checked before anything changes: a missing file is logged and the window is not marked as
    // modified.
    if (!QFileInfo(path).isFile()) {
        QZ_LOG(lcLightTableEditor) << QStringLiteral("missing image %1").arg(path);
        return;
    }
    // Starting from the defaults gives the keys not set below their usual values.
    QVariantMap settings = getWmkDefaults();
    settings.insert(QStringLiteral("graphicsPath"), qz::paths::abbreviateWithTilde(path));
    // Opacity is stored as a fraction; the slider in the Opacity popover shows 0.6 as 60.
    settings.insert(kLTViewWmkPropertyOpacity, 0.6);
    // Place 8 is the last cell of the location popover's grid, row 2 and column 2 counted from 0.
    settings.insert(kLTViewWmkPropertyLocation, quint64(8));
    settings.insert(kLTViewWmkPropertyOffsetX, 2.0);
    settings.insert(kLTViewWmkPropertyOffsetY, 2.0);
    settings.insert(kLTViewWmkPropertyScale, 25.0);
    settings.insert(kLTViewWmkPropertyScaleType, 0.0);
    m_window->setWindowModified(true);
    m_window->addMark({QUrl::fromLocalFile(path)}, settings);
}

void EditorToolbarUIController::showCreativeCommonsWebsite()
{
    if (!qz::shell::openAddress(QUrl(QStringLiteral("https://creativecommons.org/licenses/"))))
        QZ_LOG(lcLightTableEditor) << QStringLiteral("Cannot open the Creative Commons licences page");
}

void EditorToolbarUIController::bgColorChange(QAction *sender)
{
    QuazelGBSettings *settings = QuazelGBSettings::sharedInstance();
    // The entry to uncheck is found by the old index, so this loop has to run before the new one
    // is stored. Going from White (1) to Blue (3), White loses its mark, Blue gets one and 3 is
    // stored.
    for (QAction *action : m_bgColorChangeMenu->actions()) {
        if (quint64(editors::tagOf(action)) == settings->editorColorIndex())
            action->setChecked(false);
    }
    // A click toggles a checkable action before this runs, so choosing the current colour again
    // has just unchecked it; this puts the mark back.
    sender->setChecked(true);
    settings->setEditorColorIndex(quint64(editors::tagOf(sender)));
    m_window->lightTableView()->setEditorBGColor();
}

QVariantMap EditorToolbarUIController::getWmkDefaults()
{
    return LTWindowController::settingsDefaults();
}

void EditorToolbarUIController::showManualAtMarker(QObject *)
{
    qz::shell::MainViewController::doGoogleHelp(tr("Editor"));
}

// ---- Edit commands ----

void EditorToolbarUIController::selectAllText()
{
    if (QLineEdit *field = fieldEditor(m_attachedWindow))
        field->selectAll();
}

void EditorToolbarUIController::copyText()
{
    if (QLineEdit *field = fieldEditor(m_attachedWindow))
        field->copy();
}

void EditorToolbarUIController::cutText()
{
    // In a number field the cut text stays a pending edit until editing ends, and the items keep
    // their value until then.
    if (QLineEdit *field = fieldEditor(m_attachedWindow))
        field->cut();
}

void EditorToolbarUIController::pasteText()
{
    if (QLineEdit *field = fieldEditor(m_attachedWindow))
        field->paste();
}

void EditorToolbarUIController::setSelectedValue(const QString &key, const QVariant &value)
{
    // While loadControls() fills the controls, nothing may be written back, or the first item's
    // values would be copied into the other selected items.
    if (m_loading)
        return;
    m_window->setSelectedItemsValue(key, value);
}

} // namespace qz::lighttable
