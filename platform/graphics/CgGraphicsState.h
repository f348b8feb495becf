#pragma once

// One graphics state of the drawing context: everything saveGState() saves and restoreGState()
// brings back. The current path and the text matrix are not part of it, as on the platform.

#include "platform/graphics/CgClip.h"
#include "platform/graphics/CgShadow.h"
#include "platform/graphics/CgTypes.h"

#include <QColor>
#include <QList>
#include <QTransform>

namespace qz {

struct CgGraphicsState {
    QTransform ctm;                       // user space -> device space (pixels, y up)
    CgClip clip;                          // pixel space
    QColor fillColor = QColor(0, 0, 0);   // opaque black
    QColor strokeColor = QColor(0, 0, 0); // opaque black
    double lineWidth = 1.0;
    CgLineCap lineCap = CgLineCap::Butt;
    CgLineJoin lineJoin = CgLineJoin::Miter;
    double miterLimit = 10.0;
    double dashPhase = 0.0;
    QList<double> dashLengths; // empty: solid lines
    double alpha = 1.0;
    CgBlendMode blendMode = CgBlendMode::Normal;
    CgShadow shadow;
    CgTextDrawingMode textDrawingMode = CgTextDrawingMode::Fill;
    bool shouldAntialias = true;
    CgInterpolationQuality interpolationQuality = CgInterpolationQuality::Default;
};

} // namespace qz
