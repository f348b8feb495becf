#include "platform/core/BoundedFile.h"
#include "tests/support/NonRegularFiles.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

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
