#pragma once

// Fuzz inputs make the readers log on almost every run; the log is not what is being tested.

#include <QtGlobal>

namespace qz {

inline void silenceLogsForFuzzing()
{
    static const bool done = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        return true;
    }();
    Q_UNUSED(done)
}

} // namespace qz
