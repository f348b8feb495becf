#pragma once

// A run started at once after the scan while the main window still reads a large picture for its
// thumbnail: two uncompressed 16000 x 16000 RGB TIFFs (768 MB each, written as a header and a
// hole), the window's lease and the run's in the decode budget at the same time. The window case
// (WindowCases.h) "run-beside-window" starts the run as soon as the scan has ended and the main
// page holds the first picture's file in the budget, and prints the run's time, what it wrote and
// the process's peak; a run that has not ended after the step limit ends the program with a line
// that says so.

#include <QString>

namespace qz::shell {
class MainViewController;
} // namespace qz::shell

namespace qz::bench {

inline constexpr char kRunBesideWindowCase[] = "run-beside-window";

// The folder of the case's two pictures, below `folder`, made once; empty when they cannot be.
QString runBesideWindowPictures(const QString &folder);

// In the window's program, before the input is set: the run's outputs go to a folder of its own.
void prepareRunBesideWindow();

// In the window's program, once the scan has ended: the run, as soon as the main page reads the
// first picture; true when it ended and wrote both pictures.
bool runBesideWindow(shell::MainViewController &controller);

} // namespace qz::bench
