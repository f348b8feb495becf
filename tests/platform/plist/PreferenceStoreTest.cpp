/*
 * Runs PreferenceStore against real files under the home folder: values are set in memory,
 * synchronize() brings them to disk, and a second store or the plist reader shows what the file
 * holds. Two stores on the same path act as separate writers, so merging is checked within one
 * process. The later tests cover saves that are withheld or go wrong: a read-only store, a file
 * that does not parse and a write that is cut short.
 */
#include "platform/plist/PreferenceStore.h"
#include "platform/plist/PropertyList.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>

#include <sys/resource.h>

using namespace qz;

namespace {
// storePath("a") is prefs/a.plist in the home folder. The tests do not delete their files, so each
// caller takes a letter of its own.
QString storePath(const char *name)
{
    return QDir::homePath() + QStringLiteral("/prefs/") + QLatin1String(name) + QStringLiteral(".plist");
}
} // namespace

TEST(PreferenceStore, ApplicationDomainLivesInTheXdgConfigFolder)
{
    EXPECT_EQ(PreferenceStore::application().filePath(),
              QDir::homePath() + QStringLiteral("/.config/com.corvanta.quazelpro.plist"));
}

TEST(PreferenceStore, WritesOnlyOnSynchronizeAndReadsBack)
{
    const QString path = storePath("a");
    PreferenceStore store(QStringLiteral("a"), path);
    store.setValue(QStringLiteral("CurrentWatermark"), QStringLiteral("ABC"));
    store.setValue(QStringLiteral("debugLevel"), qint64(8));
    EXPECT_FALSE(QFileInfo::exists(path));
    ASSERT_TRUE(store.synchronize());
    ASSERT_TRUE(QFileInfo::exists(path));

    PreferenceStore other(QStringLiteral("a"), path);
    EXPECT_EQ(other.value(QStringLiteral("CurrentWatermark")).toString(), QStringLiteral("ABC"));
    EXPECT_EQ(other.value(QStringLiteral("debugLevel")).typeId(), QMetaType::LongLong);
}

TEST(PreferenceStore, SynchronizeMergesOverChangesOfAnotherWriter)
{
    const QString path = storePath("b");
    PreferenceStore first(QStringLiteral("b"), path);
    PreferenceStore second(QStringLiteral("b"), path);
    first.setValue(QStringLiteral("one"), 1);
    ASSERT_TRUE(first.synchronize());
    second.setValue(QStringLiteral("two"), 2);
    // second was made before "one" reached the file and never set it, so it has to take "one" over
    // from the disk instead of writing only its own key.
    ASSERT_TRUE(second.synchronize());
    ASSERT_TRUE(first.synchronize());   // nothing pending: re-reads
    EXPECT_EQ(first.value(QStringLiteral("two")).toInt(), 2);
    EXPECT_EQ(first.value(QStringLiteral("one")).toInt(), 1);

    // A removal is a pending change too: the merge must drop "one" and keep "two".
    first.remove(QStringLiteral("one"));
    ASSERT_TRUE(first.synchronize());
    PreferenceStore third(QStringLiteral("b"), path);
    EXPECT_FALSE(third.contains(QStringLiteral("one")));
    EXPECT_TRUE(third.contains(QStringLiteral("two")));
}

TEST(PreferenceStore, ReadOnlyStoreNeverWrites)
{
    const QString path = storePath("c");
    PreferenceStore store(QStringLiteral("c"), path);
    store.setReadOnly(true);
    store.setValue(QStringLiteral("x"), 1);
    EXPECT_TRUE(store.synchronize());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(store.value(QStringLiteral("x")).toInt(), 1);
}

TEST(PreferenceStore, UnreadableFileIsKeptAside)
{
    const QString path = storePath("d");
    ASSERT_TRUE(test::writeFile(path, "<plist><dict><key>broken"));
    PreferenceStore store(QStringLiteral("d"), path);
    QString error;
    EXPECT_FALSE(store.load(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(store.values().isEmpty());
    store.setValue(QStringLiteral("x"), 1);
    ASSERT_TRUE(store.synchronize());
    // The old bytes survive under .unreadable, while the path itself now holds a valid list with
    // x.
    EXPECT_EQ(test::readFile(path + QStringLiteral(".unreadable")), QByteArray("<plist><dict><key>broken"));
    EXPECT_EQ(plist::readFile(path)->toMap().value(QStringLiteral("x")).toInt(), 1);
}

TEST(PreferenceStore, AFailedWriteLeavesTheOldFile)
{
    const QString dir = QDir::homePath() + QStringLiteral("/full");
    const QString path = dir + QStringLiteral("/e.plist");
    PreferenceStore store(QStringLiteral("e"), path);
    store.setValue(QStringLiteral("x"), 1);
    ASSERT_TRUE(store.synchronize());

    // A write that runs out of room part way: a file-size limit binds every user, root included,
    // where folder permissions would not.
    struct rlimit previous {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default; with the signal
    // ignored, the write fails with an error the store can report.
    const sighandler_t previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = previous;
    // Only the soft limit is lowered, so it can be raised again afterwards. The 65536 letters set
    // below do not fit in 4096 bytes.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    store.setValue(QStringLiteral("x"), QString(64 * 1024, u'a'));
    QString error;
    const bool written = store.synchronize(&error);
    // Limit and handler hold for the whole process, so both are put back before the expectations
    // below write any output.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(plist::readFile(path)->toMap().value(QStringLiteral("x")).toInt(), 1);
}
