#include "app/shell/ApplicationEnd.h"

#include "app/metadata/BackgroundLoad.h"
#include "app/pipeline/PanelInputFilter.h"
#include "app/sharing/ExportCtrlObject.h"
#include "app/shell/ShellLog.h"
#include "engine/pipeline/RunWorkers.h"
#include "platform/ui/OuputProgressPanel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QImage>
#include <QPointer>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace qz::shell {

namespace {

// A kind of work that may still run on a worker at the end.
struct WorkKind {
    const char *what;   // for the log line of the work left
    // Tells the work to give up and waits for it up to `msecs` (-1: without a limit); true when
    // none of it is left.
    bool (*finish)(int msecs);
};

// Work that may be given up: the window loads (their flags are raised here; the user's exports
// left are among them) and the images of ended runs (told to give up when their run ended).
const WorkKind kGivenUp[] = {
    {"a window's picture", [](int msecs) { return BackgroundLoad::finishAll(msecs); }},
    {"an image of an ended run", [](int msecs) { return qz::pipeline::finishLeftoverWorkers(msecs); }},
};

std::atomic<bool> g_left{false};

// What the end holds back: user input, as a run's poll holds it back from every window but the
// panel (here from every window), and while it waits for the user's exports also the close of a
// window and what would serve anyone else: posted calls (a script's command, a queued signal),
// timers and sockets (the listener's connections). Once the wait is over, closing passes: the
// quit itself closes the windows that are left.
class EndFilter final : public QObject
{
public:
    explicit EndFilter(bool whileWaiting, QObject *parent = nullptr)
        : QObject(parent)
        , m_whileWaiting(whileWaiting)
    {
    }

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        Q_UNUSED(receiver);
        const QEvent::Type type = event->type();
        if (PanelInputFilter::isUserInput(type))
            return type != QEvent::Close || m_whileWaiting;
        return m_whileWaiting
            && (type == QEvent::MetaCall || type == QEvent::Timer || type == QEvent::SockAct || type == QEvent::SockClose);
    }

private:
    const bool m_whileWaiting;
};

// While the end waits: the window system's events other than input (the panel's painting), no
// timer and no socket.
constexpr QEventLoop::ProcessEventsFlags kWhileWaiting =
    QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers;

} // namespace

int ApplicationEnd::graceMs()
{
    return BackgroundLoad::kEndGraceMs;
}

bool ApplicationEnd::finishUserExports(int waitMs)
{
    if (UserExports::underWay() == 0)
        return false;
    OuputProgressPanel *panel = OuputProgressPanelShared();
    if (panel) {
        panel->setThumbView(QImage());
        panel->orderFrontRegardless();
    }
    EndFilter heldBack(true);
    QCoreApplication::instance()->installEventFilter(&heldBack);
    QString shown;
    static_cast<void>(UserExports::finishAll(waitMs, [panel, &shown](const UserExports::Request &waitedFor) {
        if (panel && shown != waitedFor.endFile + waitedFor.endMessage) {
            shown = waitedFor.endFile + waitedFor.endMessage;
            panel->setProgressMsg(waitedFor.endMessage);
            panel->setFilePath(waitedFor.endFile);
        }
        QCoreApplication::processEvents(kWhileWaiting);
    }));
    QCoreApplication::instance()->removeEventFilter(&heldBack);
    if (panel) {
        panel->orderOut();
        panel->setProgressMsg(QString());
        panel->setFilePath(QString());
    }
    return true;
}

void ApplicationEnd::holdUserInput(QObject &application)
{
    const QString name = QStringLiteral("heldUserInput");
    if (application.findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new EndFilter(false, &application);
    filter->setObjectName(name);
    application.installEventFilter(filter);
}

bool ApplicationEnd::finishWork(int exportsWaitMs)
{
    // Work that is finished, not given up: what the user asked the sharing windows to save, mail
    // or copy (already finished when the quit was decided, unless the end came another way), and
    // the mail program's taking of the files handed to it.
    static_cast<void>(finishUserExports(exportsWaitMs));
    ExportCtrlObject::finishMailHandOvers();
    const QDeadlineTimer grace(graceMs());
    bool done = true;
    for (const WorkKind &kind : kGivenUp) {
        if (kind.finish(int(std::max<qint64>(0, grace.remainingTime()))))
            continue;
        done = false;
        QZ_LOG(lcShell) << QStringLiteral("At the end: %1 still being decoded, in a decoder that cannot be given up, "
                                          "is not waited for")
                               .arg(QLatin1String(kind.what));
    }
    if (!done)
        g_left = true;
    return done;
}

bool ApplicationEnd::workLeft()
{
    return g_left.load() || BackgroundLoad::anyRunning() || qz::pipeline::leftoverWorkersBusy() > 0;
}

int ApplicationEnd::leave(int code)
{
    if (!workLeft())
        return code;
    // The settings and every file the program writes are written and closed by now.
    std::fputs("Quazel Pro: a picture still being decoded was not waited for\n", stderr);
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace qz::shell
