// The light-table window's background: the list it comes from, stepping through it, the
// information panel, and showing a new background at once small and then larger.

#include "app/lighttable/LTWindowController.h"

#include "app/lighttable/EditorToolbarUIController.h"
#include "app/lighttable/LTMaskLayer.h"
#include "app/lighttable/LTBackingLayer.h"
#include "app/lighttable/LTView.h"
#include "app/lighttable/LTWindowHooks.h"
#include "app/lighttable/LightTableLog.h"
#include "app/metadata/ImageInfoPanel.h"
#include "app/metadata/PictureRefusal.h"
#include "engine/pipeline/FileInfo.h"
#include "engine/settings/QuazelGBSettings.h"

#include <QLabel>
#include <QPointer>

#include <algorithm>

namespace qz::lighttable {

// Builds the list afresh on each call, so its length can differ between two calls and callers have
// to check their index against it again. The input records win only if there are some and the
// switch setting is non-zero; otherwise the template images are used. A hook that is not set
// counts as an empty list.
QList<QVariantMap> LTWindowController::currentBGList() const
{
    const LTWindowHooks &hooks = ltWindowHooks();
    const QList<QVariantMap> inputs = hooks.inputRecords ? hooks.inputRecords() : QList<QVariantMap>();
    if (!inputs.isEmpty() && QuazelGBSettings::sharedInstance()->editorSwitchTemplateInput() != 0)
        return inputs;
    return hooks.templateImageList ? hooks.templateImageList() : QList<QVariantMap>();
}

// m_inputIndex counts from zero and the text from one: index 2 in a list of 12 reads "3 of 12".
QString LTWindowController::currentImageDescription() const
{
    return tr("%1 of %2").arg(m_inputIndex + 1).arg(currentBGList().size());
}

// A negative index is read as 0, and an index past the end gives a null string, which
// inputImageChanged() takes as having no background.
QString LTWindowController::currentImagePath() const
{
    const qint64 index = std::max<qint64>(m_inputIndex, 0);
    const QList<QVariantMap> list = currentBGList();
    if (index < list.size())
        return list.at(index).value(kFileInfoPath).toString();
    return QString();
}

// Only the lower bound is enforced here, and nothing is redrawn. The upper bound depends on the
// list at the time of use, so inputImageChanged() checks it.
void LTWindowController::setInputIndex(qint64 index)
{
    m_inputIndex = std::max<qint64>(index, 0);
}

// ---- following the current image ----

void LTWindowController::inputImageChanged()
{
    // The path of the last background taken up, read before m_imageURL is overwritten; comparing
    // it with the new path decides whether anything has to be loaded.
    const QString oldPath = m_imageURL.toLocalFile();
    const QList<QVariantMap> list = currentBGList();
    const qsizetype count = list.size();
    ImageInfoPanel *panel = ImageInfoPanel::ImageInfoPanelShared();

    QString newPath;
    if (count > 0 && m_inputIndex < count)
        newPath = currentImagePath();
    else
        m_inputIndex = 0;
    if (newPath != oldPath) {
        QZ_LOG_IF(qz::DebugEditorOpenSave, lcLightTableEditor)
            << QStringLiteral("inputImageChanged  cnt %1 of %2,\n\toldPath %3\n\tNewPath %4")
                   .arg(m_inputIndex)
                   .arg(count)
                   .arg(oldPath, newPath);
    }

    if (!newPath.isEmpty()) {
        // The same file needs no reload, but its position or the list's length may have changed,
        // so the description is still refreshed.
        if (newPath == oldPath) {
            updateImageDescription();
            return;
        }
        m_imageURL = QUrl::fromLocalFile(newPath);
        // Reset before any picture is requested: while this is false, a late small version may
        // still be shown.
        m_largerShown = false;
        // Drops a wait left over from the background before, so at most one such connection is
        // held.
        disconnect(m_quickImage);
        QImage quick;
        if (panel) {
            // The panel counts from one; 0 of 0 is what it gets below when there is no background.
            panel->setImageIndex(m_inputIndex + 1);
            panel->setTotal(count);
            static_cast<void>(panel->setURL(m_imageURL)); // the same file shown already is fine
            quick = panel->imageThumb();
            // The panel reads its file and makes its small version on workers: shown when it
            // comes, unless the larger one came first or the background changed meanwhile.
            if (quick.isNull() && (panel->fileLoading() || panel->thumbnailLoading())) {
                m_quickImage = connect(panel, &ImageInfoPanel::imageThumbMade, this,
                                       [this, newPath](const QString &path, const QImage &thumbnail) {
                                           // The signal may report another file; that one is
                                           // ignored and the connection stays for the right one.
                                           if (path != newPath)
                                               return;
                                           disconnect(m_quickImage);
                                           if (m_largerShown || m_imageURL.toLocalFile() != newPath || thumbnail.isNull())
                                               return;
                                           updateBGTemplateImage(thumbnail);
                                           windowsChangeSize();
                                       });
            }
        }
        // Something at once: the panel's small version; the larger one follows.
        updateBGTemplateImage(quick);
        // The callbacks hold a guarded pointer because they may run after the window is gone.
        m_load = LTBackgroundLoader::replace(
            m_load, newPath,
            [window = QPointer<LTWindowController>(this)](const QImage &image) {
                if (!window)
                    return;
                window->m_largerShown = true;
                window->updateBGTemplateImage(image);
                // Queued, so the items are placed again from the event loop, after this callback
                // has returned.
                QMetaObject::invokeMethod(window.data(), &LTWindowController::windowsChangeSize, Qt::QueuedConnection);
            },
            [window = QPointer<LTWindowController>(this)](const QString &refusal) {
                if (window)
                    window->updateBGTemplateImage(QImage(), refusal);
            });
        // Places the items for the image rectangle as it is now, without waiting for the larger
        // picture.
        windowsChangeSize();
    } else if (panel) {
        panel->setImageIndex(0);
        panel->setTotal(0);
        static_cast<void>(panel->setURL(QUrl())); // always "changed" for none
    }
    updateImageDescription();
}

void LTWindowController::updateImageDescription()
{
    m_imageDescription->setText(currentImageDescription());
}

// ---- stepping ----

void LTWindowController::nextImputImage()
{
    const qsizetype count = currentBGList().size();
    // Wraps at the end: with 3 images, index 2 goes to 0. An empty list also gives 0.
    m_inputIndex = count > 0 && m_inputIndex + 1 < count ? m_inputIndex + 1 : 0;
    inputImageChanged();
    // Comes after inputImageChanged(), which may set the index back to 0.
    m_editorToolbarCtrl->updateselection(m_inputIndex);
}

void LTWindowController::previousImputImage()
{
    const qsizetype count = currentBGList().size();
    // Wraps at the start: with 3 images, index 0 goes to 2. For an empty list, max(-1, 0) keeps
    // the index at 0.
    m_inputIndex = m_inputIndex > 0 ? m_inputIndex - 1 : std::max<qint64>(count - 1, 0);
    inputImageChanged();
    m_editorToolbarCtrl->updateselection(m_inputIndex);
}

void LTWindowController::rewindImputImage(std::optional<int> segment)
{
    // Without a segment, or with segment 0, control reaches the rewind to the first image; unknown
    // segments do nothing.
    if (segment) {
        switch (*segment) {
        case 2:
            nextImputImage();
            return;
        case 1:
            previousImputImage();
            return;
        case 0:
            break;
        default:
            return;
        }
    }
    m_inputIndex = 0;
    inputImageChanged();
}

void LTWindowController::previousOrNextInputImage(std::optional<int> segment)
{
    // An empty optional equals neither number, so nothing happens. The numbering differs from
    // rewindImputImage(): 1 means next here but previous there.
    if (segment == 1)
        nextImputImage();
    else if (segment == 0)
        previousImputImage();
}

void LTWindowController::swipeWithEvent(double deltaX, double deltaY)
{
    QZ_LOG_IF(qz::DebugEditorOpenSave, lcLightTableEditor)
        << QString::asprintf("LTWindowController swipeWithEvent %0.2f x %0.2f", deltaX, deltaY);
    // The two directions are handled independently, so a diagonal swipe both calls showInfoPanel()
    // and steps the image.
    if (deltaY != 0)
        showInfoPanel();
    if (deltaX > 0)
        nextImputImage();
    else if (deltaX < 0)
        previousImputImage();
}

// ---- the information panel ----

void LTWindowController::showInfoPanel()
{
    if (!ImageInfoPanel::toggleShared([this] { setInfoPanelPic(); }))
        QZ_LOG(lcLightTableEditor) << QStringLiteral("showInfoPanel: there is no information panel");
}

void LTWindowController::setInfoPanelPic()
{
    if (ImageInfoPanel *panel = ImageInfoPanel::ImageInfoPanelShared())
        panel->setInfoPanelPic(*this);
}

// ---- the background and the items on it ----

void LTWindowController::updateBGTemplateImage(const QImage &image, const QString &refusal)
{
    // A picture, or why there is none, in place of the background before; with neither (the
    // picture is on its way) the background before stays.
    if (!image.isNull() || !refusal.isEmpty()) {
        // An image takes precedence: the refusal passed on is then empty. With a refusal alone,
        // the null image replaces the old picture in the backing layer.
        showPictureRefusal(m_lightTableView, image.isNull() ? refusal : QString());
        m_lightTableView->backingLayer()->setImage(image);
    }
    if (!image.isNull()) {
        // The canvas takes the picture's pixel size, so the rectangle changes when the larger
        // version follows the small one.
        m_imageRect = QRectF(0, 0, image.width(), image.height());
        m_lightTableView->setImageRect(m_imageRect);
    } else {
        // Without a picture the last rectangle is kept, so the items keep their frame of
        // reference. Only a side that is still zero gets a default, which makes a fresh window 800
        // x 600.
        if (m_imageRect.width() == 0)
            m_imageRect.setWidth(800);
        if (m_imageRect.height() == 0)
            m_imageRect.setHeight(600);
        m_lightTableView->setImageRect(m_imageRect);
    }
    m_lightTableView->update();
    // Emitted on every call, even when the old picture stayed, so one change of background can
    // emit it several times.
    emit backgroundShown();
}

void LTWindowController::windowsChangeSize()
{
    m_lightTableView->updateOverlayLayer();
    // Paired with the restore call after the loop; an early return in between would leave the
    // setup without its counterpart.
    LTView::setupCAAnimationStack();
    for (qsizetype i = 0; i < m_lightTableView->countOfSlides(); ++i) {
        const ItemRef item = m_lightTableView->objectInSlidesAtIndex(i);
        // Items that have no layer are skipped.
        if (LTMaskLayer *layer = m_lightTableView->findObjectLayer(item.get()))
            m_lightTableView->updateWatermarkLocationScaleOffset(layer, *item, true);
    }
    LTView::restoreCAAnimationStack();
    m_lightTableView->update();
}

} // namespace qz::lighttable
