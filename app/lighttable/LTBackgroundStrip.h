#pragma once

// The strip of background images under the light-table canvas: thumbnails of the main window's
// input images or of the built-in backgrounds (the window's currentBGList), a click on one making
// it the canvas background. Beside the thumbnails: the image-source menu (tag 0 the built-in
// backgrounds, tag 1 the inputs; the setting editorSwitchTemplateInput, shared by every window),
// the file-name switch and the zoom slider.
//
//     auto *strip = new LTBackgroundStrip(window, toolbar);
//     layout->addWidget(strip->toolbarImageView());
//     strip->setUpBrowser();          // the browser's looks; follows the input folders
//     strip->chooseImageSource();     // the remembered source, shown from its first image
//     strip->observeInputList();      // inputs finished loading; once more after 2 seconds
//
// Every window reloads its own strip when its source is switched, when the main window posts
// "ReloadImageFinishInput", when the input folders are cleared and once 2 seconds after it opens;
// a reload shows the list's first image. Main thread only.

#include "app/lighttable/LTImageBrowserView.h"
#include "app/lighttable/LTThumbnailModel.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <optional>

class QAction;
class QMenu;
class QSlider;
class QToolButton;
class QWidget;

namespace qz::lighttable {

class LTWindowController;

class LTBackgroundStrip final : public QObject, public LTBrowserDataSource
{
    Q_OBJECT

public:
    // The tags of the image-source menu's items.
    enum ImageSource : qint64 { TemplateImages = 0, InputImages = 1 };
    // Cell widths with and without file names.
    static constexpr int kTitledCellWidth = 160;
    static constexpr int kCellWidth = 256;
    static constexpr int kInitialCellWidth = 128;
    // The one-off reload after a window opens.
    static constexpr int kStartupReloadMs = 2000;

    LTBackgroundStrip(LTWindowController *window, QObject *parent);
    ~LTBackgroundStrip() override;

    // The view around the strip and its controls.
    QWidget *toolbarImageView() const { return m_toolbarImageView; }
    LTImageBrowserView *imageBrowser() const { return m_imageBrowser.data(); }
    QMenu *bgSwitchTemplateMenu() const { return m_bgSwitchTemplateMenu; }
    QToolButton *fileNamesButton() const { return m_fileNamesButton; }
    QSlider *zoomSlider() const { return m_zoomSlider; }
    // The start-up reload's timer (running until it fires).
    QTimer *startupTimer() const { return m_startupTimer; }

    // ---- set-up, in this order ----
    // The browser's looks (no titles, cells 128 wide) and its first count; follows the settings'
    // input folders.
    void setUpBrowser();
    // Switches to the remembered source, without the empty strip's beep.
    void chooseImageSource();
    // Follows "ReloadImageFinishInput" and starts the 2-second start-up reload.
    void observeInputList();
    // Stops following the notification and the input folders (the application quits).
    void stopObserving();

    // ---- data source and delegate ----
    qsizetype numberOfItemsInImageBrowser() override;
    // The record at the index of the current list; past its end (the list shrank since the count
    // was read) the first record, and the strip returns to the first image once this paint is over.
    std::optional<QVariantMap> imageBrowserItemAtIndex(qsizetype index) override;
    // The first selected image (the first one when none is) behind the canvas.
    void imageBrowserSelectionDidChange();

    // ---- actions ----
    // The item's tag as the source (beeping when the strip is empty), shown from its first image.
    void switchLayoutImages(QAction *sender);
    // Shows or hides the file names; the sender (a button or a menu item) gets the next title.
    void toggleShowFileName(QObject *sender);
    void zoomSliderDidChange(QSlider *sender);
    // Reloads the strip and shows the list's first image.
    void updateDatasource();
    // The inputs finished loading: switches to them and reloads.
    void updateDatasourceNotification();
    // Selects the image (nothing for a negative index) and scrolls the selection into view.
    void updateselection(qint64 index);

private:
    void buildViews();
    void inputFolderListChanged();
    // Marks the source menu's item of the current setting.
    void markImageSource();
    void switchLayoutImages(QAction *sender, bool beepWhenEmpty);
    QAction *sourceItem(qint64 tag) const;

    LTWindowController *m_window;
    QWidget *m_toolbarImageView = nullptr;
    // Owned by toolbarImageView, which the window may delete first.
    QPointer<LTImageBrowserView> m_imageBrowser;
    QMenu *m_bgSwitchTemplateMenu = nullptr;
    QToolButton *m_fileNamesButton = nullptr;
    QSlider *m_zoomSlider = nullptr;
    QPointer<QTimer> m_startupTimer;
    QMetaObject::Connection m_inputFolderObserver;
    QMetaObject::Connection m_sourceObserver;
    // A return to the first image is queued (an item past the end was asked for).
    bool m_fallbackQueued = false;
};

} // namespace qz::lighttable
