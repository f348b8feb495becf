#pragma once

// Compositing of premultiplied ARGB32 pixels with the blend modes of the drawing context.
//
// The blend modes follow the W3C "Compositing and Blending" formulas: with premultiplied source
// (cs, as) and backdrop (cb, ab) and the unpremultiplied colours Cs, Cb,
//     co = cs (1 - ab) + cb (1 - as) + as ab B(Cb, Cs),   ao = as + ab (1 - as),
// where B is the separable function of the mode (multiply ... exclusion) or, for hue, saturation,
// colour and luminosity, the non-separable one built from Lum, Sat, SetLum, SetSat and ClipColor.
// Plus-lighter is co = min(1, cs + cb), ao = min(1, as + ab). Plus-darker is the premultiplied form
// of R = max(0, 1 - ((1 - D) + (1 - S))): ao = min(1, as + ab),
// co = max(0, ao - ((as - cs) + (ab - cb))); for opaque pixels that is max(0, S + D - 1), and a
// transparent source leaves the backdrop unchanged. The Porter-Duff operators (clear, copy,
// source in/out/atop, destination over/in/out/atop, XOR) are the usual ones.
//
// A coverage weight c (from clipping or antialiasing) mixes the result with the backdrop:
// result = c * composite + (1 - c) * backdrop, so nothing outside a shape changes.

#include "platform/graphics/CgTypes.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QString>

namespace qz {

class CgBlend
{
public:
    CgBlend() = delete;

    // True for the modes QPainter composites with the same formula (normal and the Porter-Duff
    // operators); every other mode is composited by composite() below.
    static bool isPainterMode(CgBlendMode mode);
    static QPainter::CompositionMode painterMode(CgBlendMode mode);

    // True when a fully transparent source pixel leaves the backdrop unchanged in this mode.
    static bool keepsBackdropUnderClearSource(CgBlendMode mode);

    // One premultiplied pixel of source composited onto one of backdrop.
    static QRgb compositePixel(QRgb source, QRgb backdrop, CgBlendMode mode);

    // True for the blend modes whose QPainter composition mode has the W3C formula and rounds
    // within one step of it: multiply, screen, overlay, darken, lighten, difference and
    // plus-lighter (QPainter's plus).
    // composite() hands them to QPainter; the others go through our own code.
    static bool compositesWithPainter(CgBlendMode mode);

    // Composites the source image (ARGB32 premultiplied) onto dest (ARGB32 premultiplied) with its
    // top-left pixel at `at`, weighted by `coverage` (Format_Alpha8 of the source's size) when given.
    // Pixels outside dest are skipped.
    static void composite(QImage &dest, const QPoint &at, const QImage &source, const QImage *coverage,
                          CgBlendMode mode);
    // The same through our own code in every mode (to compare it with QPainter's).
    static void compositeOwn(QImage &dest, const QPoint &at, const QImage &source, const QImage *coverage,
                             CgBlendMode mode);

    // The mode's name as the platform spells it ("kCGBlendModeMultiply" ...), for logs.
    static QString name(CgBlendMode mode);
};

} // namespace qz
