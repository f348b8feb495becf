#include "platform/core/BoundedFile.h"
#include "tests/support/NonRegularFiles.h"
#include "tests/support/NamedCase.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/StoppedSyscall.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace qz;

namespace {

constexpr qint64 kCap = 1000;

class BoundedFile : public ::testing::Test
{
protected:
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(BoundedFile, ReadsRegularFilesUpToTheCap)
{
    for (const qint64 size : {qint64(0), qint64(1), kCap - 1, kCap}) {
        const QByteArray content(qsizetype(size), 'q');
        ASSERT_TRUE(test::writeFile(path("f"), content));
        QString error;
        const auto read = files::readBoundedFile(path("f"), kCap, &error);
        ASSERT_TRUE(read.has_value()) << size << ": " << error.toStdString();
        EXPECT_EQ(*read, content);
    }
    // A link to a regular file reads as the file.
    ASSERT_TRUE(QFile::link(path("f"), path("link")));
    EXPECT_TRUE(files::readBoundedFile(path("link"), kCap).has_value());
}

// Each of these would be read without end, read whole into memory, or block the reader.
TEST_F(BoundedFile, RefusesWhatIsNoBoundedRegularFile)
{
    ASSERT_TRUE(test::writeFile(path("over"), QByteArray(kCap + 1, 'q')));
    {
        QFile sparse(path("sparse"));
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        ASSERT_TRUE(sparse.resize(qint64(2) << 30));
    }
    test::NonRegularFiles kinds;
    ASSERT_TRUE(kinds.pipeAt(path("fifo")));
    ASSERT_TRUE(kinds.deviceLinkAt(path("zero")));
    ASSERT_TRUE(kinds.socketAt(path("socket")));
    const QString notRegular = QStringLiteral("not a regular file");
    struct Case {
        const char *name;
        QString file;
        QString reason;
        qint64 cap = kCap;
    };
    const QList<Case> cases{
        {"one byte over the cap", path("over"), QStringLiteral("larger than 1000 bytes")},
        {"2 GiB sparse file", path("sparse"), QStringLiteral("larger than %1 bytes").arg(files::kGraphicCap), files::kGraphicCap},
        {"pipe without a writer", path("fifo"), notRegular},
        {"link to /dev/zero", path("zero"), notRegular},
        {"socket", path("socket"), notRegular},
        {"kernel file of size 0 that never ends", QStringLiteral("/proc/self/pagemap"),
         QStringLiteral("a file of the kernel's own file system"), files::kGraphicCap},
        {"folder", m_dir.path(), notRegular},
        {"missing file", path("missing"), QStringLiteral("No such file or directory")},
    };
    for (const Case &c : cases) {
        QString error;
        EXPECT_FALSE(files::readBoundedFile(c.file, c.cap, &error).has_value()) << c.name;
        EXPECT_EQ(error, QStringLiteral("cannot read %1: %2").arg(c.file, c.reason)) << c.name;
        QString reason;
        EXPECT_FALSE(files::readRegularFile(c.file, c.cap, &reason).has_value()) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
    }
    EXPECT_FALSE(kinds.pipeWasWaitedOn());
}

namespace {

constexpr qint64 kChangingCap = qint64(1) << 20;

// Versions of one file, told apart by every byte (and no one the start of another).
QByteArray version(char first, qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(first + i % 61);
    return bytes;
}

const QByteArray kFirst = version('A', 256 * 1024);
const QByteArray kSecond = version('a', 300 * 1024);
const QByteArray kSecondOfTheFirstsSize = version('#', 256 * 1024);

// What the reader gave, as the child tells it.
QByteArray answerOf(const QString &path)
{
    QString reason;
    const std::optional<QByteArray> read = files::readRegularFile(path, kChangingCap, &reason);
    if (!read)
        return "refused: " + reason.toUtf8();
    if (*read == kFirst)
        return "read: the first version";
    if (*read == kSecond || *read == kSecondOfTheFirstsSize)
        return "read: the second version";
    return "read: " + QByteArray::number(read->size()) + " bytes of neither version";
}

bool rewrite(const QString &path, const QByteArray &content, QIODevice::OpenMode mode)
{
    QFile file(path);
    return file.open(mode) && file.write(content) == content.size();
}

struct ChangeCase : test::NamedCase
{
    test::StopAt at;
    // Makes what is swapped in beside the file (`aside`), before the reader starts.
    bool (*prepare)(test::NonRegularFiles &kinds, const QString &aside);
    // Changes the file at `path` while the reader waits to enter the call.
    void (*change)(const QString &path, const QString &aside);
    // Swaps what was swapped in out again as the call returns: the path shows the file again.
    bool swapBack;
    const char *answer;
};

bool nothingBeside(test::NonRegularFiles &, const QString &)
{
    return true;
}

void exchange(const QString &path, const QString &aside)
{
    EXPECT_EQ(::renameat2(AT_FDCWD, QFile::encodeName(aside).constData(), AT_FDCWD, QFile::encodeName(path).constData(),
                          RENAME_EXCHANGE),
              0)
        << std::strerror(errno);
}

const ChangeCase kChanges[] = {
    // Changed between the reader's look at its size and the end of its read.
    {{"CutShort"}, test::StopAt::Read, nothingBeside,
     [](const QString &path, const QString &) { EXPECT_TRUE(QFile::resize(path, kFirst.size() / 2)); }, false,
     "refused: changed while it was read"},
    {{"CutToNothing"}, test::StopAt::Read, nothingBeside,
     [](const QString &path, const QString &) { EXPECT_TRUE(QFile::resize(path, 0)); }, false,
     "refused: changed while it was read"},
    {{"RewrittenLonger"}, test::StopAt::Read, nothingBeside,
     [](const QString &path, const QString &) { EXPECT_TRUE(rewrite(path, kSecond, QIODevice::WriteOnly)); }, false,
     "refused: changed while it was read"},
    {{"RewrittenInPlaceAtTheSameSize"}, test::StopAt::Read, nothingBeside,
     [](const QString &path, const QString &) {
         EXPECT_TRUE(rewrite(path, kSecondOfTheFirstsSize, QIODevice::ReadWrite));
     },
     false, "refused: changed while it was read"},
    {{"Grown"}, test::StopAt::Read, nothingBeside,
     [](const QString &path, const QString &) { EXPECT_TRUE(rewrite(path, "more", QIODevice::Append)); }, false,
     "refused: changed while it was read"},
    // Swapped after the reader's look at the path, just before its open, and back as the open
    // returns: what counts is what the reader opened, not what the path shows.
    {{"PipeSwappedIn"}, test::StopAt::Open,
     [](test::NonRegularFiles &kinds, const QString &aside) { return kinds.pipeAt(aside); }, exchange, true,
     "refused: not a regular file"},
    {{"DeviceLinkSwappedIn"}, test::StopAt::Open,
     [](test::NonRegularFiles &kinds, const QString &aside) { return kinds.deviceLinkAt(aside); }, exchange, true,
     "refused: not a regular file"},
    {{"FolderSwappedIn"}, test::StopAt::Open,
     [](test::NonRegularFiles &kinds, const QString &aside) { return kinds.folderAt(aside); }, exchange, true,
     "refused: not a regular file"},
    {{"SocketSwappedIn"}, test::StopAt::Open,
     [](test::NonRegularFiles &kinds, const QString &aside) { return kinds.socketAt(aside); }, exchange, true,
     "refused: not a regular file"},
    {{"AnotherFileSwappedIn"}, test::StopAt::Open,
     [](test::NonRegularFiles &, const QString &aside) { return test::writeFile(aside, kSecond); }, exchange, true,
     "read: the second version"},
};

class ChangedWhileRead : public ::testing::TestWithParam<ChangeCase>
{
protected:
    QTemporaryDir m_dir;
};

} // namespace

// The reader stopped at the moment of the change: a file cut short, rewritten or grown while it is
// read is refused, never taken whole from mixed or missing bytes; one swapped for what is no
// regular file as it is opened is named so, without waiting on a pipe.
TEST_P(ChangedWhileRead, IsRefusedOrReadWhole)
{
    const ChangeCase &c = GetParam();
    const QString path = m_dir.filePath(QStringLiteral("photo.jpg"));
    const QString aside = m_dir.filePath(QStringLiteral("aside"));
    ASSERT_TRUE(test::writeFile(path, kFirst));
    // Written long ago, as a picture usually is: a change now is seen in its time stamps.
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2001, 5, 1), QTime(12, 0), QTimeZone::utc()),
                                     QFileDevice::FileModificationTime));
    }
    test::NonRegularFiles kinds;
    ASSERT_TRUE(c.prepare(kinds, aside));

    test::StopChange change;
    change.change = [&] { c.change(path, aside); };
    if (c.swapBack)
        change.afterCall = [&] { exchange(path, aside); };
    change.release = [&] {
        // A reader that waits on the pipe for a writer is given one.
        const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0)
            ::close(writer);
    };
    const test::StoppedRun run = test::runStoppedAt(c.at, path, [&] { return answerOf(path); }, change);

    ASSERT_TRUE(run.failure.isEmpty()) << run.failure.toStdString();
    ASSERT_TRUE(run.stopped) << "the reader never reached the call";
    EXPECT_FALSE(run.waited) << "the reader waited for a writer on the pipe swapped in";
    EXPECT_EQ(run.answer.toStdString(), std::string(c.answer));
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedWhileRead, ::testing::ValuesIn(kChanges),
                         [](const auto &info) { return std::string(info.param.name); });
