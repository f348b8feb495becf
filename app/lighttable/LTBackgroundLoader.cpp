#include "app/lighttable/LTBackgroundLoader.h"

#include "app/lighttable/LightTableLog.h"
#include "app/metadata/BackgroundLoad.h"
#include "app/metadata/UprightThumbnail.h"
#include "platform/imageio/DecodeCancel.h"
#include "platform/imageio/ImageSource.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QThreadPool>

namespace qz::lighttable {

namespace {

// The lock of all light-table windows' loads.
QMutex &loadsLock()
{
    static QMutex lock;
    return lock;
}

} // namespace

QThreadPool &LTBackgroundLoader::pool()
{
    static QThreadPool *workers = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(2);
        made->setThreadPriority(QThread::LowPriority);
        // Ended with the other window loads when the application ends.
        BackgroundLoad::finishWithApplication(*made);
        return made;
    }();
    return *workers;
}

LTBackgroundLoader::Load LTBackgroundLoader::replace(const Load &running, const QString &path, Delivery delivery,
                                                     Refusal refused)
{
    QMutexLocker locker(&loadsLock());
    if (running)
        running->store(true);
    // Raised by a later load or a cancel, and by the application's end.
    Load load = BackgroundLoad::newEndFlag();
    pool().start([load, path, delivery = std::move(delivery), refused = std::move(refused)] {
        const DecodeCancel::Scope giveUp(load.get());
        QZ_LOG_IF(qz::DebugEditorOpenSave, lcLightTableEditor)
            << QStringLiteral("loadFullSizeThread (%1): %2")
                   .arg(quintptr(QThread::currentThreadId()), 0, 16)
                   .arg(path);
        QString refusal;
        const QImage image = loadFullSize(path, *load, &refusal);
        if (!load->load() && QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [load, delivery, refused, image, refusal] {
                    // A load cancelled while its result was queued delivers nothing.
                    if (load->load())
                        return;
                    if (!refusal.isEmpty() && refused)
                        refused(refusal);
                    else
                        delivery(image);
                },
                Qt::QueuedConnection);
        }
        QZ_LOG_IF(qz::DebugEditorOpenSave, lcLightTableEditor) << QStringLiteral("loadFullSizeThread ext: %1\n").arg(path);
    });
    return load;
}

void LTBackgroundLoader::cancel(const Load &running)
{
    QMutexLocker locker(&loadsLock());
    if (running)
        running->store(true);
}

QImage LTBackgroundLoader::loadFullSize(const QString &path, const std::atomic_bool &cancelled, QString *refusal)
{
    if (cancelled.load())
        return {};
    // The picture counts in the decode budget beside a run's images and the other windows' until
    // only the larger version is left of it; a load cancelled while it waits decodes nothing.
    qz::ImageSource::ThumbnailOptions options;
    options.maxPixelSize = kMaxPixelSize;
    options.createFromImageAlways = true;
    options.withTransform = true;
    QString error;
    const QImage image = budgetedThumbnail(path, options, cancelled, &error, refusal);
    if (image.isNull() && !cancelled.load())
        QZ_LOG(lcLightTableEditor) << QStringLiteral("unable to read image '%1' - not supported yet? (%2)").arg(path, error);
    return image;
}

} // namespace qz::lighttable
