#pragma once

// A window session on the large photographs, as a user has it, in a program of its own: the
// application object set up as main() sets it up (offscreen), then, on its event loop: the input
// folder set, the watermark chosen in the library, every image selected in turn, the text editor
// opened on the current image and closed, a run started and cancelled, a run to its end, and a
// third run that the parent ends with SIGTERM. The main thread's longest time away from its event
// loop is printed for each step; once the application has gone, the peak resident memory.
//
// The parent (LargeRunBench.cpp) starts the program with --session-child, reads its lines, sends
// SIGTERM once the line "SIGTERM run under way" has come and the time it gives has passed, and
// measures the time to the program's end.

#include <QString>

namespace qz::bench {

// The line the session prints when its last run is under way.
inline constexpr char kSigtermRunLine[] = "SIGTERM run under way";

// The child's main: `photos` holds the input photographs, `outputs` receives the runs' outputs.
int runWindowSession(int &argc, char **argv, const QString &photos, const QString &outputs, double cancelAfter);

} // namespace qz::bench
