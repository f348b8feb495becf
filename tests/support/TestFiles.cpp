/*
 * Gives tests their file access, a guarded way to delete folders, and runs of outside programs.
 * The program helpers meet in the runProgram overload that takes RunOptions; runTool puts a check
 * for the tool before it and a check of the exit code after it. A barcode given as bytes goes
 * through a temporary file, an enlarging convert run and then zbarimg. Problems come back as an
 * AssertionResult, a bool or an empty value, and the tool and barcode helpers also record a test
 * failure on the spot.
 */
#include "tests/support/TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#ifndef QZ_TEST_DATA_DIR
// Without a definition from the build, fixtures are looked up relative to the current folder, so
// the tests must then be started from the folder that has tests/data.
#define QZ_TEST_DATA_DIR "tests/data"
#endif

namespace qz::test {

QString dataPath(const QString &relative)
{
    return QStringLiteral(QZ_TEST_DATA_DIR) + QLatin1Char('/') + relative;
}

QString homePath()
{
    return QDir::homePath();
}

namespace {
// True when the folder is the other path or holds it.
bool holds(const QString &folder, const QString &other)
{
    // The added slash makes the match end at a whole path component: "/a/b" holds "/a/b/c" but not
    // "/a/bc".
    return other == folder || other.startsWith(folder + QLatin1Char('/'));
}
} // namespace

::testing::AssertionResult removeTestFolder(const QString &path)
{
    if (path.isEmpty() || QDir::isRelativePath(path))
        return ::testing::AssertionFailure() << "refused to remove a folder given by an empty or relative path: \""
                                             << path.toStdString() << '"';
    const QFileInfo info(path);
    // exists() follows links, so a dangling link looks absent to it; the isSymLink test keeps such
    // a link from being passed over as already gone.
    if (!info.exists() && !info.isSymLink())
        return ::testing::AssertionSuccess();
    // A link is judged by where it lies itself, because only the link gets deleted. Anything else
    // is judged by its canonical path, so ".." or a link higher up cannot make an outside folder
    // look like an inside one.
    const QString target = info.isSymLink() ? QDir::cleanPath(info.absoluteFilePath()) : info.canonicalFilePath();
    const QString temp = QFileInfo(QDir::tempPath()).canonicalFilePath();
    const QString home = QFileInfo(QDir::homePath()).canonicalFilePath();
    // canonicalFilePath answers an empty string for a folder that does not exist. Without the
    // isEmpty tests the prefix would then shrink to "/", which every absolute path starts with.
    const bool inside = (!temp.isEmpty() && target.startsWith(temp + QLatin1Char('/')))
                        || (!home.isEmpty() && target.startsWith(home + QLatin1Char('/')));
    // A home that lies below the temporary folder counts as inside, so it needs this refusal of
    // its own.
    if (target == home)
        return ::testing::AssertionFailure() << "refused to remove the test home " << target.toStdString();
    if (!inside)
        return ::testing::AssertionFailure() << "refused to remove " << target.toStdString()
                                             << ": it is outside the temporary folder and the test home";
    QStringList kept{QFileInfo(QStringLiteral(QZ_TEST_DATA_DIR)).canonicalFilePath(),
                     QFileInfo(QDir::currentPath()).canonicalFilePath()};
#ifdef QZ_BINARY_DIR
    kept << QFileInfo(QStringLiteral(QZ_BINARY_DIR)).canonicalFilePath();
#endif
    // Only a target that is or contains one of these folders is refused. With the current folder
    // at /tmp/run, removing /tmp/run is refused while /tmp/run/out passes.
    for (const QString &other : std::as_const(kept)) {
        if (!other.isEmpty() && holds(target, other))
            return ::testing::AssertionFailure() << "refused to remove " << target.toStdString() << ": it holds "
                                                 << other.toStdString();
    }
    // Works on the path as given, so a link goes and what it points to stays.
    if (info.isSymLink() || !info.isDir()) {
        if (!QFile::remove(path))
            return ::testing::AssertionFailure() << "cannot remove " << path.toStdString();
        return ::testing::AssertionSuccess();
    }
    if (!QDir(target).removeRecursively())
        return ::testing::AssertionFailure() << "cannot remove all of " << target.toStdString();
    return ::testing::AssertionSuccess();
}

bool writeFile(const QString &path, const QByteArray &content)
{
    // The result of mkpath is not looked at, since the open below fails if the folder is missing.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(content) == content.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An unreadable file and an empty one give the same answer; a test that must tell them apart
    // has to check for the file itself.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QByteArray imageFileBytes(const QImage &image, const char *format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A null image writes nothing, which leaves the answer empty.
    image.save(&buffer, format, quality);
    return bytes;
}

ProcessResult runProgram(const QString &program, const QStringList &arguments, const QByteArray &input, int timeoutMs)
{
    RunOptions options;
    options.input = input;
    options.timeoutMs = timeoutMs;
    return runProgram(program, arguments, options);
}

ProcessResult runProgram(const QString &program, const QStringList &arguments, const RunOptions &options)
{
    ProcessResult result;
    QProcess process;
    if (!options.workingDirectory.isEmpty())
        process.setWorkingDirectory(options.workingDirectory);
    process.setProcessEnvironment(options.environment);
    process.start(program, arguments);
    // The time limit holds for the start and for the run separately, so 60000 ms allows up to
    // about two minutes in all. A failed start returns the defaults: started false, exit code -1.
    if (!process.waitForStarted(options.timeoutMs))
        return result;
    result.started = true;
    if (!options.input.isEmpty())
        process.write(options.input);
    // Sends end of input once the pending bytes are written; a program that reads until then would
    // otherwise hang until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(options.timeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    // A crash, or the kill after a timeout, gives -1 with started still true, along with the
    // output read so far.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

bool hasProgram(const QString &program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

::testing::AssertionResult requireTool(const QString &program, const QString &package)
{
    if (hasProgram(program))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << program.toStdString() << " is not on PATH: install the Debian package "
                                         << package.toStdString() << " (scripts/install-deps)";
}

bool runTool(const QString &program, const QString &package, const QStringList &arguments, QByteArray *out)
{
    const ::testing::AssertionResult present = requireTool(program, package);
    if (!present) {
        ADD_FAILURE() << present.message();
        return false;
    }
    const ProcessResult made = runProgram(program, arguments);
    // Filled before the exit code is judged, so the caller also gets the output of a failed run;
    // it is left untouched when the tool is missing.
    if (out)
        *out = made.out;
    EXPECT_EQ(made.exitCode, 0) << made.err.constData();
    return made.exitCode == 0;
}

::testing::AssertionResult requireFile(const QString &path, const QString &what, const QString &package)
{
    if (!path.isEmpty() && QFileInfo::exists(path))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what.toStdString() << " is missing (" << path.toStdString()
                                         << "): install the Debian package " << package.toStdString()
                                         << " (scripts/install-deps)";
}

ProcessResult runPython(const QString &script, const QStringList &arguments)
{
    QStringList args{QStringLiteral("-c"), script};
    args.append(arguments);
    // Unlike runTool, this records no failure: callers see a missing python3 as started false and
    // a script error as the exit code.
    return runProgram(QStringLiteral("python3"), args);
}

QByteArray readBarcodeWithZbar(const QByteArray &imageFile)
{
    // Must outlive the readBarcode call, which puts its enlarged copy next to the picture in this
    // same folder.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("barcode"));
    if (!folder.isValid() || !writeFile(path, imageFile)) {
        ADD_FAILURE() << "cannot write the image for zbarimg";
        return {};
    }
    return readBarcode(path, true);
}

QByteArray readBarcode(const QString &picture, bool raw)
{
    const QString enlarged = picture + QStringLiteral(".enlarged.png");
    if (!runTool(QStringLiteral("convert"), QStringLiteral("imagemagick"),
                 {picture, QStringLiteral("-scale"), QStringLiteral("400%"), enlarged}))
        return QByteArray();
    if (!requireTool(QStringLiteral("zbarimg"), QStringLiteral("zbar-tools"))) {
        ADD_FAILURE() << requireTool(QStringLiteral("zbarimg"), QStringLiteral("zbar-tools")).message();
        QFile::remove(enlarged);
        return QByteArray();
    }
    QStringList arguments{QStringLiteral("-q")};
    if (raw)
        arguments << QStringLiteral("--raw") << QStringLiteral("-Sbinary");
    arguments << enlarged;
    // The exit code is not judged here because zbarimg also exits non-zero when it finds no
    // symbol, which is a valid, empty answer.
    const ProcessResult result = runProgram(QStringLiteral("zbarimg"), arguments);
    QFile::remove(enlarged);
    // Raw bytes stay untrimmed, as a trailing space or newline may belong to the data.
    return raw ? result.out : result.out.trimmed();
}

} // namespace qz::test
