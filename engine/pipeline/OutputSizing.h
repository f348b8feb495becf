#pragma once

// The size of an output image from the resize settings, computed from the source's stored pixel
// size and orientation without touching pixels, and the reduced size at which a decoder may
// deliver the source for that output.

#include <QSize>
#include <QSizeF>
#include <QtGlobal>

namespace qz {

class OutputSizing
{
public:
    OutputSizing() = delete;

    // A box side that puts no limit on the output.
    static constexpr double kUnconstrained = 100000.0;

    // The bounding box (width, height) of a resize type for a source displayed with width x height
    // pixels: 0 the box as given, 1 fit the height, 2 fit the width, 3 percentages of both sides,
    // 4 percentage of the height, 5 percentage of the width. Any other type is sized like type 0,
    // with *badType set (the caller logs it).
    static QSizeF resizeBox(qint64 resizeType, double resizeWidth, double resizeHeight, double width, double height,
                            bool *badType = nullptr);

    struct Result {
        // The output size in stored (unrotated) terms: what the bitmap holds before it is turned
        // upright.
        double outputWidth = 0;
        double outputHeigh = 0;
        // The output size as it is displayed: the stored sides exchanged for orientations 5 to 8.
        QSizeF displaySize;
    };

    // The output size of a source of width x height stored pixels with the EXIF orientation. With
    // resizing off it is the source's size; with resizing on the source is fitted into the box of
    // the resize type, both sides with one scale that never exceeds 1, each side rounded up and
    // then cut to its box side. The box, percentages included, applies to the displayed sides, so
    // 50 % of a turned photograph is half of it as seen. No side is below 1 pixel.
    static Result outputSize(quint64 width, quint64 height, int orientation, bool isResizing, qint64 resizeType,
                             double resizeWidth, double resizeHeight, bool *badType = nullptr);

    // True for the orientations that exchange width and height (5 to 8).
    static bool isRotated(int orientation) { return orientation > 4 && orientation <= 8; }

    // The smallest longer side a decoder must deliver for an output of outputWidth x outputHeigh
    // (stored terms) made from a source of width x height stored pixels, when a reduced decode is
    // worth it: the output is at most half the source on both sides. 0 asks for a full decode.
    static int reducedDecodeLongSide(quint64 width, quint64 height, double outputWidth, double outputHeigh);
};

} // namespace qz
