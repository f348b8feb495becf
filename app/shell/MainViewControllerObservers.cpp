/*
 * Reacts to changed settings: most only recompute the status line, a new output folder is checked
 * first, and a new filter description empties the input list and scans it again. startObserving
 * keeps its connections in m_observations so that stopObserving can undo exactly those. Changes of
 * many settings at once run between the two calls, then rescan once by hand.
 */
#include "app/shell/MainViewController.h"

#include "app/shell/InputScan.h"
#include "app/shell/ShellLog.h"
#include "engine/pipeline/FolderCheckMsg.h"
#include "engine/settings/QuazelGBSettings.h"

#include <QFileInfo>
#include <QMutexLocker>

namespace qz::shell {

namespace {

// The settings whose change only recomputes the status line.
const QStringList &statusKeys()
{
    static const QStringList keys{
        QStringLiteral("thumbnailsSeparateFolder"), QStringLiteral("thumbnailsFolder"), QStringLiteral("thumbnails"),
        QStringLiteral("isProcessingEnabled"),      QStringLiteral("renameFilesNumerically"),
        QStringLiteral("renamePattern"),            QStringLiteral("inputFolderList"),
        QStringLiteral("outputStructure")};
    return keys;
}

} // namespace

void MainViewController::startObserving()
{
    // A second set of connections would run each handler twice per change.
    if (isObserving())
        return;
    // When a handler runs, the settings already hold the new value, so the old one has to be
    // remembered here. Reading it on each start also takes in what changed while observing was
    // stopped.
    m_lastOutputFolder = m_settings->outputFolder();
    m_lastFilterDescription = m_settings->filterDescription();
    for (const QString &key : statusKeys()) {
        // A key without a notifier is logged and skipped, and the remaining keys are still
        // connected.
        if (QuazelSettingsNotifier *notifier = m_settings->notifier(key))
            m_observations.append(connect(notifier, &QuazelSettingsNotifier::changed, this,
                                          [this, key] { observedForStatus(key); }));
        else
            QZ_LOG(lcShell) << QStringLiteral("startObserving: no setting \"%1\"").arg(key);
    }
    m_observations.append(connect(m_settings->notifier(QStringLiteral("outputFolder")), &QuazelSettingsNotifier::changed,
                                  this, &MainViewController::observedOutputFolderChanged));
    m_observations.append(connect(m_settings->notifier(QStringLiteral("filterDescription")),
                                  &QuazelSettingsNotifier::changed, this,
                                  &MainViewController::observedFilterDescriptionChanged));
}

void MainViewController::stopObserving()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_observations))
        disconnect(connection);
    m_observations.clear();
}

void MainViewController::observedForStatus(const QString &key)
{
    QZ_LOG_IF(DebugGeneral, lcShell) << QStringLiteral("observeValueForKeyPath: %1 -> %2")
                                            .arg(key, m_settings->value(key).toString());
    updateProcessStatusMessage();
}

void MainViewController::observedOutputFolderChanged()
{
    const QString old = m_lastOutputFolder;
    QString folder = m_settings->outputFolder();
    QZ_LOG_IF(DebugGeneral, lcShell) << QStringLiteral("observeValueForKeyPath: outputFolder %1 -> %2").arg(old, folder);
    // A null folder skips both checks and is simply remembered as the new value.
    if (!folder.isNull()) {
        // m_lastOutputFolder is not touched on this path, so the nested call still finds the
        // previous folder to fall back on.
        if (folder.startsWith(QStringLiteral("file://localhost"))) {
            // An older stored value: keep the folder as a plain path.
            m_settings->setOutputFolder(folderCheckMsg::localPathOf(folder));
            return;   // the change of the setting comes back here with the path
        }
        const QFileInfo info(folder);
        // Only an existing path that is not a folder is refused; one that does not exist yet
        // passes. Going from /a to an existing file /a/x.jpg puts /a back into the setting.
        if (info.exists() && !info.isDir()) {
            QZ_LOG(lcShell) << QStringLiteral("Output folder %1 is a file: kept %2").arg(folder, old);
            m_lastOutputFolder = old;
            m_settings->setOutputFolder(old);
            return;   // the change back recomputes the status line
        }
    }
    m_lastOutputFolder = folder;
    updateProcessStatusMessage();
}

void MainViewController::observedFilterDescriptionChanged()
{
    const QString old = m_lastFilterDescription;
    const QString description = m_settings->filterDescription();
    // Stored at once for the next change; the old text serves only the log line below.
    m_lastFilterDescription = description;
    QZ_LOG_IF(DebugGeneral, lcShell) << QStringLiteral("observeValueForKeyPath: filterDescription");
    m_filteringValid = false;
    updateProcessStatusMessage();
    if (m_settings->hasValue(QuazelGBSettings::Key::inputFolderList)) {
        QZ_LOG_IF(DebugGeneral | DebugFilterTiming | DebugScan, lcShell)
            << QStringLiteral("Filter options changed, Cleared existing list. Rescanning input List... (%1 -> %2)")
                   .arg(old, description);
        // Emptying comes first because rescanInput by itself drops only records whose files are
        // gone, so those gathered under the old filter would stay.
        emptyInputList();
        rescanInput();
    }
}

void MainViewController::emptyInputList()
{
    // The running scan is given up first: its records would fill the emptied list again.
    cancelScanQueues();
    // Records and known paths are cleared under one lock so that they keep matching: a path left
    // behind would have no record. The lock is released on return, before rescanInput takes it for
    // itself.
    QMutexLocker lock(&m_scan->lock);
    m_tableRecords.clear();
    m_scan->currentPaths.clear();
}

void MainViewController::applyV3Prefs()
{
    // With the observers connected, a filter change in the middle of the update would start a
    // rescan on half-applied settings. They come back only after the last change, with the new
    // values as their starting point, and the rescan they would have triggered is called directly.
    stopObserving();
    emptyInputList();
    m_settings->applyV3Prefs(this);
    startObserving();
    rescanInput();
}

void MainViewController::reloadDefaults()
{
    // Same order as in applyV3Prefs, for the same reason.
    stopObserving();
    emptyInputList();
    m_settings->reloadDefaults();
    startObserving();
    rescanInput();
    // rescanInput computes the status line before it opens the files, so it is computed once more
    // afterwards.
    updateProcessStatusMessage();
}

} // namespace qz::shell
