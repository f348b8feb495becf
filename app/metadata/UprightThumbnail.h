#pragma once

// The thumbnail the windows show of an input picture: its first image turned upright by the file's
// orientation, at most maxPixelSize pixels on its long side, taken from the file's own preview when
// that is large enough and decoded at the reduced size otherwise. The information panel and the
// main page make it on a worker (BackgroundLoad.h); it may run on any thread.
//
//   QString error;
//   const QImage thumbnail = qz::uprightThumbnail(path, 512, &error);   // null: see error

#include <QImage>
#include <QString>

namespace qz {

[[nodiscard]] QImage uprightThumbnail(const QString &path, int maxPixelSize, QString *error = nullptr);

} // namespace qz
