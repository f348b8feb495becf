// The preview and sharing object: its host, the preview panel toggle, the dispatch of the panel's
// buttons, the named sharing services and the information panel.

#include "app/sharing/ExportCtrlObject.h"

#include "app/metadata/BackgroundLoad.h"
#include "app/metadata/PreviewDrawing.h"
#include "app/metadata/ImageInfoPanel.h"
#include "app/metadata/QZLThumbView.h"
#include "app/sharing/FloatingPreviewPanel.h"
#include "app/sharing/LightTableEditorHost.h"
#include "app/sharing/SharingLog.h"
#include "engine/pipeline/DrawWatermark.h"
#include "engine/pipeline/DrawWatermarkSettings.h"
#include "engine/pipeline/FileInfo.h"
#include "engine/pipeline/HiddenTextCodecHook.h"
#include "engine/pipeline/QuazelFiltering.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/QuazelGBSettings.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace qz::shell {

namespace {
// Room kept free between the host window's edges and the preview's content.
constexpr int kHostInset = 16;

// The preview panel's buttons: title and the offset from the right of the strip.
struct PreviewButton {
    const char *title;
    qint64 offset;
};
constexpr PreviewButton kPreviewButtons[] = {{"E-Mail", 25}, {"Save...", 75}, {"Copy", 125}};
} // namespace

ExportCtrlObject::ExportCtrlObject(QObject *parent)
    : QObject(parent)
    , m_pictureLoad(std::make_unique<PreviewDrawing>())
{
}

ExportCtrlObject::~ExportCtrlObject()
{
    m_pictureLoad->cancel();
    delete m_previewAttachedWindow.data();
}

namespace {
PreviewMainWindow *defaultMainWindow = nullptr;
}

void ExportCtrlObject::setDefaultMainWindow(PreviewMainWindow *mainWindow)
{
    defaultMainWindow = mainWindow;
}

PreviewMainWindow *ExportCtrlObject::mainWindow() const
{
    return m_mainWindow ? m_mainWindow : defaultMainWindow;
}

LightTableEditorHost *ExportCtrlObject::host() const
{
    return dynamic_cast<LightTableEditorHost *>(m_window.data());
}

bool ExportCtrlObject::enabledMenus() const
{
    const QuazelGBSettings *settings = QuazelGBSettings::sharedInstance();
    return settings->watermarkImages() ? true : settings->resizingPictures();
}

QString ExportCtrlObject::currentImagePath() const
{
    if (const LightTableEditorHost *lightTable = host())
        return lightTable->currentImagePath();
    const PreviewMainWindow *main = mainWindow();
    return main ? main->currentImagePath() : QString();
}

QList<QVariantMap> ExportCtrlObject::currentBGList() const
{
    const PreviewMainWindow *main = mainWindow();
    return main ? main->tableRecords() : QList<QVariantMap>();
}

QVariantMap ExportCtrlObject::editedWatermark() const
{
    if (const LightTableEditorHost *lightTable = host())
        return lightTable->getCurrentEditorWatermark();
    // Without an editor window the preview shows the run's watermark.
    return QuazelGBSettings::currentSettings();
}

void ExportCtrlObject::setPreviewAttachedWindow(FloatingPreviewPanel *panel)
{
    if (m_previewAttachedWindow && m_previewAttachedWindow != panel)
        closePreviewAttachedWindow();
    m_previewAttachedWindow = panel;
}

void ExportCtrlObject::closePreviewAttachedWindow()
{
    FloatingPreviewPanel *panel = m_previewAttachedWindow;
    if (!panel)
        return;
    const auto &names = previewPanelNames();
    const bool blendModes = panel->windowTitle() == names[BlendModePreviewTitle];
    panel->saveFrameUsingName(names[blendModes ? BlendModePreviewFrameName : PreviewFrameName]);
    panel->hide();
    m_previewAttachedWindow = nullptr;
    panel->deleteLater();
}

QRect ExportCtrlObject::previewArea() const
{
    QRect area;
    if (m_window)
        area = m_window->frameGeometry();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    return area.adjusted(kHostInset, kHostInset, -kHostInset, -kHostInset);
}

QRect ExportCtrlObject::previewContentRect(const QSize &drawn) const
{
    const QRect area = previewArea();
    return QRect(0, 0, std::max(0, std::min(area.width(), drawn.width())),
                 std::max(0, std::min(area.height(), drawn.height())));
}

QString ExportCtrlObject::previewTitle(const QVariantMap &watermark, const QString &path) const
{
    const QString word = tr(qPrintable(previewPanelNames()[PreviewTitleWord]));
    const QString fileName = QFileInfo(path).fileName();
    if (QuazelGBSettings::sharedInstance()->watermarkImages())
        return tr("%1: %2 (Using Picture: %3)").arg(word, watermark.value(kWmkDocName).toString(), fileName);
    return tr("%1: %2 (Picture: %3)").arg(word, tr("Watermarking not enabled"), fileName);
}

bool ExportCtrlObject::isLoadingPreview() const
{
    return m_pictureLoad->isDrawing();
}

void ExportCtrlObject::previewStart()
{
    const auto &names = previewPanelNames();
    if (m_previewAttachedWindow && m_previewAttachedWindow->isVisible() &&
        m_previewAttachedWindow->windowTitle() != names[BlendModePreviewTitle]) {
        // A panel still waiting for its picture is called off with it.
        if (m_loadingNormalPreview) {
            m_pictureLoad->cancel();
            m_loadingNormalPreview = false;
        }
        closePreviewAttachedWindow();
        if (m_savePanel)
            m_savePanel->reject();
        return;
    }
    if (m_loadingNormalPreview && m_pictureLoad->isDrawing()) {
        // The panel asked for a moment ago is called off before it appears.
        m_pictureLoad->cancel();
        m_loadingNormalPreview = false;
        return;
    }

    // A hidden normal preview, or the blend-mode preview, leaves the slot first.
    closePreviewAttachedWindow();

    // Decoded (at a reduced size when the preview is resized) and drawn on a worker with the
    // watermark and the list of this moment, fitted into the room the panel has; shown here.
    const QuazelGBSettings *settings = QuazelGBSettings::sharedInstance();
    PreviewRequest request;
    request.path = currentImagePath();
    request.watermark = editedWatermark();
    request.iptc = GetIPTCDict();
    request.outputFormat = settings->fileFormatUTType();
    request.total = quint64(currentBGList().size());
    request.resize = settings->resizingPictures();
    request.resizeWidth = settings->resizingWidth();
    request.resizeHeight = settings->resizingHeight();
    const QScreen *screen = QGuiApplication::primaryScreen();
    request.shownSize = previewArea().size() * (screen ? screen->devicePixelRatio() : 1.0);
    m_loadingNormalPreview = true;
    m_pictureLoad->draw(request, [this, path = request.path, watermark = request.watermark](DrawnPreview drawn) {
        m_loadingNormalPreview = false;
        showPreview(path, watermark, drawn);
    });
    // The panel opens at once and says that its picture is loading: the picture may wait for
    // memory that a run's images hold. Its buttons come with the picture.
    FloatingPreviewPanel *panel = makePreviewWindowWith(QImage(), previewContentRect(previewArea().size()),
                                                        names[PreviewFrameName],
                                                        previewTitle(request.watermark, request.path));
    panel->setLoading(true);
    m_previewAttachedWindow = panel;
}

void ExportCtrlObject::showPreview(const QString &path, const QVariantMap &watermark, const DrawnPreview &drawn)
{
    const auto &names = previewPanelNames();
    FloatingPreviewPanel *waiting =
        m_previewAttachedWindow && m_previewAttachedWindow->isLoading() ? m_previewAttachedWindow.data() : nullptr;
    if (drawn.image.isNull()) {
        QZ_LOG(lcSharing) << QStringLiteral("failed to open preview-- bad image file: %1").arg(path);
        // A picture that cannot be read: the panel says why in its place, without the buttons of
        // a picture to share. A drawing that failed on a picture read opens nothing.
        if (waiting && !drawn.refusal.isEmpty())
            waiting->showRefusal(drawn.refusal);
        else if (waiting)
            closePreviewAttachedWindow();
        return;
    }
    FloatingPreviewPanel *panel = waiting;
    if (panel) {
        panel->setWindowTitle(previewTitle(watermark, path));
        panel->imageView()->setImage(drawn.image);
        panel->setLoading(false);
        // Opened before its picture's size was known: sized to it now, unless a frame of the
        // user's was kept.
        if (!FloatingPreviewPanel::savedFrame(names[PreviewFrameName]).isValid())
            panel->setContentRect(previewContentRect(drawn.drawnSize));
    } else {
        // Whatever took the slot meanwhile (the blend-mode preview) makes way.
        closePreviewAttachedWindow();
        panel = makePreviewWindowWith(drawn.image, previewContentRect(drawn.drawnSize), names[PreviewFrameName],
                                      previewTitle(watermark, path));
        m_previewAttachedWindow = panel;
    }
    for (const PreviewButton &button : kPreviewButtons)
        addTextButton(panel->imageView(), [this](QAbstractButton *sender) { actionFromPreview(sender); },
                      QString::fromLatin1(button.title), button.offset);
}

void ExportCtrlObject::actionFromPreview(QAbstractButton *sender)
{
    if (!sender)
        return;
    // Without a sharing-service picker the panel goes away before the action runs.
    if (m_previewAttachedWindow)
        m_previewAttachedWindow->hide();
    // The button's title key: the shown title is translated.
    const QString title = sender->objectName().isEmpty() ? sender->text() : sender->objectName();
    if (title == QLatin1String("E-Mail"))
        emailWaterMarked();
    else if (title == QLatin1String("Save..."))
        saveImageWithWatermark();
    else if (title == QLatin1String("Copy"))
        copyImageWithWaterMark();
}

QObject *ExportCtrlObject::shareApplyService(const QString &serviceName)
{
    // This desktop has no system sharing services.
    Q_UNUSED(serviceName)
    QZ_LOG(lcSharing) << QStringLiteral("only availiable in 10.8 or later");
    return nullptr;
}

void ExportCtrlObject::shareOnFaceBook()
{
    shareApplyService(QStringLiteral("com.apple.share.Facebook.post"));
}

void ExportCtrlObject::shareOnFlicker()
{
    shareApplyService(QStringLiteral("com.apple.share.Flickr.post"));
}

void ExportCtrlObject::shareOnTwitter()
{
    shareApplyService(QStringLiteral("com.apple.share.Twitter.post"));
}

void ExportCtrlObject::showInfoPanel()
{
    if (!ImageInfoPanel::toggleShared([this] { setInfoPanelPic(); }))
        QZ_LOG(lcSharing) << QStringLiteral("showInfoPanel: there is no information panel");
}

void ExportCtrlObject::setInfoPanelPic()
{
    ImageInfoPanel *panel = ImageInfoPanel::ImageInfoPanelShared();
    if (!panel || !panel->isVisible())
        return;
    const QString path = currentImagePath();
    if (path.isEmpty()) {
        panel->setImageIndex(0);
        panel->setTotal(0);
        panel->setURL(QUrl());
        return;
    }
    const QByteArray passPhrase =
        DrawWatermark::defaultHiddenTextPassPhrase(DrawWatermarkSettings::captureShared()).toUtf8();
    // The codec decodes the whole picture: on a worker, once its bytes fit in the decode budget.
    if (!m_hiddenTextLoad)
        m_hiddenTextLoad = std::make_unique<BackgroundLoad>();
    m_hiddenTextLoad->startWatched<std::optional<QByteArray>>(
        [passPhrase, path](const std::atomic<bool> &dropped) { return hiddenTextRecover(passPhrase, path, dropped); },
        [](const std::optional<QByteArray> &hidden) {
            if (hidden && !hidden->isEmpty())
                QZ_LOG(lcSharing) << QStringLiteral("Stego Text: %1 characters").arg(QString::fromUtf8(*hidden).size());
        });

    const QList<QVariantMap> list = currentBGList();
    qint64 index = -1;
    if (const LightTableEditorHost *lightTable = host()) {
        index = lightTable->inputIndex();
    } else {
        for (qsizetype i = 0; i < list.size(); ++i)
            if (list.at(i).value(kFileInfoPath).toString() == path) {
                index = i;
                break;
            }
    }
    panel->setImageIndex(index + 1);
    panel->setTotal(list.size());
    panel->setURL(QUrl::fromLocalFile(path));
}

} // namespace qz::shell
