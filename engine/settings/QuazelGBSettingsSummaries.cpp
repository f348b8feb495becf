// Values that QuazelGBSettings derives from its settings: the output-format table, the quality
// switches, the example output name, whether a run can start, the filter validation and the texts
// that summarise the settings. None of these texts is translated.

#include "engine/settings/QuazelGBSettings.h"

#include "engine/settings/QuazelGBSettings_p.h"
#include "engine/settings/SettingsLog.h"
#include "platform/core/Paths.h"
#include "platform/types/TypeIdentifiers.h"

#include <QFileInfo>
#include <QUrl>

#include <array>

namespace qz {

namespace {

// One row of the format table. The name is the key used in the settings, and the extension is kept
// in upper case because fileFormatTypeExt lowers it on request.
struct OutputFormat {
    QString name;
    QString typeIdentifier;
    QString extension;
};

// The row order is the order that outputFormatNames returns. The table is static, so the pointers
// that findFormat hands out stay valid after the call.
const std::array<OutputFormat, 10> &outputFormats()
{
    static const std::array<OutputFormat, 10> table{{
        {jpegStr, qz::kUTTypeJPEG, QStringLiteral("JPG")},
        {jpeg2Str, qz::kUTTypeJPEG, QStringLiteral("JPG")},
        {jpeg2000Str, qz::kUTTypeJPEG2000, QStringLiteral("JP2")},
        {bmpStr, qz::kUTTypeBMP, QStringLiteral("BMP")},
        {pngStr, qz::kUTTypePNG, QStringLiteral("PNG")},
        {tiffStr, qz::kUTTypeTIFF, QStringLiteral("TIF")},
        {pictStr, qz::kUTTypePICT, emptyStr},
        {photoShopPsdStr, qz::kUTTypePhotoshopImage, QStringLiteral("PSD")},
        {psdStr, qz::kUTTypePhotoshopImage, QStringLiteral("PSD")},
        {heicStr, qz::kUTTypeHEIC, QStringLiteral("HEIC")},
    }};
    return table;
}

// Returns the first row with exactly this name, or nullptr for an unknown name; callers have to
// test for that before using the row.
const OutputFormat *findFormat(const QString &name)
{
    for (const OutputFormat &format : outputFormats()) {
        if (format.name == name)   // case matters
            return &format;
    }
    return nullptr;
}

// Compares in upper case, so it also accepts a lower-case spelling that findFormat would not find.
// This works only as long as the three constants are themselves in upper case. JPEG 2000 counts as
// part of the family.
bool isJpegFamily(const QString &formatName)
{
    const QString upper = formatName.toUpper();
    return upper == jpegStr || upper == jpeg2Str || upper == jpeg2000Str;
}

// Asks the file system on every call, so the answer can change between two calls when a volume is
// ejected or rights change. An empty path, a missing folder and a path to a plain file all give
// false.
bool isWritableFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(qz::paths::expandTilde(path));
    return info.isDir() && info.isWritable();
}

// Drops trailing slashes first, because the part after the last slash would otherwise be empty:
// "/Pictures/Thumbs/" gives "Thumbs". The length test stops at a single "/", for which the result
// is empty.
QString lastPathComponent(const QString &path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    return trimmed.section(QLatin1Char('/'), -1);
}

} // namespace

// ---- Output formats ------------------------------------------------------------------------------------

QString QuazelGBSettings::fileFormatUTType(const QString &formatName)
{
    // A null name stands for "no format chosen" and falls back to JPEG, whereas a name that is not
    // in the table gives emptyStr. An empty but non-null name takes the second path.
    if (formatName.isNull())
        return qz::kUTTypeJPEG;
    const OutputFormat *format = findFormat(formatName);
    return format ? format->typeIdentifier : emptyStr;
}

QString QuazelGBSettings::fileFormatTypeExt(const QString &formatName) const
{
    // Differs from fileFormatUTType: a null name gives no extension here instead of the one for
    // JPEG.
    if (formatName.isNull())
        return emptyStr;
    const OutputFormat *format = findFormat(formatName);
    if (!format)
        return emptyStr;
    // For tiffStr the result is "TIF", or "tif" when renameLowercaseExt is on. pictStr has a row
    // without an extension, so it gives an empty text just as an unknown name does.
    return renameLowercaseExt() ? format->extension.toLower() : format->extension;
}

QStringList QuazelGBSettings::outputFormatNames()
{
    // Names come in table order and include both JPEG names, although those two share a type
    // identifier and an extension.
    QStringList names;
    for (const OutputFormat &format : outputFormats())
        names.append(format.name);
    return names;
}

bool QuazelGBSettings::isThumbQualityEnabled() const
{
    // Depends on the thumbnail format alone, so the quality of thumbnails and of full images is
    // switched independently.
    return isJpegFamily(thumbnailsFormat());
}

bool QuazelGBSettings::isQualityEnabled() const
{
    return isJpegFamily(imageFormat());
}

bool QuazelGBSettings::isJPEGEnabled() const
{
    return isJpegFamily(imageFormat());
}

// ---- Example name and readiness ------------------------------------------------------------------------

QString QuazelGBSettings::exampleFileName() const
{
    // A pattern stored as a single text counts as a one-entry pattern.
    const QString joined = renamePattern().join(QString());
    // The entries are joined without a separator and shown as they are, with no placeholder
    // replaced: "IMG_", "." and "File Ext." give "IMG_.File Ext.". Without numeric renaming and
    // with extension "jpg" the result is "[InputFileName].jpg".
    if (renameFilesNumerically())
        return joined;
    return QStringLiteral("[InputFileName].%1").arg(renameExt());
}

// Decides whether a run can start with the current settings. There must be something to do, the
// input folder list must have a value, and each folder that will be written to must exist and be
// writable.
bool QuazelGBSettings::isProcessingEnabled() const
{
    if (!renameFilesNumerically() && !thumbnails() && !watermarkImages() && !resizingPictures())
        return false;
    if (!hasValue(Key::inputFolderList))   // an empty list passes
        return false;
    // The thumbnail folder matters only when thumbnails are made and go to a folder of their own;
    // otherwise a stale path in that setting does not block the run.
    if (thumbnailsSeparateFolder() && thumbnails() && !isWritableFolder(thumbnailsFolder()))
        return false;
    // An unusable output folder blocks the run only if something would be saved there. With
    // thumbnails as the single action and a writable separate folder for them, outputFolder may be
    // empty.
    const bool outputGood = isWritableFolder(outputFolder());
    if (!outputGood
        && (watermarkImages() || resizingPictures() || renameFilesNumerically()
            || (thumbnails() && !thumbnailsSeparateFolder())))
        return false;
    if (watermarkImages() || thumbnails() || resizingPictures() || inputDropped() || renameFilesNumerically())
        return true;
    QZ_LOG(lcSettings) << QStringLiteral("isProcessingEnabled: FALSE");
    return false;
}

// ---- Appenders -----------------------------------------------------------------------------------------

void QuazelGBSettings::resizeDescription(QString &text) const
{
    // Appends nothing when resizing is off. Otherwise the text ends in ", " so that the next part
    // can follow directly, as in "Resizing 1024x768 (72DPI), ", where the resolution appears only
    // with resamplePictures on.
    if (!resizingPictures())
        return;
    if (resamplePictures())
        text += QStringLiteral("Resizing %1x%2 (%3DPI), ")
                    .arg(QString::number(resizingWidth()), QString::number(resizingHeight()),
                         QString::number(resampleDPI()));
    else
        text += QStringLiteral("Resizing %1x%2, ").arg(QString::number(resizingWidth()), QString::number(resizingHeight()));
}

void QuazelGBSettings::metaDataOptionDescription(QString &text) const
{
    // Keeping metadata and adding IPTC share one phrase when both are on. With the GEO option
    // added, the text is "Preserve metadata & adding IPTC/XMP, removing GEO Tags, "; without the
    // IPTC option it is "Preserve metadata, removing GEO Tags, ".
    if (savingEmbed() && mIPTCembeded()) {
        text += QStringLiteral("Preserve metadata & adding IPTC/XMP, ");
        if (removeGEOTag())
            text += QStringLiteral("removing GEO Tags, ");
    } else {
        if (savingEmbed())
            text += QStringLiteral("Preserve metadata, ");
        if (removeGEOTag())
            text += QStringLiteral("removing GEO Tags, ");
        if (mIPTCembeded())
            text += QStringLiteral("adding IPTC/XMP, ");
    }
    if (createMacOSIcon())
        text += QStringLiteral("adding Mac OS Icon, ");
}

void QuazelGBSettings::filterOnSizeDescription(QString &text) const
{
    // The unit word follows from the multiplier in units(): exactly 1024 means KB, anything larger
    // MB, anything smaller bytes. The exact float comparison works because 1024 can be represented
    // without rounding.
    QString unitWord = QStringLiteral("bytes");
    if (units() == 1024.0f)
        unitWord = QStringLiteral("KB");
    else if (units() > 1024.0f)
        unitWord = QStringLiteral("MB");
    text += QStringLiteral("files size ");
    bool firstWritten = false;
    // filterFileLarge is the lower bound and filterFileSmall the upper one. With 100 and 500 in KB
    // the text is "files size > 100 KB and < 500 KB". Fractions are cut off for display, so 1.5
    // appears as 1.
    if (filterFileSizeLarge()) {
        text += QStringLiteral("> %1 %2").arg(QString::number(static_cast<qint64>(filterFileLarge())), unitWord);
        firstWritten = true;
    }
    // The word "and" is added only if the lower bound was written before it, which is what
    // firstWritten remembers.
    if (filterFileSizeSmaller())
        text += QStringLiteral("%1 < %2 %3")
                    .arg(firstWritten ? QStringLiteral(" and") : emptyStr,
                         QString::number(static_cast<qint64>(filterFileSmall())), unitWord);
}

// Each named format ends in ", ", while the closing "Other images" does not. JPEG and PNG alone
// therefore give "JPEG/JPEG2000, PNG, " with an open end that the caller either continues or cuts.
void QuazelGBSettings::filterFormatDescription(QString &text) const
{
    if (filterFormatRAW())
        text += QStringLiteral("RAW, ");
    if (filterFormatJPEG())
        text += QStringLiteral("JPEG/JPEG2000, ");
    if (filterFormatTIFF())
        text += QStringLiteral("TIFF, ");
    if (filterFormatPNG())
        text += QStringLiteral("PNG, ");
    if (filterFormatPSD())
        text += QStringLiteral("PSD, ");
    if (filterFormatGIF())
        text += QStringLiteral("GIF, ");
    // PICT has no word of its own and shows up only here. GIF is listed by name and also brings in
    // this phrase.
    if (filterFormatPICT() || filterFormatGIF() || filterFormatOthers())
        text += QStringLiteral("Other images");
}

void QuazelGBSettings::removeTrailingComma(QString &text)
{
    // Removes one separator at most, and only at the very end, so a text that does not end in ", "
    // is left unchanged.
    if (text.endsWith(QLatin1String(", ")))
        text.chop(2);
}

// ---- Summaries -----------------------------------------------------------------------------------------

QString QuazelGBSettings::apertureWatermarkDescription() const
{
    // The appenders end their parts in ", " and nothing is trimmed here, so a non-empty result
    // ends in a comma and a space. It is empty when none of the options is on.
    QString text;
    resizeDescription(text);
    metaDataOptionDescription(text);
    return text;
}

// The text is built in four pieces that are joined in a fixed order: actions, output, thumbnails,
// filter. Metadata options therefore appear before the resizing and format text, although all are
// collected in the same block.
QString QuazelGBSettings::startProcessingMsg(qint64 mode) const
{
    QString actions;
    QString output;
    QString thumbs;
    QString filter;

    if (watermarkImages())
        actions += QStringLiteral("Watermark images, ");
    // The saving format is mentioned only for actions that save the image itself. With thumbnails
    // as the single action, only the thumbnail piece names a format.
    if (resizingPictures() || watermarkImages() || renameFilesNumerically()) {
        if (renameFilesNumerically())
            actions += QStringLiteral("Renaming, ");
        metaDataOptionDescription(actions);
        resizeDescription(output);
        output += QStringLiteral("Saving in %1 format, ").arg(imageFormat());
    }

    if (thumbnails()) {
        thumbs += QStringLiteral("\nCreating thumbnails (%1) %2x%3, ")
                      .arg(thumbnailsFormat(), QString::number(thumbnailsWidth()), QString::number(thumbnailsHeight()));
        if (thumbnailsSeparateFolder() && !thumbnailsFolder().isEmpty())
            thumbs += QStringLiteral(" in Folder: %1, ").arg(lastPathComponent(thumbnailsFolder()));
    }

    if (filterFilesOn()) {
        filter += QStringLiteral("\nFiltering on file attributes: ");
        if (filterFileName())
            filter += QStringLiteral("Filename contants: %1; ").arg(filterFileNameText());
        filterFormatDescription(filter);
        // The separator has to go before "; " is added for the size part, otherwise the text would
        // read "PNG, ; files size".
        removeTrailingComma(filter);
        if (filterFileSizeSmaller() || filterFileSizeLarge()) {
            filter += QStringLiteral("; ");
            filterOnSizeDescription(filter);
        }
        filter += QStringLiteral("\n");
    } else {
        filter += QStringLiteral("\nFiltering on attributes is off, using any readable image files.\n");
    }
    // The metadata filters work independently of filterFilesOn, so they are described even after
    // the text saying that attribute filtering is off.
    if (filterKeywords() || filterComments()) {
        filter += QStringLiteral("Filter on metadata: ");
        if (filterKeywords())
            filter += QStringLiteral(" keywords: '%1'; ").arg(filterKeywordsValues());
        if (filterComments() && !filterCommentsValues().isEmpty())
            filter += QStringLiteral("IPTC/EXIF/comment containing: '%1'\n").arg(filterCommentsValues());
    }

    const QString joined = actions + output + thumbs + filter;
    // Without a possible run there is no invitation to click, only the summary. Otherwise mode 0
    // names the "Start Processing" button and any other mode the "Export" button.
    if (!isProcessingEnabled())
        return joined;
    if (mode == 0)
        return QStringLiteral("Click \"Start Processing\" to apply current settings: ") + joined;
    return QStringLiteral("Click \"Export\" to ") + joined;
}

// A multi-line form of the filter text, in which linePrefix is put before the single entries.
// description() passes a tab.
QString QuazelGBSettings::filterDescription(const QString &linePrefix) const
{
    QString text;
    if (filterFilesOn()) {
        text = QStringLiteral("Filtering on file attributes:\n");
        if (filterFileName())
            text += linePrefix + QStringLiteral("filename contants: ") + filterFileNameText() + QLatin1Char('\n');
        text += linePrefix + QStringLiteral("including format(s): ");
        filterFormatDescription(text);
        // Called whether or not a size limit is on, so "files size " appears without numbers when
        // both limits are off. startProcessingMsg leaves the whole phrase out in that case.
        filterOnSizeDescription(text);
        text += QLatin1Char('\n');
    } else {
        text = QStringLiteral("Filtering on file attributes off, using any readable image formats\n");
    }
    if (filterKeywords() || filterComments()) {
        text += QStringLiteral("Filter on metadata: ");
        // Only the tab prefix starts a new line after the heading; with another prefix the
        // metadata entries continue on the heading's line.
        if (linePrefix == QLatin1String("\t"))
            text += QLatin1Char('\n');
        if (filterKeywords() && !filterKeywordsValues().isEmpty())
            text += linePrefix + QStringLiteral("keywords: '") + filterKeywordsValues() + QStringLiteral("'; ");
        if (filterComments() && !filterCommentsValues().isEmpty())
            text += linePrefix + QStringLiteral("IPTC/EXIF containing: '") + filterCommentsValues() + QStringLiteral("'\n");
    }
    return text;
}

// Collects every problem instead of stopping at the first, so the user sees all of them in one
// message. An empty result means that none was found.
QString QuazelGBSettings::isFilteringFormatError() const
{
    QString errors;
    if (filterFilesOn()) {
        if (filterFileName() && filterFileNameText().isEmpty())
            errors += QStringLiteral("Must set text to match in file name!\n");
        // "Large" is the lower bound, so 500 and 100 describe a range that no file size can meet.
        // Equal bounds are reported too, since a size cannot be both above and below the same
        // number.
        if (filterFileSizeLarge() && filterFileSizeSmaller() && filterFileLarge() >= filterFileSmall())
            errors += QStringLiteral("File size filters wrong, Large >= Small!\n");
        if (!filterFormatPICT() && !filterFormatJPEG() && !filterFormatRAW() && !filterFormatTIFF()
            && !filterFormatPNG() && !filterFormatPSD() && !filterFormatGIF() && !filterFormatOthers())
            errors += QStringLiteral("Must select at least one file format! ");
    }
    // Checked outside the filterFilesOn block, because the metadata filters can be on while the
    // attribute filter is off.
    if (filterKeywords() && filterKeywordsValues().isEmpty())
        errors += QStringLiteral("Must list keywords to match in keywords!\n");
    if (filterComments() && filterCommentsValues().isEmpty())
        errors += QStringLiteral("Must set text to match in comments!\n");
    return errors.isEmpty() ? emptyStr : QStringLiteral("Error(s): ") + errors;
}

bool QuazelGBSettings::isFilteringOK() const
{
    // The metadata filters are checked before the early return for filterFilesOn; in the other
    // order, an empty keyword text would go unnoticed while attribute filtering is off.
    if (filterKeywords() && filterKeywordsValues().isEmpty())
        return false;
    if (filterComments() && filterCommentsValues().isEmpty())
        return false;
    if (!filterFilesOn())
        return true;
    if (filterFileName() && filterFileNameText().isEmpty())
        return false;
    // With attribute filtering on, at least one format must be chosen, since no image could match
    // an empty selection.
    return filterFormatPICT() || filterFormatJPEG() || filterFormatRAW() || filterFormatTIFF() || filterFormatPNG()
        || filterFormatPSD() || filterFormatGIF() || filterFormatOthers();
}

QString QuazelGBSettings::outputFolderDescription() const
{
    const QString folder = outputFolder();
    if (folder.isNull())
        return emptyStr;
    static const QString localhost = QStringLiteral("file://localhost");
    // Only a folder stored in URL form is decoded: after the prefix, "/Pictures/My%20Trip" becomes
    // "/Pictures/My Trip". A plain path is returned unchanged, because a percent sign in it may be
    // part of a real folder name.
    if (folder.startsWith(localhost))
        return QUrl::fromPercentEncoding(folder.mid(localhost.size()).toUtf8());
    return folder;
}

QString QuazelGBSettings::description() const
{
    // All values go into one arg call, which fills the markers in a single pass. With chained
    // calls, a prefix or suffix containing "%4" would itself be taken for a marker. The pattern is
    // described from its raw value, so the text reflects what is really held.
    QString saving = QStringLiteral("\tSaving in Format: %1 (%2), with Name Prefix '%3', Suffix: '%4', Pattern '%5',\n\t")
                         .arg(imageFormat(), QString::number(imageQuality(), 'f', 0), renamePrefix(), renameSuffix(),
                              qz::settings::describe(value(Key::renamePattern)));
    if (renameFilesNumerically())
        saving += QStringLiteral("Renaming, ");
    metaDataOptionDescription(saving);
    saving += QLatin1Char('\n');
    saving += QStringLiteral("\t\tsaving in folder: %1\n").arg(outputFolder());

    QString resize;
    resizeDescription(resize);

    QString thumbs;
    // Thumbnail details are left out entirely when thumbnails are off, whereas the saving and
    // filter parts are always present.
    if (thumbnails()) {
        thumbs = QStringLiteral("\tThumnails output %1 (Quality %2) as: %3 x %4 '.%5'\n")
                     .arg(thumbnailsFormat(), QString::number(thumbnailsQuality(), 'f', 0),
                          QString::number(thumbnailsWidth()), QString::number(thumbnailsHeight()), thumbnailsExtension());
        if (thumbnailsSeparateFolder())
            thumbs += QStringLiteral("\t\tSaving thumbnails in folder '%1'\n").arg(thumbnailsFolder());
    }

    // Only the low 32 bits of the address are kept. They help to tell instances apart in a log and
    // cannot be turned back into a pointer.
    const auto address = static_cast<quint32>(reinterpret_cast<quintptr>(this));
    // The class's own name, without its namespace.
    const QString className = QString::fromLatin1(metaObject()->className()).section(QStringLiteral("::"), -1);
    return QStringLiteral("%1 (%2)\n").arg(className, QString::number(address, 16))
        + saving + filterDescription(QStringLiteral("\t")) + resize + thumbs + QLatin1Char('\n');
}

} // namespace qz
