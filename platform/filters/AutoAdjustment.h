#pragma once

// The automatic adjustments of a picture: an analysis of its levels and colours proposes the
// adjustments that would improve it, in the order they are to be applied, and each adjustment
// can be applied on its own.
//
//     for (const auto &adjustment : qz::filters::proposeAdjustments(image))
//         image = qz::filters::applyAdjustment(image, adjustment);
//
// The analysis proposes a vibrance boost for dull colours, a tone curve that stretches a narrow
// range of levels to the full range, and a shadow lift for pictures with large dark areas. The
// face-dependent kinds (face balance, red eye) are proposed only for faces given to the analysis;
// this layer finds no faces itself.

#include <QImage>
#include <QList>
#include <QRect>

namespace qz::filters {

enum class AdjustmentKind {
    FaceBalance,
    Vibrance,
    ToneCurve,
    HighlightShadowAdjust,
    RedEye,
};

struct Adjustment {
    AdjustmentKind kind = AdjustmentKind::ToneCurve;
    double amount = 0;   // vibrance: 0..1 more saturation; shadows: 0..1 lift
    int low = 0;         // tone curve: the level that becomes black
    int high = 255;      // tone curve: the level that becomes white
    QList<QRect> faces;  // face balance and red eye: the faces they work on
};

// The adjustments proposed for the picture, in order: face balance, vibrance, tone curve, shadow
// lift, red eye. `faces` are face rectangles in the picture's pixels (none: no face kinds).
QList<Adjustment> proposeAdjustments(const QImage &image, const QList<QRect> &faces = {});

// The picture with one adjustment applied (RGB32 or ARGB32; alpha kept). A null image for a null
// image.
QImage applyAdjustment(const QImage &image, const Adjustment &adjustment);

} // namespace qz::filters
