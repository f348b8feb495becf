#pragma once

// The quits of the window session: each case is a program of its own (the same executable, started
// with --quit-child), which sets the window up as a user has it and then either presses Ctrl+Q
// itself or says when the parent is to send SIGTERM. The parent measures the time from the quit
// (the key pressed, the signal sent) to the program's end; the goal is under 2 s for each.
//
// The lines between the two programs: the child prints kQuitKeyLine as it presses Ctrl+Q, and
// kSignalPointLine when the signal is due (the parent sends it the case's delay later). Every line
// of the child is printed by the parent as it comes.

#include <QString>

#include <span>

namespace qz::bench {

enum class QuitBy {
    Key,      // Ctrl+Q, pressed by the program itself
    Signal,   // SIGTERM, sent by the parent
};

struct QuitCase {
    const char *name;    // on the command line (--quit NAME) and as the child's first argument
    const char *title;   // what the user does, in the table
    QuitBy by;
    double signalDelay;  // seconds from kSignalPointLine to SIGTERM (a run's cases: from its start
                         // to the quit, the key's too)
};

// Every quit case, in the order they run.
std::span<const QuitCase> quitCases();

inline constexpr char kQuitKeyLine[] = "Ctrl+Q pressed";
inline constexpr char kSignalPointLine[] = "ready for SIGTERM";
inline constexpr char kQuitLoopLeftLine[] = "event loop left";
inline constexpr char kQuitAppGoneLine[] = "application gone";

struct QuitChildArguments {
    QString caseName;
    QString photos;     // the large photographs
    QString pictures;   // the PNG and the HEIC of the preview cases (makeQuitPictures)
    QString work;       // the case's own folder: inputs and outputs
    double quitAfter = 5;   // seconds into a run at which Ctrl+Q is pressed
};

// The child's main.
int runQuitCase(int &argc, char **argv, const QuitChildArguments &arguments);

// The 16-bit PNG of 11500 x 11500 (zeros, about 1 MB) and the HEIC of 8000 x 6000 of the preview
// cases (the HEIC also of a run's cases), the 16-bit TIFF of 8000 x 8000 in one Deflate strip
// (zeros, tests/support/ZeroTiff.h) and the JPEG 2000 of an 8000 x 6000 photograph in one tile of
// the run's cases, made once in `folder` (the HEIC by heif-enc, Debian package libheif-examples).
bool makeQuitPictures(const QString &folder);
QString quitPngName();
QString quitHeicName();
QString quitTiffName();
QString quitJpeg2000Name();

struct QuitOptions {
    QString photos;
    QString pictures;
    QString work;             // each try of each case gets a folder of its own below it, with its own home
    int tries = 1;
    double limitSeconds = 60;   // a program still running this long after its quit is ended by force
    QString only;             // the cases whose name holds this text; all when empty
    double quitAfter = 5;
};

// Runs the cases, `tries` times each (one round of every case after the other), and prints a line
// per case with its times and the goal.
void runQuitCases(const QuitOptions &options);

} // namespace qz::bench
