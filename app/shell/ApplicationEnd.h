#pragma once

// The application's end for the work it still has on workers: the window loads (a thumbnail, a
// preview, a hidden text) and the images of runs that were cancelled or stopped. One rule for all
// of it, whatever ended the program (Quit, the main window's close, a signal, the session): once
// the event loop has been left and the settings are written, every kind of work is told to give
// up, and all of it together is waited for one short grace. A worker still busy after that is
// inside a decoder that cannot be given up partway (libheif, OpenJPEG on a tile, libtiff on one
// strip); it writes nothing (every output was put in place or dropped when its run ended) and
// touches nothing the application's objects own, so the process ends without it.
//
//   ~ImageWatermarkApp() { ApplicationEnd::finishWork(); ... }   // before its objects go
//   int main() { const int code = runApplication(...); return ApplicationEnd::leave(code); }
//
// Work that must be finished rather than given up (a file the user named in a sharing window,
// UserExports) is finished first, before the rest is told to give up.

namespace qz::shell {

class ApplicationEnd
{
public:
    // How long the end waits for the work that was told to give up.
    static int graceMs();
    // At the application object's end, before its objects go (main thread): tells every kind of
    // work to give up and waits for all of it, one grace in all; what is still busy then is logged
    // and left. True when nothing was left.
    static bool finishWork();
    // Whether work was left at the end, or work of a window or a run still runs.
    static bool workLeft();
    // main()'s last step, once the application object has gone: with work left, the process ends
    // here without waiting for it and without taking down the libraries it is still inside (a line
    // on the standard error says so); otherwise answers `code`.
    static int leave(int code);
};

} // namespace qz::shell
