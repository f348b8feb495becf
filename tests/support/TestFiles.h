#pragma once

// Small helpers for tests: fixture paths, files, and outside programs run as judges.

#include <QByteArray>
#include <QImage>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace qz::test {

// A file below tests/data.
QString dataPath(const QString &relative);
// The temporary home folder of this test process.
QString homePath();

bool writeFile(const QString &path, const QByteArray &content);
QByteArray readFile(const QString &path);
// The image as a file of the format ("PNG", "JPG", ...), at the quality given (-1: the default).
QByteArray imageFileBytes(const QImage &image, const char *format, int quality = -1);

struct ProcessResult {
    int exitCode = -1;
    bool started = false;
    QByteArray out;
    QByteArray err;
};

struct RunOptions {
    QByteArray input;                                 // written to standard input
    int timeoutMs = 60000;
    QString workingDirectory;                         // empty: the current folder
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

// Runs a program with an argument list (never a shell line), optional standard input and a timeout.
ProcessResult runProgram(const QString &program, const QStringList &arguments, const QByteArray &input = QByteArray(),
                         int timeoutMs = 60000);
ProcessResult runProgram(const QString &program, const QStringList &arguments, const RunOptions &options);

// True when the program is on PATH.
bool hasProgram(const QString &program);

// Success when the program is on PATH; otherwise a failure naming the Debian package that brings it.
// Tests use it as ASSERT_TRUE(requireTool("python3", "python3")): a missing tool fails, never skips.
::testing::AssertionResult requireTool(const QString &program, const QString &package);
// Runs an outside tool that must succeed: a missing tool is a failure naming its package, a
// non-zero exit a failure with the tool's error output. The standard output goes to *out.
bool runTool(const QString &program, const QString &package, const QStringList &arguments,
             QByteArray *out = nullptr);
// Success when the file exists; otherwise a failure naming what it is and the Debian package.
::testing::AssertionResult requireFile(const QString &path, const QString &what, const QString &package);

// Removes a folder a test made, with everything in it. Refused, as a test failure that removes
// nothing: an empty or relative path, a folder outside the temporary folder and the test home, the
// temporary folder or the home itself, and any folder holding the source or build tree. A folder
// that does not exist is a success. Tests remove folders only through this.
::testing::AssertionResult removeTestFolder(const QString &path);

// The symbols zbarimg reads in a picture, judged on a copy enlarged four times without smoothing
// (no module changes, but a 2-pixel module becomes wide enough for the reader). Raw: the data's
// bytes exactly; otherwise each symbol as "<type>:<data>" on its line, trimmed. Empty when nothing
// is read; a missing zbarimg or convert is a test failure naming its package.
QByteArray readBarcode(const QString &picture, bool raw);

// Runs a Python 3 snippet with the arguments (sys.argv[1:]); answers its standard output.
ProcessResult runPython(const QString &script, const QStringList &arguments = QStringList());

// readBarcode(path, true) over an image file's bytes.
QByteArray readBarcodeWithZbar(const QByteArray &imageFile);

} // namespace qz::test
