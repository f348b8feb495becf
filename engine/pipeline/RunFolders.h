#pragma once

// The folders a batch run writes into, worked out once from the run's settings snapshot and its
// watermark: the output folder (every run writes its outputs there), the thumbnail folder, and
// below them the folders of the output structure, with the folders of the sepia and grey copies
// below each output's folder. The run takes its folders and the name of its folder by watermark
// name from here, and a run that no one watches (one a script started) is checked against the same
// folders before it starts, so the two cannot disagree.
//
//     const RunFolders folders = RunFolders::of(snapshot, watermark);
//     run.watermarkName = folders.watermarkName();      // the run: its folder by watermark name
//     if (const std::optional<RunFolders::Refusal> refusal = folders.unattendedRefusal(records, now))
//         ...   // a start no one watches: refusal->folder, refusal->reason
//
// Each folder below a base is named by the same function the run names its folders with
// (DrawWatermarkMetaData::outputFolderPath).
//
// Main thread or any thread: it reads the snapshot and the file system only.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace qz {

class DrawWatermarkSettings;

class RunFolders
{
public:
    // The folders below an output's folder that its sepia and grey copies go into.
    static const QString kSepiaFolder;
    static const QString kGreyFolder;
    // The name of the folder by watermark name when the run draws no watermark.
    static const QString kNoWatermarkName;

    RunFolders() = default;
    static RunFolders of(const DrawWatermarkSettings &settings, const QVariantMap &watermark);
    // A folder setting (a path, a file URL, "file://localhost/..." included) as a clean absolute
    // path; empty when it names none.
    static QString folderPath(const QString &setting);

    // Where the outputs go; empty when the settings name no usable folder.
    QString outputFolder() const { return m_outputFolder; }
    // Where the thumbnails go (the output folder unless a separate one is set); empty without
    // thumbnails.
    QString thumbnailFolder() const { return m_thumbnailFolder; }
    // The name the run's folder by watermark name takes: the watermark's own, or "No Watermark"
    // when the run draws none.
    QString watermarkName() const { return m_watermarkName; }
    // Whether thumbnails would take the names of the outputs in the same folder: no extension text
    // between the base name and an extension that is the outputs' own.
    bool thumbnailsTakeOutputNames(const DrawWatermarkSettings &settings) const;

    // Every folder the run would write into for these inputs, each once: each base, the folders
    // on the way to each input's structure folder, and the copies' folders below the output's.
    // The structures named after what the run only learns from the pictures themselves (camera,
    // lens, faces) stand for every folder or link there already below the base, and for anything
    // else there that a picture would name its folder after (a face folder's name; a camera's or
    // lens's as the pictures' metadata give it); Landscape and Portrait both stand for the
    // picture's shape.
    QStringList folders(const QList<QVariantMap> &records, const QDateTime &now) const;

    // Why a run that no one watches must not start: the first of its folders that the run could
    // not enter or write in (another user's link, a file in the way, a folder the user has no
    // right to enter, or to write in where the run writes or makes a folder: the run would stop
    // at an alert or write nothing), or, else, that is there already and that other users may
    // change (the run would ask before it writes there). Folders not there yet are made by the
    // run itself, in a folder it may write in. None when there is no such folder.
    struct Refusal {
        QString folder;
        bool othersMayChange = false;   // else the run could not enter it
        QString reason;                 // why it could not, in plain words
    };
    std::optional<Refusal> unattendedRefusal(const QList<QVariantMap> &records, const QDateTime &now) const;

private:
    // The folder that an input's output (or thumbnail) goes into below `base`: the structure's
    // folders made from the input's record, its stored pixel size, its metadata and `now`.
    QString folderOf(const QString &base, const QVariantMap &record, quint64 width, quint64 height,
                     const QVariantMap &metaData, const QDateTime &now) const;
    // A folder with the base it lies in (the run enters it from there).
    struct Placed {
        QString base;
        QString folder;
    };
    QList<Placed> placedFolders(const QList<QVariantMap> &records, const QDateTime &now) const;
    QStringList structureFoldersBelow(const QString &base, const QList<QVariantMap> &records,
                                      const QDateTime &now) const;

    QString m_outputFolder;
    QString m_thumbnailFolder;
    quint64 m_structure = 0;
    QString m_watermarkName = kNoWatermarkName;
    QStringList m_copyFolders;
};

} // namespace qz
