/*
 * Runs the current gtest test a second time in a child process that sees a small tmpfs mounted
 * over a folder, and fills that folder until the kernel reports no space. An environment variable
 * carries the folder's path to the child and tells the two runs apart. The child's exit code and
 * printed output come back to the parent as one assertion result.
 */
#include "tests/support/FullDisk.h"

#include "tests/support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace qz::test {

namespace {

const char kFullDiskVariable[] = "QZ_TEST_FULL_DISK";
// Room enough for the child's own first files, small enough to fill at once.
const char kSize[] = "256k";

} // namespace

QString fullDiskFolder()
{
    return qEnvironmentVariable(kFullDiskVariable);
}

::testing::AssertionResult rerunOnAFullDisk(const QString &folder)
{
    if (const ::testing::AssertionResult tool = requireTool(QStringLiteral("unshare"), QStringLiteral("util-linux")); !tool)
        return tool;
    if (const ::testing::AssertionResult tool = requireTool(QStringLiteral("mount"), QStringLiteral("mount")); !tool)
        return tool;
    // Null outside a running test, so this has to be called from a test's body.
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name = QString::fromUtf8(test->test_suite_name()) + QLatin1Char('.') + QString::fromUtf8(test->name());
    if (!QDir().mkpath(folder))
        return ::testing::AssertionFailure() << "cannot make " << folder.toStdString();
    RunOptions options;
    // Without this variable the child would take the parent's branch and start a child of its own.
    options.environment.insert(QString::fromLatin1(kFullDiskVariable), QDir(folder).absolutePath());
    options.timeoutMs = 180000;
    // The "sh" after the script becomes $0, so $1 is the size and $2 the folder; what is left
    // after the shift is the test program and its filter. Through exec, the program's exit code
    // becomes the shell's.
    const QString script = QStringLiteral(
        "size=$1; folder=$2; shift 2\n"
        "mount -t tmpfs -o \"size=$size\" quazel-full-disk \"$folder\" || exit 97\n"
        "exec \"$@\"\n");
    const ProcessResult child = runProgram(
        QStringLiteral("unshare"),
        {QStringLiteral("-Urm"), QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh"),
         QString::fromLatin1(kSize), QDir(folder).absolutePath(), QCoreApplication::applicationFilePath(),
         QStringLiteral("--gtest_filter=") + name},
        options);
    const std::string printed = child.out.toStdString() + child.err.toStdString();
    if (child.exitCode == 97)
        return ::testing::AssertionFailure() << "no small file system could be mounted in a namespace of its own:\n"
                                             << printed;
    // A filter that matches nothing, or a skipped test, also exits with 0, hence the demand for
    // one passed test.
    if (child.exitCode != 0 || !child.out.contains("[  PASSED  ] 1 test"))
        return ::testing::AssertionFailure() << "on a full disk (exit " << child.exitCode << "):\n" << printed;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult fillDisk(const QString &folder)
{
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".filler")));
    // O_EXCL makes a second fill of the same folder fail.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return ::testing::AssertionFailure() << "cannot fill " << folder.toStdString() << ": " << std::strerror(errno);
    const QByteArray block(4096, 'f');
    int code = 0;
    while (code == 0) {
        // A short write counts as progress: the next one then meets ENOSPC.
        if (::write(fd, block.constData(), size_t(block.size())) < 0 && errno != EINTR)
            code = errno;
    }
    ::close(fd);
    if (code != ENOSPC)
        return ::testing::AssertionFailure() << "filling " << folder.toStdString() << " ended with "
                                             << std::strerror(code);
    return ::testing::AssertionSuccess();
}

} // namespace qz::test
