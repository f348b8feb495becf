#pragma once

// A decoded frame scaled down to the size it is shown or written at, with as little held beside it
// as the scaling allows. Qt's smooth scaling (an area filter when it reduces) works on pixels of
// 32 or 64 bits with premultiplied alpha, and converts any other frame whole before it scales. A
// frame handed over that no one else holds is converted where it is when its pixels keep their
// size (straight alpha premultiplied), otherwise into a copy that the frame gives way to at once;
// the frame goes as soon as its scaled copy exists.
//
//     QImage shown = qz::scaledFrame(std::move(frame), QSize(512, 384));   // frame is null now
//     const qint64 bytes = qz::scaledFrameBytes(QSize(8000, 6000), QImage::Format_RGBA64, QSize(512, 384));
//
// The figures count what these functions hold, the frame included, for a frame handed over; a
// frame someone else still holds stays besides.

#include <QImage>
#include <QSize>

namespace qz {

// The bytes of an image of the size and format, its rows padded as QImage pads them.
qint64 frameBytes(const QSize &size, QImage::Format format);

// The format the smooth scaling works in for frames of that format: RGB32,
// ARGB32_Premultiplied, RGBX8888, RGBA8888_Premultiplied, RGBX64 or RGBA64_Premultiplied.
QImage::Format scalingFormat(QImage::Format format);

// The frame scaled to `size` (its aspect not kept), in scalingFormat() of its format; the frame
// itself, unchanged, when it has that size. Null for a null frame or an empty size.
QImage scaledFrame(QImage frame, const QSize &size);
// The most bytes scaledFrame() holds at once: the frame, the copy it is converted into when that
// cannot be done where it is, and the scaled copy.
qint64 scaledFrameBytes(const QSize &frameSize, QImage::Format format, const QSize &size);

// The frame as ARGB32_Premultiplied, the format drawing works in: converted where it is when its
// pixels are 32 bits or more, else into a copy the frame gives way to.
QImage drawingFrame(QImage frame);
// The most bytes drawingFrame() holds at once, the frame included.
qint64 drawingFrameBytes(const QSize &frameSize, QImage::Format format);

} // namespace qz
