#include "app/shell/MainViewController.h"

#include "app/editors/EditedWatermarkWindow.h"
#include "app/shell/ApplicationEnd.h"
#include "app/shell/MainWindow.h"
#include "app/shell/ShellLog.h"
#include "engine/metadata/IPTCItemsListController.h"
#include "engine/settings/ApplicationObjects.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/ui/OuputProgressPanel.h"
#include "platform/ui/UserInteraction.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QDir>
#include <QPointer>
#include <QThread>
#include <QWindow>
#include <QWidget>

namespace qz::shell {

namespace {

void saveIptcList()
{
    if (IPTCItemsListController *panel = ApplicationObjects::iptcCtrl()) {
        QZ_LOG_IF(DebugMetadata, lcShell) << QStringLiteral("applicationShouldTerminate - IPTCView calling saveIPTC");
        panel->saveIPTC();
    }
}

// The store has logged why the file could not be written; this says what was lost.
void writePrefsOrLog(QuazelGBSettings &settings, const char *when)
{
    if (!settings.writePrefs())
        QZ_LOG(lcShell) << QStringLiteral("%1: the settings could not be saved").arg(QLatin1String(when));
}

// A bookmark records the absolute path of its item. Answers the path, or an error for data that
// names none.
bool resolveBookmark(const QByteArray &data, QString *path, QString *error)
{
    const QString text = QString::fromUtf8(data);
    if (data.isEmpty() || text.contains(QChar::ReplacementCharacter) || text.contains(QChar(0))
        || !QDir::isAbsolutePath(text)) {
        *error = QStringLiteral("The bookmark data holds no absolute path.");
        return false;
    }
    *path = text;
    return true;
}

// Error code of a bookmark that does not resolve (the file system's "file is corrupt" answer).
constexpr int kBookmarkUnresolvable = 259;

// Closes the questions open over the application as their Escape, or closing the box, answers
// them (a run's question: its Stop, or an answer the cancelled run takes as one).
void closeOpenQuestions()
{
    // A window that refuses to close is hidden; the bound keeps one that shows itself again from
    // holding the quit.
    for (int closed = 0; closed < 16; ++closed) {
        QWidget *question = QApplication::activeModalWidget();
        if (!question)
            return;
        const QString title = [question] {
            const auto *box = qobject_cast<const QMessageBox *>(question);
            return box && !box->text().isEmpty() ? box->text() : question->windowTitle();
        }();
        QZ_LOG(lcShell) << QStringLiteral("Quitting during a run: the open question \"%1\" is closed").arg(title);
        question->close();
        if (question->isVisible()) {
            if (auto *dialog = qobject_cast<QDialog *>(question))
                dialog->reject();
            else
                question->hide();
        }
    }
}

} // namespace

void MainViewController::cleanupSANDBOXScope()
{
    if (!m_inputBookmarks)
        return;
    for (auto entry = m_inputBookmarks->begin(); entry != m_inputBookmarks->end();) {
        QString path;
        QString error;
        if (!resolveBookmark(entry.value(), &path, &error)) {
            QZ_LOG(lcShell) << QStringLiteral("scoped stopped %1 (error: %2 %3)").arg(entry.key()).arg(kBookmarkUnresolvable).arg(error);
            entry = m_inputBookmarks->erase(entry);
            continue;
        }
        // No sandbox: ending the scope has nothing to release.
        QZ_LOG_IF(DebugGeneral, lcShell) << QStringLiteral("scoped stopped %1 (error: 0 none)").arg(entry.key());
        ++entry;
    }
}

void MainViewController::applicationDidResignActive()
{
    if (QThread::currentThread() != thread()) {
        QZ_LOG(lcShell) << QStringLiteral("applicationDidResignActive: Not main thread");
        return;
    }
    writePrefsOrLog(*m_settings, "applicationDidResignActive");
    saveIptcList();
}

QList<QPointer<QWidget>> MainViewController::otherVisibleWindows() const
{
    // In the order the windows were made; copied, since answering closes windows.
    const QWidgetList widgets = QApplication::topLevelWidgets();
    QList<QPointer<QWidget>> windows;
    for (QWindow *handle : QGuiApplication::topLevelWindows()) {
        for (QWidget *widget : widgets) {
            if (widget->windowHandle() == handle && widget != m_mainWin.get() && widget->isVisible())
                windows.append(widget);
        }
    }
    return windows;
}

bool MainViewController::askAboutEditedWindows(bool *savedAny)
{
    for (const QPointer<QWidget> &window : otherVisibleWindows()) {
        if (!window || !window->isVisible())
            continue;
        auto *editor = dynamic_cast<editors::EditedWatermarkWindow *>(window.data());
        // What is still being typed counts: committing it may mark the window modified.
        if (editor)
            editor->commitEditing();
        if (!window || !window->isWindowModified())
            continue;
        window->raise();
        window->activateWindow();
        QString title = window->windowTitle();
        title.remove(QStringLiteral("[*]"));
        const QString name = editor ? editor->editedWatermarkName() : title;
        ui::AlertRequest question;
        question.style = ui::AlertStyle::Warning;
        // A window that has a question of its own (the light table) asks it.
        const QString own = editor ? editor->quitQuestionMessage() : QString();
        question.message = own.isEmpty() ? tr("Watermark '%1' unsized").arg(name) : own;
        question.informativeText = tr("Discard changes to watermark?");
        question.buttons = {tr("Save"), tr("Don't Save"), tr("Cancel")};
        const ui::AlertAnswer answer = ui::runAlert(question);
        if (answer == 0) {
            if (!editor) {
                QZ_LOG(lcShell) << QStringLiteral("Window %1 cannot save its watermark; not quitting").arg(title);
                return false;
            }
            editor->saveWatermark();
            *savedAny = true;
            // A save that could not store leaves the mark: quitting would lose the changes.
            if (window && window->isWindowModified()) {
                QZ_LOG(lcShell) << QStringLiteral("Watermark '%1' was not saved; not quitting").arg(name);
                return false;
            }
        } else if (answer == 1) {
            // Closed without asking again.
            window->setWindowModified(false);
            window->close();
        } else {
            QZ_LOG(lcShell) << QStringLiteral("Not Saved : %1").arg(name);
            return false;
        }
    }
    return true;
}

bool MainViewController::applicationShouldTerminate()
{
    QZ_LOG_IF(DebugGeneral, lcShell) << QStringLiteral("applicationShouldTerminate");
    cleanupSANDBOXScope();
    // Commits a pending edit of the focused field.
    if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
    writePrefsOrLog(*m_settings, "applicationShouldTerminate");
    saveIptcList();

    bool savedAny = false;
    const bool quit = askAboutEditedWindows(&savedAny);
    // A saved watermark changed the list after it was written above: write it again.
    if (savedAny)
        writePrefsOrLog(*m_settings, "applicationShouldTerminate");
    return quit;
}

bool MainViewController::quitAfterRun(const QString &cause)
{
    if (!m_processing)
        return false;
    const bool first = !m_quitAfterRun;
    if (first || !cause.isEmpty())
        m_quitAfterRun = cause;
    if (first) {
        QZ_LOG(lcShell) << QStringLiteral("Quitting during a run: the run is cancelled first");
        // What the Cancel control does to the run; the window is not set up for the next one (that
        // would load the current picture again, which the quit would then wait for).
        if (OuputProgressPanel *panel = OuputProgressPanelShared())
            panel->setCanceled(true);
    }
    // A signal can come while the run waits on a question of its own (a duplicate, a folder others
    // can change): nobody is there to answer it, so it is closed, and the run ends cancelled. A quit
    // from the window cannot come then: the question is modal.
    if (!cause.isEmpty())
        closeOpenQuestions();
    return true;
}

void MainViewController::quitNowThatTheRunEnded()
{
    if (!m_quitAfterRun)
        return;
    // From the event loop: the run's caller has returned by then.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_processing || !m_quitAfterRun)
                return;   // a later run takes the quit along when it ends
            const QString cause = *std::exchange(m_quitAfterRun, std::nullopt);
            if (cause.isEmpty())
                terminate();
            else
                terminateUnasked(cause);
        },
        Qt::QueuedConnection);
}

bool MainViewController::terminate()
{
    if (quitAfterRun(QString()))
        return false;
    if (!applicationShouldTerminate())
        return false;
    // The quit is decided: what the user asked the sharing windows to save, mail or copy is
    // finished now, with nothing else served and nothing asked, and the settings are written once
    // more after it.
    if (ApplicationEnd::finishUserExports())
        writePrefsOrLog(*m_settings, "applicationShouldTerminate");
    emit quitApproved();
    return true;
}

void MainViewController::terminateUnasked(const QString &cause)
{
    if (quitAfterRun(cause))
        return;
    QZ_LOG(lcShell) << QStringLiteral("Quitting on %1: the settings are written, no question is asked").arg(cause);
    // No one is there to answer: an edited window's changes are left unsaved, and its mark is
    // taken off so that neither the quit nor the closing windows ask about it.
    for (const QPointer<QWidget> &window : otherVisibleWindows()) {
        auto *editor = dynamic_cast<editors::EditedWatermarkWindow *>(window.data());
        if (editor)
            editor->commitEditing();
        if (!window || !window->isWindowModified())
            continue;
        QString title = window->windowTitle();
        title.remove(QStringLiteral("[*]"));
        QZ_LOG(lcShell) << QStringLiteral("Watermark '%1' has unsaved changes; they are not saved")
                               .arg(editor ? editor->editedWatermarkName() : title);
        window->setWindowModified(false);
    }
    terminate();
}

} // namespace qz::shell
