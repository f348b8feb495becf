#pragma once

// The exit statuses of rastrel. The process returns the value; a shell sees it modulo 256
// (-1 is 255, -5 is 251).

namespace rastrel {

enum RastrelStatus : int {
    StatusConverted = 0,
    StatusPdfNotLoaded = -1,       // the PDF does not load as an image, or its width is 0
    StatusInvalidPaths = -2,       // the input or the output path cannot be made into a file URL
    StatusNoConverter = -3,        // the PostScript converter cannot be created
    StatusBadImage = -4,           // the bitmap could not be encoded as PNG
    StatusTooFewArguments = -5,    // fewer than two arguments
    StatusPngNotWritten = -6,      // the PNG could not be written to its path
    StatusLimitExceeded = -7,      // Ghostscript ran too long or grew too big and was stopped
};

} // namespace rastrel
