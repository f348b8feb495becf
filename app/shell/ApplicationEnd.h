#pragma once

// The application's end for the work it still has. One rule for all of it, whatever ended the
// program (Quit, the main window's close, a signal, the session):
//
// - Once the quit is decided, what the user asked the sharing windows for (UserExports: a file to
//   save, a picture to mail or copy) is finished first (finishUserExports()), before the settings
//   are written for the last time. The progress panel shows what is being saved; nothing else is
//   served meanwhile (user input, a script's commands, the listener's connections and timers are
//   held back), and nothing is asked: what fails then is told in the log. From then on no user
//   input reaches a window (holdUserInput()); only the quit's own close of the windows left passes.
// - At the application object's end (finishWork()), the files handed to the mail program are left
//   to it until it has taken them; then every kind of work still on workers (the window loads: a
//   thumbnail, a preview, a hidden text; the images of runs that were cancelled or stopped) is told
//   to give up, and all of it together is waited for one short grace. A worker still busy after
//   that is inside a decoder that cannot be given up partway (libheif, OpenJPEG on a tile, libtiff
//   on one strip); it writes nothing, and what it shares with the application is kept for good
//   (engine/pipeline/WorkerShare.h), so the process ends without it.
//
//   bool MainViewController::terminate() { ...; ApplicationEnd::finishUserExports(); ...; emit quitApproved(); }
//   ~ImageWatermarkApp() { ApplicationEnd::finishWork(); ... }   // before its objects go
//   int main() { const int code = runApplication(...); return ApplicationEnd::leave(code); }

#include "app/sharing/UserExports.h"

class QObject;

namespace qz::shell {

class ApplicationEnd
{
public:
    // How long the end waits for the work that was told to give up.
    static int graceMs();
    // Once the quit is decided (main thread): finishes the user's exports, at most `waitMs`, with
    // nothing else served meanwhile, the progress panel saying what is saved. True when any was
    // under way.
    static bool finishUserExports(int waitMs = UserExports::kEndWaitMs);
    // From now on no user input reaches a window of the application (main thread, once the quit is
    // decided), but the close of a window, through which the quit closes the windows left; the
    // application object's end lets the filter go.
    static void holdUserInput(QObject &application);
    // At the application object's end, before its objects go (main thread): finishes the user's
    // exports left (at most `exportsWaitMs`), lets the mail program take its files, then tells
    // every kind of work to give up and waits for all of it, one grace in all; what is still busy
    // then is logged and left. True when nothing was left.
    static bool finishWork(int exportsWaitMs = UserExports::kEndWaitMs);
    // Whether work was left at the end, or work of a window, an export or a run still runs.
    static bool workLeft();
    // main()'s last step, once the application object has gone: with work left, the process ends
    // here without waiting for it and without taking down the libraries it is still inside (a line
    // on the standard error says so); otherwise answers `code`.
    static int leave(int code);
};

} // namespace qz::shell
