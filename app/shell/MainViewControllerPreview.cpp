// The current input image and the views that follow it: the locked accessors, navigation with
// wrap-around, the main page's thumbnail and counter, and the floating preview panel that shows
// the current image drawn with the current watermark.

#include "app/metadata/BackgroundLoad.h"
#include "app/metadata/ImageInfoPanel.h"
#include "app/metadata/PreviewDrawing.h"
#include "app/metadata/QZLThumbView.h"
#include "app/metadata/UprightThumbnail.h"
#include "app/desktop/BeginAlertSheet.h"
#include "app/sharing/ExportCtrlObject.h"
#include "app/sharing/FloatingPreviewPanel.h"
#include "app/shell/InputScan.h"
#include "app/shell/MainPreviewView.h"
#include "app/shell/MainViewController.h"
#include "app/shell/MainWindow.h"
#include "app/shell/ShellLog.h"
#include "engine/pipeline/DrawWatermark.h"
#include "engine/pipeline/FileInfo.h"
#include "engine/pipeline/QuazelFiltering.h"
#include "engine/pipeline/ScanQueues.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/core/Paths.h"
#include "platform/imageio/DecodeCancel.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMutexLocker>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QToolButton>
#include <QUrl>

#include <algorithm>

namespace qz::shell {

namespace {

// The thumbnail of the main page: at most this many pixels on its longest side.
constexpr int kThumbnailSide = 512;
// The preview panel keeps this far from the screen's edges.
constexpr int kScreenInset = 16;

const QString &previewFrameName()
{
    return previewPanelNames()[PreviewFrameName];
}

// Where the preview panel may lie: the screen less its margin.
QRect screenFrame()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().adjusted(kScreenInset, kScreenInset, -kScreenInset, -kScreenInset)
                  : QRect();
}

} // namespace

// ---- Setting up --------------------------------------------------------------------------------------

void MainViewController::setUpPreview()
{
    m_previewView = new MainPreviewView;
    m_mainWin->setTabPageContent(MainWindow::TabMain, m_previewView);
    connect(m_previewView, &MainPreviewView::thumbnailClicked, this,
            [this] { previewWatermark(m_mainWin->processButton()); });
    connect(m_previewView->previousButton(), &QToolButton::clicked, this,
            [this] { previousImputImage(m_previewView->previousButton()); });
    connect(m_previewView->nextButton(), &QToolButton::clicked, this,
            [this] { nextImputImage(m_previewView->nextButton()); });
    connect(m_previewView->previewButton(), &QPushButton::clicked, this,
            [this] { previewWatermark(m_previewView->previewButton()); });
    connect(m_previewView->infoButton(), &QPushButton::clicked, this,
            [this] { getInfoAction(m_previewView->infoButton()); });
    connect(this, &MainViewController::previewCounterRefresh, this, &MainViewController::updatePreviewCounter);

    QAction *preview = m_mainWin->viewMenu()->addAction(tr("Preview Watermark"));
    preview->setObjectName(QStringLiteral("quickLookPreviewItems"));
    preview->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    connect(preview, &QAction::triggered, this, [this] { quickLookPreviewItems(m_mainWin->processButton()); });
    QAction *previous = m_mainWin->viewMenu()->addAction(tr("Previous Image"));
    previous->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_BracketLeft));
    connect(previous, &QAction::triggered, this, [this] { previousImputImage(m_previewView->previousButton()); });
    QAction *next = m_mainWin->viewMenu()->addAction(tr("Next Image"));
    next->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_BracketRight));
    connect(next, &QAction::triggered, this, [this] { nextImputImage(m_previewView->nextButton()); });

    setUpHiddenTextReading();
}

void MainViewController::tearDownPreview()
{
    m_thumbnailLoad->cancel();
    m_previewLoad->cancel();
    m_hiddenTextLoad->cancel();
    tearDownHiddenTextReading();
    delete m_previewAttachedWindow.data();
}

// ---- The current image -----------------------------------------------------------------------------

QString MainViewController::samplePreviewPath()
{
    return QDir(qz::paths::resourcesDir()).filePath(QStringLiteral("SamplePreview.JPG"));
}

QString MainViewController::currentImagePath() const
{
    {
        QMutexLocker lock(&m_scan->lock);
        if (!m_tableRecords.isEmpty()) {
            const qint64 index = m_imageIndex >= 0 && m_imageIndex < m_tableRecords.size() ? m_imageIndex : 0;
            return m_tableRecords.at(index).value(kFileInfoPath).toString();
        }
    }
    return samplePreviewPath();
}

QList<QVariantMap> MainViewController::currentBGList() const
{
    QMutexLocker lock(&m_scan->lock);
    return m_tableRecords;
}

void MainViewController::nextImputImage(QObject *)
{
    ++m_imageIndex;
    if (m_imageIndex >= m_tableRecords.size())
        m_imageIndex = 0;
    inputImageUpdated();
}

void MainViewController::previousImputImage(QObject *)
{
    --m_imageIndex;
    if (m_imageIndex < 0)
        m_imageIndex = std::max<qint64>(0, m_tableRecords.size() - 1);
    inputImageUpdated();
}

void MainViewController::inputImageUpdated()
{
    if (!m_previewView)
        return;
    QLabel *warning = m_previewView->slowWarning();
    warning->show();
    warning->repaint();

    const qint64 count = m_tableRecords.size();
    if (m_imageIndex >= count || m_imageIndex < 0)
        m_imageIndex = 0;
    QZ_LOG_IF(DebugGeneral | DebugEditorOpenSave, lcShell)
        << QStringLiteral("inputImageUpdated %1 of %2").arg(m_imageIndex).arg(count);

    // The current picture, readable or not: a picture that cannot be read says why in the views,
    // never shows the picture before in its place.
    QUrl current;
    if (count > 0) {
        const QString path = currentImagePath();
        if (!QFileInfo(path).isReadable()) {
            post108Notice(QStringLiteral("Error restoring input."), path, QStringLiteral("Reselect or mount server!"));
            QZ_LOG(lcShell) << QStringLiteral("Sandboxed or server not mounted ? - %1").arg(path);
        }
        current = QUrl::fromLocalFile(path);
        setSourceImageURL(current);
        updatePreviewCounter(count);
    } else {
        setSourceImageURL(QUrl());
    }

    if (m_scan->queues->operationCount(ScanQueues::FileQueue) == 0) {
        QStringList distinct;
        QSet<QString> seen;
        for (const QVariantMap &record : std::as_const(m_tableRecords)) {
            const QString path = record.value(kFileInfoPath).toString();
            if (!seen.contains(path)) {
                seen.insert(path);
                distinct.append(path);
            }
        }
        emit inputWellLabelChanged(distinct, count);
    }

    if (count > 0 && m_previewAttachedWindow)
        updatePreview(count, m_previewView->thumbView());

    if (ImageInfoPanel *panel = ImageInfoPanel::ImageInfoPanelShared()) {
        panel->setTotal(count);
        if (count > 0 && !panel->isVisible()) {
            // A hidden panel reads nothing of the picture (for a large photo, its file and its
            // properties would be read whole here, on the main thread): it is emptied, and once
            // shown it has the window fill it again.
            panel->setImageIndex(0);
            panel->setURL(QUrl());
            m_hiddenTextUnread = !current.isEmpty();
        } else if (count > 0) {
            panel->setImageIndex(m_imageIndex + 1);
            if (!current.isEmpty() && !panel->setURL(current))
                m_hiddenTextUnread = true;
            // The whole picture is decoded to read its hidden text: only for a panel on show. A
            // hidden one reads when it is shown (it has the window fill it again).
            if (m_hiddenTextUnread && !current.isEmpty() && panel->isVisible()) {
                m_hiddenTextUnread = false;
                updateStegoPassword(panel);
            }
        } else {
            panel->setImageIndex(0);
            panel->setURL(QUrl());
            m_hiddenTextUnread = false;
        }
    }
    emit libraryRefreshRequested();
    // A thumbnail still on its way keeps the warning until it is shown.
    if (!m_thumbnailLoad->isLoading())
        warning->hide();
}

void MainViewController::setSourceImageURL(const QUrl &url)
{
    QZ_LOG_IF(DebugFilterTiming | DebugEditorOpenSave, lcShell)
        << QStringLiteral("setSourceImageURL %1").arg(url.toString());
    if (!m_previewView)
        return;
    const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
    if (!path.isEmpty() && path == m_previewPathCache)
        return;
    QLabel *warning = m_previewView->slowWarning();
    if (path.isEmpty()) {
        m_thumbnailLoad->cancel();
        m_previewView->thumbView()->setImage(QImage());
        m_previewView->counter()->clear();
        m_previewPathCache.clear();
        warning->hide();
        return;
    }
    m_previewPathCache = path;
    warning->show();
    warning->repaint();
    // Decoded on a worker: even at a reduced size a large picture takes seconds. It waits there
    // for its bytes in the decode budget; the next picture's thumbnail drops it.
    m_thumbnailLoad->startWatched<DrawnPreview>(
        [path](const std::atomic<bool> &dropped) {
            QString error;
            DrawnPreview made;
            made.image = uprightThumbnail(path, kThumbnailSide, dropped, &error, &made.refusal);
            // A picture nobody wants any more (another chosen, the application ending) is no failure.
            if (made.image.isNull() && (dropped || DecodeCancel::requested())) {
                QZ_LOG_IF(DebugGeneral, lcShell) << QStringLiteral("thumbnail of %1 given up").arg(path);
            } else if (made.image.isNull()) {
                QZ_LOG(lcShell) << QStringLiteral("no thumbnail of %1 %2").arg(path, error);
            }
            return made;
        },
        [this](DrawnPreview made) {
            // A picture that cannot be read: the view says why in its place. The counter stays:
            // the list still holds the picture.
            m_previewView->thumbView()->setImage(made.image, made.refusal);
            if (made.image.isNull())
                m_previewPathCache.clear();
            m_previewView->slowWarning()->hide();
        });
}

void MainViewController::updatePreviewCounter(qint64 count)
{
    if (!m_previewView)
        return;
    if (count == 0)
        m_previewView->counter()->clear();
    else
        m_previewView->counter()->setText(tr("%1 of %2").arg(m_imageIndex + 1).arg(count));
}

// ---- The preview panel -------------------------------------------------------------------------------

FloatingPreviewPanel *MainViewController::previewAttachedWindow() const
{
    return m_previewAttachedWindow.data();
}

void MainViewController::previewWatermark(QObject *sender)
{
    if (m_previewAttachedWindow) {
        if (m_previewAttachedWindow->isVisible()) {
            closePreview();
            return;
        }
        dropPreviewPanel();
    } else if (m_previewLoad->isDrawing()) {
        // The panel asked for a moment ago is called off before it appears.
        m_previewLoad->cancel();
        return;
    }
    const qint64 count = m_tableRecords.size();
    if (count > 0) {
        updatePreview(count, sender);
        return;
    }
    BeginAlertSheetWithHandler(tr("Currently only previewing built-in image."), tr("OK"), QString(), QString(),
                               m_mainWin.get(), {},
                               tr("To preview your own photos. Drag or select photos to input tray. Adjust "
                                  "filtering if needed."));
    updatePreview(1, sender);
}

void MainViewController::updatePreview(qint64 total, QObject *)
{
    const QString path = currentImagePath();
    QZ_LOG_IF(DebugGeneral | DebugEditorOpenSave, lcShell) << QStringLiteral("previewAttachedWindow updated: %1").arg(path);
    if (path.isEmpty()) {
        QZ_LOG(lcShell) << QStringLiteral("no input images set yet - can't create preview");
        return;
    }
    // Decoded and drawn on a worker with the watermark of this moment, fitted into the screen
    // there; only shown here.
    PreviewRequest request;
    request.path = path;
    request.watermark = QuazelGBSettings::currentSettings();
    request.iptc = ExportCtrlObject::GetIPTCDict();
    request.outputFormat = m_settings->fileFormatUTType();
    request.total = quint64(std::max<qint64>(total, 1));
    request.resize = m_settings->resizingPictures();
    request.resizeWidth = m_settings->resizingWidth();
    request.resizeHeight = m_settings->resizingHeight();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        request.shownSize = screenFrame().size() * screen->devicePixelRatio();
    m_previewLoad->draw(request, [this, watermark = request.watermark](DrawnPreview drawn) {
        showPreview(watermark, drawn);
    });
    // The panel opens at once and says that its picture is loading: the picture may wait for
    // memory that a run's images hold.
    if (!m_previewAttachedWindow) {
        m_previewAttachedWindow =
            ExportCtrlObject::makePreviewWindowWith(QImage(), screenFrame(), previewFrameName(), previewTitle(request.watermark));
        m_previewAttachedWindow->setLoading(true);
    }
}

QString MainViewController::previewTitle(const QVariantMap &watermark) const
{
    // With no input the built-in picture is previewed: the one picture there is.
    const qint64 count = std::max<qint64>(m_tableRecords.size(), 1);
    return m_settings->watermarkImages()
        ? tr("Preview of Watermark: %1 (Using Picture: %2 of %3)")
              .arg(watermark.value(QStringLiteral("Name")).toString())
              .arg(m_imageIndex + 1)
              .arg(count)
        : tr("Preview - watermarking turned off, Picture: %1 of %2").arg(m_imageIndex + 1).arg(count);
}

void MainViewController::showPreview(const QVariantMap &watermark, const DrawnPreview &drawn)
{
    FloatingPreviewPanel *panel = m_previewAttachedWindow.data();
    if (drawn.image.isNull() && !drawn.refusal.isEmpty()) {
        // A picture that cannot be read: the panel says why in its place.
        if (panel) {
            panel->setWindowTitle(previewTitle(watermark));
            panel->showRefusal(drawn.refusal);
        }
        return;
    }
    if (drawn.image.isNull()) {
        // Nothing to show (the reason is logged): a panel still waiting for it goes.
        if (panel && panel->isLoading())
            dropPreviewPanel();
        return;
    }
    // As large as the output, within the screen.
    QRect frame = screenFrame();
    frame.setWidth(std::min(frame.width(), drawn.drawnSize.width()));
    frame.setHeight(std::min(frame.height(), drawn.drawnSize.height()));
    if (!panel) {
        m_previewAttachedWindow =
            ExportCtrlObject::makePreviewWindowWith(drawn.image, frame, previewFrameName(), previewTitle(watermark));
        // No sharing-service picker on this system: the panel gets no Share button.
        return;
    }
    const bool opening = panel->isLoading();
    panel->setWindowTitle(previewTitle(watermark));
    panel->imageView()->setImage(drawn.image);
    panel->setLoading(false);
    // Opened before its picture's size was known: sized to it now, unless a frame of the user's
    // was kept.
    if (opening && !FloatingPreviewPanel::savedFrame(previewFrameName()).isValid())
        panel->setContentRect(frame);
}

void MainViewController::wmkChangedUpdatePreview()
{
    if (m_previewAttachedWindow)
        updatePreview(std::max<qint64>(1, m_tableRecords.size()), m_mainWin->processButton());
}

void MainViewController::changedWatermark(QObject *)
{
    wmkChangedUpdatePreview();
}

void MainViewController::closePreview()
{
    m_previewLoad->cancel();
    if (m_previewAttachedWindow)
        dropPreviewPanel();
}

void MainViewController::dropPreviewPanel()
{
    FloatingPreviewPanel *panel = m_previewAttachedWindow.data();
    m_previewAttachedWindow.clear();
    if (!panel)
        return;
    panel->saveFrameUsingName(previewFrameName());
    panel->hide();
    panel->deleteLater();
}

bool MainViewController::isLoadingPictures() const
{
    const ImageInfoPanel *panel = ImageInfoPanel::ImageInfoPanelShared();
    return m_thumbnailLoad->isLoading() || m_previewLoad->isDrawing() || m_hiddenTextLoad->isLoading()
        || bool(m_hiddenTextWaitsForPanel) || (panel && panel->fileLoading());
}

QImage MainViewController::getExistingPreviewImage() const
{
    return m_previewAttachedWindow ? m_previewAttachedWindow->imageView()->image() : QImage();
}

} // namespace qz::shell
