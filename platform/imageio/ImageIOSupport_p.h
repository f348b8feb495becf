#pragma once

// Shared pieces of the image I/O layer: one-time set-up of the libraries it calls, the limit on
// decoded image sizes, and small helpers. Private to platform/imageio.

#include "platform/imageio/ImageOrientation.h"

#include <QImage>
#include <QString>

#include <cstddef>

namespace qz::imageio {

// Sets up the libraries once per process (metadata library with its XMP lock and log handler,
// HEIF, colour management, Qt's image reader limit). Thread-safe; every entry point calls it.
void initLibraries();

// The largest decoded image any reader produces: one gigabyte of pixels, a 100-megapixel
// photograph at 16 bits per channel with room to spare. Damaged headers that claim more are
// refused before anything is allocated.
constexpr qint64 kMaxDecodedBytes = qint64(1) << 30;
constexpr int kMaxSide = 65535;

// True when an image of that size and depth may be decoded; otherwise false with a message.
bool decodedSizeAllowed(qint64 width, qint64 height, int bytesPerPixel, QString &error);

// True when a decode of a picture of that size that holds `bytes` at once (its frame and the
// decoder's own buffers) stays within kMaxDecodedBytes; otherwise false with the refusal, which
// names the picture's size, `what` (", progressive", ", 16 components"; may be empty) and the
// memory it would need.
bool decodeCostAllowed(qint64 width, qint64 height, qint64 bytes, const QString &what, QString &error);

// The bytes of a QImage frame of that size and format, its rows padded as QImage pads them.
qint64 frameBytes(qint64 width, qint64 height, QImage::Format format);

// The size scaled down (never up) so that its longer side is at most maxPixelSize; 0 keeps it.
QSize sizeWithinMaxPixelSize(const QSize &size, int maxPixelSize);
// The image scaled to that size (scaledFrame: an image handed over is converted where it can be
// and goes once its scaled copy exists); an image that fits already is given back as it is.
QImage scaledToMaxPixelSize(QImage image, int maxPixelSize);

// True when the data start with the bytes.
bool startsWith(const QByteArray &data, const char *bytes, int length, int offset = 0);

} // namespace qz::imageio
