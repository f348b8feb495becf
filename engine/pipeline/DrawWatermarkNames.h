#pragma once

// Output file names from the rename pattern, thumbnail names, and the output folder of each
// structure, made (with its missing parents) below the run's output folder. Every name and folder
// made from data passes OutputPathComponent, and the folder made is checked to lie inside the
// output folder.
//
// FileInfo keys read: "path", "Year", "Month", "Day", "Hour", "Min", "modifiedDate",
// "modifiedTime" and "CIFaceFeature" (a list of faces, each a map with the booleans below).

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

namespace qz {

class DrawWatermarkSettings;
class QuazelGBSettings;

namespace ui {
class UnattendedAlerts;
}

namespace DrawWatermarkMetaData {

// The keys of one face of "CIFaceFeature".
inline const QString kFaceLeftEyeClosed = QStringLiteral("leftEyeClosed");
inline const QString kFaceRightEyeClosed = QStringLiteral("rightEyeClosed");
inline const QString kFaceHasSmile = QStringLiteral("hasSmile");

// The folder structures of "outputStructure".
enum OutputStructure : quint64 {
    OutputFlat = 0,
    OutputLandscapePortrait = 1,
    OutputModificationDate = 2,
    OutputCreationYearMonth = 3,
    OutputCameraModel = 4,
    OutputCameraMake = 5,
    OutputLens = 6,
    OutputTodaysDate = 7,
    OutputTodaysDateTime = 8,
    OutputWatermarkName = 9,
    OutputMirrorInput = 10,
    OutputFace = 11,
    OutputFaceCount = 12,
    OutputFlat13 = 13,
    OutputFaceCountEyesSmile = 14,
    OutputFacesEyesSmile = 15,
};

// The settings names and folders read, taken once per run.
struct OutputNamingSettings
{
    bool renameFilesNumerically = false;
    qint64 renameCounterStart = 1;
    quint64 outputStructure = OutputFlat;
    QString thumbnailsExtension;      // between a thumbnail's base name and its extension
    QString thumbnailsFormatExt;      // extension of the thumbnail format ("JPG", "PNG", ...)

    static OutputNamingSettings fromSettings(const QuazelGBSettings &settings);
    // From a run's settings snapshot (any thread).
    static OutputNamingSettings fromSettings(const DrawWatermarkSettings &settings);
};

// The output file name of an input: with renaming off its base name, "." and the extension; with
// renaming on the values of the pattern's tokens in order ("Prefix", "Suffix", "File Ext.",
// "Counter", "File Name", "DPI", "Model", "Year", "Month", "Month##", "Month ##", "Month Abr",
// "Day", "Hour", "Min", "Mod. Date", "Mod. Time"; any other token is literal text), a leading "."
// turned into "|.", and ":" and "/" made blanks. The counter prints renameCounterStart + counter - 1
// padded to the width of the largest number of the list. A pattern that gives no usable name
// falls back to the name renaming off gives.
QString buildFileName(const OutputNamingSettings &settings, const QString &prefix, const QString &suffix,
                      const QString &ext, const QVariantMap &forFile, const QStringList &pattern, quint64 counter,
                      quint64 total, const QVariantMap &inputMetaData);
QString buildFileName(const QuazelGBSettings &settings, const QString &prefix, const QString &suffix,
                      const QString &ext, const QVariantMap &forFile, const QStringList &pattern, quint64 counter,
                      quint64 total, const QVariantMap &inputMetaData);

// The thumbnail's name: the output name without its extension, the thumbnail extension text, "."
// and the thumbnail format's extension ("IMG_1.JPG" gives "IMG_1_thumb.PNG").
QString makeThumbnailFileName(const OutputNamingSettings &settings, const QString &fileName);

// The folders of the output structure below the base folder, each a safe component (empty for the
// flat structures). `now` is the date of the date structures; width and height are the source's
// stored pixel size.
QStringList outputFolderComponents(quint64 outputStructure, const QString &wtk, const QVariantMap &fileInfo,
                                   const QString &basePath, quint64 width, quint64 height,
                                   const QVariantMap &inputMetaData, const QDateTime &now);
// Whether the structure names its folders after what only the picture itself tells (its camera
// make or model, its lens, its faces): the run learns those names once it has read the picture.
bool outputFolderNamedFromPicture(quint64 outputStructure);
// Whether the structure names its folders after the faces found in the picture.
bool outputFolderNamedFromFaces(quint64 outputStructure);
// Whether `name` is a folder name that a structure by faces gives some picture.
bool isFaceFolderName(quint64 outputStructure, const QString &name);
// Those folders below the base folder as one clean path: the base folder itself for the flat
// structures.
QString outputFolderPath(quint64 outputStructure, const QString &wtk, const QVariantMap &fileInfo,
                         const QString &basePath, quint64 width, quint64 height, const QVariantMap &inputMetaData,
                         const QDateTime &now);

// Makes the output folder of the structure below the base folder (missing parents included) and
// answers the file URL of the output in it; an empty URL when there is no base folder, the folder
// would lie outside the base folder, or it cannot be made (then with the bad-folder alert). The
// reason goes to *error when given. A null `now` takes the current local time. The alert goes to
// `unattended` when the run that makes the folder is one no one watches (else to the user).
QUrl newCreateOutputFolderURL(const OutputNamingSettings &settings, const QString &fileName, const QString &wtk,
                              const QVariantMap &fileInfo, const QUrl &baseURL, quint64 width, quint64 height,
                              const QVariantMap &inputMetaData, QString *error = nullptr,
                              const QDateTime &now = QDateTime(), ui::UnattendedAlerts *unattended = nullptr);

// The alert of a folder that cannot be made: "Unabled to Create output folder!" with the folder and
// the error text ("?" when empty), one button "Abort", put to the user or to `unattended`. Answers
// the index of the button pressed.
int displayBadOutputFolder(const QString &location, const QString &theError,
                           ui::UnattendedAlerts *unattended = nullptr);

} // namespace DrawWatermarkMetaData

} // namespace qz
