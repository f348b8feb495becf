/*
 * Prepares Qt's icon theme settings once and draws theme icons into images. Asking for an icon by
 * name runs the setup first, and the image variant then passes the icon to the drawing step, so a
 * missing icon travels through as a null icon and ends as a null image.
 */
#include "app/desktop/DesktopIconTheme.h"

#include "app/desktop/DesktopLog.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace qz::shell {

void useDesktopIconTheme()
{
    static const bool done = [] {
        QStringList searchPaths = QIcon::themeSearchPaths();
        for (const QString &data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
            const QString icons = data + QStringLiteral("/icons");
            if (!searchPaths.contains(icons) && QFileInfo(icons).isDir())
                searchPaths.append(icons);
        }
        QIcon::setThemeSearchPaths(searchPaths);
        if (QIcon::themeName().isEmpty())
            QIcon::setThemeName(QStringLiteral("Adwaita"));
        if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
            QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    Q_UNUSED(done);
}

QIcon desktopThemeIcon(const QString &name)
{
    useDesktopIconTheme();
    const QIcon icon = QIcon::fromTheme(name);
    if (icon.isNull())
        QZ_LOG(lcDesktop) << QStringLiteral("No icon in the icon theme for \"%1\" (package adwaita-icon-theme)").arg(name);
    return icon;
}

QImage desktopThemeImage(const QString &name, int size)
{
    return iconImage(desktopThemeIcon(name), size);
}

QImage iconImage(const QIcon &icon, int size)
{
    if (icon.isNull())
        return QImage();
    QImage image = icon.pixmap(size, size).toImage();
    // An icon can yield a smaller pixmap than asked for. The aspect ratio is kept: a 16 by 8
    // picture asked for at 32 becomes 32 by 16, not a square.
    if (image.size() != QSize(size, size))
        image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace qz::shell
