// The face step of a run: the faces of each image, found on the upright picture, go into the
// record's working copy ("CIFaceFeature", read by the face folder structures) and, when face
// keywords are wanted, become IPTC keywords ahead of the run's own: "Smile", "Eyes closed" and
// "N Face(s)". The keywords stay a list, as the output metadata keeps them.

#include "engine/pipeline/DrawWatermark.h"

#include "engine/metadata/OutputMetaData.h"
#include "engine/pipeline/DrawWatermarkNames.h"
#include "engine/pipeline/DrawWatermarkRunState_p.h"
#include "engine/pipeline/FileInfo.h"
#include "engine/pipeline/PipelineLog.h"
#include "platform/filters/FaceDetector.h"
#include "platform/imageio/ImageOrientation.h"
#include "platform/imageio/ImagePropertyKeys.h"

namespace qz {

namespace {

// Turns a keyword entry into a list whatever form it was stored in. A plain string becomes one
// keyword and is not split at commas, so "sea, sun" stays a single entry; a missing entry or an
// empty string gives an empty list.
QStringList keywordList(const QVariant &entry)
{
    if (entry.typeId() == QMetaType::QStringList || entry.typeId() == QMetaType::QVariantList)
        return entry.toStringList();
    const QString text = entry.toString();
    return text.isEmpty() ? QStringList() : QStringList{text};
}

// True for the folder structures that sort by what the face step finds; a run using one needs the
// detection even when no face keywords are wanted.
bool faceStructure(quint64 structure)
{
    using namespace DrawWatermarkMetaData;
    return structure == OutputFace || structure == OutputFaceCount || structure == OutputFaceCountEyesSmile
        || structure == OutputFacesEyesSmile;
}

// Text for the debug log. "NO" needs both positions missing and both closed flags unset; otherwise
// one closed eye is enough for "Closed", even if the other is open.
QString eyeState(const qz::filters::DetectedFace &face)
{
    if (!face.hasLeftEyePosition && !face.hasRightEyePosition && !face.leftEyeClosed && !face.rightEyeClosed)
        return QStringLiteral("NO");
    return face.leftEyeClosed || face.rightEyeClosed ? QStringLiteral("Closed") : QStringLiteral("Open");
}

// Replaces the whole keyword entry instead of adding to it, so the caller has to pass the run's
// own keywords along with the new ones.
void setKeywords(QVariantMap *additions, const QStringList &keywords)
{
    if (!additions)
        return;
    // No keywords leaves no entry, so no empty keyword is ever written.
    if (keywords.isEmpty())
        additions->remove(qz::kCGImagePropertyIPTCKeywords);
    else
        additions->insert(qz::kCGImagePropertyIPTCKeywords, keywords);
}

// The additions outlive a single image, so the keywords are rebuilt from baseKeywords and not from
// the entry already there. With the base "Paris", an image with two faces and a smile gets
// "Smile", "2 Face(s)", "Paris"; a following image without faces goes back to "Paris".
void faceStep(DrawWatermark &renderer, const QImage &source, const QString &name, QVariantMap &workingRecord,
              QVariantMap *additions, const QStringList &baseKeywords)
{
    if (!renderer.runLooksForFaces())
        return;
    const DrawWatermarkSettings &s = renderer.settings();
    QString error;
    const std::unique_ptr<qz::filters::FaceDetector> detector = qz::filters::FaceDetector::create(&error);
    // A run without a detector is not stopped: the reason is logged, and the record and the
    // additions stay as they were.
    if (!detector) {
        QZ_LOG(lcPipeline) << error;
        return;
    }
    // Faces are looked for on the picture as it is seen.
    const QImage upright =
        qz::imageio::orientedImage(source, DrawWatermarkMetaData::orientation(renderer.mMetadata));
    // Bounds and eye positions therefore refer to the upright picture, not to the pixels as stored
    // in the source.
    const QList<qz::filters::DetectedFace> faces = detector->features(upright);
    QZ_LOG_IF(qz::DebugMetadata, lcPipeline) << QStringLiteral("%1: %2 faces").arg(name).arg(faces.size());

    // An empty list is stored too when no face is found, which differs from the missing entry of a
    // record that was not searched.
    QVariantList entries;
    for (const qz::filters::DetectedFace &face : faces)
        entries.append(QVariantMap{{QStringLiteral("bounds"), face.bounds},
                                   {QStringLiteral("hasLeftEyePosition"), face.hasLeftEyePosition},
                                   {QStringLiteral("hasRightEyePosition"), face.hasRightEyePosition},
                                   {QStringLiteral("leftEyePosition"), face.leftEyePosition},
                                   {QStringLiteral("rightEyePosition"), face.rightEyePosition},
                                   {DrawWatermarkMetaData::kFaceLeftEyeClosed, face.leftEyeClosed},
                                   {DrawWatermarkMetaData::kFaceRightEyeClosed, face.rightEyeClosed},
                                   {DrawWatermarkMetaData::kFaceHasSmile, face.hasSmile}});
    workingRecord.insert(qz::kFileInfoCIFaceFeature, entries);

    if (!s.mIPTCembeded() && !s.mergeIPTCKeywords())
        return;
    // faceAndSmiles can be off here when just the folder structure asked for the detection. The
    // base keywords are written back so that face keywords of an earlier image do not stay on this
    // one.
    if (faces.isEmpty() || !renderer.faceAndSmiles) {
        QZ_LOG_IF(qz::DebugMetadata, lcPipeline) << QStringLiteral("%1: no key added").arg(name);
        setKeywords(additions, baseKeywords);
        return;
    }
    // One face is enough to set either flag for the whole picture.
    bool eyesClosed = false;
    bool smile = false;
    for (const qz::filters::DetectedFace &face : faces) {
        eyesClosed = eyesClosed || face.leftEyeClosed || face.rightEyeClosed;
        smile = smile || face.hasSmile;
        QZ_LOG_IF(qz::DebugMetadata, lcPipeline) << QStringLiteral("Eyes: %1, Left Eye %2 , right Eye %3, Smile %4")
                                                        .arg(eyeState(face))
                                                        .arg(int(face.hasLeftEyePosition))
                                                        .arg(int(face.hasRightEyePosition))
                                                        .arg(int(face.hasSmile));
    }
    // The later prepends end up in front, so three faces with a closed eye and a smile among them
    // give "Smile", "Eyes closed", "3 Face(s)", then the base keywords.
    QStringList keywords = QStringList{QStringLiteral("%1 Face(s)").arg(faces.size())} + baseKeywords;
    if (eyesClosed)
        keywords.prepend(QStringLiteral("Eyes closed"));
    if (smile)
        keywords.prepend(QStringLiteral("Smile"));
    QZ_LOG_IF(qz::DebugMetadata, lcPipeline) << QStringLiteral("Face newKeys: %1").arg(keywords.join(QStringLiteral("; ")));
    setKeywords(additions, keywords);
}

} // namespace

bool DrawWatermark::runLooksForFaces() const
{
    return faceStructure(m_settings.outputStructure()) || faceAndSmiles;
}

// The base keywords have to be taken before the first faceStep of the run, because that step
// writes into the same run.iptc entry; taken later, they would carry one image's face keywords
// into the next.
void DrawWatermark::findRunFaces(const QImage &source, const QString &name, QVariantMap &workingRecord,
                                 RunState &run)
{
    // The run's own keywords, as the pre-pass left them, before any image added face keywords.
    if (!run.baseKeywordsTaken) {
        run.baseKeywords = run.iptc ? keywordList(run.iptc->value(qz::kCGImagePropertyIPTCKeywords)) : QStringList();
        // A flag of its own is needed because an empty list is a valid result and cannot tell "not
        // taken yet" from "no keywords".
        run.baseKeywordsTaken = true;
    }
    faceStep(*this, source, name, workingRecord, run.iptc, run.baseKeywords);
}

} // namespace qz
