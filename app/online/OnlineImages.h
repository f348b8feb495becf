#pragma once

// The application images of the online windows: the PNG of that name in the resources' "icons"
// folder, read once and kept. A missing file gives a null image.

#include <QImage>
#include <QString>

namespace qz::online {

QImage onlineImage(const QString &name);

} // namespace qz::online
