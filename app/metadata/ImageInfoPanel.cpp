/*
 * Fills a floating window with the details of one image, taken either from a file it reads on a
 * worker or from a source the caller has opened. Both routes store the URL first, then fill the
 * tree and file fields and request a thumbnail. The thumbnail is a separate background job, put
 * off while the window is hidden unless someone asks for the picture. Each job remembers the path
 * it was started for, and its result is discarded if the panel has moved on. The first panel built
 * also registers itself as the shared one until it is destroyed.
 */
#include "app/metadata/ImageInfoPanel.h"

#include "app/metadata/AppMetadataLog.h"
#include "app/metadata/BackgroundLoad.h"
#include "app/metadata/FileManagerReveal.h"
#include "app/metadata/PictureRefusal.h"
#include "app/metadata/QZLThumbView.h"
#include "app/metadata/UprightThumbnail.h"
#include "engine/metadata/ImageIOLocalizedString.h"
#include "engine/pipeline/WindowDecodeLease.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageSource.h"
#include "platform/types/TypeIdentifiers.h"
#include "platform/ui/PlainToolTip.h"

#include <QApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QWindow>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace qz {

namespace {

// Not owned: the constructor sets it and the destructor of that same panel clears it.
ImageInfoPanel *g_sharedPanel = nullptr;

// One handler serves all panels and can be set before any panel exists. It is empty until then.
ImageInfoPanel::StegoPasswordHandler &stegoHandler()
{
    static ImageInfoPanel::StegoPasswordHandler handler;
    return handler;
}

constexpr int kThumbnailSide = 1024;

} // namespace

// What the panel shows of a file it reads itself.
struct ImageInfoPanel::FileRead {
    // False with an empty error means there is nothing to show, the state setURL uses to blank the
    // panel. False with an error puts the reason in the picture's place.
    bool readable = false;
    QString error;
    QVariantMap properties;   // of the first image
    QString type;
    QVariant fileSize;
};

namespace {

// The file is read whole for its properties: on a worker, once its bytes fit in the windows'
// share of the decode budget.
ImageInfoPanel::FileRead readFile(const QString &path, const std::atomic<bool> &dropped)
{
    ImageInfoPanel::FileRead read;
    // Declared before the source, so it is destroyed after it and covers the opening and the
    // reading of the properties.
    const WindowDecodeLease lease = WindowDecodeLease::admitFile(qz::ImageSource::openingCost(path), &dropped);
    if (!lease) {
        read.error = QStringLiteral("the file is no longer wanted");
        return read;
    }
    // Why, without the path: the panel's log line names the file, its picture's place says why.
    std::unique_ptr<qz::ImageSource> source = qz::ImageSource::createWithFile(path, nullptr, &read.error);
    if (source && source->count() == 0) {
        // The text has to be taken before reset() destroys the source.
        read.error = source->errorString();
        source.reset();
    }
    if (source) {
        read.readable = true;
        read.properties = source->propertiesAtIndex(0);
        read.type = source->type();
        // The size comes from the properties of the file as a whole, not from those of its first
        // image.
        read.fileSize = source->properties().value(qz::kCGImagePropertyFileSize);
    }
    return read;
}

} // namespace

ImageInfoPanel::ImageInfoPanel(QWidget *parent)
    : QWidget(parent, Qt::Tool)
    , m_thumbLoad(std::make_unique<BackgroundLoad>())
    , m_fileLoad(std::make_unique<BackgroundLoad>())
{
    setWindowTitle(tr("Image Info"));
    // Showing the panel does not activate it, so the window the user works in keeps the focus.
    setAttribute(Qt::WA_ShowWithoutActivating);

    m_thumbView = new QZLThumbView(this);
    m_thumbView->setMinimumSize(240, 180);
    m_counter = new QLabel(this);
    // The path and the type are the file's own texts, never markup.
    m_filePath = new QLabel(this);
    m_filePath->setTextFormat(Qt::PlainText);
    m_filePath->setWordWrap(true);
    m_filePath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_fileType = new QLabel(this);
    m_fileType->setTextFormat(Qt::PlainText);
    m_fileType->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_fileSize = new QLabel(this);
    m_comment = new QLineEdit(this);
    m_comment->setReadOnly(true);
    m_comment->setPlaceholderText(tr("Hidden text"));
    m_reveal = new QPushButton(tr("Show in Folder"), this);
    m_hiddenText = new QPushButton(tr("Hidden Text…"), this);
    m_tree = new QTreeWidget(this);
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({tr("Key"), tr("Value")});
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // Lets the view measure one row instead of all of them, which holds only while every row has
    // the same height.
    m_tree->setUniformRowHeights(true);

    auto *fields = new QFormLayout;
    fields->addRow(tr("Image:"), m_counter);
    fields->addRow(tr("Path:"), m_filePath);
    fields->addRow(tr("Type:"), m_fileType);
    fields->addRow(tr("Size:"), m_fileSize);
    fields->addRow(tr("Comment:"), m_comment);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_hiddenText);
    buttons->addStretch(1);
    buttons->addWidget(m_reveal);
    auto *layout = new QVBoxLayout(this);
    // Stretch 2 here against 3 for the tree divides the spare height between them in that ratio.
    layout->addWidget(m_thumbView, 2);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addWidget(m_tree, 3);
    resize(420, 640);

    connect(m_reveal, &QPushButton::clicked, this, &ImageInfoPanel::revealFolder);
    connect(m_hiddenText, &QPushButton::clicked, this, &ImageInfoPanel::hiddenTextPW);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &ImageInfoPanel::focusWindowChanged);

    // Later panels leave the registration alone. If the shared one is destroyed, the next panel
    // constructed takes its place, not one that already exists.
    if (!g_sharedPanel) {
        g_sharedPanel = this;
        setImageInfoPanelTarget(this);
    }
}

ImageInfoPanel::~ImageInfoPanel()
{
    if (g_sharedPanel == this) {
        g_sharedPanel = nullptr;
        setImageInfoPanelTarget(nullptr);
    }
}

ImageInfoPanel *ImageInfoPanel::ImageInfoPanelShared()
{
    return g_sharedPanel;
}

bool ImageInfoPanel::setURL(const QUrl &url)
{
    // An empty URL is exempt from the shortcut, so setting none clears the panel each time.
    if (!url.isEmpty() && url == m_url)
        return true;
    // Must be set before the read starts, since the result is matched against path().
    m_url = url;
    updateUIFields();
    // Nothing of the file shown before stays while this one is read.
    m_fileLoad->cancel();
    // A thumbnail request made for the former file must not carry over to this one.
    m_thumbAskedWhileReading = false;
    // A default FileRead empties the tree, type and size and drops the former thumbnail job, but
    // leaves the counter and path just set.
    showFileRead(FileRead());
    if (!url.isLocalFile()) {
        emit fileShown(path());
        return false;
    }
    const QString file = url.toLocalFile();
    m_fileLoad->startWatched<FileRead>(
        [file](const std::atomic<bool> &dropped) { return readFile(file, dropped); },
        [this, file](FileRead read) {
            // The panel has switched to another file since this read began, so the result is
            // dropped without a signal.
            if (path() != file)
                return;
            if (!read.readable) {
                QZ_LOG_IF(qz::DebugMetadata, lcAppMetadata)
                    << QStringLiteral("ImageInfoPanel: '%1' is no readable image %2").arg(file, read.error);
            }
            // Shown before the signal goes out, so listeners find the fields already filled. An
            // unreadable file takes the same path.
            showFileRead(read);
            emit fileShown(file);
        });
    return false;
}

bool ImageInfoPanel::fileLoading() const
{
    return m_fileLoad->isLoading();
}

void ImageInfoPanel::showFileRead(const FileRead &read)
{
    if (read.readable) {
        m_treeContent = propTree(read.properties);
        showTree(read.properties);
        makeThumbnail();
        updateFileProp(read.type, read.fileSize);
    } else {
        m_treeContent.clear();
        showTree(QVariantMap());
        m_thumbLoad->cancel();
        m_imageThumb = QImage();
        // Without this, showing the panel later would start a thumbnail for a file already found
        // unreadable or absent.
        m_thumbPending = false;
        // A file that cannot be read says why where its picture would be.
        m_thumbView->setImage(QImage(), read.error.isEmpty() ? QString() : pictureRefusalText(read.error));
        clearFileFields();
    }
}

void ImageInfoPanel::setURL(const QUrl &url, const qz::ImageSource *source, const QVariantMap &metaData)
{
    if (url == m_url)
        return;
    m_url = url;
    updateUIFields();
    if (!source)
        return;
    if (!metaData.isEmpty()) {
        m_treeContent = propTree(metaData);
        showTree(metaData);
    }
    // The caller's source supplies the type and size, so a read started by the other setURL is no
    // longer needed.
    m_fileLoad->cancel();
    makeThumbnail();
    updateFileProp(source->type(), source->properties().value(qz::kCGImagePropertyFileSize));
}

void ImageInfoPanel::setURL(const QString &path, const qz::ImageSource *source, const QVariantMap &metaData)
{
    setURL(path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path), source, metaData);
}

// Never waits: it returns what exists now, possibly null, and starts a postponed thumbnail. The
// finished picture arrives with imageThumbMade.
QImage ImageInfoPanel::imageThumb()
{
    // Asked for while the file is still being read: made once it has been.
    m_thumbAskedWhileReading = m_thumbAskedWhileReading || fileLoading();
    makePendingThumbnail();
    return m_imageThumb;
}

bool ImageInfoPanel::thumbnailLoading() const
{
    return m_thumbLoad->isLoading();
}

QString ImageInfoPanel::counterText() const
{
    return m_counter->text();
}

QString ImageInfoPanel::filePathText() const
{
    return m_filePath->text();
}

QString ImageInfoPanel::fileTypeText() const
{
    return m_fileType->text();
}

QString ImageInfoPanel::fileSizeText() const
{
    return m_fileSize->text();
}

void ImageInfoPanel::updateUIFields()
{
    if (m_url.isEmpty()) {
        m_counter->setText(QString());
        m_filePath->setText(QString());
        m_filePath->setToolTip(QString());
        return;
    }
    // The numbers are read at this moment, so setImageIndex(3) and setTotal(12) must precede
    // setURL for "3 of 12" to appear.
    m_counter->setText(tr("%1 of %2").arg(m_imageIndex).arg(m_total));
    m_filePath->setText(path());
    m_filePath->setToolTip(qz::ui::plainToolTip(path()));
}

void ImageInfoPanel::clearFileFields()
{
    // An unreadable file keeps its counter and path on show; a file that is none clears them too.
    m_fileType->setText(QString());
    m_fileSize->setText(QString());
    // Reset with the texts so that the hidden-text handler does not see the former file's answer.
    m_isRAW = false;
}

void ImageInfoPanel::updateFileProp(const QString &type, const QVariant &size)
{
    m_isRAW = qz::types::conformsTo(type, qz::kUTTypeCameraRawImage);
    // The type's display name; where the metadata names have none, the desktop's description.
    QString name = ImageIOLocalizedString(type);
    // A name equal to the type means the lookup found nothing better than the identifier itself.
    if (name.isEmpty() || name == type)
        name = qz::types::localizedDescription(type);
    m_fileType->setText(name + QLatin1Char('\n') + type);
    // Digits are grouped by locale: 1234567 reads "1,234,567 bytes" in US English. An invalid size
    // leaves the label alone.
    if (size.isValid())
        m_fileSize->setText(tr("%1 bytes").arg(QLocale().toString(size.toLongLong())));
}

void ImageInfoPanel::makeThumbnail()
{
    m_imageThumb = QImage();
    m_thumbView->setImage(QImage());
    // Set before the call below, which does nothing unless a thumbnail is pending.
    m_thumbPending = true;
    // While the panel is hidden, a remembered request is used up here, so it starts one thumbnail
    // rather than one for every later file.
    if (isVisible() || std::exchange(m_thumbAskedWhileReading, false))
        makePendingThumbnail();
    else
        m_thumbLoad->cancel();   // made when the panel is shown or the thumbnail is read
}

void ImageInfoPanel::makePendingThumbnail()
{
    // Showing the panel and asking for the thumbnail both lead here; the flag lets only the first
    // of them start the job.
    if (!m_thumbPending)
        return;
    m_thumbPending = false;
    const QString file = path();
    if (file.isEmpty())
        return;
    // Decoded on a worker: a large picture takes seconds even at a reduced size. It waits there
    // for its bytes in the decode budget; the next picture's thumbnail drops it.
    m_thumbLoad->startWatched<std::pair<QImage, QString>>(
        [file](const std::atomic<bool> &dropped) {
            // Two texts come back: error goes to the log, refusal is shown in the view.
            QString error;
            QString refusal;
            const QImage thumbnail = uprightThumbnail(file, kThumbnailSide, dropped, &error, &refusal);
            // A dropped job also ends without a picture, but that is expected and not logged.
            if (thumbnail.isNull() && !dropped) {
                QZ_LOG_IF(qz::DebugMetadata, lcAppMetadata)
                    << QStringLiteral("ImageInfoPanel: no thumbnail of '%1' %2").arg(file, error);
            }
            return std::pair(thumbnail, refusal);
        },
        [this, file](std::pair<QImage, QString> made) {
            // Guards against a result for a file the panel no longer shows.
            if (file != path())
                return;
            m_imageThumb = made.first;
            // A picture that cannot be read: the view says why in its place.
            m_thumbView->setImage(m_imageThumb, made.second);
            // Also sent with a null image, so a listener learns that the attempt has ended.
            emit imageThumbMade(file, m_imageThumb);
        });
}

void ImageInfoPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Starts the thumbnail that makeThumbnail put off while the panel was hidden.
    makePendingThumbnail();
}

void ImageInfoPanel::hiddenTextPW()
{
    // With no handler set, the button does nothing.
    if (stegoHandler())
        stegoHandler()(this);
}

void ImageInfoPanel::setStegoPasswordHandler(StegoPasswordHandler handler)
{
    stegoHandler() = std::move(handler);
}

void ImageInfoPanel::revealFolder()
{
    const QString file = path();
    // path() is empty for no file and for a URL that is not local, and there is then no folder to
    // show.
    if (file.isEmpty())
        return;
    qz::app::revealInFileManager(file);
}

} // namespace qz
