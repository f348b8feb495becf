#pragma once

// The application's scripting interface, declared once: its properties and its commands. The
// application object's accessors, the D-Bus service "com.corvanta.quazelpro.Scripting", its
// introspection, the term file "QuazelScripting.sdef" among the resources and the terms of the
// command-line client quazel-script all come from these two lists. QtCore only: the client and
// the term-file writer include it without the application.
//
//   P(key, term, signature, access, kind, target, low, high)
//
// key       the property's key, also its D-Bus property name
// term      its scripting term (ignoring case for the client)
// signature its D-Bus type: "i" truth values (0 or 1) and small integers, "u", "t", "x" wider
//           integers, "s" texts, "as" lists of texts
// access    Read or ReadWrite
// kind      Truth (the setting's truth value), Text (a copy of the setting's text), Format (the
//           name of a format the image writer offers, ScriptTextChecks.h), NamePart (a text that
//           becomes part of output file names: no "/", no control characters, no leading "." but
//           in a suffix), Path (an absolute path, a "~/" path or a file URL; empty clears it),
//           Ranged (the integer value, accepted only from low to high before it is narrowed to the
//           setting's type; read truncated to an integer), Truncated (the floating value truncated
//           to an integer, accepted only from low to high), DpiChoice (one of 72, 96, 144, 300 and
//           360), Own (worked out by the application object itself). A value outside these is
//           refused with an error and changes nothing.
// low, high the range a Ranged or Truncated value is taken in: the range of the control that edits
//           the setting (the saving page's size fields take 1 to 100000 pixels, and a thumbnail's
//           box is a picture size as well)
// target    the setting that the property reads and writes (Own: the settings key it stands for,
//           or none)
//
//   C(term, method, className, parameter)
//
// method    the D-Bus method; parameter: OptionalText (signature "s", an empty text meaning none)
//           or NoParameter. Every method answers a variant holding int32 0, or the scripting error
//           with the reason it did nothing (start Processing: why no run started).

#define QZ_SCRIPT_PROPERTIES(P)                                                                                      \
    P(watermarks, "watermarks", "as", Read, Own, watermarkTemplateList, 0, 0)                                       \
    P(getCurrentStatus, "Current Status", "s", Read, Own, none, 0, 0)                                               \
    P(inputPaths, "input paths", "as", Read, Own, none, 0, 0)                                                       \
    P(inputCount, "input count", "x", Read, Own, none, 0, 0)                                                        \
    P(imageIndex, "image index", "x", ReadWrite, Own, none, 0, 0)                                                   \
    P(inputpath, "Input Path", "s", ReadWrite, Own, inputFolderList, 0, 0)                                          \
    P(outputpath, "Output Path", "s", ReadWrite, Path, outputFolder, 0, 0)                                          \
    P(thumbnailPathText, "thumbnail path", "s", ReadWrite, Path, thumbnailsFolder, 0, 0)                            \
    P(resetInput, "reset input options", "i", ReadWrite, Ranged, resetInput, 0, 4)                                  \
    P(autoOpenProgress, "auto open progress", "i", ReadWrite, Truth, autoOpenProgress, 0, 0)                        \
    P(autoCloseProgress, "auto close progress", "i", ReadWrite, Truth, autoCloseProgress, 0, 0)                     \
    P(quality, "jpg quality", "i", ReadWrite, Ranged, imageQuality, 1, 100)                                         \
    P(useJPEGProgressive, "progressive JPG", "i", ReadWrite, Truth, useJPEGProgressive, 0, 0)                        \
    P(outputStructure, "output Structure", "t", ReadWrite, Ranged, outputStructure, 0, 12)                          \
    P(outputFileType, "output format", "s", ReadWrite, Format, imageFormat, 0, 0)                                   \
    P(copyCreationDate, "use input creation dates", "i", ReadWrite, Truth, copyCreationDate, 0, 0)                  \
    P(watermarking, "watermarking", "i", ReadWrite, Truth, watermarkImages, 0, 0)                                   \
    P(watermarkUID, "watermark UID", "s", Read, Own, none, 0, 0)                                                    \
    P(watermarkName, "watermark Name", "s", ReadWrite, Own, selectionNames, 0, 0)                                   \
    P(watermarkNameList, "watermark Name List", "as", Read, Own, watermarkTemplateList, 0, 0)                       \
    P(loggingOn, "create history file", "i", ReadWrite, Truth, logToFile, 0, 0)                                     \
    P(filterFilesOn, "filtering", "i", ReadWrite, Truth, filterFilesOn, 0, 0)                                       \
    P(filterFileName, "filter name", "i", ReadWrite, Truth, filterFileName, 0, 0)                                   \
    P(filterFileNameText, "filter file name", "s", ReadWrite, Text, filterFileNameText, 0, 0)                       \
    P(filterFormatJPEG, "filter JPG", "i", ReadWrite, Truth, filterFormatJPEG, 0, 0)                                \
    P(filterFormatRAW, "filter RAW", "i", ReadWrite, Truth, filterFormatRAW, 0, 0)                                  \
    P(filterFormatTIFF, "filter TIF", "i", ReadWrite, Truth, filterFormatTIFF, 0, 0)                                \
    P(filterFormatPNG, "filter PNG", "i", ReadWrite, Truth, filterFormatPNG, 0, 0)                                  \
    P(filterFormatPSD, "filter PSD", "i", ReadWrite, Truth, filterFormatPSD, 0, 0)                                  \
    P(filterFormatGIF, "filter GIF", "i", ReadWrite, Truth, filterFormatGIF, 0, 0)                                  \
    P(filterFormatOther, "filter Other", "i", ReadWrite, Truth, filterFormatOthers, 0, 0)                           \
    P(filterKeywordsValuesText, "filter match keyword", "s", ReadWrite, Text, filterKeywordsValues, 0, 0)           \
    P(filterKeywords, "filter keywords", "i", ReadWrite, Truth, filterKeywords, 0, 0)                               \
    P(filterCommentsValuesText, "filter match comment", "s", ReadWrite, Text, filterCommentsValues, 0, 0)           \
    P(filterComments, "filter Comments", "i", ReadWrite, Truth, filterComments, 0, 0)                               \
    P(renameFiles, "output renamed", "i", ReadWrite, Truth, renameFilesNumerically, 0, 0)                           \
    P(renameLowercaseExt, "rename Lowercase Ext", "i", ReadWrite, Truth, renameLowercaseExt, 0, 0)                  \
    P(renamePrefix, "rename Prefix", "s", ReadWrite, NamePart, renamePrefix, 0, 0)                                  \
    P(renameSuffix, "rename Suffix", "s", ReadWrite, NamePart, renameSuffix, 0, 0)                                  \
    P(renameExt, "rename Extension", "s", ReadWrite, NamePart, renameExt, 0, 0)                                     \
    P(resizeWidth, "Resize Width", "u", ReadWrite, Truncated, resizingWidth, 1, 100000)                             \
    P(resizeHeight, "Resize Height", "u", ReadWrite, Truncated, resizingHeight, 1, 100000)                          \
    P(resizing, "Resizing", "i", ReadWrite, Truth, resizingPictures, 0, 0)                                          \
    P(resampling, "Resampling", "i", ReadWrite, Truth, resamplePictures, 0, 0)                                      \
    P(resamplingDPI, "Resample DPI", "i", ReadWrite, DpiChoice, resampleDPI, 0, 0)                                  \
    P(resizeType, "Resizing Method", "i", ReadWrite, Ranged, resizeType, 0, 5)                                      \
    P(thumbnailOnOff, "create thumbnails", "i", ReadWrite, Truth, thumbnails, 0, 0)                                 \
    P(useSeparateThumbnailFolder, "Use separate thumbnail folder", "i", ReadWrite, Truth, thumbnailsSeparateFolder,  \
      0, 0)                                                                                                          \
    P(thumbnailWidth, "thumbnail Width", "x", ReadWrite, Truncated, thumbnailsWidth, 1, 100000)                     \
    P(thumbnailHeight, "thumbnail Height", "x", ReadWrite, Truncated, thumbnailsHeight, 1, 100000)                  \
    P(thumbnailQuality, "thumbnail Quality", "i", ReadWrite, Ranged, thumbnailsQuality, 1, 100)                     \
    P(thumbnailsExtension, "thumbnail Extension", "s", ReadWrite, NamePart, thumbnailsExtension, 0, 0)              \
    P(thumbnailsFormat, "thumbnail format", "s", ReadWrite, Format, thumbnailsFormat, 0, 0)                         \
    P(addIPTCMetaData, "adding IPTC meta data", "i", ReadWrite, Truth, mIPTCembeded, 0, 0)                          \
    P(saveMetaData, "save Meta Data", "i", ReadWrite, Truth, savingEmbed, 0, 0)                                     \
    P(removeGEOTag, "remove GEO location", "i", ReadWrite, Truth, removeGEOTag, 0, 0)

#define QZ_SCRIPT_COMMANDS(C)                                                                                        \
    C("start Processing", startProcessing, startProcessingCommand, OptionalText)                                    \
    C("set Status", setStatus, setStatusCommand, OptionalText)                                                      \
    C("clear Input", clearInput, clearInputCommand, NoParameter)                                                    \
    C("rescan Input", rescanInput, rescanInputCommand, NoParameter)                                                 \
    C("show Preview", showPreview, showPreviewCommand, NoParameter)                                                 \
    C("export", exportWatermarks, exportCommand, OptionalText)

#include <QString>

#include <array>

namespace qz::scripting {

inline const QString kServiceName = QStringLiteral("com.corvanta.quazelpro");
inline const QString kObjectPath = QStringLiteral("/com/corvanta/quazelpro/Scripting");
inline const QString kInterfaceName = QStringLiteral("com.corvanta.quazelpro.Scripting");
// The D-Bus error of a command that failed; its message is the script error text.
inline const QString kErrorName = QStringLiteral("com.corvanta.quazelpro.Scripting.Error");

// The longest text a script may hand the application, as a property's value or a command's
// parameter (status lines, paths, filter and rename texts): a longer one is refused with an error.
inline constexpr qsizetype kMaxTextLength = 8192;

enum class Access { Read, ReadWrite };
enum class Kind { Truth, Text, Format, NamePart, Path, Ranged, Truncated, DpiChoice, Own };
enum class Parameter { NoParameter, OptionalText };

enum class Key {
#define QZ_SCRIPT_KEY(key, term, signature, access, kind, target, low, high) key,
    QZ_SCRIPT_PROPERTIES(QZ_SCRIPT_KEY)
#undef QZ_SCRIPT_KEY
};

struct PropertySpec {
    Key id;
    const char *key;
    const char *term;
    const char *signature;
    Access access;
    Kind kind;
    const char *target;   // "none" when the property stands for no setting
    qint64 low;
    qint64 high;

    QString name() const { return QString::fromLatin1(key); }
    bool writable() const { return access == Access::ReadWrite; }
};

inline constexpr PropertySpec kProperties[] = {
#define QZ_SCRIPT_ROW(key, term, signature, access, kind, target, low, high)                                     \
    {Key::key, #key, term, signature, Access::access, Kind::kind, #target, low, high},
    QZ_SCRIPT_PROPERTIES(QZ_SCRIPT_ROW)
#undef QZ_SCRIPT_ROW
};

struct CommandSpec {
    const char *term;
    const char *method;
    const char *className;
    Parameter parameter;
};

inline constexpr CommandSpec kCommands[] = {
#define QZ_SCRIPT_COMMAND_ROW(term, method, className, parameter) {term, #method, #className, Parameter::parameter},
    QZ_SCRIPT_COMMANDS(QZ_SCRIPT_COMMAND_ROW)
#undef QZ_SCRIPT_COMMAND_ROW
};

// The row of a key (exact) or a term (ignoring case); null for neither.
inline const PropertySpec *findProperty(const QString &keyOrTerm)
{
    for (const PropertySpec &spec : kProperties) {
        if (keyOrTerm == QLatin1String(spec.key))
            return &spec;
    }
    for (const PropertySpec &spec : kProperties) {
        if (keyOrTerm.compare(QLatin1String(spec.term), Qt::CaseInsensitive) == 0
            || keyOrTerm.compare(QLatin1String(spec.key), Qt::CaseInsensitive) == 0)
            return &spec;
    }
    return nullptr;
}

// The row of a command term or method name (ignoring case); null for neither.
inline const CommandSpec *findCommand(const QString &termOrMethod)
{
    for (const CommandSpec &spec : kCommands) {
        if (termOrMethod.compare(QLatin1String(spec.term), Qt::CaseInsensitive) == 0
            || termOrMethod.compare(QLatin1String(spec.method), Qt::CaseInsensitive) == 0)
            return &spec;
    }
    return nullptr;
}

inline const PropertySpec &spec(Key key)
{
    return kProperties[static_cast<int>(key)];
}

} // namespace qz::scripting
