// The end of a batch run as the user sees it. A run that did every input as asked ends with the time
// it took in the status line (which scripts read) and "Finished processing" in the results line and
// the notification; any other run gives its counts (written, failed, damaged, ...) there, and the
// button beside the results line opens the list of the inputs not written as asked, with their
// reasons. A run that wrote nothing and kept nothing is never announced as finished, and one that a
// question no one could answer stopped names the question.

#include "app/shell/MainViewController.h"

#include "app/shell/MainWindow.h"
#include "app/shell/RunAccountWindow.h"
#include "app/shell/ShellLog.h"
#include "engine/pipeline/DrawWatermark.h"
#include "engine/pipeline/RunAccount.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/ui/UserInteraction.h"

#include <QLabel>
#include <QPushButton>

namespace qz::shell {

const RunAccount &MainViewController::lastRunAccount() const
{
    static const RunAccount none;
    return m_lastRunAccount ? *m_lastRunAccount : none;
}

RunAccountWindow *MainViewController::runAccountWindow()
{
    if (!m_runAccountWindow) {
        m_runAccountWindow = new RunAccountWindow(m_mainWin.get());
        connect(m_runAccountWindow, &RunAccountWindow::historyRequested, this, &MainViewController::showLogFile);
    }
    return m_runAccountWindow;
}

void MainViewController::showRunAccount()
{
    RunAccountWindow *window = runAccountWindow();
    window->setAccount(tr("Last run: %1.").arg(lastRunAccount().countsText(m_lastRunInputs)), lastRunAccount());
    window->historyButton()->setVisible(isLogging());
    window->show();
    window->raise();
}

void MainViewController::summarizeRun(const DrawWatermark &renderer, bool succeeded, bool cancelled, bool wholeList,
                                      qint64 inputs, const QString &unanswered)
{
    m_lastRunAccount = std::make_unique<RunAccount>(renderer.account);
    m_lastRunInputs = inputs;
    const RunAccount &account = *m_lastRunAccount;
    const int written = account.written();
    const int failed = account.count(RunAccount::Outcome::Failed);
    // A copy or thumbnail that failed beside a written output is a problem too.
    const bool anyFailure = failed > 0 || account.partsFailed() > 0;
    // Every input asked for was done as asked: written, or an existing output the user chose to
    // keep. Anything else (a failure, damage, a mark not fully drawn, an output kept because it
    // could not be backed up) is told with the counts.
    const bool asAsked = inputs > 0 && account.reached() == inputs && account.onlyWrittenOrKeptByChoice();
    const QString counts = account.countsText(inputs);

    const double seconds = renderer.ctTime - renderer.startTime;
    // A run done as asked processed every input; otherwise only outputs that were written count.
    const QString timeText =
        tr("Total time to process %1 image(s) is %2 seconds.").arg(asAsked ? inputs : written).arg(seconds, 0, 'g', 6);
    const QString kind = processingKindText(m_settings->watermarkImages(), m_settings->resizingPictures(),
                                            m_settings->thumbnails(), m_settings->renameFilesNumerically());
    const auto notify = [&](const QString &title) {
        ui::UserNotification notice;
        notice.title = title;
        notice.subtitle = kind;
        notice.informativeText = timeText;
        ui::notifier().post(notice);
    };

    if (!unanswered.isEmpty() && !succeeded && !cancelled) {
        // A run no one watched stopped at a question, with the question's Stop: the status line
        // (which scripts read) and the log say which, with what was done before it.
        const QString stopped = tr("Stopped: %1: %2").arg(written == 0 ? tr("nothing written") : counts, unanswered);
        QZ_LOG(lcShell) << stopped;
        setResultsString(stopped);
        setStatusText(stopped, kind, true);
    } else if (succeeded && asAsked) {
        QZ_LOG(lcShell) << QStringLiteral("%1\n%2").arg(timeText, kind);
        const qint16 policy = m_settings->resetInput();
        if (wholeList && (policy == 2 || policy == 3)) {
            QZ_LOG(lcShell) << QStringLiteral("Reseting input on Finished Processing..");
            doInputReset();
            setResultsString(tr("Finished processing %1 files.\n%2. Input Reset. ").arg(inputs).arg(kind));
        } else {
            setResultsString(tr("Finished processing %1 files.\n%2").arg(inputs).arg(kind));
            // Scripts read the status line: the time alone, as for every run done as asked.
            setStatusText(timeText, kind);
        }
        notify(tr("Finished processing %1 files.").arg(inputs));
    } else if (succeeded && written > 0) {
        QZ_LOG(lcShell) << QStringLiteral("%1\n%2").arg(timeText, kind);
        const QString headline = tr("Finished: %1").arg(counts);
        // The status line (and the scripting status) carries the counts.
        const QString status = QStringLiteral("%1. %2").arg(headline, timeText);
        const qint16 policy = m_settings->resetInput();
        // Inputs that failed stay in the list, so the user can act on them and run again.
        if (wholeList && (policy == 2 || policy == 3) && !anyFailure) {
            QZ_LOG(lcShell) << QStringLiteral("Reseting input on Finished Processing..");
            doInputReset();
            setResultsString(tr("%1.\n%2. Input Reset. ").arg(headline, kind));
        } else {
            setResultsString(tr("%1.\n%2").arg(headline, kind));
        }
        setStatusText(status, kind, anyFailure);
        notify(headline);
        QZ_LOG(lcShell) << headline;
    } else if (succeeded) {
        // Nothing was written: never announced as finished.
        const QString headline = tr("Nothing written: %1").arg(counts);
        QZ_LOG(lcShell) << headline;
        setResultsString(headline + QLatin1Char('.'));
        setStatusText(headline + QLatin1Char('.'), kind, true);
        notify(headline);
    } else if (cancelled) {
        // Whenever it came, before the first output too: a cancel is never a settings failure.
        const QString partly = account.hasProblems() ? tr("Cancelled: %1.").arg(counts)
                                                     : tr("Cancelled, processed only %1 of %2.").arg(written).arg(inputs);
        setResultsString(partly);
        QZ_LOG(lcShell) << QStringLiteral("%1\n%2").arg(partly, kind);
        setStatusText(tr("Cancelled: %1.").arg(counts));
    } else if (written == 0 && !renderer.stopReason.isEmpty()) {
        // The user answered Stop to a question before anything was written.
        const QString stopped = tr("Stopped: nothing written: %1").arg(renderer.stopReason);
        QZ_LOG(lcShell) << stopped;
        setResultsString(stopped);
        setStatusText(stopped, kind, true);
    } else if (account.reached() == 0 && written == 0) {
        // The run stopped before it reached an input: its guards or the first image's set-up.
        setResultsString(QStringLiteral("Failed - check settings"));
        setStatusText(QStringLiteral("Ready..."));
    } else {
        // A stop: a failed write, the user's Stop in a duplicate question, a missing graphic.
        const QString stopped = tr("Stopped: %1.").arg(counts);
        setResultsString(stopped);
        QZ_LOG(lcShell) << QStringLiteral("%1\n%2").arg(stopped, kind);
        setStatusText(stopped, kind, anyFailure);
    }

    m_runOutcomeShown = true;
    QPushButton *button = m_mainWin->runAccountButton();
    button->setVisible(!account.problems().isEmpty());
    if (!account.problems().isEmpty()) {
        if (m_runAccountWindow && m_runAccountWindow->isVisible())
            showRunAccount();
    }
}

} // namespace qz::shell
