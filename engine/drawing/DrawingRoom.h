#pragma once

// How a drawn mark is kept whole inside the image it is drawn on. A drawer first lays its mark out
// and places it exactly as its item asks; then it works out the mark's ink (what it paints:
// glyph outlines, a turned picture, a box) at that place. Ink inside the image is left as it is.
// Ink that the image would cut because of where it lies is moved inward just far enough, at its
// size; only ink larger than the image is made smaller, and only as far as it must be to fit.
// Text made smaller must stay legible: where its lines would be lower than
// kSmallestLegibleLineHeight, the drawer draws nothing and says there is no room.

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>

namespace qz {

// The smallest height of a line of text, in pixels of the output image, that is still read as
// text (a line of 8 pixels holds capitals about 6 pixels high). It holds only for text that was
// made smaller to fit: text at the size its item asks for is drawn at that size.
inline constexpr double kSmallestLegibleLineHeight = 8.0;

// How far the rasteriser's soft edges and the font's hinting may take glyphs past their outlines:
// glyph ink is widened by this much before it is compared with the image.
inline constexpr double kGlyphInkMargin = 0.5;

// Whether ink lies inside room (an empty ink always does).
bool inkInside(const QRectF &ink, const QRectF &room);

// The least move that brings ink inside room, axis by axis: none on an axis where it lies inside,
// else up to the nearer edge. On an axis where the ink is larger than room it is centred.
QPointF shiftInside(const QRectF &ink, const QRectF &room);

// Whether a size fits inside room (within a millionth of a pixel).
bool sizeFits(const QSizeF &size, const QSizeF &room);

// The largest factor in (0, 1] at which sizeAt(factor) fits room: 1 when sizeAt(1) fits; 0 when
// no factor does. sizeAt must not grow when the factor falls.
double largestFactorWithin(const std::function<QSizeF(double factor)> &sizeAt, const QSizeF &room);

// The rectangle of a picture's pixels with any alpha, in its pixel coordinates (y down); empty
// for a picture without ink.
QRect pictureInk(const QImage &picture);

} // namespace qz
