#pragma once

// Icons of the desktop's icon theme, with Adwaita (package adwaita-icon-theme) behind it where
// the platform names no theme (offscreen and minimal platforms search only the resources).

#include <QIcon>
#include <QImage>
#include <QString>

namespace qz::shell {

// Adds the system icon folders to the search path and names Adwaita where no theme (or only
// hicolor) is set. Runs once; later calls do nothing.
void useDesktopIconTheme();

// The theme's icon of the name (the theme set up first); a null icon without one, logged.
QIcon desktopThemeIcon(const QString &name);

// The icon drawn at size by size pixels (scaled to fit where it has no such size), premultiplied
// ARGB; a null image for a null icon.
QImage iconImage(const QIcon &icon, int size);

// The theme's icon of the name drawn as iconImage does; a null image without one.
QImage desktopThemeImage(const QString &name, int size);

} // namespace qz::shell
