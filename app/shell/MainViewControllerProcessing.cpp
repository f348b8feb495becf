// The start of a batch run: the single-run guard, the checks, the wait for the input scan, the
// hidden-text prompt, the run itself on the main thread and the summary it leaves.

#include "app/shell/MainViewController.h"

#include "app/metadata/OVKMetaDataAddressBook.h"
#include "app/desktop/BeginAlertSheet.h"
#include "app/pipeline/OuputProgressPanelWindow.h"
#include "app/shell/InputScan.h"
#include "app/shell/MainWindow.h"
#include "app/shell/ShellLog.h"
#include "app/shell/StegoProcessWindow.h"
#include "engine/metadata/IPTCItem.h"
#include "engine/metadata/IPTCItemsListController.h"
#include "engine/pipeline/DrawWatermark.h"
#include "engine/pipeline/DrawWatermarkSettings.h"
#include "engine/pipeline/FolderCheckMsg.h"
#include "engine/pipeline/RunFolders.h"
#include "engine/pipeline/ScanQueues.h"
#include "engine/settings/ApplicationObjects.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/ui/OuputProgressPanel.h"
#include "platform/ui/UserInteraction.h"

#include <QApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>

#include <new>
#include <optional>

namespace qz::shell {

namespace {

const QString kJpegType = QStringLiteral("public.jpeg");

// Sets a flag for as long as it lives.
class FlagGuard
{
public:
    explicit FlagGuard(bool &flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~FlagGuard() { m_flag = false; }
    FlagGuard(const FlagGuard &) = delete;
    FlagGuard &operator=(const FlagGuard &) = delete;

private:
    bool &m_flag;
};

void logIgnoredRequest()
{
    QZ_LOG(lcShell) << QStringLiteral("ignored process request, already processing");
}

} // namespace

QString MainViewController::processingKindText(bool watermark, bool resize, bool thumbnails, bool renaming)
{
    if (thumbnails) {
        if (watermark)
            return resize ? tr("Generated resized watermarked images and thumbnails.")
                          : tr("Generated watermarked images and thumbnails.");
        return resize ? tr("Generated resized images and thumbnails.") : tr("Generated thumbnails only.");
    }
    if (watermark)
        return resize ? tr("Generated resized watermarked images.") : tr("Generated watermarked images.");
    if (resize)
        return tr("Generated resized images.");
    return renaming ? tr("Renaming images.") : QString();
}

void MainViewController::startProcessing(RunStarter starter)
{
    // Pending edits in the window are committed.
    if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
    selectTab();
    selectTabTag(0);
    m_mainWin->raise();
    if (m_processing) {
        logIgnoredRequest();
        return;
    }
    runRecords(1, -1, starter);
}

MainViewController::RunRefusal MainViewController::runStartRefusal(RunStarter starter) const
{
    // A later failing check replaces the error of an earlier one.
    QString error;
    // A scan whose end steps have not run may still have records on their way to the list.
    if (m_tableRecords.isEmpty() && isScanIdle() && !isScanning())
        error = tr("Error: No readable images that match filter settings in input folder / Files dropped...");
    if (m_settings->resizingPictures() || m_settings->watermarkImages()) {
        const QString message = folderCheckMsg::okOutputFolder();
        if (!message.isEmpty())
            error = tr("Error: Invalid setup no output folder for saving resized and/or watermarked pictures.\n\n%1")
                        .arg(message);
    }
    if (m_settings->thumbnails()) {
        const QString message = folderCheckMsg::okToGenerateThumbnails();
        if (!message.isEmpty())
            error = tr("Error: Invalid setup for Thumbnail generation.\n\n%1").arg(message);
    }
    if (!error.isEmpty())
        return {error};
    const QVariantMap watermark = QuazelGBSettings::currentSettings();
    // Without a selected watermark a watermarking run would write unmarked copies and call them
    // watermarked.
    if (m_settings->watermarkImages() && watermark.value(QStringLiteral("WatermarkItems")).toList().isEmpty())
        return {tr("Error: No watermark selected. Select a watermark in the library or turn watermarking off.")};
    // Hidden text is carried by JPEG files only.
    if (!DrawWatermark::iosInkveilText(watermark).isEmpty()
        && m_settings->fileFormatUTType() != kJpegType)
        return {tr("Nothing processed, Inkveil requires output type of JPEG"), true,
                tr("Error bad output type, change output file type to JPEG to Process with Inkveil.")};
    if (starter == RunStarter::Script)
        return {unattendedRunRefusal(watermark)};
    return {};
}

QString MainViewController::unattendedRunRefusal(const QVariantMap &watermark) const
{
    // What the run would ask before or while it writes, no one could answer: each is a refusal.
    const DrawWatermarkSettings snapshot = DrawWatermarkSettings::capture(*m_settings);
    const RunFolders folders = RunFolders::of(snapshot, watermark);
    if (folders.thumbnailsTakeOutputNames(snapshot))
        return tr("Setup Error: Thumbnail output name conflicts with output file name.");
    if (!DrawWatermark::iosInkveilText(watermark).isEmpty())
        return tr("The watermark's hidden text asks for its password in a window before the run, and a script "
                  "cannot answer. Start the run in the window.");
    if (const QString card = OVKMetaDataAddressBook::documentCardProblem(watermark); !card.isEmpty())
        return tr("The run would ask about your contact card, and a script cannot answer: %1").arg(card.simplified());
    const std::optional<RunFolders::Refusal> folder =
        folders.unattendedRefusal(m_tableRecords, QDateTime::currentDateTime());
    if (!folder)
        return {};
    if (folder->othersMayChange)
        return tr("Other users can change files in %1: the window asks before a run writes into such a folder, and a "
                  "script cannot answer. Start the run in the window, or choose a folder only you can change.")
            .arg(folder->folder);
    return tr("The run could not write there: %1. It would stop at an alert a script cannot answer; choose a folder "
              "only you can change, or take away what is in the way.")
        .arg(folder->reason);
}

void MainViewController::startProcessingNow()
{
    runRecords(1, -1);
}

void MainViewController::startProcessingFrom(qint64 first, qint64 last)
{
    runRecords(first, last);
}

bool MainViewController::waitForInputScan()
{
    if (!isScanIdle())
        waitUntilScanIdle();
    // The scan's last records, then its end steps (without a second, automatic run). Its timer may
    // still be running when the scan had already gone idle: ended here, it cannot end again after
    // the run.
    if (isScanning() && !m_quitAfterRun)
        finishInputScan(false);
    return true;
}

void MainViewController::waitUntilScanIdle()
{
    // Looked at often, so that a quit meanwhile ends the wait at once; said once a second.
    constexpr int kLookMs = 50;
    constexpr int kLooksPerLine = 1000 / kLookMs;
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(kLookMs);
    int looks = 0;
    connect(&tick, &QTimer::timeout, &loop, [this, &loop, &looks] {
        if (isScanIdle() || m_quitAfterRun) {
            loop.quit();
            return;
        }
        if (++looks % kLooksPerLine == 0)
            QZ_LOG(lcShell) << QStringLiteral("waiting for input scan to complete %1")
                                   .arg(m_scan->queues->operationCount(ScanQueues::FileQueue));
    });
    tick.start();
    // The windows are held as during the rest of the run.
    if (auto *panelWindow = dynamic_cast<OuputProgressPanelWindow *>(OuputProgressPanelShared()))
        panelWindow->holdInputWhile([&loop] { loop.exec(); });
    else
        loop.exec();
}

void MainViewController::runRecords(qint64 first, qint64 last, RunStarter starter)
{
    if (m_processing) {
        logIgnoredRequest();
        return;
    }
    // A quit that comes during the run follows it; the guard goes after the flag's.
    const auto quitLater = qScopeGuard([this] { quitNowThatTheRunEnded(); });
    FlagGuard processing(m_processing);
    const bool wholeList = last < 0;
    // Started again: what the window shows is this run's.
    m_runOutcomeShown = false;

    const QString title = tr("Quazel - Start Processing Failed");
    selectTab();
    selectTabTag(0);
    // No question of a run a script started waits for an answer: each is answered with its Stop.
    // Only the run's own questions are put to it; a window's question meanwhile is the user's.
    std::optional<ui::UnattendedAlerts> unattended;
    if (starter == RunStarter::Script)
        unattended.emplace(tr("a script started the run"));
    ui::UnattendedAlerts *const runQuestions = unattended ? &*unattended : nullptr;
    // Why no run started, where a script reads it: no sheet waits on the window.
    const auto tellTheScript = [this](const QString &text) {
        setStatusText(text, QString(), true);
        setResultsString(text);
    };

    const auto refused = [&] {
        const RunRefusal refusal = runStartRefusal(starter);
        if (refusal.text.isEmpty())
            return false;
        QZ_LOG(lcShell) << refusal.text;
        ui::beep();
        if (unattended) {
            tellTheScript(tr("No run started: %1").arg(refusal.text));
            return true;
        }
        if (refusal.onStatusLine) {
            setStatusText(refusal.text);
            setResultsString(refusal.resultsLine);
            ui::beep();
            return true;
        }
        BeginAlertSheetWithHandler(title, tr("OK"), QString(), QString(), m_mainWin.get(), nullptr, refusal.text);
        setResultsString(refusal.text);
        return true;
    };
    if (refused())
        return;
    // From here the run holds back the user's input but for its stop controls: this button (the
    // scan's Cancel while the scan is waited for, the run's afterwards), and Quit, or the main
    // window's close, which cancel the run and quit once it has ended.
    QPushButton *cancel = m_mainWin->cancelScanButton();
    auto *panelWindow = dynamic_cast<OuputProgressPanelWindow *>(OuputProgressPanelShared());
    if (panelWindow)
        panelWindow->setRunControls({cancel}, {m_mainWin->quitAction()}, {m_mainWin.get()});
    const auto runControlsGone = qScopeGuard([panelWindow] {
        if (panelWindow && panelWindow == dynamic_cast<OuputProgressPanelWindow *>(OuputProgressPanelShared()))
            panelWindow->setRunControls({});
    });
    // Records arrive while the scan is waited for; the list and the selection can have changed
    // meanwhile.
    waitForInputScan();
    if (refused())
        return;

    std::unique_ptr<DrawWatermark> renderer;
    try {
        renderer = std::make_unique<DrawWatermark>(DrawWatermarkSettings::capture(*m_settings));
    } catch (const std::bad_alloc &) {
        const QString failed = tr("Error: Out of memory - DrawWatermark allocation failed.");
        setResultsString(failed);
        QZ_LOG(lcShell) << failed;
        QZ_LOG(lcShell) << QStringLiteral("existing startProcessing");
        return;
    }

    const QVariantMap watermark = QuazelGBSettings::currentSettings();
    if (OVKMetaDataAddressBook::checkWmkABMeCard(watermark, runQuestions)) {
        if (unattended)
            tellTheScript(tr("No run started: %1").arg(unattended->reason()));
        return;
    }

    const QString hidden = DrawWatermark::iosInkveilText(watermark);
    if (!hidden.isEmpty() && !askForHiddenText(hidden, renderer.get()))
        return;

    QVariantMap iptc;
    if (m_settings->mIPTCembeded()) {
        if (IPTCItemsListController *panel = ApplicationObjects::iptcCtrl())
            iptc = IPTCItem::buildITPCembedData(panel->IPTCItemsList());
    }

    // A quit came while the scan was waited for or a question was open: no run starts.
    if (m_quitAfterRun)
        return;

    const qint64 total = m_tableRecords.size();
    if (wholeList) {
        first = 1;
        last = total;
    }
    const qint64 inputs = qMax<qint64>(0, qMin(last, total) - qMax<qint64>(first, 1) + 1);

    cancel->setProperty("tag", 1);
    cancel->show();
    cancel->repaint();
    m_mainWin->progressIndicator()->setRange(0, 0);
    m_mainWin->progressIndicator()->show();
    setStatusText(tr("Processing..."));
    setResultsString(QString());
    m_mainWin->runAccountButton()->hide();
    m_mainWin->statusPrompt()->repaint();
    m_mainWin->resultsLine()->repaint();

    // The output and thumbnail folders need no security scope here.
    QVariantList list;
    list.reserve(total);
    for (const QVariantMap &record : std::as_const(m_tableRecords))
        list.append(record);
    bool walkedToEnd = false;
    renderer->unattended = runQuestions;
    {
        FlagGuard walking(m_runWalking);
        walkedToEnd = m_batchRunner ? m_batchRunner(*renderer, list, &iptc, watermark, first, last)
                                    : renderer->workOnCurrentList(list, &iptc, watermark, first, last);
    }
    const OuputProgressPanel *panel = OuputProgressPanelShared();
    const bool cancelled = panel && panel->canceled();
    // A run over part of the list did what was asked when it reached its last record.
    const bool succeeded = walkedToEnd || (!cancelled && last < total && qint64(renderer->counter) >= last
                                           && renderer->counter > 0);

    m_mainWin->progressIndicator()->setRange(0, 1);
    m_mainWin->progressIndicator()->hide();
    cancel->hide();
    cancel->setProperty("tag", 0);

    summarizeRun(*renderer, succeeded, cancelled, wholeList, inputs, unattended ? unattended->reason() : QString());
    QZ_LOG(lcShell) << QStringLiteral("existing startProcessing");
}

bool MainViewController::askForHiddenText(const QString &hidden, DrawWatermark *renderer)
{
    // The output type was checked with the other refusals (runStartRefusal).
    const QString ascii = StegoProcessWindow::asciiFolded(hidden);
    // The hidden text itself is never logged.
    QZ_LOG_IF(DebugGeneral, lcShell) << QStringLiteral("stegoTextStr of %1 characters").arg(ascii.size());
    StegoProcessWindow *window = stegoProcessWin();
    window->setStegoText(ascii);
    const bool proceed = window->run();
    window->hide();
    if (!proceed) {
        setResultsString(QStringLiteral("Nothing Processed, User canceled processing."));
        setStatusText(QStringLiteral("Ready..."));
        return false;
    }
    renderer->stegoText = ascii;
    renderer->stegoTextPW = window->passPhrase();
    return true;
}

StegoProcessWindow *MainViewController::stegoProcessWin()
{
    if (!m_stegoProcessWin) {
        m_stegoProcessWin = new StegoProcessWindow(m_mainWin.get());
        m_stegoProcessWin->setRefusalHandler(
            [this] { setStatusText(tr("Your Inkveil password must be least 5 characters long or blank.")); });
    }
    return m_stegoProcessWin;
}

} // namespace qz::shell
