#pragma once

// The floating panel that shows one image: its thumbnail, path, type, file size, its place in the
// current list ("3 of 12") and all its metadata as a tree of display names and values, with a
// comment field for the hidden text read back from the image and a button that shows the file in
// the file manager. One panel serves the process: the first one made is the shared panel, and it is
// also the engine's ImageInfoPanelTarget, so a batch run shows the image it works on.
//
//   ImageInfoPanel panel;                      // becomes ImageInfoPanel::ImageInfoPanelShared()
//   panel.setImageIndex(3); panel.setTotal(12);
//   if (!panel.setURL(QUrl::fromLocalFile(path))) ...   // false: the panel switched to it
//
// The panel follows the main window: when another window becomes main it is emptied, and then
// filled by that window (the light-table window through LightTableInfoSource, any other window
// by answering "LoadImageDidFinish" posted with no sender and no user information).
//
// The thumbnail is decoded on a worker thread and shown when it is ready. While the panel is hidden
// it is made only when the panel is shown or the thumbnail read: a run that passes every image by a
// hidden panel does not decode each one again.

#include "platform/ui/ImageInfoPanelTarget.h"

#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWindow;

namespace qz {

class BackgroundLoad;
class QZLThumbView;
class LightTableInfoSource;

class ImageInfoPanel : public QWidget, public ImageInfoPanelTarget
{
    Q_OBJECT

public:
    explicit ImageInfoPanel(QWidget *parent = nullptr);
    ~ImageInfoPanel() override;

    // The shared panel, or null before one was made.
    static ImageInfoPanel *ImageInfoPanelShared();

    // Shows the file (none empties the panel). True when it is the file already shown: nothing is
    // done. False after the panel was updated, always for none: its counter and path at once, its
    // type, size, metadata and thumbnail once a worker has read the file (fileShown tells).
    bool setURL(const QUrl &url);
    // True while the file set by setURL(url) is being read.
    bool fileLoading() const;
    // Shows the file with a source the caller opened (kept by the caller) and its properties
    // (none: the tree is left as it was). Nothing when it is the file already shown; only the
    // counter and path without a source.
    void setURL(const QUrl &url, const qz::ImageSource *source, const QVariantMap &metaData);
    // ImageInfoPanelTarget: the batch run's form of the call above.
    void setURL(const QString &path, const qz::ImageSource *source, const QVariantMap &metaData) override;

    qint64 imageIndex() const { return m_imageIndex; }
    // The counter shows the new value at the next change of file.
    void setImageIndex(qint64 index) { m_imageIndex = index; }
    qint64 total() const { return m_total; }
    void setTotal(qint64 total) { m_total = total; }
    bool isRAW() const { return m_isRAW; }
    QString path() const { return m_url.isLocalFile() ? m_url.toLocalFile() : QString(); }
    QUrl url() const { return m_url; }
    // The upright thumbnail of at most 1024 pixels; null until it has been made (asking for it starts
    // making it when that was put off), then imageThumbMade tells.
    QImage imageThumb();
    // True while the thumbnail is being made.
    bool thumbnailLoading() const;
    // The comment field, which shows the hidden text read back from the image.
    QLineEdit *mComment() const { return m_comment; }

    // The texts of the fields as shown.
    QString counterText() const;
    QString filePathText() const;
    QString fileTypeText() const;
    QString fileSizeText() const;
    QTreeWidget *tree() const { return m_tree; }
    QZLThumbView *thumbView() const { return m_thumbView; }
    QVariantList treeContent() const { return m_treeContent; }

    // The tree of a properties dictionary: nodes {"key": display name, "val": value} sorted by the
    // raw keys; a dictionary value gives "val" "" and "children"; a list is joined with ", ".
    static QVariantList propTree(const QVariantMap &properties);

    // The hidden-text control's action: hands the panel to the handler (the application's hidden
    // text lookup), which reads isRAW() and path() and writes into mComment().
    void hiddenTextPW();
    using StegoPasswordHandler = std::function<void(ImageInfoPanel *)>;
    static void setStegoPasswordHandler(StegoPasswordHandler handler);

    // The reveal button's action: shows the file in the file manager.
    void revealFolder();

    // The info command: hides the panel when it is visible; otherwise shows it in front and has
    // the main window (or the light table) fill it.
    void showInfoPanel();
    // The info command of a window that fills the panel itself: hides the shared panel when it is
    // visible, otherwise shows it in front and calls fill. False when there is no shared panel.
    static bool toggleShared(const std::function<void()> &fill);

    // Window changes (called from the application's focus tracking; public for tests).
    void windowDidBecomeMain(QWidget *window);
    void windowDidResignMain(QWidget *window);
    // Fills the panel from the light-table window, only while the panel is visible.
    void setInfoPanelPic(const LightTableInfoSource &lightTable);

    // What the panel shows of a file it reads itself (setURL(url)).
    struct FileRead;

signals:
    // The file set by setURL(url) was read and what it holds is shown (its path; also for a file
    // that is no readable image, and for none).
    void fileShown(const QString &path);
    // The thumbnail of the file at path was made (null when none could be).
    void imageThumbMade(const QString &path, const QImage &thumbnail);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateUIFields();
    void updateFileProp(const QString &type, const QVariant &size);
    void showFileRead(const FileRead &read);
    void showTree(const QVariantMap &properties);
    void makeThumbnail();
    void makePendingThumbnail();
    void clearFileFields();
    void focusWindowChanged(QWindow *window);

    QZLThumbView *m_thumbView = nullptr;
    QLabel *m_counter = nullptr;
    QLabel *m_filePath = nullptr;
    QLabel *m_fileType = nullptr;
    QLabel *m_fileSize = nullptr;
    QLineEdit *m_comment = nullptr;
    QTreeWidget *m_tree = nullptr;
    QPushButton *m_reveal = nullptr;
    QPushButton *m_hiddenText = nullptr;

    std::unique_ptr<BackgroundLoad> m_thumbLoad;
    std::unique_ptr<BackgroundLoad> m_fileLoad;
    QUrl m_url;
    QImage m_imageThumb;
    bool m_thumbPending = false;
    bool m_thumbAskedWhileReading = false;
    qint64 m_imageIndex = 0;
    qint64 m_total = 0;
    bool m_isRAW = false;
    QVariantList m_treeContent;
    QPointer<QWidget> m_mainWindow;
};

} // namespace qz
