/*
 * Turns the current settings into script text that sets them back when run. settingsScriptText
 * walks the fixed table kRows from top to bottom, takes each property's term from the scripting
 * table and its value from the object passed in, and has written() spell the value as its type
 * needs. Input Path is handled ahead of the table because an empty one becomes a comment line.
 * Nothing is stored or changed here.
 */
#include "app/scripting/SettingsScript.h"

#include "app/scripting/ImageWatermarkAppScripting.h"
#include "app/scripting/ScriptingTable.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/QuazelGBSettings.h"

#include <QVariant>

namespace qz::shell {

namespace {

using scripting::Key;

// One line of the settings part: a section comment, or a property with an empty line after it.
struct Row {
    const char *comment;   // null for a property row
    Key key;
    bool blankAfter;
};

constexpr Row comment(const char *text)
{
    // The key is a filler, needed because Row has no empty key; the loop in settingsScriptText
    // finishes a comment row before it looks at the key.
    return {text, Key::watermarks, false};
}

constexpr Row setting(Key key, bool blankAfter = false)
{
    return {nullptr, key, blankAfter};
}

// The order here is the order of the lines in the script. A key added here must be writable, or
// its line could not run, and must have a text or integer signature, since written() has no form
// for the "as" lists.
constexpr Row kRows[] = {
    comment("-- reset input options 0-4 (0 = off) --"),
    setting(Key::resetInput),
    comment("-- Setup output options format: JPEG, TIFF, PSD, BMP --"),
    setting(Key::outputFileType),
    setting(Key::outputpath),
    setting(Key::quality),
    setting(Key::useJPEGProgressive, true),
    setting(Key::outputStructure),
    comment("-- Metadata Options IPTC/XMP --"),
    setting(Key::addIPTCMetaData),
    setting(Key::removeGEOTag),
    setting(Key::saveMetaData, true),
    setting(Key::copyCreationDate),
    comment("-- watermark selection options --"),
    setting(Key::watermarkName),
    setting(Key::watermarking),
    comment("-- Filtering options --"),
    setting(Key::filterFilesOn, true),
    setting(Key::filterComments),
    setting(Key::filterCommentsValuesText, true),
    setting(Key::filterFileName),
    setting(Key::filterFileNameText, true),
    setting(Key::filterKeywords),
    setting(Key::filterKeywordsValuesText, true),
    setting(Key::filterFormatJPEG),
    setting(Key::filterFormatPNG),
    setting(Key::filterFormatPSD),
    setting(Key::filterFormatRAW),
    setting(Key::filterFormatTIFF),
    setting(Key::filterFormatGIF),
    setting(Key::filterFormatOther),
    comment("-- Rename options --"),
    setting(Key::renameFiles),
    setting(Key::renameExt),
    setting(Key::renameLowercaseExt),
    setting(Key::renamePrefix),
    setting(Key::renameSuffix),
    comment("-- Resize options --"),
    setting(Key::resizing, true),
    setting(Key::resizeHeight),
    setting(Key::resizeWidth),
    setting(Key::resizeType, true),
    setting(Key::resampling),
    setting(Key::resamplingDPI),
    comment("-- Thumbnail options --"),
    setting(Key::thumbnailOnOff, true),
    setting(Key::thumbnailsExtension),
    setting(Key::thumbnailsFormat),
    setting(Key::thumbnailHeight),
    setting(Key::thumbnailPathText),
    setting(Key::thumbnailQuality),
    setting(Key::thumbnailWidth),
    setting(Key::useSeparateThumbnailFolder, true),
    setting(Key::loggingOn, true),
};

// Quality 90 is spelled 90, a truth value of 5 becomes 1, and the text a"b becomes "a\"b". The
// signature is tested first, so paths, formats and name parts are quoted whatever their kind.
QString written(const scripting::PropertySpec &spec, const QVariant &value)
{
    if (QLatin1String(spec.signature) == QLatin1String("s"))
        return scriptTextLiteral(value.toString());
    if (spec.kind == scripting::Kind::Truth)
        return value.toInt() != 0 ? QStringLiteral("1") : QStringLiteral("0");
    return QString::number(value.toLongLong());
}

// The comparison is exact, case included, against the names in the saved watermark documents.
bool namesSavedWatermark(const QString &name)
{
    for (const QVariant &document : QuazelGBSettings::sharedInstance()->watermarkTemplateList()) {
        if (document.toMap().value(kWmkDocName).toString() == name)
            return true;
    }
    return false;
}

// The block comment opens and closes inside this constant, so none of the sample lines run; an
// edit must keep both ends.
const char kSampleCommands[] = "\n(* sample commands that may be useful :\n"
                               "\n"
                               "-- Possible Status (english) values:\n"
                               "--\n"
                               "-- \tFiltering input files & folder...\n"
                               "-- \tReady to process X files\u2026\n"
                               "-- \tProcessing...\n"
                               "-- \tCancelled input scanning\n"
                               "-- \tCancelled output processing...\n"
                               "--\tFinished: X of Y written, Z failed. Total time to process X image(s) is T seconds.\n"
                               "--\tNothing written: 0 of Y written, Z failed.\n"
                               "get Current Status\n"
                               "\n"
                               "\n"
                               "if (get input count > 0) then\n"
                               "-- clear out all old inputs\n"
                               "clear Input\n"
                               "end if\n"
                               "\n"
                               "\n"
                               "\n"
                               "activate\n"
                               "start Processing \"processing started from AppleScript\"\n"
                               "\n"
                               "*)";

} // namespace

QString scriptTextLiteral(const QString &text)
{
    QString escaped = text;
    // Backslashes go first. In the other order a"b would become a\"b and then a\\"b, where the
    // escaped backslash leaves the quote free to end the literal.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString settingsScriptText(const ImageWatermarkAppScripting &scripting)
{
    QString text;
    text += QStringLiteral("\n(* Quazel Pro settings: running this script sets every setting below back to the "
                           "value recorded here. *)");
    text += QStringLiteral("\ntell application \"Quazel Pro\"\n");

    const QString inputPath = scripting.value(Key::inputpath).toString();
    text += QLatin1Char('\n');
    if (inputPath.isEmpty())
        text += QStringLiteral("-- set Input Path to \"\"\n");
    else
        text += QStringLiteral("set Input Path to %1\n").arg(scriptTextLiteral(inputPath));

    for (const Row &row : kRows) {
        if (row.comment) {
            text += QLatin1Char('\n') + QString::fromUtf8(row.comment) + QLatin1Char('\n');
            continue;
        }
        // The key serves as an index into kProperties, which works because the enum and the array
        // are built from the same list in the same order. The parameter named scripting does not
        // hide the namespace, as a name before :: is looked up among namespaces and types.
        const scripting::PropertySpec &spec = scripting::spec(row.key);
        const QVariant value = scripting.value(row.key);
        // A selection that no single saved watermark is named after (none, or several) would stop
        // the script when it runs: the line stays as a comment, as an empty input path does.
        const bool comment = row.key == Key::watermarkName && !namesSavedWatermark(value.toString());
        // All three arguments go in with one arg call, so a value that itself holds %1 or %3 is
        // not filled in again, as it could be in a chain of calls.
        text += QStringLiteral("%1set %2 to %3\n")
                    .arg(comment ? QStringLiteral("-- ") : QString(), QString::fromLatin1(spec.term), written(spec, value));
        if (row.blankAfter)
            text += QLatin1Char('\n');
    }
    text += QString::fromUtf8(kSampleCommands);
    text += QStringLiteral("\nend tell\n\n");
    return text;
}

} // namespace qz::shell
