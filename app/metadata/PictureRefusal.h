#pragma once

// A picture a window cannot show because it is too large: the image layer does not decode it at
// any size the window asks for, or its drawing needs more of the decode budget than there is. The
// window says why where the picture would be, in the words the run's list gives an input it does
// not write ("cannot be read: the image is too large to decode (40000 x 40000)"): a picture view
// shows the reason over its middle in place of a picture, a text field says it. Any other failure
// (a file that is no picture, damaged data) is the window's own to show, as before.
//
//   const QString refusal = pictureRefusalText(detail);   // on the worker: why, or empty
//   ...
//   view->setImage(QImage());                             // main thread: no picture,
//   showPictureRefusal(view, refusal);                    // and why; empty takes it away

#include <QString>

class QWidget;

namespace qz {

class ImageSource;

// The run's words for an input it cannot read, then the detail (the image layer's words).
QString pictureRefusalText(const QString &detail);

// Why the source's thumbnail (or reduced decode) of that longest side failed when the image layer
// refused it for its size, in the words above; empty for any other failure. Call right after the
// failed decode (its error tells the size).
QString decodeRefusal(const ImageSource &source, int minLongSide);

// Shows the refusal in the middle of the view, over what it paints; an empty one takes it away.
// The view's child label "pictureRefusal" holds it. Main thread.
void showPictureRefusal(QWidget *view, const QString &refusal);
// The refusal the view shows; empty when none.
QString shownPictureRefusal(const QWidget *view);

} // namespace qz
