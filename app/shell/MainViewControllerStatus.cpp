#include "app/shell/MainViewController.h"

#include "app/shell/MainWindow.h"
#include "engine/pipeline/FolderCheckMsg.h"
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
    // The checks a run asks before it starts.
    QString problem = folderCheckMsg::okToOutput();
    if (problem.isEmpty() && m_settings->thumbnails())
        problem = folderCheckMsg::okToGenerateThumbnails();

    // Red tells a failure: a check that refuses the run, or an input whose files all fail the
    // filter. Nothing given yet, or files still being tested, is told in the ordinary colour.
    if (!problem.isEmpty()) {
        m_mainWin->showStatus(problem, problem, true);
    } else if (!m_tableRecords.isEmpty()) {
        const QString ready = tr("Ready to process %1 files…").arg(m_tableRecords.size());
        m_mainWin->showStatus(ready, QString(), false);
        setInputWellToolTip(ready);
    } else if (isScanIdle() && !isScanning()) {
        // Nothing is being tested: no file operation, and no scan under way (one walking its
        // folders, or whose last records are still to be taken in, leaves the list empty only
        // for now).
        const QString none = tr("No inputs files found … adjust filter or input");
        m_mainWin->showStatus(none, QString(), !m_settings->inputFolderList().isEmpty());
        setInputWellToolTip(none);
    } else {
        // Files are still being tested: the text stays, as it was told.
        m_mainWin->showStatus(theStatusStr(), QString(), m_mainWin->statusIsProblem());
    }
    inputImageUpdated();
}

void MainViewController::setInputWellToolTip(const QString &toolTip)
{
    m_inputWellToolTip = toolTip;
    emit inputWellToolTipChanged(toolTip);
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
