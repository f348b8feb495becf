#include "app/shell/MainViewController.h"

#include "app/shell/MainWindow.h"
#include "app/shell/OutputFolderStatus.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/core/DebugLog.h"
#include "platform/ui/UserInteraction.h"

#include <QCoreApplication>
#include <QLabel>

namespace qz::shell {

void MainViewController::setResultsString(const QString &text)
{
    if (text == m_imagesFoundStr)
        return;
    m_imagesFoundStr = text;
    m_mainWin->resultsLine()->setText(text);
    emit imagesFoundStrChanged(text);
}

QString MainViewController::theStatusStr() const
{
    return m_mainWin->statusPrompt()->text();
}

void MainViewController::updateProcessStatusMessage()
{
    const OutputFolderStatus checks(*m_settings);
    QString problem = checks.okToOutput();
    if (problem.isNull() && m_settings->thumbnails())
        problem = checks.okToGenerateThumbnails();

    if (!problem.isNull()) {
        m_mainWin->showStatus(problem, problem, true);
    } else if (!m_tableRecords.isEmpty()) {
        const QString ready = tr("Ready to process %1 files…")
                                  .arg(m_tableRecords.size());
        m_mainWin->showStatus(ready, QString(), false);
    } else {
        // The scan's file queue is empty while no scan runs.
        const QString none = tr("No inputs files found … adjust filter or input");
        m_mainWin->showStatus(none, QString(), true);
    }
    inputImageUpdated();
}

void MainViewController::post108Notice(const QString &title, const QString &subtitle, const QString &informativeText)
{
    ui::UserNotification notification;
    notification.title = tr(title.toUtf8().constData());
    notification.subtitle = subtitle;
    notification.informativeText = tr(informativeText.toUtf8().constData());
    ui::notifier().post(notification);
}

} // namespace qz::shell
