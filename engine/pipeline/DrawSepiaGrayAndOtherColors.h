#pragma once

// Image conversions of a run and of the graphic loading: the sepia and grey copies written beside
// each output, and the knock-out of white in graphics. Stateless; safe on any thread.

#include <QImage>
#include <QString>

namespace qz {

class DrawSepiaGrayAndOtherColors
{
public:
    DrawSepiaGrayAndOtherColors() = delete;

    // Sepia tone at intensity 0.8: each pixel moves 80 % of the way from its colour to the sepia
    // colour of it; alpha is kept. A null image for a null image.
    static QImage newSepiaVersion(const QImage &image);
    // The sepia tone at another intensity (0 keeps the image, 1 is full sepia).
    static QImage newSepiaVersion(const QImage &image, double intensity);

    // An 8-bit grey image of the same pixel size without alpha: transparent areas come out as the
    // black of an empty bitmap. A null image for a null image.
    static QImage newGrayImage(const QImage &image);

    // Whether white can be knocked out of the image: NO for no image or an image mask, otherwise
    // YES exactly when the image has no alpha channel.
    static bool checkIfWhiteKnockOutOK(const QImage &image);

    // A copy in which every pixel whose red, green and blue all lie in 254..255 is transparent. An
    // image with alpha cannot be keyed: a plain copy, with the log line "knockOutWhite failed on
    // <debugText>".
    static QImage createImageWithKnockoutWhite(const QImage &image, const QString &debugText);
};

} // namespace qz
