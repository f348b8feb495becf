#pragma once

// One seed's session in the application as main() sets it up (offscreen, alerts answered with
// their default button): the folder of pictures set as the input, the watermark "Sample Copyright"
// chosen, the information panel and the preview opened, then for the given seconds window actions
// at random, every 0.08 to 0.4 s: the next or the previous picture (two actions in three), the
// preview or the information panel closed or opened again, and now and then a run of 1 to 6
// pictures started from a random one, while the windows still decode what the last actions asked.
// A run holds the user's input back but for its Cancel, which is clicked at random too. At the end
// a run still going is cancelled and the windows settle.
//
// A thread samples the resident memory every 20 ms; at its highest it notes what the decode budget
// held (and the windows' share) and what the allocator held: its blocks in use, the free memory it
// keeps, and its mapped blocks. The program prints them and then the line
// "session peak resident X GB" (the process's peak since it started).

#include <QString>

namespace qz::bench {

inline constexpr char kSessionPeakLine[] = "session peak resident ";

// The child's main.
int runMixedSession(int &argc, char **argv, quint32 seed, int seconds, const QString &folder);

} // namespace qz::bench
