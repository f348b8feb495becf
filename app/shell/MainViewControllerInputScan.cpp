// The input scan's timer and end, cancelling and forgetting the input, and the reset policy.

#include "app/shell/MainViewController.h"

#include "app/pipeline/OuputProgressPanelWindow.h"
#include "app/shell/InputBookmarks.h"
#include "app/shell/InputScan.h"
#include "app/shell/MainWindow.h"
#include "app/shell/ShellLog.h"
#include "engine/pipeline/FileInfo.h"
#include "engine/pipeline/QuazelFiltering.h"
#include "engine/pipeline/ScanQueues.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/OuputProgressPanel.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMutexLocker>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace qz::shell {

namespace {

const QString kReloadImageFinishInput = QStringLiteral("ReloadImageFinishInput");

double secondsSince(qint64 startMs, qint64 endMs)
{
    return double(endMs - startMs) / 1000.0;
}

} // namespace

bool MainViewController::isScanning() const
{
    return m_scanTimer && m_scanTimer->isActive();
}

bool MainViewController::isScanIdle() const
{
    return m_scan->queues->isFinished() && m_scan->scanThreads.load() == 0;
}

void MainViewController::cancelScanQueues()
{
    m_scan->queues->cancelAllOperations();
    // The records of the cancelled scans that are still on their way are dropped on arrival.
    m_liveScans.clear();
}

// ---- The timer and the end of a scan -------------------------------------------------------------------

void MainViewController::updateProgress()
{
    // The scan ends when both queues are empty and no scan thread is still queueing.
    if (!isScanIdle()) {
        m_mainWin->progressIndicator()->update();
        return;
    }
    finishInputScan();
}

void MainViewController::finishInputScan(bool allowAutoProcess)
{
    // The records posted by the last operations are delivered before the list is sorted.
    QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
    m_liveScans.clear();

    m_endScanTime = QDateTime::currentMSecsSinceEpoch();
    QZ_LOG_IF(DebugFilterTiming, lcShell) << QStringLiteral("scan time = %1 sec for %2 images")
                                                 .arg(secondsSince(m_startScanTime, m_endScanTime), 0, 'f', 3)
                                                 .arg(m_tableRecords.size());
    m_scanTimer->stop();
    // A run's controls are the run's while it goes on; its outcome, once it ended, stays on the
    // status and results lines until the user changes the input or starts again.
    const bool runShown = m_runWalking || m_runOutcomeShown;
    if (!m_runWalking)
        resetTimerSettings();
    if (!runShown) {
        setResultsString(QString());
        setStatusText(tr("Finished filtering…"));
    }
    {
        QMutexLocker lock(&m_scan->lock);
        std::stable_sort(m_tableRecords.begin(), m_tableRecords.end(), [](const QVariantMap &a, const QVariantMap &b) {
            return a.value(kFileInfoPath).toString() < b.value(kFileInfoPath).toString();
        });
    }
    m_endScanTime = QDateTime::currentMSecsSinceEpoch();
    QZ_LOG_IF(DebugFilterTiming, lcShell) << QStringLiteral("scan + sort time = %1 sec for %2 images")
                                                 .arg(secondsSince(m_startScanTime, m_endScanTime), 0, 'f', 3)
                                                 .arg(m_tableRecords.size());
    NotificationCenter::defaultCenter().post(kReloadImageFinishInput);
    emit inputWellLabelChanged(m_settings->inputFolderList(), m_tableRecords.size());
    if (!runShown)
        updateProcessStatusMessage();
    // During a run its wait ends the scan: the run covers the list.
    if (allowAutoProcess && !m_processing && m_settings->autoProcess())
        QMetaObject::invokeMethod(this, [this] { startProcessing(); }, Qt::QueuedConnection);
}

void MainViewController::resetTimerSettings()
{
    m_mainWin->progressIndicator()->setRange(0, 1);
    m_mainWin->progressIndicator()->hide();
    m_mainWin->cancelScanButton()->hide();
    m_mainWin->processButton()->setEnabled(true);
    // The results line tells a run's outcome until the user changes the input or starts again.
    if (!m_runOutcomeShown)
        updateCountIndicator();
    inputImageUpdated();
}

// ---- Cancelling ---------------------------------------------------------------------------------------------

void MainViewController::cancelScanningInput(qint64 tag)
{
    if (tag == 1) {
        QZ_LOG_IF(DebugGeneral, lcShell) << QStringLiteral("canceloutput processing %1").arg(tag);
        QString message;
        if (OuputProgressPanel *panel = OuputProgressPanelShared()) {
            if (auto *window = dynamic_cast<OuputProgressPanelWindow *>(panel)) {
                window->cancelOutput();
                message = window->progressMsg();
            } else {
                panel->setCanceled(true);
                if (auto *headless = dynamic_cast<HeadlessProgressPanel *>(panel))
                    message = headless->progressMsg();
            }
        }
        m_mainWin->cancelScanButton()->hide();
        m_mainWin->processButton()->setEnabled(true);
        resetTimerSettings();
        setResultsString(message);
        QZ_LOG(lcShell) << QStringLiteral("Cancelled output processing...");
        setStatusText(tr("Cancelled output processing..."));
        return;
    }
    QZ_LOG_IF(DebugGeneral, lcShell) << QStringLiteral("Cancel input scanning...");
    if (!isScanIdle() || isScanning()) {
        m_endScanTime = QDateTime::currentMSecsSinceEpoch();
        m_scan->canceling.store(true);
        setStatusText(tr("Cancelled input scanning"));
        cancelScanQueues();
        m_scanTimer->stop();
    }
    resetTimerSettings();
    setResultsString(QString());
}

void MainViewController::cancelClearInputOperation(qint64 tag)
{
    QZ_LOG(lcShell) << QStringLiteral("cancelClearInputOperation");
    cancelScanningInput(tag);
    m_settings->setInputFolderList(QStringList());
    {
        QMutexLocker lock(&m_scan->lock);
        m_tableRecords.clear();
        m_scan->currentPaths.clear();
    }
    resetInputMsg();
    setResultsString(QString());
    // The preview showed one of the pictures just forgotten.
    closePreview();
    inputImageUpdated();
    NotificationCenter::defaultCenter().post(kReloadImageFinishInput);
}

void MainViewController::doInputReset()
{
    m_runOutcomeShown = false;
    stopObserving();
    // Whatever is still queued would fill the cleared list again.
    const bool scanning = isScanning() || !isScanIdle();
    m_scan->canceling.store(true);
    cancelScanQueues();
    m_scanTimer->stop();
    m_settings->setInputFolderList(QStringList());
    {
        QMutexLocker lock(&m_scan->lock);
        m_tableRecords.clear();
        m_scan->currentPaths.clear();
    }
    m_imageIndex = 0;
    cleanupSANDBOXScope();
    if (m_inputBookmarks)
        m_inputBookmarks->clear();
    InputBookmarks::store(m_inputBookmarks);
    QZ_LOG_IF(DebugGeneral, lcShell) << QStringLiteral("input scope cleared & saved");
    if (scanning) {
        resetTimerSettings();
        setResultsString(QString());
    }
    resetInputMsg();
    closePreview();
    inputImageUpdated();
    emit previewCounterRefresh(0);
    startObserving();
}

void MainViewController::rescanInput()
{
    QZ_LOG_IF(DebugGeneral, lcShell) << QStringLiteral("rescanInput");
    dropVanishedRecords();
    updateProcessStatusMessage();
    openFiles(m_settings->inputFolderList());
}

void MainViewController::dropVanishedRecords()
{
    // The scan below only adds what is new: a file deleted since the last scan goes here, and the
    // current image stays the one shown when it is still there.
    const QString current = m_imageIndex >= 0 && m_imageIndex < m_tableRecords.size()
        ? m_tableRecords.at(m_imageIndex).value(kFileInfoPath).toString()
        : QString();
    qsizetype dropped = 0;
    {
        QMutexLocker lock(&m_scan->lock);
        dropped = m_tableRecords.removeIf([this](const QVariantMap &record) {
            const QString path = record.value(kFileInfoPath).toString();
            if (QFileInfo(path).isFile())
                return false;
            m_scan->currentPaths.remove(path);
            return true;
        });
    }
    if (dropped == 0)
        return;
    QZ_LOG_IF(DebugGeneral | DebugScan, lcShell)
        << QStringLiteral("rescanInput: %1 file(s) no longer there left the input list").arg(dropped);
    for (qsizetype i = 0; i < m_tableRecords.size(); ++i) {
        if (m_tableRecords.at(i).value(kFileInfoPath).toString() == current) {
            m_imageIndex = i;
            break;
        }
    }
    inputImageUpdated();
}

// ---- Reset policy ----------------------------------------------------------------------------------------

void MainViewController::setupInputResetMenu()
{
    m_inputResetMenu = new QMenu(tr("Input Reset"), m_mainWin.get());
    for (qint64 policy = 0; policy <= 3; ++policy) {
        QAction *item = m_inputResetMenu->addAction(resetMenuTitle(policy));
        item->setCheckable(true);
        item->setData(policy);
        connect(item, &QAction::triggered, this, [this, item] { inputResetChanged(item); });
    }
    // In the File menu, before its Quit item.
    auto *file = qobject_cast<QMenu *>(m_mainWin->quitAction()->parent());
    if (!file)
        return;
    file->insertMenu(m_mainWin->quitAction(), m_inputResetMenu);
    // Cancels the scan and forgets the whole input.
    auto *clear = new QAction(tr("Clear Input Files"), file);
    clear->setObjectName(QStringLiteral("cancelClearInputOperation"));
    connect(clear, &QAction::triggered, this, [this] { cancelClearInputOperation(0); });
    file->insertAction(m_mainWin->quitAction(), clear);
    file->insertSeparator(m_mainWin->quitAction());
}

QString MainViewController::resetMenuTitle(qint64 policy)
{
    switch (policy) {
    case 1:
        return tr("Clear Input Files after Startup");
    case 2:
        return tr("Clear Input Files after Finishing Processing");
    case 3:
        return tr("Clear Input Files after Startup and Finishing Processing");
    default:
        return tr("Remember input files");
    }
}

QString MainViewController::menuItemReset() const
{
    return resetMenuTitle(m_settings->resetInput());
}

void MainViewController::updateResetMenu()
{
    if (!m_inputResetMenu)
        return;
    const qint64 policy = m_settings->resetInput();
    for (QAction *item : m_inputResetMenu->actions())
        item->setChecked(item->data().toLongLong() == policy);
}

void MainViewController::inputResetChanged(QAction *item)
{
    if (!item)
        return;
    if (QMenu *menu = qobject_cast<QMenu *>(item->parent())) {
        for (QAction *other : menu->actions())
            other->setChecked(false);
    }
    item->setChecked(true);
    m_settings->setResetInput(qint16(item->data().toLongLong()));
}

void MainViewController::resetInputMsg()
{
    QString text;
    switch (m_settings->resetInput()) {
    case 1:
        text = tr("No input set yet, cleared input files on startup.");
        break;
    case 2:
        text = tr("No input set yet, cleared input files on when processing finished.");
        break;
    case 3:
        text = tr("No input set yet, cleared input files on startup or processing finished.");
        break;
    default:
        text = tr("No input set yet!");
        break;
    }
    setInputWellToolTip(text);
    // Nothing failed: the input is empty as the reset policy asks.
    setStatusText(text, QString(), false);
}

} // namespace qz::shell
