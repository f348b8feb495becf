#pragma once

// The preview and sharing object of the light-table editor window, and the small toolkit that the
// main window's preview uses too.
//
// Toolkit (static): the floating preview panel with its button strip and zoom button, one image
// rendered with the run's watermark and encoded in an output type exactly as a batch run writes
// it, the IPTC/XMP embed data of previews, the signature text of shared items and the hand-off of
// a file to the desktop's mail program.
//
// Object: toggles the preview of the watermark being edited on the host window's current image,
// and from that preview saves, copies or mails the watermarked image; toggles the shared image
// information panel. There are no system sharing services here: the panel offers "E-Mail",
// "Save..." and "Copy", and the named-service actions only log.
//
//   ExportCtrlObject preview;
//   preview.setWindow(lightTableWindow);   // a LightTableEditorHost, or none: the main window's image
//   preview.previewStart();                // opens the panel; again: closes it
//
// Main thread only.

#include "app/sharing/FloatingPreviewPanel.h"
#include "app/sharing/PreviewMainWindow.h"
#include "app/sharing/UserExports.h"
#include "engine/pipeline/DrawWatermark.h"

#include <QByteArray>
#include <QFileDialog>
#include <QImage>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QPushButton;
class QTextDocument;

namespace qz {
class QuazelGBSettings;
}

namespace qz {
class BackgroundLoad;
class PreviewDrawing;
class PreviewWorker;
struct DrawnPreview;
}

namespace qz::shell {

class BlendModeGridPanel;

class LightTableEditorHost;

// The fixed names of the two preview panels (shared with the blend-mode preview).
enum PreviewPanelName : int {
    PreviewFrameName = 0,          // "watermarkPreview": frame name of the normal preview
    BlendModePreviewFrameName = 1, // "watermarkBlendModePreview": frame name of the blend-mode preview
    PreviewTitleWord = 2,          // "Preview": first word of the normal preview's title
    BlendModePreviewTitle = 3,     // "Blend Mode Preview": the blend-mode preview's whole title
};
const std::array<QString, 4> &previewPanelNames();

class ExportCtrlObject : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabledMenus READ enabledMenus)

public:
    explicit ExportCtrlObject(QObject *parent = nullptr);
    ~ExportCtrlObject() override;

    // ---- Toolkit (ExportCtrlObjectToolkit.cpp) --------------------------------------------------------
    // Creates, shows and answers a floating preview panel: content of the rectangle's size, the frame
    // saved under the name when there is one, at least 200 by 200, the image in its image view, a
    // zoom button in its strip. The caller owns the panel.
    static FloatingPreviewPanel *makePreviewWindowWith(const QImage &image, const QRect &frame,
                                                       const QString &frameUsing, const QString &title);
    // Adds a 70 by 18 text button to the strip of the view's panel, left of the ones there; the
    // title is translated. A press calls the action with the button. The offset is not used: each
    // button is laid out by the strip. Null when the view is in no preview panel.
    using PreviewAction = std::function<void(QAbstractButton *sender)>;
    static QPushButton *addTextButton(QWidget *view, PreviewAction action, const QString &title, qint64 offset);
    // Adds the 24 by 24 zoom button (image "TB_zoomToFit") to the strip of the view's panel; it
    // zooms the target.
    static QPushButton *addZoomButton2(QWidget *view, FloatingPreviewPanel *target);
    // The image at the path with the run's watermark, resized as the settings say and encoded in the
    // output type with the IPTC/XMP embed data: what a batch run would write. What it is made from
    // (the watermark, the IPTC items, the resize settings) is taken now, on the main thread, while
    // the picture is decoded, drawn and encoded later on a worker of the user's exports, inside the
    // decode budget, with a renderer made from the settings of then: so this answers the work that
    // makes it, for UserExports::Request::work. The work answers the encoded data, or no data with
    // the reason (Made::refusal) when the picture is too large; no data alone when the image cannot
    // be read or drawn on.
    static std::function<UserExports::Made(PreviewWorker &worker)>
    copyImageDataWatermarkedWithImagePath(const QString &path, const QString &fileFormat, qint64 total);
    // The IPTC/XMP embed data of the IPTC panel's items while embedding is on; none otherwise.
    static std::optional<QVariantMap> GetIPTCDict();
    // The signature of shared items: the file name, a line break and "Created & Sent by Quazel",
    // the product name a blue underlined link to the maker's site.
    static std::unique_ptr<QTextDocument> newVornSign(const QString &fileName);
    static QString makerAddress();

    // ---- Mail (ExportCtrlObjectMail.cpp) -------------------------------------------------------------
    // Opens a new message of the desktop's mail program with the file attached ("xdg-email"; the
    // path is one argument of the command). False, with a beep and a log line, when the program
    // cannot be started; a failure it reports later is logged the same way.
    static bool emailviaAppleMailWaterMarkedImage(const QString &path);
    // The program handed the mail; "xdg-email" unless changed (tests).
    static QString mailProgram();
    // A new private folder (mode 0700, below the per-user temporary folder) for files handed to the
    // mail program; they stay until the application's end, and past it until the mail program has
    // taken them. Empty when none could be made, or once the end has removed them.
    static QString newMailAttachmentFolder();
    // At the application's end, once the user's exports are finished: waits for the mail program
    // of every file handed to it (up to `waitMs` in all) and removes the folders of the files it
    // has taken; a folder whose file it has not yet taken is left to it, and logged. No folder is
    // made afterwards.
    static void finishMailHandOvers(int waitMs = kMailHandOverWaitMs);
    // How long the end waits for the mail program to take its files.
    static constexpr int kMailHandOverWaitMs = 10000;
    // Deletes those folders with their files (for tests).
    static void removeMailAttachments();

    // ---- Outlets -------------------------------------------------------------------------------------
    QuazelGBSettings *qzl3Settings() const { return m_qzl3Settings; }
    void setQzl3Settings(QuazelGBSettings *settings) { m_qzl3Settings = settings; }
    // The host window: sheets attach to it; when it is a LightTableEditorHost it supplies the image,
    // its index and the edited watermark.
    QWidget *window() const { return m_window; }
    void setWindow(QWidget *window) { m_window = window; }
    QMenu *BlendMode() const { return m_blendMode; }
    void setBlendMode(QMenu *menu) { m_blendMode = menu; }
    // The main window whose image and input list are shown without a host window (it outlives
    // this object); none: the default one, the application's main window controller.
    void setMainWindow(PreviewMainWindow *mainWindow) { m_mainWindow = mainWindow; }
    PreviewMainWindow *mainWindow() const;
    static void setDefaultMainWindow(PreviewMainWindow *mainWindow);

    // The one panel slot: the normal preview or the blend-mode preview; null when empty.
    FloatingPreviewPanel *previewAttachedWindow() const { return m_previewAttachedWindow; }
    // Saves the remembered panel's frame under the name that matches its title, hides it and
    // forgets it (it is deleted later). Nothing when the slot is empty.
    void closePreviewAttachedWindow();
    // Puts a panel into the slot (the blend-mode preview); the slot's owner deletes it when it is
    // forgotten.
    void setPreviewAttachedWindow(FloatingPreviewPanel *panel);

    // Watermarking on, else the resize switch: what the editor's menus and buttons enable by.
    bool enabledMenus() const;

    // The image to preview and export: the host's current image, else the main window's.
    QString currentImagePath() const;
    // The main window's input list (empty without a main window controller).
    QList<QVariantMap> currentBGList() const;

    // ---- Actions (ExportCtrlObject.cpp) ---------------------------------------------------------------
    // Toggles the normal preview panel. The picture is decoded on a worker and the panel opens
    // when it is drawn; a second toggle before then calls the panel off.
    void previewStart();
    // The action of the preview panel's buttons, by the sender's title.
    void actionFromPreview(QAbstractButton *sender);
    // Named sharing services: none exist here; logged, none answered.
    QObject *shareApplyService(const QString &serviceName);
    void shareOnFaceBook();
    void shareOnFlicker();
    void shareOnTwitter();
    // Hides the shared information panel when it is visible, else shows it and fills it.
    void showInfoPanel();
    // Fills the visible information panel with the current image, its place and its list's count.
    void setInfoPanelPic();

    // ---- Blend-mode preview (ExportCtrlObjectBlendModes.cpp) --------------------------------------
    // A menu of the blend modes: one entry per index 1000 to 1017, titled with the drawing
    // engine's display name and tagged with the index. The caller owns it.
    static QMenu *newBlendModeMenu(QWidget *parent = nullptr);
    // Toggles the blend-mode preview in the panel slot: closes a visible one (its frame saved
    // under "watermarkBlendModePreview"); otherwise puts away whatever the slot holds and shows
    // one cell per entry of the BlendMode menu tagged 1 or more, each the current image rendered
    // with a copy of the edited watermark whose selected items (LightTableSelection) take the
    // entry's mode. The items of the editor, its list and the settings are not changed.
    void previewBlendModes();
    // True while a preview's picture is being decoded.
    bool isLoadingPreview() const;

    // ---- Export actions (ExportCtrlObjectExport.cpp) -----------------------------------------------
    // Each draws the watermarked current image on a worker (UserExports) while the windows keep
    // answering, and hands it on once it is drawn. Every request is finished in the order asked,
    // also once this object or its window is gone; a Copy not yet on the clipboard gives way to a
    // later Copy. A request the application's end cuts off is told.
    void emailWaterMarked();
    // Asks for a file (window-modal on the host window) and writes the watermarked image there.
    void saveImageWithWatermark();
    // The save panel while it is open.
    QFileDialog *savePanel() const { return m_savePanel; }
    // Writes the watermarked current image to the file once it is drawn; a failure is logged and
    // told naming the file and why (in an alert; at the application's end in the log). `done`
    // (main thread) is told whether it was written.
    void saveFileImageWithWaterMark(const QString &path, std::function<void(bool written)> done = {});
    void copyImageWithWaterMark();
    // True while an export this object asked for is under way.
    bool isDrawingExport() const;

private:
    LightTableEditorHost *host() const;
    // The content rectangle a new blend-mode preview starts with.
    QRect blendModeContentRect() const;
    QVariantMap editedWatermark() const;
    // Where the normal preview may lie: the host window, or the screen, less the margin.
    QRect previewArea() const;
    // The content of the normal preview of an output of the size.
    QRect previewContentRect(const QSize &drawn) const;
    QString previewTitle(const QVariantMap &watermark, const QString &path) const;
    // Opens the normal preview panel with the picture drawn on a worker.
    void showPreview(const QString &path, const QVariantMap &watermark, const DrawnPreview &drawn);
    // Puts the cells drawn on a worker, one per blend mode, into the panel.
    void fillBlendModeCells(BlendModeGridPanel *panel, const QList<QImage> &cells);

    QuazelGBSettings *m_qzl3Settings = nullptr;
    QPointer<QWidget> m_window;
    QPointer<QMenu> m_blendMode;
    PreviewMainWindow *m_mainWindow = nullptr;
    QPointer<FloatingPreviewPanel> m_previewAttachedWindow;
    QPointer<QFileDialog> m_savePanel;
    // The drawing of the preview or of the blend-mode cells.
    std::unique_ptr<PreviewDrawing> m_pictureLoad;
    // The information panel's read of the hidden text (the picture decoded whole), made when first
    // used.
    std::unique_ptr<BackgroundLoad> m_hiddenTextLoad;
    bool m_loadingNormalPreview = false;
};

// Kept for the barcode panels, which call it after writing a barcode image: it does nothing but
// log "dummy - addCopyrightDescription" and answers 0.
int addCopyrightDescription(const char *imagePath, const char *unused, const char *barcodeText,
                            const char *optionText, const char *title);

} // namespace qz::shell
