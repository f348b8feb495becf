// The enhancement step of a run: the automatic adjustments the analysis proposes for the
// watermarked output, minus the kinds switched off, then the unsharp mask; the sepia copy is made
// from the enhanced picture and the grey copy from the enhanced output, so the output and both
// copies show the same picture.

#include "engine/pipeline/DrawWatermark.h"

#include "engine/pipeline/DrawSepiaGrayAndOtherColors.h"
#include "engine/pipeline/EnhancementChain.h"
#include "engine/pipeline/PipelineLog.h"
#include "platform/filters/AutoAdjustment.h"
#include "platform/filters/FaceDetector.h"
#include "platform/filters/UnsharpMask.h"

namespace qz {

QImage DrawWatermark::enhanceOutputImage(const QImage &output, qz::CgContext *bitmap, const QVariantMap &properties,
                                         QImage *sepia, QImage *grey)
{
    Q_UNUSED(bitmap)
    Q_UNUSED(properties)   // the orientation of a run's output is always 1
    const DrawWatermarkSettings &s = m_settings;
    const EnhancementSwitches switches = EnhancementSwitches::fromSettings(s);
    const bool enhance = switches.any();
    if (!s.sharpenOnOff() && !s.sepiaSave() && !s.greyScaleSave() && !enhance)
        return output;

    QImage working = output;
    if (enhance) {
        QZ_LOG_IF(qz::DebugOutput, lcPipeline) << QStringLiteral("Doing autoCorrect");
        // The face kinds need the faces of the picture: looked for only when one of them may apply.
        QList<QRect> faces;
        if (switches.faceBalance || switches.redEye) {
            QString detectorError;
            if (const auto detector = qz::filters::FaceDetector::create(&detectorError)) {
                for (const qz::filters::DetectedFace &face : detector->features(working))
                    faces.append(face.bounds);
            } else {
                QZ_LOG(lcPipeline) << detectorError;
            }
        }
        for (const qz::filters::Adjustment &adjustment :
             enhancementChain(qz::filters::proposeAdjustments(working, faces), switches))
            working = qz::filters::applyAdjustment(working, adjustment);
    }
    if (s.sharpenOnOff()) {
        QZ_LOG_IF(qz::DebugOutput, lcPipeline)
            << QStringLiteral("sharping %1 %2").arg(double(s.sharpenIntensity()), 0, 'f', 6).arg(s.sharpenPixels());
        loadCoreEfects();
        sharpenFilter->setDefaults();
        sharpenFilter->inputIntensity = double(s.sharpenIntensity());
        sharpenFilter->inputRadius = double(s.sharpenPixels());
        working = qz::filters::unsharpMask(working, sharpenFilter->inputRadius, sharpenFilter->inputIntensity);
    }

    QImage result = output;
    if (enhance || s.sharpenOnOff()) {
        result = working.convertToFormat(output.format());
        result.setColorSpace(output.colorSpace());
    }
    if (sepia && s.sepiaSave())
        *sepia = DrawSepiaGrayAndOtherColors::newSepiaVersion(working);
    if (grey && s.greyScaleSave())
        *grey = DrawSepiaGrayAndOtherColors::newGrayImage(result);
    return result;
}

} // namespace qz
