#pragma once

// A picture a window cannot show: the file cannot be opened (gone, or swapped for a pipe), holds
// no picture the image layer reads, cannot be decoded, or is too large (the image layer does not
// decode it at any size the window asks for, or its drawing needs more of the decode budget than
// there is). The window says why where the picture would be, in the words the run's list gives an
// input it does not write ("cannot be read: the image is too large to decode (40000 x 40000)"): a
// picture view shows the reason over its middle in place of a picture (PictureView.h), a text
// field says it.
//
//   const QString refusal = pictureRefusalText(detail);   // on the worker: why
//   ...
//   view->showRefusal(refusal);                           // main thread: no picture, and why
//
// A reason is set in lines as wide as the place allows, broken at words (and within a word longer
// than a line, as a path may be); one longer than the place has room for is cut to fit, ending
// in "…", and its whole text is the tool tip there.

#include <QString>

class QFont;
class QPainter;
class QRectF;
class QSizeF;
class QWidget;

namespace qz {

class ImageSource;

// The run's words for an input it cannot read, then the detail (the image layer's words).
QString pictureRefusalText(const QString &detail);

// Why the source's picture (or its thumbnail or reduced decode of that longest side) cannot be
// shown, in the words above: the image layer's reason for the decode that failed, else its
// refusal of the picture for its size; empty when it gives neither (nothing failed and the size
// is decoded). Call right after the failed decode, whose error it tells.
QString decodeRefusal(const ImageSource &source, int minLongSide);

// Shows the refusal in the middle of the view, over what it paints; an empty one takes it away.
// The view's child label "pictureRefusal" holds it, as much of it as fits, with the whole text
// as its tool tip when it had to be cut. Main thread.
void showPictureRefusal(QWidget *view, const QString &refusal);

// The text as much of it fits a box of that size when it is set in the font: whole, or cut and
// ended with "…".
QString fittedRefusal(const QString &text, const QFont &font, const QSizeF &box);
// Draws the text fitted into the box (fittedRefusal) in the painter's font and pen, its lines
// centred in the box.
void drawFittedRefusal(QPainter &painter, const QRectF &box, const QString &text);

} // namespace qz
