#pragma once

// The working state of one batch run, shared by the run's walk and the work on one image.

#include "engine/metadata/DrawWatermarkMetaDataSubstitution.h"
#include "engine/pipeline/DecodeBudget.h"
#include "engine/pipeline/DrawWatermark.h"
#include "engine/pipeline/wkmLogging.h"
#include "platform/core/StagedOutput.h"
#include "platform/imageio/ImageSource.h"

#include <QByteArray>
#include <QColorSpace>
#include <QHash>
#include <QList>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <memory>
#include <optional>


namespace qz {

class OuputProgressPanel;

class AttributedString;

struct DrawWatermark::RunState {
    // The watermark of the run (an empty map for none) and its items.
    QVariantMap wtk;
    QVariantList items;
    // The IPTC additions, changed in place by the pre-pass and the face step.
    QVariantMap *iptc = nullptr;
    OuputProgressPanel *panel = nullptr;

    // SHA-1 digest of an output bitmap's pixels -> path of the first input that had it.
    QHash<QString, QString> digests;
    QString outputFolder;      // absolute path of the output folder
    QString thumbnailFolder;   // absolute path of the thumbnail folder; empty for none
    QString backupFolder;
    QString watermarkName;
    QString prefix;
    QString suffix;
    QString outputExt;
    QStringList pattern;

    // The text kept across items and images.
    std::shared_ptr<qz::AttributedString> templateText;
    bool firstImage = true;
    bool enhancement = false;
    // The current image's metadata groups and the tag replacement of its texts.
    DrawWatermarkMetaDataSubstitution tags;
    // Set when the walk must end after the current record.
    bool stopWalk = false;
    // The IPTC keywords of the additions as the run found them (taken before the first face step);
    // every image's face keywords start again from them.
    QStringList baseKeywords;
    bool baseKeywordsTaken = false;
    // What drawing the current image's items left out: items that found no room on it, and
    // items that could not be drawn (a graphic that did not load on a later image).
    QStringList imageNoRoom;
    QStringList imageUnmarked;
    // On a worker: the budget an image's bytes are asked of before it is decoded, the image's
    // place in the order of admission, and the end of the walk (a worker that sees it stops the
    // image there: nothing of it is used any more).
    DecodeBudget *decodeBudget = nullptr;
    quint64 decodeTicket = 0;
    const std::atomic<bool> *walkEnded = nullptr;
    // What needs the main thread waits for the image's turn there: the graphic whose
    // missing-graphic alert that turn shows (the first image's; empty for none).
    QString missingGraphicAlert;
};

// One image between its preparation and its turn (see DrawWatermark::prepareImage).
struct DrawWatermark::PreparedImage {
    // How far the preparation came.
    enum class Outcome {
        NoPath,       // the record names no file
        BadPath,      // the path is not absolute
        Unreadable,   // no image source, or one without images that gave no image
        NoImage,      // the source gave no image
        NoBitmap,     // loaded and named, but no output bitmap could be made
        Drawn,        // drawn (and enhanced); the output may still be null
        Abandoned,    // a worker stopped at the end of the walk
        Failed,       // the work on it ended in an exception (failureDetail says which)
    };
    // The image's bytes in the run's decode budget (a worker's image only). First, so that it goes
    // last, after the images it counts.
    DecodeBudget::Lease budget;
    Outcome outcome = Outcome::NoPath;
    qint64 counter = 0;
    std::unique_ptr<qz::ImageSource> source;
    QVariantMap working;
    QVariantMap properties;
    // The renderer's per-image fields as the preparation left them.
    QVariantMap metadata;
    QString outputFileName;
    quint64 width = 0;
    quint64 height = 0;
    double outputWidth = 0.0;
    double outputHeigh = 0.0;
    QColorSpace srcColorSpace;
    quint64 compSize = 0;
    qint32 itemKind = 0;       // wmkIOStype: the kind of the last item the item loop looked at
    std::shared_ptr<qz::AttributedString> text;   // the last text drawn, its tags replaced
    // The history lines of the preparation; the digest line goes before lines[digestAt].
    QList<wkmLogging::Line> lines;
    qsizetype digestAt = 0;
    QString digest;            // empty when it could not be made
    QImage output;
    QImage sepia;
    QImage grey;
    QImage thumbnail;          // made from the decoded image, when the run makes thumbnails
    // The caller's IPTC additions as this image's face keywords left them (runs that look for
    // faces); the turn gives them to the caller.
    std::optional<QVariantMap> additions;
    // The graphic whose alert the turn shows (see RunState::missingGraphicAlert).
    QString missingGraphic;
    QByteArray encoded;        // the output encoded by the worker; empty when it was not encoded
    QString encodeFailure;     // why encoding it ahead failed; the turn reports it, not encoding again
    // Those bytes written ahead into the output folder; none when the turn writes them.
    std::unique_ptr<StagedOutput> staged;
    // Why the image could not be read (Unreadable, NoImage), in plain words.
    RunAccount::Reason failure = RunAccount::Reason::CannotRead;
    QString failureDetail;
    // What the decoder found damaged in data it decoded anyway; empty when they were sound.
    QString damage;
    // What drawing left out (see RunState).
    QStringList noRoom;
    QStringList unmarked;
};

} // namespace qz
