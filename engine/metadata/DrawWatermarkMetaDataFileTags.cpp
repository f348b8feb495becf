// The file tags: the input record's dates, size and kind, the output file name, the image size and
// the run's counter.

#include "engine/metadata/DrawWatermarkMetaDataSubstitution.h"

#include "engine/metadata/DrawWatermarkMetaDataTags.h"

namespace qz {

namespace {

namespace keys = qz::fileinfo_tags;

// Several spellings of a tag share one kind, so applyFileMetaDataTags needs one case per kind. A
// new kind needs both a row in fileTagRows and a case in that switch; a tag without a row is
// replaced by nothing.
enum class FileTag { Year, Month, Month2, Day, Day2, MonthAbr, MonthName, FileName, FileNameNoExtension,
                     FileExtension, FileSize, FileType, Image, Total, Counter };

struct FileTagRow
{
    FileTag kind;
    const char *label;
};

// Lower-case tag text (labelled forms included) to its row.
const QHash<QString, FileTagRow> &fileTagRows()
{
    // Built on the first call and shared by later ones. The lookup lower-cases the tag first, so a
    // key added here with a capital letter would not be found.
    static const QHash<QString, FileTagRow> rows = [] {
        QHash<QString, FileTagRow> table;
        auto add = [&table](std::initializer_list<const char *> tags, FileTag kind, const char *label) {
            for (const char *tag : tags)
                table.insert(QString::fromUtf8(tag), FileTagRow{kind, label});
        };
        add({"<year>", "<label+year>", "<year created>", "<label+year created>"}, FileTag::Year, "Year Created: %1");
        add({"<month>", "<label+month>", "<month created>", "<label+month created>"}, FileTag::Month,
            "Month Created: %1");
        add({"<month##>"}, FileTag::Month2, "Month Created: %1");
        add({"<day>", "<label+day>", "<day created>", "<label+day created>"}, FileTag::Day, "Day Created: %1");
        add({"<day##>"}, FileTag::Day2, "Day Created: %1");
        add({"<month abr>", "<label+month abr>"}, FileTag::MonthAbr, "Month Created: %1");
        add({"<month name>", "<label+month name>"}, FileTag::MonthName, "Month Created: %1");
        add({"<file name>", "<label+file name>"}, FileTag::FileName, "File Name: %1");
        add({"<file name no extension>", "<label+file name no extension>"}, FileTag::FileNameNoExtension,
            "File Name: %1");
        add({"<file extension>", "<label+file extension>"}, FileTag::FileExtension, "File extension: %1");
        add({"<file size>", "<label+file size>"}, FileTag::FileSize, "File Size: %1");
        add({"<file type>", "<label+file type>"}, FileTag::FileType, "File Type: %1");
        add({"<image (w x h)>", "<label+image (w x h)>"}, FileTag::Image, "Dimensions: %1");
        add({"<total>", "<label+total>"}, FileTag::Total, "Total: %1");
        add({"<counter>", "<label+counter>"}, FileTag::Counter, "Counter: %1");
        return table;
    }();
    return rows;
}

QString twoDigits(const QString &value)
{
    // Pads by text length: "7" gives "07", "12" stays, and the empty text of a record without the
    // entry stays empty.
    return value.size() == 1 ? QLatin1Char('0') + value : value;
}

// The position of the dot before the last extension; -1 when the name has none.
qsizetype extensionDot(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 belongs to the name, so ".profile" has no extension, while "a.tar.gz"
    // gives 5 and the extension "gz".
    return dot > 0 ? dot : -1;
}

QString monthName(const QVariantMap &record, const QLocale &locale, QLocale::FormatType format)
{
    bool ok = false;
    const int month = record.value(keys::kMonth).toString().toInt(&ok);
    // A missing or non-numeric month clears ok; that case and numbers such as 0 or 13 give an
    // empty name.
    return ok && month >= 1 && month <= 12 ? locale.monthName(month, format) : QString();
}

} // namespace

bool DrawWatermarkMetaDataSubstitution::applyFileMetaDataTags(const QString &outputImageFileName,
                                                             const QVariantMap *theFile,
                                                             qz::AttributedString *attributeStr) const
{
    if (!attributeStr)
        return false;
    bool replaced = false;
    for (const QString &tag : DrawWatermarkMetaData::keysFile()) {
        if (!attributeStr->string().contains(tag, Qt::CaseInsensitive))
            continue;
        QString value;
        const QString lower = tag.toLower();
        const auto row = fileTagRows().constFind(lower);
        // Without a record, or without a row for the tag, value stays empty and the replacement
        // below deletes the tag. A comma behind it stays, unlike in doKeySubstitution.
        if (theFile && row != fileTagRows().cend()) {
            const QVariantMap &record = *theFile;
            bool withLabel = true;
            // Number of the run's last image: 250 images counted from 100 end at 250 + 100 - 1 =
            // 349. It sets the padding width for both the total and the counter, so the two line
            // up.
            const qint64 last = qint64(total) + renameCounterStart() - 1;
            switch (row->kind) {
            case FileTag::Year:
                value = record.value(keys::kYear).toString();
                break;
            case FileTag::Month:
                value = record.value(keys::kMonth).toString();
                break;
            case FileTag::Month2:
                value = twoDigits(record.value(keys::kMonth).toString());
                break;
            case FileTag::Day:
                value = record.value(keys::kDay).toString();
                break;
            case FileTag::Day2:
                value = twoDigits(record.value(keys::kDay).toString());
                break;
            case FileTag::MonthAbr:
                value = monthName(record, tagLocale(), QLocale::ShortFormat);
                break;
            case FileTag::MonthName:
                value = monthName(record, tagLocale(), QLocale::LongFormat);
                break;
            case FileTag::FileName:
                value = outputImageFileName;
                break;
            case FileTag::FileNameNoExtension: {
                // For "IMG_0007.jpg" the dot is at 8, so left(8) gives "IMG_0007" here and mid(9)
                // gives "jpg" in the next case. A name without an extension is kept whole here and
                // yields an empty text there.
                const qsizetype dot = extensionDot(outputImageFileName);
                value = dot < 0 ? outputImageFileName : outputImageFileName.left(dot);
                break;
            }
            case FileTag::FileExtension: {
                const qsizetype dot = extensionDot(outputImageFileName);
                value = dot < 0 ? QString() : outputImageFileName.mid(dot + 1);
                break;
            }
            case FileTag::FileSize:
                value = record.value(keys::kSize).toString();
                break;
            case FileTag::FileType:
                // A record without a kind gets no label either, so the labelled tag vanishes
                // instead of leaving a bare "File Type: ".
                withLabel = record.contains(keys::kKind);
                value = record.value(keys::kKind).toString();
                break;
            case FileTag::Image:
                value = QStringLiteral("%1 x %2").arg(width).arg(height);
                break;
            case FileTag::Total:
                // Prints the last number, which equals the image count only when numbering starts
                // at 1.
                value = DrawWatermarkMetaData::formatCounter(last, quint64(last));
                break;
            case FileTag::Counter:
                // Position 7 with a start of 100 prints 106; with a start of 1 and 250 images it
                // is padded to "007".
                value = DrawWatermarkMetaData::formatCounter(qint64(counter) + renameCounterStart() - 1, quint64(last));
                break;
            }
            // The label is put around an empty value too: a labelled year that the record lacks
            // leaves "Year Created: " in the text.
            if (withLabel && lower.startsWith(QLatin1String("<label+")))
                value = QString::fromUtf8(row->label).arg(value);
        }
        replaced |= DrawWatermarkMetaData::replaceTagOccurrences(tag, value, attributeStr) > 0;
    }
    return replaced;
}

} // namespace qz
