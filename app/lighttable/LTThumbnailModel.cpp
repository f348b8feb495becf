/*
 * Serves the strip's rows from a data source and makes their thumbnails on demand. When a view
 * asks data() for a picture that is not cached, requestThumbnail() notes the row, starts one
 * worker per identity and answers a null image for now. The worker makes the image and posts it to
 * the main thread, where deliverThumbnail() caches it and tells the waiting rows, which then ask
 * data() again. The cache and the waiting lists are touched on the main thread alone; workers
 * share just two atomic flags with it.
 */
#include "app/lighttable/LTThumbnailModel.h"

#include "app/lighttable/LTBackgroundLoader.h"
#include "app/lighttable/LightTableLog.h"
#include "app/metadata/BackgroundLoad.h"
#include "app/metadata/UprightThumbnail.h"
#include "engine/pipeline/FileInfo.h"
#include "platform/imageio/DecodeCancel.h"
#include "platform/imageio/ImageSource.h"
#include "platform/ui/PlainToolTip.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <limits>

namespace qz::lighttable {

namespace {

// Thumbnails wait behind the backgrounds on the shared workers.
constexpr int kThumbnailPriority = -1;
// About 400 thumbnails of 256 x 170.
constexpr int kCacheKilobytes = 64 * 1024;

} // namespace

// ---- records as browser items ----

QString OVKIKImageBrowserViewDS::imageRepresentation(const QVariantMap &record)
{
    return record.value(kFileInfoPath).toString();
}

QString OVKIKImageBrowserViewDS::imageTitle(const QVariantMap &record)
{
    return QFileInfo(imageRepresentation(record)).fileName();
}

QString OVKIKImageBrowserViewDS::imageSubtitle(const QVariantMap &record)
{
    return record.value(kFileInfoKind).toString();
}

// ---- the model ----

LTThumbnailModel::LTThumbnailModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_gone(std::make_shared<std::atomic_bool>(false))
{
    m_thumbnails.setMaxCost(kCacheKilobytes);
}

LTThumbnailModel::~LTThumbnailModel()
{
    // Workers hold their own reference to this flag, so they can still read it after the model is
    // gone.
    m_gone->store(true);
}

void LTThumbnailModel::setDataSource(LTBrowserDataSource *source)
{
    m_source = source;
    reloadData();
}

void LTThumbnailModel::reloadData()
{
    beginResetModel();
    const qsizetype count = m_source ? m_source->numberOfItemsInImageBrowser() : 0;
    // Qt counts rows in int, so a larger count is cut to its maximum and a negative one becomes 0.
    m_count = int(std::clamp<qsizetype>(count, 0, std::numeric_limits<int>::max()));
    // After a reset a row number may stand for another record. m_loading is kept, so a worker
    // still running is not started twice; rows shown again simply join its waiting list.
    m_waitingRows.clear();
    endResetModel();
}

int LTThumbnailModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

Qt::ItemFlags LTThumbnailModel::flags(const QModelIndex &index) const
{
    // Nothing is dragged out of the strip, nor dropped on it.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant LTThumbnailModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_count || !m_source)
        return QVariant();
    const std::optional<QVariantMap> record = m_source->imageBrowserItemAtIndex(index.row());
    if (!record)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return OVKIKImageBrowserViewDS::imageTitle(*record);
    case Qt::ToolTipRole: {
        // The path, and why the file has no thumbnail when it has none.
        const QString path = OVKIKImageBrowserViewDS::imageRepresentation(*record);
        const Made *made = m_thumbnails.object(OVKIKImageBrowserViewDS::imageUID(*record));
        return qz::ui::plainToolTip(made && !made->refusal.isEmpty() ? path + QLatin1Char('\n') + made->refusal : path);
    }
    case RefusalRole: {
        const Made *made = m_thumbnails.object(OVKIKImageBrowserViewDS::imageUID(*record));
        return made ? made->refusal : QString();
    }
    case UIDRole:
        return OVKIKImageBrowserViewDS::imageUID(*record);
    case SubtitleRole:
        return OVKIKImageBrowserViewDS::imageSubtitle(*record);
    case RecordRole:
        return *record;
    case ThumbnailRole:
    case Qt::DecorationRole: {
        const QString uid = OVKIKImageBrowserViewDS::imageUID(*record);
        // A cached entry with a null image is answered too, which keeps a refused file from being
        // requested again. An entry the cache has dropped is requested anew.
        if (const Made *made = m_thumbnails.object(uid))
            return made->image;
        requestThumbnail(uid, OVKIKImageBrowserViewDS::imageRepresentation(*record), index.row());
        return QImage();
    }
    default:
        return QVariant();
    }
}

QImage LTThumbnailModel::thumbnail(const QString &uid) const
{
    const Made *made = m_thumbnails.object(uid);
    return made ? made->image : QImage();
}

void LTThumbnailModel::requestThumbnail(const QString &uid, const QString &path, int row) const
{
    if (uid.isEmpty())
        return;
    // The row is noted before the check for a running worker, so that a second row with the same
    // path is also told when the one thumbnail arrives.
    m_waitingRows[uid].insert(row);
    if (m_loading.contains(uid))
        return;
    m_loading.insert(uid);
    const std::shared_ptr<std::atomic_bool> gone = m_gone;
    // data() is const, but delivery changes the model, hence the cast. The pointer turns null by
    // itself when the model is destroyed.
    QPointer<LTThumbnailModel> model(const_cast<LTThumbnailModel *>(this));
    // Given up when the application ends.
    const std::shared_ptr<std::atomic<bool>> ended = BackgroundLoad::newEndFlag();
    LTBackgroundLoader::pool().start(
        [gone, ended, model, uid, path] {
            if (gone->load() || ended->load())
                return;
            const DecodeCancel::Scope giveUp(ended.get());
            QString refusal;
            const QImage image = makeThumbnail(path, *gone, &refusal);
            // With no application object left there is no main thread loop to post the result to.
            if (!QCoreApplication::instance())
                return;
            // The model is looked at on the main thread only.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [model, uid, image, refusal] {
                    // Checked on the main thread, where the model lives, so it cannot disappear
                    // between this test and the call.
                    if (model)
                        model->deliverThumbnail(uid, image, refusal);
                },
                Qt::QueuedConnection);
        },
        kThumbnailPriority);
}

void LTThumbnailModel::deliverThumbnail(const QString &uid, const QImage &image, const QString &refusal)
{
    m_loading.remove(uid);
    const qsizetype bytes = image.sizeInBytes();
    // The cache owns the new entry and deletes it when it is dropped. The cost is in kilobytes and
    // at least 1, so that null images count as well: 256 x 170 pixels of 4 bytes are 174080 bytes,
    // a cost of 170.
    m_thumbnails.insert(uid, new Made{image, image.isNull() ? refusal : QString()},
                        int(std::max<qsizetype>(bytes / 1024, 1)));
    // Taking the rows out empties the list for this identity; after a reload it may be missing,
    // and then only thumbnailReady is emitted.
    const QSet<int> rows = m_waitingRows.take(uid);
    for (const int row : rows) {
        if (row < m_count) {
            const QModelIndex at = index(row);
            emit dataChanged(at, at, {Qt::DecorationRole, ThumbnailRole, RefusalRole, Qt::ToolTipRole});
        }
    }
    emit thumbnailReady(uid);
}

QImage LTThumbnailModel::makeThumbnail(const QString &path, const std::atomic_bool &gone, QString *refusal)
{
    qz::ImageSource::ThumbnailOptions options;
    options.maxPixelSize = kThumbnailPixelSize;
    // A camera's own preview serves when it is large enough.
    options.createFromImageIfAbsent = true;
    options.withTransform = true;
    QString error;
    const QImage image = budgetedThumbnail(path, options, gone, &error, refusal);
    // A null image after the model has gone can just mean that the work was given up, so it is not
    // logged as a failure of the file.
    if (image.isNull() && !gone.load())
        QZ_LOG(lcLightTableEditor) << QStringLiteral("no thumbnail for '%1' (%2)").arg(path, error);
    return image;
}

} // namespace qz::lighttable
