#pragma once

// The thumbnail the windows show of an input picture: its first image turned upright by the file's
// orientation, at most maxPixelSize pixels on its long side, taken from the file's own preview when
// that is large enough and decoded at the reduced size otherwise (a picture without one is decoded
// whole, scaled down and let go at once). The information panel and the main page make it on a
// worker (BackgroundLoad.h).
//
// What a thumbnail holds while it is made counts in the process's decode budget as a window's
// picture (WindowDecodeLease), beside the pictures of runs, previews and the other windows: the
// file is read once its bytes fit there, and the picture decoded once all it holds at once fits
// (ImageSource::thumbnailCost); the bytes go back when the thumbnail is made. The wait is on the calling worker, never on the main
// thread, and ends without a thumbnail once `dropped` turns true (the load was superseded or
// cancelled, or the application ends).
//
//   QString error;
//   QString refusal;
//   const QImage thumbnail = qz::uprightThumbnail(path, 512, dropped, &error, &refusal);   // null: see error
//
// A picture it cannot make a thumbnail of (a file that cannot be opened, holds no picture, cannot
// be decoded, or is too large to decode at that size) leaves why in `refusal` too, in the words a
// window shows (PictureRefusal.h); a thumbnail given up leaves it empty.

#include "platform/imageio/ImageSource.h"

#include <QImage>
#include <QString>

#include <atomic>

namespace qz {

[[nodiscard]] QImage uprightThumbnail(const QString &path, int maxPixelSize, const std::atomic<bool> &dropped,
                                      QString *error = nullptr, QString *refusal = nullptr);

// The same with the options of ImageSource::createThumbnailAtIndex.
[[nodiscard]] QImage budgetedThumbnail(const QString &path, const ImageSource::ThumbnailOptions &options,
                                       const std::atomic<bool> &dropped, QString *error = nullptr,
                                       QString *refusal = nullptr);

} // namespace qz
