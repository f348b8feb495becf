#pragma once

// The main window's pictures as a user has them, each case in a program of its own (the same
// executable started with --window-child CASE FOLDER), so that its peak resident memory is the
// window's alone: the application object set up as main() sets it up, offscreen, the folder set
// as its input, and then:
//   alone          nothing else: the main page shows the first picture;
//   panel-preview  the information panel and the preview of the watermark opened at once, while
//                  the main page still decodes the picture;
//   changes        a photograph chosen, the information panel and the preview opened, then 100
//                  picture changes, one every 0.44 s, the windows following each;
//   run-beside-window  a run started as soon as the scan has ended, while the main page still
//                  reads the first picture (RunBesideWindow.h).
// Once the windows have settled the program prints the line "window peak resident X GB" (the
// process's peak since it started) and ends.

#include <QString>

namespace qz::bench {

inline constexpr char kWindowPeakLine[] = "window peak resident ";

// The child's main.
int runWindowCase(int &argc, char **argv, const QString &kase, const QString &folder);

} // namespace qz::bench
