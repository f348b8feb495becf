#pragma once

// Whether the caller runs on the application's main thread (false while there is no application).

#include <QCoreApplication>
#include <QThread>

namespace qz {

inline bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace qz
