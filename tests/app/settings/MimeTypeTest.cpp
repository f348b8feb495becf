// The shared-mime-info entry of watermark files, as a desktop that installed it sees it.

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QStandardPaths>

using namespace qz;

using namespace qz::test;

TEST(WatermarkMimeType, InstalledEntryNamesBothWatermarkExtensions)
{
    ASSERT_TRUE(requireTool(QStringLiteral("update-mime-database"), QStringLiteral("shared-mime-info")));
    const QString mime = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/mime");
    ASSERT_TRUE(QDir().mkpath(mime + QStringLiteral("/packages")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QZ_SOURCE_DIR "/resources/mime/quazel-pro.xml"),
                            mime + QStringLiteral("/packages/quazel-pro.xml")));
    const ProcessResult update = runProgram(QStringLiteral("update-mime-database"), {mime});
    ASSERT_EQ(update.exitCode, 0) << update.err.constData();
    EXPECT_TRUE(update.err.isEmpty()) << update.err.constData();

    const QMimeDatabase database;
    for (const char *name : {"Logo.qzk4", "Old export.qzlkpro"}) {
        const QMimeType type = database.mimeTypeForFile(QString::fromLatin1(name), QMimeDatabase::MatchExtension);
        EXPECT_EQ(type.name(), QStringLiteral("application/x-quazel-watermark")) << name;
        EXPECT_TRUE(type.inherits(QStringLiteral("application/xml"))) << name;
    }
}
