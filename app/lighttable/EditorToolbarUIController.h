#pragma once

// The tool strip under the light-table canvas and its popovers. Seven tools open a small popover
// over the strip for the selected items' rotation, border, location, effect, drop shadow,
// transparency and scale; only one is open at a time, and clicking its tool again closes it. The
// strip also inserts Creative Commons badges as graphic items, chooses the canvas background colour,
// opens the barcode panels and the manual, and hands the Edit commands to the open popover's text
// field.
//
//   auto *toolbar = new EditorToolbarUIController(window);   // a child of the window
//   layout->addWidget(toolbar->toolbarView());
//   toolbar->awakeFromNib();
//
// A popover is an AttachedWindow (a frameless tool window with a painted arrow) above the strip at
// the mouse's x; it stays open while the canvas is used. Its controls write their keys into every
// selected item, and the canvas redraws what changed. Main thread only.

#include "app/lighttable/LTDetailsSink.h"
#include "app/shell/AttachedWindow.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QMenu;
class QToolButton;
class QWidget;

namespace qz::barcodes {
class bcISBNViewController;
class bcQRCodeViewController;
}

namespace qz::lighttable {

class LTBackgroundStrip;
class LTView;
class LTWindowController;

class EditorToolbarUIController final : public QObject, public LTToolbarLink
{
    Q_OBJECT

public:
    // The tags of the popover tools (the location popover's is always 9).
    enum Tool : qint64 {
        RotationTool = 1,
        BorderTool = 2,
        EffectTool = 4,
        DropShadowTool = 5,
        TransparencyTool = 6,
        ScaleTool = 7,
        LocationTool = kLocationPopoverTag,
        QRCodeTool = 10,
        ISBNTool = 11,
    };
    // The tag of the effect popover's pop-up.
    static constexpr qint64 kEffectPopUpTag = 400;
    // The resource names of the badges, by the tag of their menu item.
    static const QStringList &creativeCommonsNames();
    // The height above the window's bottom edge that popovers point at.
    static constexpr int kPopoverY = 54;

    explicit EditorToolbarUIController(LTWindowController *window);
    ~EditorToolbarUIController() override;

    // Marks the window's background colour, styles the strip and redraws the canvas.
    void awakeFromNib();

    QWidget *toolbarView() const { return m_toolbarView; }
    // The background-image strip and the view around it (LTBackgroundStrip).
    LTBackgroundStrip *imageBrowserCtrl() const { return m_imageBrowserCtrl; }
    QWidget *toolbarImageView() const;
    // The window stepped to the image: the strip selects it.
    void updateselection(qint64 index);
    QToolButton *toolButton(qint64 tag) const;
    QMenu *bgColorChangeMenu() const { return m_bgColorChangeMenu; }
    QMenu *creativeCommonsMenu() const { return m_creativeCommonsMenu; }
    QWidget *viewRotation() const { return m_viewRotation; }
    QWidget *viewBorder() const { return m_viewBorder; }
    QWidget *viewLocation() const { return m_viewLocation; }
    QWidget *viewEffectTemplate() const { return m_viewEffectTemplate; }
    QWidget *viewEffectOutline() const { return m_viewEffectOutline; }
    QWidget *viewEffectHelp() const { return m_viewEffectHelp; }
    QWidget *viewDropShadow() const { return m_viewDropShadow; }
    QWidget *viewTransparency() const { return m_viewTransparency; }
    QWidget *viewScale() const { return m_viewScale; }

    // ---- popovers ----
    qz::shell::AttachedWindow *attachedWindow() const { return m_attachedWindow; }
    // The open popover's tag; 0 before the first, all bits set after a close.
    quint64 attachedTagValue() const { return m_attachedTag; }
    void setAttachedTag(quint64 tag) { m_attachedTag = tag; }
    int attachedTag() const override { return int(m_attachedTag); }

    void toolbarSelectedItemIsRotation(QObject *sender);
    void toolbarSelectedItemIsBorder(QObject *sender);
    void toolbarSelectedItemIsLocation(QObject *sender) override;
    void toolbarSelectedItemIsEffect(QObject *sender);
    void toolbarSelectedItemIsDropShadow(QObject *sender);
    void toolbarSelectedItemIsTransparency(QObject *sender);
    void toolbarSelectedItemIsScale(QObject *sender);
    void toolbarSelectedItemIsSave(QObject *) {}
    void onOffImageBrowser(QObject *) {}

    // A popover for the view over the strip at the mouse's x, after making sure an item is selected.
    qz::shell::AttachedWindow *showAttachedWithView(QWidget *view);

public slots:
    // The close button's action.
    void closeAttachedWindow();

public:

    // The outline settings for effect 4, the help text for any other.
    void effectDidChange(qint64 effect);
    void updateEffectView(qint64 effect);

    // ---- other tools ----
    // The barcode panels (made on first use) toggle their own popover over the strip.
    void selectedQRCode(QObject *sender);
    void selectedISBNCode(QObject *sender);
    // The barcode panels once made; null before.
    qz::barcodes::bcQRCodeViewController *vcQRCode() const { return m_vcQRCode; }
    qz::barcodes::bcISBNViewController *vcISBC() const { return m_vcISBC; }
    // The badge of the menu item's tag (0 to 5) as a new top item at the bottom right.
    void insertCreativeCommonsGraphics(QAction *sender);
    void showCreativeCommonsWebsite();
    // The colour submenu item's tag as the canvas background colour, remembered in the settings.
    void bgColorChange(QAction *sender);
    static QVariantMap getWmkDefaults();
    void showManualAtMarker(QObject *sender);

    // The Edit commands on the open popover's text field; nothing without a popover.
    void selectAllText();
    void copyText();
    void cutText();
    void pasteText();

private:
    void buildToolbar();
    void buildPopoverViews();
    // Every popover tool's button: closes the popover it opened, else closes the open one and opens
    // its own.
    void togglePopover(QWidget *view, quint64 tag);
    // The popover's controls show the first selected item's values.
    void loadControls(QWidget *view);
    // The quit observer: closes the popover and stops observing.
    void applicationWillTerminate();
    // Writes the key into every selected item.
    void setSelectedValue(const QString &key, const QVariant &value);

    LTWindowController *m_window;
    QWidget *m_toolbarView = nullptr;
    LTBackgroundStrip *m_imageBrowserCtrl = nullptr;
    QMenu *m_bgColorChangeMenu = nullptr;
    QMenu *m_creativeCommonsMenu = nullptr;
    // The popover contents: owned here, lent to a popover while it is open.
    std::vector<std::unique_ptr<QWidget>> m_views;
    QWidget *m_viewRotation = nullptr;
    QWidget *m_viewBorder = nullptr;
    QWidget *m_viewLocation = nullptr;
    QWidget *m_viewEffectTemplate = nullptr;
    QWidget *m_viewEffectOutline = nullptr;
    QWidget *m_viewEffectHelp = nullptr;
    QWidget *m_viewDropShadow = nullptr;
    QWidget *m_viewTransparency = nullptr;
    QWidget *m_viewScale = nullptr;
    qz::barcodes::bcQRCodeViewController *m_vcQRCode = nullptr;
    qz::barcodes::bcISBNViewController *m_vcISBC = nullptr;
    QPointer<qz::shell::AttachedWindow> m_attachedWindow;
    quint64 m_attachedTag = 0;
    QMetaObject::Connection m_quitObserver;
    bool m_loading = false;
};

} // namespace qz::lighttable
