#include "app/shell/ApplicationEnd.h"

#include "app/metadata/BackgroundLoad.h"
#include "app/sharing/UserExports.h"
#include "app/shell/ShellLog.h"
#include "engine/pipeline/RunWorkers.h"

#include <QDeadlineTimer>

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

// Work that may be given up: the window loads (their flags are raised here) and the images of
// ended runs (told to give up when their run ended).
const WorkKind kGivenUp[] = {
    {"a window's picture", [](int msecs) { return BackgroundLoad::finishAll(msecs); }},
    {"an image of an ended run", [](int msecs) { return qz::pipeline::finishLeftoverWorkers(msecs); }},
};

std::atomic<bool> g_left{false};

} // namespace

int ApplicationEnd::graceMs()
{
    return BackgroundLoad::kEndGraceMs;
}

bool ApplicationEnd::finishWork()
{
    // Work that is finished, not given up: what the user asked the sharing windows to save, mail
    // or copy, while the windows can still tell what failed; one that cannot be finished in time
    // is told, its file named in the log.
    static_cast<void>(UserExports::finishAll());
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
