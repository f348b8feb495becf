// File tags: the input record, the output file name, the image size and the run's counter.

#include "engine/metadata/DrawWatermarkMetaDataSubstitution.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

using namespace qz;

namespace {

namespace keys = qz::fileinfo_tags;

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// Counter 7 of 250 with a start of 1 is the basis of the expected "007/250". Tests change the
// fields of tags, the start number or the record before calling apply.
class FileTags : public ::testing::Test
{
protected:
    FileTags()
    {
        tags.width = 1024;
        tags.height = 768;
        tags.counter = 7;
        tags.total = 250;
        tags.tagEnvironment.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        // Read at the time of the call, so a test can set counterStart after construction.
        tags.tagEnvironment.renameCounterStart = [this] { return counterStart; };
    }

    // Without withRecord a null pointer is passed in place of the record, which is a different
    // case from a record with missing entries. The optional replaced receives the method's own
    // result.
    QString apply(const QString &text, const QString &outputName = QStringLiteral("IMG_0007.final.jpg"),
                  bool withRecord = true, bool *replaced = nullptr)
    {
        qz::AttributedString string{text};
        const bool result = tags.applyFileMetaDataTags(outputName, withRecord ? &record : nullptr, &string);
        if (replaced)
            *replaced = result;
        return string.string();
    }

    DrawWatermarkMetaDataSubstitution tags;
    qint64 counterStart = 1;
    QVariantMap record{{keys::kYear, QStringLiteral("2024")},   {keys::kMonth, QStringLiteral("3")},
                       {keys::kDay, QStringLiteral("9")},       {keys::kSize, QStringLiteral("512KB")},
                       {keys::kKind, QStringLiteral("public.jpeg")}};
};

struct FileTagCase : qz::test::NamedCase
{
    const char *text;
    const char *expected;
};

class FileTagsOfARecord : public FileTags, public ::testing::WithParamInterface<FileTagCase>
{
};

TEST_P(FileTagsOfARecord, ShowTheRecordsValues)
{
    EXPECT_EQ(apply(utf8(GetParam().text)), utf8(GetParam().expected));
}

// The counter is padded to the digits of the last number: 250 has three, so 7 prints as "007". The
// month and day are unpadded except in the ## forms, which have no labelled variant. The name is
// split at its last dot, so "IMG_0007.final.jpg" gives "IMG_0007.final" and "jpg".
INSTANTIATE_TEST_SUITE_P(
    March, FileTagsOfARecord,
    ::testing::Values(
        FileTagCase{{"dates"}, "<Year>-<Month>-<Day> <Year Created>", "2024-3-9 2024"},
        FileTagCase{{"two_digit_forms"}, "<month##>/<day##>", "03/09"},
        FileTagCase{{"two_digit_labels_are_no_tags"}, "<Label+month##>", "<Label+month##>"},
        FileTagCase{{"date_labels"}, "<Label+Year>|<Label+month>|<Label+Day Created>",
                    "Year Created: 2024|Month Created: 3|Day Created: 9"},
        FileTagCase{{"month_names"}, "<Month Name>|<Month Abr>|<Label+Month Name>",
                    "March|Mar|Month Created: March"},
        FileTagCase{{"file_names"}, "<File Name>|<File Name No Extension>|<File Extension>",
                    "IMG_0007.final.jpg|IMG_0007.final|jpg"},
        FileTagCase{{"file_name_labels"}, "<Label+File Name No Extension>|<Label+File Extension>",
                    "File Name: IMG_0007.final|File extension: jpg"},
        FileTagCase{{"size_and_type"}, "<File Size> <Label+File Type>", "512KB File Type: public.jpeg"},
        FileTagCase{{"dimensions"}, "<Image (W x H)>|<Label+image (w x h)>", "1024 x 768|Dimensions: 1024 x 768"},
        FileTagCase{{"counter_and_total"}, "<Counter>/<total> <Label+Counter> <Label+total>",
                    "007/250 Counter: 007 Total: 250"},
        FileTagCase{{"comma_after_tag_stays"}, "<File Size>, x", "512KB, x"}),
    ::testing::PrintToStringParamName());

// The printed number is start + counter - 1: with a start of 1000, counters 1 to 5 give 1000 to
// 1004.
TEST_F(FileTags, ACounterStartingAtOneThousand)
{
    counterStart = 1000;
    tags.total = 5;
    QStringList counters;
    for (quint64 i = 1; i <= 5; ++i) {
        tags.counter = i;
        counters.append(apply(QStringLiteral("<Counter>")));
    }
    EXPECT_EQ(counters, (QStringList{QStringLiteral("1000"), QStringLiteral("1001"), QStringLiteral("1002"),
                                     QStringLiteral("1003"), QStringLiteral("1004")}));
    // The total tag shows the last number of the run, 1000 + 5 - 1, and not the count of 5. That
    // keeps it in step with the counter tag.
    EXPECT_EQ(apply(QStringLiteral("<total>")), QStringLiteral("1004"));
}

// The name and the counter could be filled without a record, yet a null record empties them too,
// labels included. The result is true as soon as a tag was taken out, and false for text that
// holds none.
TEST_F(FileTags, WithoutARecordEveryFileTagGoes)
{
    bool replaced = false;
    EXPECT_EQ(apply(QStringLiteral("[<File Name>][<Counter>][<Label+total>][<File Size>]"), QStringLiteral("a.jpg"),
                    false, &replaced),
              QStringLiteral("[][][][]"));
    EXPECT_TRUE(replaced);
    EXPECT_EQ(apply(QStringLiteral("no tags"), QStringLiteral("a.jpg"), false, &replaced), QStringLiteral("no tags"));
    EXPECT_FALSE(replaced);
}

// An empty year, a month outside 1 to 12 and absent entries all give empty text. The labels
// differ: without a size "File Size: " stays, while without a type the whole labelled tag goes.
TEST_F(FileTags, MissingRecordEntries)
{
    record = QVariantMap{{keys::kYear, QString()}, {keys::kMonth, QStringLiteral("13")}};
    EXPECT_EQ(apply(QStringLiteral("[<Year>][<Month Name>][<File Size>][<File Type>][<Label+File Type>][<Label+File Size>]")),
              QStringLiteral("[][][][][][File Size: ]"));
}

// A dot at the very start does not begin an extension, so ".hidden" is all name, just like
// "README".
TEST_F(FileTags, NamesWithoutAnExtension)
{
    EXPECT_EQ(apply(QStringLiteral("<File Name No Extension>|<File Extension>"), QStringLiteral("README")),
              QStringLiteral("README|"));
    EXPECT_EQ(apply(QStringLiteral("<File Name No Extension>|<File Extension>"), QStringLiteral(".hidden")),
              QStringLiteral(".hidden|"));
}

// Each replacement puts the tag back with one more ".jpg" behind it: "<File Name>.jpg", then
// "<File Name>.jpg.jpg" and so on. Only the limit of 101 replacements ends this, hence the count
// of 101.
TEST_F(FileTags, ANameHoldingItsOwnTagEnds)
{
    const QString text = apply(QStringLiteral("<File Name>"), QStringLiteral("<File Name>.jpg"));
    EXPECT_TRUE(text.endsWith(QStringLiteral(".jpg")));
    EXPECT_EQ(text.count(QStringLiteral(".jpg")), 101);
}

} // namespace
