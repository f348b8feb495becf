#pragma once

// The light-table windows' loader of background images: a new background is shown at once in the
// information panel's small version while this makes a larger one, upright and at most 1440 pixels
// on its long side, on a low-priority worker. One load runs per window; starting the next one
// cancels it. A cancelled load never delivers, also when its result is already on its way.
//
//   m_load = LTBackgroundLoader::replace(m_load, path, [window = QPointer(this)](const QImage &image) {
//       if (window) window->updateBGTemplateImage(image);   // main thread; null image: unreadable
//   });
//   ...
//   LTBackgroundLoader::cancel(m_load);                      // the window closes
//
// Starting, replacing and cancelling happen on the main thread under one lock shared by all windows;
// the worker reads only its path and its own cancel flag.

#include <QImage>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QThreadPool;

namespace qz::lighttable {

class LTBackgroundLoader
{
public:
    LTBackgroundLoader() = delete;

    // The cancel flag of a started load; null when none was started.
    using Load = std::shared_ptr<std::atomic_bool>;
    using Delivery = std::function<void(const QImage &image)>;

    // The largest side of the image a load makes.
    static constexpr int kMaxPixelSize = 1440;

    // Why a picture that cannot be read has no background (PictureRefusal.h).
    using Refusal = std::function<void(const QString &refusal)>;

    // Cancels the running load (when there is one) and starts one for the file. The delivery runs on
    // the main thread with the image (a null image when the file cannot be read), unless the load
    // was cancelled before it runs; for a picture that cannot be read `refused` runs in its place
    // with why, when given.
    static Load replace(const Load &running, const QString &path, Delivery delivery, Refusal refused = {});
    // Cancels the load; nothing is delivered after this. A null load is fine.
    static void cancel(const Load &running);

    // The image a load makes: upright, at most kMaxPixelSize on its long side; null when the file
    // cannot be read or the load was cancelled first, with why in `refusal` when it cannot be read.
    static QImage loadFullSize(const QString &path, const std::atomic_bool &cancelled, QString *refusal = nullptr);

    // The low-priority workers the loads run on.
    static QThreadPool &pool();
};

} // namespace qz::lighttable
