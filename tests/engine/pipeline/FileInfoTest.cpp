// The FileInfo record: its "size" texts, the record builder's keys and creation-date parts, and the
// catalog read compared with what stat(1) reports.

#include "ScanTestSupport.h"

#include "engine/pipeline/FileCatalog.h"
#include "engine/pipeline/FileDateFormatter.h"
#include "engine/pipeline/FileInfo.h"
#include "engine/pipeline/LoadOperation.h"
#include "tests/support/NamedCase.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTimeZone>

using namespace qz;

namespace qz::test {
namespace {

// The length is in bytes, and the text is the exact wording expected for it.
struct SizeCase : NamedCase {
    quint64 length;
    const char *text;
};

class FileInfoSizeText : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FileInfoSizeText, FollowsTheThresholds)
{
    EXPECT_EQ(fileInfoSizeText(GetParam().length), QString::fromLatin1(GetParam().text));
}

// Lengths below 1024 are shown as plain bytes, those below 1048576 in KB and all larger ones in
// MB, cut off and not rounded: 1048575 / 1024 is just under 1024 and gives 1023KB, and 5767168 is
// 5.5 times 1048576 and gives 5MB. Adding 524288 to that makes 6291456, exactly 6MB. The last
// length, 21474836480, does not fit into 32 bits and shows that there is no larger unit than MB.
INSTANTIATE_TEST_SUITE_P(Lengths, FileInfoSizeText,
                         ::testing::Values(SizeCase{{"zero"}, 0, "0"}, SizeCase{{"bytes"}, 1023, "1023"},
                                           SizeCase{{"one_kilobyte"}, 1024, "1KB"},
                                           SizeCase{{"truncated_kilobytes"}, 1048575, "1023KB"},
                                           SizeCase{{"half_megabyte"}, 524288, "512KB"},
                                           SizeCase{{"one_megabyte"}, 1048576, "1MB"},
                                           SizeCase{{"five_and_a_half_megabytes"}, 5767168 + 524288, "6MB"},
                                           SizeCase{{"five_megabytes"}, 5767168, "5MB"},
                                           SizeCase{{"above_four_gigabytes"}, quint64(5) << 32, "20480MB"}),
                         ::testing::PrintToStringParamName());

// Builds a catalog entry in memory, so the record builder can be tested with exact dates and sizes
// and without a file on disk. An invalid QDateTime stands for a missing date.
FileCatalogInfo catalogAt(const QDateTime &created, const QDateTime &modified, quint64 length)
{
    FileCatalogInfo catalog;
    catalog.createDate = created;
    catalog.contentModDate = modified;
    catalog.dataLogicalSize = length;
    // Rounds up to whole blocks of 4096 bytes: a length of 10 gives 4096, while 5767168 is already
    // 1408 blocks and stays as it is.
    catalog.dataPhysicalSize = (length + 4095) / 4096 * 4096;
    catalog.isRegularFile = true;
    return catalog;
}

TEST(FileInfoRecord, TakesCreationPartsInLocalTimeAndFormatsTheModificationDate)
{
    // The dates are given in local time, the same in which the record takes its parts, so the
    // expected hour holds in whatever time zone the test runs.
    const QDateTime created(QDate(2024, 3, 7), QTime(9, 5, 41), Qt::LocalTime);
    const QDateTime modified(QDate(2025, 12, 24), QTime(18, 30), Qt::LocalTime);
    // One formatter gives only the date and the other only the time, because the record keeps the
    // two under separate keys.
    const FileDateFormatter date(FileDateFormatter::Medium, FileDateFormatter::NoStyle);
    const FileDateFormatter time(FileDateFormatter::NoStyle, FileDateFormatter::Short);
    const std::optional<FileInfo> record = LoadOperation::buildInfoDict(
        QStringLiteral("/photos/DSC_0001.JPG"), &date, &time, QString(), catalogAt(created, modified, 5767168), nullptr);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->value(kFileInfoName).toString(), QStringLiteral("DSC_0001.JPG"));
    EXPECT_EQ(record->value(kFileInfoPath).toString(), QStringLiteral("/photos/DSC_0001.JPG"));
    EXPECT_EQ(record->value(kFileInfoYear).toString(), QStringLiteral("2024"));
    // The parts are plain numbers without a leading zero: 3 for March, 5 for five minutes past.
    EXPECT_EQ(record->value(kFileInfoMonth).toString(), QStringLiteral("3"));
    EXPECT_EQ(record->value(kFileInfoDay).toString(), QStringLiteral("7"));
    EXPECT_EQ(record->value(kFileInfoHour).toString(), QStringLiteral("9"));
    EXPECT_EQ(record->value(kFileInfoMin).toString(), QStringLiteral("5"));
    EXPECT_EQ(record->value(kFileInfoCreationDate).toDateTime(), created);
    EXPECT_EQ(record->value(kFileInfoModifiedDate).toString(), QStringLiteral("Dec 24, 2025"));
    EXPECT_EQ(record->value(kFileInfoModifiedTime).toString(), QStringLiteral("6:30 PM"));
    // The physical size equals the length here only because the length is a whole number of
    // 4096-byte blocks.
    EXPECT_EQ(record->value(kFileInfoDataPhysicalSize).toULongLong(), 5767168u);
    EXPECT_EQ(record->value(kFileInfoSize).toString(), QStringLiteral("5MB"));
    EXPECT_FALSE(record->contains(kFileInfoKind));   // no file there to ask for its type
    EXPECT_FALSE(record->contains(kFileInfoMetaData));
    EXPECT_FALSE(record->contains(kFileInfoWasDropped));
}

TEST(FileInfoRecord, WithoutCreationDateHasEmptyPartsAndNoCreationDate)
{
    // Only the presence of the modification date is checked in this test, so its time zone does
    // not matter.
    const QDateTime modified(QDate(2025, 1, 2), QTime(3, 4), Qt::UTC);
    const FileDateFormatter date(FileDateFormatter::Medium, FileDateFormatter::NoStyle);
    const QVariantMap properties{{QStringLiteral("PixelWidth"), 16}};
    const std::optional<FileInfo> record = LoadOperation::buildInfoDict(
        QStringLiteral("/in/a.png"), &date, nullptr, QString(), catalogAt(QDateTime(), modified, 10), &properties);
    ASSERT_TRUE(record);
    // The two ways of saying "no date" differ: the five parts are present with empty text, while
    // the creation date's key is absent. Code that reads the record has to handle both.
    for (const QString &key : {kFileInfoYear, kFileInfoMonth, kFileInfoDay, kFileInfoHour, kFileInfoMin}) {
        ASSERT_TRUE(record->contains(key)) << key.toStdString();
        EXPECT_TRUE(record->value(key).toString().isEmpty()) << key.toStdString();
    }
    EXPECT_FALSE(record->contains(kFileInfoCreationDate));
    EXPECT_TRUE(record->contains(kFileInfoModifiedDate));
    EXPECT_FALSE(record->contains(kFileInfoModifiedTime));   // no time formatter given
    // The image properties are passed by pointer and come back as a map under one key; with a null
    // pointer, as in the test before, the key is absent.
    EXPECT_EQ(record->value(kFileInfoMetaData).toMap(), properties);
    EXPECT_EQ(record->value(kFileInfoSize).toString(), QStringLiteral("10"));
}

TEST(FileInfoRecord, NoModificationDateGivesNoRecord)
{
    // The creation date is valid and still no record is built: the modification date is the one
    // that is required.
    EXPECT_FALSE(LoadOperation::buildInfoDict(QStringLiteral("/in/a.png"), nullptr, nullptr, QString(),
                                              catalogAt(QDateTime::currentDateTime(), QDateTime(), 10), nullptr));
}

TEST(FileDateFormatterStyles, MediumDateAndShortTimeInEnglish)
{
    // The locale is passed in explicitly, so the expected English texts do not depend on the
    // language set on the machine.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(FileDateFormatter::datePattern(english, FileDateFormatter::Medium), QStringLiteral("MMM d, yyyy"));
    const FileDateFormatter both(FileDateFormatter::Medium, FileDateFormatter::Short, english);
    EXPECT_EQ(both.stringFromDate(QDateTime(QDate(2026, 7, 4), QTime(9, 5), Qt::LocalTime)),
              QStringLiteral("Jul 4, 2026 9:05 AM"));
    // An invalid date gives an empty text and not a made-up date.
    EXPECT_TRUE(both.stringFromDate(QDateTime()).isEmpty());
}

using FileCatalogRead = ScanFixture;

TEST_F(FileCatalogRead, EqualsWhatStatReports)
{
    // A missing program fails the test instead of skipping it, so the comparison cannot drop out
    // unnoticed.
    if (!hasProgram(QStringLiteral("stat")))
        FAIL() << "stat (package coreutils) is needed to check the catalog read";
    // 9000 bytes are not a whole number of blocks, so the length and the room taken on disk
    // differ. With blocks of 4096 bytes the file takes three of them, 12288 bytes.
    const QString file = write(QStringLiteral("sizes/three_blocks.bin"), QByteArray(9000, 'x'));
    FileCatalogInfo info;
    // The read returns 0 on success and something else on failure, as the missing file in the next
    // test shows.
    ASSERT_EQ(readFileCatalogInfo(file, info), 0);
    // The five fields are the length, the number of allocated blocks, the bytes per such block,
    // and the modification and birth times in whole seconds. stat prints 0 for a birth time it
    // does not know.
    const ProcessResult stat =
        runProgram(QStringLiteral("stat"), {QStringLiteral("-c"), QStringLiteral("%s %b %B %Y %W"), file});
    ASSERT_EQ(stat.exitCode, 0) << stat.err.constData();
    const QStringList fields = QString::fromLatin1(stat.out).trimmed().split(QLatin1Char(' '));
    ASSERT_EQ(fields.size(), 5);
    EXPECT_EQ(info.dataLogicalSize, fields[0].toULongLong());
    // The room on disk is the product of the two fields; 24 blocks of 512 bytes, for example, make
    // 12288.
    EXPECT_EQ(info.dataPhysicalSize, fields[1].toULongLong() * fields[2].toULongLong());
    EXPECT_EQ(info.contentModDate.toSecsSinceEpoch(), fields[3].toLongLong());
    // Not each file system records a birth time, so both outcomes are accepted, but a missing one
    // must come back as an invalid date and not as the start of 1970.
    if (fields[4] == QLatin1String("0"))
        EXPECT_FALSE(info.createDate.isValid()) << "a missing birth time stays missing";
    else
        EXPECT_EQ(info.createDate.toSecsSinceEpoch(), fields[4].toLongLong());
    EXPECT_TRUE(info.isRegularFile);
    EXPECT_FALSE(info.isFolder);
}

TEST_F(FileCatalogRead, FollowsLinksAndReportsMissingFiles)
{
    const QString file = write(QStringLiteral("target.bin"), QByteArray(100, 'y'));
    ASSERT_TRUE(QFile::link(file, path(QStringLiteral("link.bin"))));
    FileCatalogInfo info;
    ASSERT_EQ(readFileCatalogInfo(path(QStringLiteral("link.bin")), info), 0);
    // 100 is the length of the target. Reading the link itself would give the length of the path
    // it holds.
    EXPECT_EQ(info.dataLogicalSize, 100u);
    EXPECT_NE(readFileCatalogInfo(path(QStringLiteral("missing.bin")), info), 0);
}

} // namespace
} // namespace qz::test
