#include "platform/ui/Notice.h"

#include "platform/core/MainThread.h"

#include <QCoreApplication>

namespace qz::ui {

void showNotice(AlertStyle style, const QString &message, const QString &informativeText, const QString &button,
                bool asSheet, UnattendedAlerts *unattended)
{
    AlertRequest notice;
    notice.style = style;
    notice.message = message;
    notice.informativeText = informativeText;
    if (!button.isEmpty())
        notice.buttons = QStringList{button};
    notice.asSheet = asSheet;
    // Alerts are the main thread's to show; work elsewhere goes on without waiting for the answer.
    if (!onMainThread() && QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [notice] { static_cast<void>(runAlert(notice)); }, Qt::QueuedConnection);
        return;
    }
    static_cast<void>(runAlert(notice, unattended));   // told; there is nothing to choose
}

} // namespace qz::ui
