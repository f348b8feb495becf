// The input list: paths opened or dropped, their bookmarks, the start of a background scan and
// the records it posts.

#include "app/shell/MainViewController.h"

#include "app/settings/wmkImportExport.h"
#include "app/shell/InputBookmarks.h"
#include "app/shell/InputScan.h"
#include "app/shell/MainPreviewView.h"
#include "app/shell/MainWindow.h"
#include "app/shell/ShellLog.h"
#include "engine/metadata/IPTCItemsListController.h"
#include "engine/pipeline/FileInfo.h"
#include "engine/pipeline/QuazelFiltering.h"
#include "engine/pipeline/ScanQueues.h"
#include "engine/pipeline/ScanSession.h"
#include "engine/settings/ApplicationObjects.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/notify/NotificationCenter.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QMutexLocker>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

namespace qz::shell {

namespace {

// In milliseconds: updateProgress runs every two seconds while the timer is active.
constexpr int kScanTimerInterval = 2000;
// The tool tip's "first 11 folders" text spells this number out, so the two have to change
// together.
constexpr int kMaxFoldersInToolTip = 11;

// Takes only what follows the last dot, so "a.tar.GZ" gives "gz" and a name without a dot gives an
// empty string.
QString lowerExtension(const QString &path)
{
    return QFileInfo(path).suffix().toLower();
}

} // namespace

void MainViewController::setupInputScan()
{
    // Shared ownership, because each scan thread holds its own reference and may still use the
    // state when the controller has let go of it. objectLock() and the scan functions dereference
    // it, so this set-up must come first.
    m_scan = std::make_shared<InputScanShared>();
    m_scanTimer = new QTimer(this);
    m_scanTimer->setInterval(kScanTimerInterval);
    connect(m_scanTimer, &QTimer::timeout, this, &MainViewController::updateProgress);
    NotificationCenter::defaultCenter().addObserver(kLoadImageDidFinish, this, [this](const Notification &notification) {
        // Delivered on the main thread: the any-thread half only logs.
        const QVariantMap &record = notification.userInfo;
        if (debugOn(DebugFilterTiming) && !record.isEmpty()) {
            QString line = QStringLiteral("thread scanned file %1 %2 %3 %4 %5")
                               .arg(record.value(kFileInfoPath).toString(), record.value(kFileInfoKind).toString())
                               .arg(record.value(kFileInfoDataPhysicalSize).toULongLong())
                               .arg(record.value(kFileInfoModifiedDate).toString(),
                                    record.value(kFileInfoModifiedTime).toString());
            if (debugOn(DebugMetadata))
                line += QStringLiteral(" %1").arg(record.value(kFileInfoMetaData).toMap().size());
            QZ_LOG(lcShell) << line;
        }
        handleLoadedImage(record);
    });
}

// Guards the set of known paths and the changes made to m_tableRecords, which have to stay in step
// with each other.
QMutex &MainViewController::objectLock()
{
    return m_scan->lock;
}

void MainViewController::setStatusText(const QString &text, const QString &toolTip, bool problem)
{
    m_mainWin->showStatus(text, toolTip, problem);
    emit statusTextShown(text, problem);
}

// ---- Opening paths ----------------------------------------------------------------------------------

void MainViewController::openFiles(const QStringList &paths)
{
    // Paths are sorted by extension: metadata sets are loaded at once inside the loop, watermark
    // exports are collected for one import, and everything else, folders included, is treated as
    // input to scan.
    QZ_LOG_IF(DebugGeneral, lcShell) << QStringLiteral("application:openFiles: %1").arg(paths.join(QStringLiteral(", ")));
    QStringList watermarks;
    QStringList inputPaths;
    for (const QString &path : paths) {
        const QString ext = lowerExtension(path);
        if (ext == QLatin1String("qzlkmetaset")) {
            QZ_LOG(lcShell) << QStringLiteral("Imported qzlkMetaSet: %1").arg(path);
            setStatusText(QStringLiteral("Ready..."));
            IPTCItemsListController *panel = ApplicationObjects::iptcCtrl();
            if (!panel)
                QZ_LOG(lcShell) << QStringLiteral("No IPTC/XMP panel to load %1 into").arg(path);
            else if (!panel->loadqzlkMetaSet(path))
                QZ_LOG(lcShell) << QStringLiteral("%1 holds no IPTC/XMP items; the list is kept").arg(path);
        } else if (ext == QLatin1String("qzlkpro") || ext == QLatin1String("qzk4")) {
            watermarks.append(path);
        } else {
            inputPaths.append(path);
        }
    }

    // A call that held only metadata sets also ends here, its work already done in the loop.
    if (watermarks.isEmpty() && inputPaths.isEmpty()) {
        QZ_LOG_IF(DebugFilterTiming, lcShell)
            << QStringLiteral("openFiles: no watermarks to import  and no folder or files with images");
        return;
    }
    if (!watermarks.isEmpty()) {
        QZ_LOG_IF(DebugFilterTiming, lcShell)
            << QStringLiteral("importing exported watermarks: %1").arg(watermarks.join(QStringLiteral(", ")));
        setStatusText(tr("Importing exported watermarks"));
        wmkImportExport::doWatermarkImport(watermarks);
        setStatusText(QStringLiteral("Ready..."));
    }
    // Input paths get their label update from processNewList. After a watermark import alone no
    // scan starts, so the label is sent here with the present record count.
    if (!inputPaths.isEmpty())
        routeInputPaths(inputPaths);
    else
        emit inputWellLabelChanged(m_settings->inputFolderList(), m_tableRecords.size());
}

void MainViewController::restoreInputBookmarks()
{
    // Stored bookmarks are read once per controller; later calls return here, so changes made to
    // the map since then are not overwritten by the saved ones.
    if (m_inputBookmarksRestored) {
        QZ_LOG_IF(DebugGeneral, lcShell) << QStringLiteral("myApp.appScopedInputBookmark ok");
        return;
    }
    m_inputBookmarksRestored = true;
    // A map that was already set is kept; the controller's own one serves only when there is none.
    if (!m_inputBookmarks)
        m_inputBookmarks = &m_ownInputBookmarks;
    bool stored = false;
    const QMap<QString, QByteArray> saved = InputBookmarks::load(&stored);
    for (auto it = saved.cbegin(); it != saved.cend(); ++it)
        m_inputBookmarks->insert(it.key(), it.value());
    if (stored)
        QZ_LOG_IF(DebugGeneral, lcShell) << QStringLiteral("\nInput %1\n\n").arg(saved.keys().join(QStringLiteral(", ")));
    else
        QZ_LOG_IF(DebugGeneral, lcShell) << QStringLiteral("no scoped input");

    bool dropped = false;
    // The iterator advances in the body because erase() already returns the entry after the
    // removed one. An increment in the loop header would skip an entry after each removal.
    for (auto entry = m_inputBookmarks->begin(); entry != m_inputBookmarks->end();) {
        QString path;
        QString error;
        if (!InputBookmarks::resolve(entry.value(), &path, &error)) {
            QZ_LOG(lcShell) << QStringLiteral("bookmarkURL exception %1 (%2)").arg(entry.key(), error);
            entry = m_inputBookmarks->erase(entry);
            dropped = true;
            continue;
        }
        // No sandbox: starting access to the item does nothing.
        QZ_LOG_IF(DebugGeneral, lcShell) << QStringLiteral("started %1").arg(path);
        ++entry;
    }
    // The store is rewritten once, after the loop, and only if a bookmark failed to resolve.
    if (dropped)
        InputBookmarks::store(m_inputBookmarks);
}

void MainViewController::routeInputPaths(const QStringList &inputPaths)
{
    setResultsString(tr("Filtering…"));
    // The flag may still be set from an earlier cancel, so it is cleared before the new scan
    // starts.
    m_scan->canceling.store(false);
    m_mainWin->progressIndicator()->show();
    // An equal minimum and maximum of 0 makes the bar a busy indicator, as the number of files is
    // not known yet.
    m_mainWin->progressIndicator()->setRange(0, 0);
    m_mainWin->cancelScanButton()->show();
    m_mainWin->processButton()->setEnabled(false);

    // Must come before the loop: paths with a saved bookmark are then found in the map and
    // skipped, and a path whose saved bookmark no longer resolved has been removed and gets a new
    // one.
    restoreInputBookmarks();

    QStringList remembered = m_settings->inputFolderList();
    bool added = false;
    for (const QString &path : inputPaths) {
        if (!remembered.contains(path))
            remembered.append(path);
        if (m_inputBookmarks->contains(path))
            continue;
        QString error;
        const QByteArray data = InputBookmarks::create(path, &error);
        // Empty data means that no bookmark could be made. The user is told, and the path leaves
        // the remembered list even if it was there before this call.
        if (data.isEmpty()) {
            QZ_LOG(lcShell) << QStringLiteral("sandbox Input %1\n%2, error: %3").arg(path, path, error);
            post108Notice(QStringLiteral("Input Error"), QStringLiteral("Please re-select input"),
                          tr("%1\nFull Path:%2").arg(error, path));
            remembered.removeAll(path);
            continue;
        }
        m_inputBookmarks->insert(path, data);
        added = true;
    }
    if (added) {
        InputBookmarks::store(m_inputBookmarks);
        QZ_LOG_IF(DebugGeneral, lcShell)
            << QStringLiteral("input scope saved %1").arg(m_inputBookmarks->keys().join(QStringLiteral(", ")));
    }
    // Stored before the scan starts, because processNewList reads the folder list back from the
    // settings for the well's label and tool tip.
    m_settings->setInputFolderList(remembered);
    processNewList(inputPaths);
}

// The shorter way in for drops on the well: it remembers the paths and starts the scan, but makes
// no bookmarks. A path given twice is remembered once, since the test also sees those just
// appended.
void MainViewController::promisDrop(const QStringList &paths)
{
    QStringList remembered = m_settings->inputFolderList();
    for (const QString &path : paths) {
        if (!remembered.contains(path))
            remembered.append(path);
    }
    m_settings->setInputFolderList(remembered);
    processNewList(paths);
}

// ---- Starting a scan -------------------------------------------------------------------------------------

QString MainViewController::inputWellToolTipFor(const QStringList &remembered, const QString &filterDescription)
{
    // With nothing remembered, the tool tip is the filter description alone. Otherwise 13 folders
    // and 2 files give 11 folder lines, the note that more exist, "and 2 file(s)", and then the
    // description.
    if (remembered.isEmpty())
        return filterDescription;
    QStringList folders;
    bool more = false;
    qint64 files = 0;
    for (const QString &entry : remembered) {
        // Whatever is not an existing folder counts as a file, including a path that no longer
        // exists.
        if (QFileInfo(entry).isDir()) {
            if (folders.size() < kMaxFoldersInToolTip)
                folders.append(entry);
            else
                more = true;
        } else {
            ++files;
        }
    }
    QString text = tr("Input folder(s):\n") + folders.join(QStringLiteral(",\n"));
    if (more)
        text += tr(",\n... (only displaying first 11 folders)");
    if (files > 0)
        text += tr("\nand %1 file(s)").arg(files);
    return text + QStringLiteral("\n\n%1").arg(filterDescription);
}

// Dropped input adds to earlier dropped input but replaces records that came from elsewhere. The
// first record stands for the whole list in that test, and once inputDropped is set, further calls
// skip it and keep the list.
void MainViewController::processNewList(const QStringList &itemList)
{
    if (!m_tableRecords.isEmpty() && !m_settings->inputDropped()) {
        if (!m_tableRecords.first().value(kFileInfoWasDropped).toBool()) {
            // The old scans are cancelled before the list is emptied, since handleLoadedImage
            // refuses records whose session is cancelled and so keeps late ones out of the new
            // list.
            cancelScanQueues();
            QMutexLocker lock(&m_scan->lock);
            m_tableRecords.clear();
            QZ_LOG(lcShell) << QStringLiteral("drop cleared exsting input folder");
        }
    }
    m_settings->setInputDropped(true);

    // The filter is reused until m_filteringValid is cleared. Replacing the pointer does not
    // disturb a running scan, which holds its own reference to the filter it began with.
    if (!m_filtering || !m_filteringValid) {
        m_filtering = std::make_shared<QuazelFiltering>(m_settings);
        m_filteringValid = true;
        setInputWellToolTip(inputWellToolTipFor(m_settings->inputFolderList(), m_filtering->copyDescriptionStr()));
    }
    if (debugOn(DebugFilterTiming | DebugScan)) {
        QZ_LOG(lcShell) << QStringLiteral("start filtering list of folder/files: %1 with %2")
                               .arg(itemList.join(QStringLiteral(", ")), m_filtering->description());
        m_filtering->setTraceFilterTest(true);
    }
    {
        // Rebuilt from the records so that files already listed count as duplicates in the new
        // scan, while paths of removed records can be found again.
        QMutexLocker lock(&m_scan->lock);
        m_scan->currentPaths.clear();
        for (const QVariantMap &record : std::as_const(m_tableRecords))
            m_scan->currentPaths.insert(record.value(kFileInfoPath).toString());
    }
    emit inputWellLabelChanged(m_settings->inputFolderList(), -1);
    // A new input: the last run's outcome gives way to the scan's texts.
    m_runOutcomeShown = false;
    m_startScanTime = QDateTime::currentMSecsSinceEpoch();
    // One timer: a new scan restarts it.
    m_scanTimer->start();
    setStatusText(tr("Filtering input files & folder..."));
    // Draws the new text now instead of at the next pass of the event loop.
    m_mainWin->statusPrompt()->repaint();
    // The image counter starts again; the results line keeps "Filtering…" until records come.
    if (m_previewView) {
        m_previewView->counter()->clear();
        m_previewView->counter()->repaint();
    }

    const std::shared_ptr<ScanSession> session = m_scan->queues->beginScan();
    // Registered before the thread starts: handleLoadedImage looks the session up by its
    // identifier and drops records of a scan it does not find.
    m_liveScans.insert(session->identifier(), session);
    // The thread captures these local copies and not the controller, so it never reaches into the
    // controller's members.
    const std::shared_ptr<InputScanShared> shared = m_scan;
    const std::shared_ptr<const QuazelFiltering> filter = m_filtering;
    // Raised here and not in the thread, so that a thread that was started but has not yet run is
    // counted already. The thread lowers it as its last step.
    shared->scanThreads.fetch_add(1);
    QThread *thread = QThread::create([shared, itemList, filter, session] {
        scanInBackground(shared, itemList, filter, session);
        shared->scanThreads.fetch_sub(1);
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // Finished threads delete themselves, which leaves null entries here; they are cleared out
    // before the new one is added.
    m_scanThreads.removeAll(nullptr);
    m_scanThreads.append(thread);
    thread->start();
}

// ---- Records ------------------------------------------------------------------------------------------

void MainViewController::handleLoadedImage(QVariantMap record)
{
    // An empty record carries no file; it is passed on as an update and adds nothing to the list.
    if (record.isEmpty()) {
        inputImageUpdated();
        return;
    }
    if (record.contains(kFileInfoScanID)) {
        // A record of a scan that was cancelled (or is unknown) since it was found is dropped.
        const quint64 id = record.take(kFileInfoScanID).toULongLong();
        const std::shared_ptr<ScanSession> session = m_liveScans.value(id);
        if (!session || session->isCancelled()) {
            QZ_LOG_IF(DebugScan, lcShell)
                << QStringLiteral("dropped file %1 of a cancelled scan").arg(record.value(kFileInfoPath).toString());
            return;
        }
    }
    const QString path = record.value(kFileInfoPath).toString();
    QZ_LOG_IF(DebugScan, lcShell) << QStringLiteral("mainThread Accepted file %1").arg(path);
    {
        // The test and both insertions share one lock, so a path cannot get into the set without
        // its record, or be added twice in between. A duplicate returns before the count is
        // touched.
        QMutexLocker lock(&m_scan->lock);
        if (m_scan->currentPaths.contains(path)) {
            QZ_LOG_IF(DebugScan, lcShell) << QStringLiteral("found duplicate %1 (ignored)").arg(path);
            return;
        }
        m_scan->currentPaths.insert(path);
        m_tableRecords.append(record);
    }
    updateCountIndicator();
}

void MainViewController::updateCountIndicator()
{
    const qint64 count = m_tableRecords.size();
    if (m_settings->filterFilesOn())
        setResultsString(tr("Scanning input, filtering On: found %1 images.").arg(count));
    else
        setResultsString(tr("Scanning input, found %1 images.").arg(count));
    // The counter is refreshed at 100, 200, 300 and so on, which spares a signal for every file of
    // a large scan; the results line above changes each time.
    if (count % 100 == 0)
        emit previewCounterRefresh(count);
}

} // namespace qz::shell
