#pragma once

// How a drawn mark is kept whole inside the image it is drawn on. A drawer first lays its mark out
// and places it exactly as its item asks; then it works out the mark's ink (what it paints:
// glyph outlines, a turned picture, a box) at that place. Ink inside the image is left as it is.
// Ink that the image would cut because of where it lies is moved inward just far enough, at its
// size; only ink larger than the image is made smaller, and only as far as it must be to fit.
// Text made smaller must stay legible: where its lines would be lower than
// kSmallestLegibleLineHeight, the drawer draws nothing and says there is no room.
//
// Every drawer that places a mark (text, pictures, arc text, banners, vector clip art) hands its
// layout to fitMark, which does the above once for all of them:
//
//   MarkLayout mark;
//   mark.layOutAt = [&](double factor) { layOut(factor); return inkOfOneCopy(); };
//   mark.places = [&] { return placesOfTheCopies(); };
//   mark.drawableSmaller = [&] { return linesAtLeast(kSmallestLegibleLineHeight); };
//   mark.largestCopy = repeated ? roomBetweenOffsets(image, offset).size() : image.size();
//   const FittedMark fitted = fitMark(image, mark);   // the mark is laid out at fitted.factor

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>

namespace qz {

// The smallest height of a line of text, in pixels of the output image, that is still read as
// text (a line of 8 pixels holds capitals about 6 pixels high). It holds only for text that was
// made smaller to fit: text at the size its item asks for is drawn at that size.
inline constexpr double kSmallestLegibleLineHeight = 8.0;

// The smallest height of a line of text, in pixels of the output image, at which its letters show
// at all: a line lower than this blurs into the photo (on a 20 pixel wide photo a line of 1.6
// pixels changes no pixel by more than a few levels). Text the image itself makes this small is
// drawn, but a watermark none of whose items shows more than that is no mark: the run names the
// input instead of writing it unmarked.
inline constexpr double kSmallestVisibleLineHeight = 2.0;
// The note of a text whose lines would be lineHeight pixels high (below the visible height).
QString tooSmallToSeeText(double lineHeight);

// How far the rasteriser's soft edges and the font's hinting may take glyphs past their outlines:
// glyph ink is widened by this much before it is compared with the image.
inline constexpr double kGlyphInkMargin = 0.5;

// The least move that brings ink inside room, axis by axis: none on an axis where it lies inside,
// else up to the nearer edge. On an axis where the ink is larger than room it is centred.
QPointF shiftInside(const QRectF &ink, const QRectF &room);

// Whether a size fits inside room (within a millionth of a pixel).
bool sizeFits(const QSizeF &size, const QSizeF &room);

// The largest factor in (0, 1] at which sizeAt(factor) fits room: 1 when sizeAt(1) fits; 0 when
// no factor does. sizeAt must not grow when the factor falls.
double largestFactorWithin(const std::function<QSizeF(double factor)> &sizeAt, const QSizeF &room);

// The room a repeated mark's copy may take: the image less its offsets on both sides (offsets
// pointing outwards count as none). The offsets give the pattern its start and spacing; a copy
// larger than this room is made smaller.
QRectF roomBetweenOffsets(const QRectF &image, const QPointF &offset);

// A mark as its drawer lays it out, for fitMark.
struct MarkLayout {
    // Lays the mark out at factor times the size its item gives it (1: its own size) and answers
    // the ink of one copy relative to the copy's place (empty: it paints nothing).
    std::function<QRectF(double factor)> layOutAt;
    // The places of the copies at the size last laid out, as the item places them: one for a
    // single copy, the pattern's places for a repeated mark.
    std::function<QList<QPointF>()> places;
    // Whether the mark, made smaller and laid out so, is still worth drawing (its text legible);
    // unset: whenever it has a size at all.
    std::function<bool()> drawableSmaller;
    // The largest size a copy's ink may have: the image's for a single copy, the room between
    // the offsets for a repeated mark.
    QSizeF largestCopy;
};

struct FittedMark {
    // False: made small enough to fit, the mark is not worth drawing (the drawer says why).
    bool drawn = true;
    // The size the mark is drawn at, as a share of its own.
    double factor = 1.0;
    // Where its copies go.
    QList<QPointF> places;
};

// Keeps the mark whole inside image: a copy larger than largestCopy is made as large as fits (and
// the copies are placed again at that size); then each copy the image would cut moves inward by
// the least distance, and the copies it holds stay where the layout puts them. The mark is left
// laid out at the answer's factor.
FittedMark fitMark(const QRectF &image, const MarkLayout &mark);

// The rectangle of a picture's pixels with any alpha, in its pixel coordinates (y down); empty
// for a picture without ink.
QRect pictureInk(const QImage &picture);

} // namespace qz
