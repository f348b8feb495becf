// The graphic menu: the previous version's sets and the "Images" library, each picture with its
// file name as title and a small copy of it as icon.

#include "app/shell/qzProcessSupportMenus.h"

#include "app/editors/StyledTextIcon.h"
#include "app/shell/ShellLog.h"
#include "app/shell/SupportMenuMarks_p.h"
#include "app/shell/SupportMenuTarget.h"
#include "engine/drawing/DrawWatermarkEffects.h"
#include "engine/settings/V3WatermarkSets.h"
#include "platform/core/Paths.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageSource.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QToolButton>

#include <cmath>

namespace qz::shell {

namespace {

// The picture fitted into the menu size, upright; a null icon when it cannot be decoded.
QIcon menuIcon(const ImageSource &source, const QSize &size)
{
    // The icon is made in device pixels: a 256 x 128 menu size on a screen with ratio 2 needs 512
    // x 256. Without an application object the ratio is 1.
    const qreal dpr = qGuiApp ? std::max<qreal>(1.0, qGuiApp->devicePixelRatio()) : 1.0;
    const QSize pixels = (QSizeF(size) * dpr).toSize().expandedTo(QSize(1, 1));
    ImageSource::ThumbnailOptions options;
    // The longer side sets the thumbnail's limit, 512 in that example, so the decoder need not
    // deliver the picture at full size.
    options.maxPixelSize = std::max(pixels.width(), pixels.height());
    options.createFromImageAlways = true;
    options.withTransform = true;
    QImage image = source.createThumbnailAtIndex(0, options);
    if (image.isNull())
        return {};
    // The aspect ratio is ignored on purpose: the target size comes from the size in points, and a
    // picture whose horizontal and vertical dpi differ has another shape in pixels than in points.
    image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Tells Qt that the extra pixels are for sharpness; without it the icon would count as 512 x
    // 256 points in the example.
    image.setDevicePixelRatio(dpr);
    return QIcon(QPixmap::fromImage(image));
}

// Only a regular file is opened: a pipe or a device among the pictures must not block the menu.
std::unique_ptr<ImageSource> openPicture(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return nullptr;
    std::unique_ptr<ImageSource> source = ImageSource::createWithFile(path);
    // A file that opens but holds no image counts as no picture, so callers may read index 0
    // without a further check.
    return source && source->count() >= 1 ? std::move(source) : nullptr;
}

// Converts pixels to points of 1/72 inch: 1024 pixels at 144 dpi are 512 points. A missing dpi
// counts as 72, and a dpi of zero or less leaves the pixel count as it is. Missing pixel sizes
// give 0, which processFolderForImage skips.
QSizeF sizeInPoints(const ImageSource &source)
{
    const QVariantMap properties = source.propertiesAtIndex(0);
    double width = properties.value(kCGImagePropertyPixelWidth).toDouble();
    double height = properties.value(kCGImagePropertyPixelHeight).toDouble();
    const double dpiX = properties.value(kCGImagePropertyDPIWidth, 72.0).toDouble();
    const double dpiY = properties.value(kCGImagePropertyDPIHeight, 72.0).toDouble();
    width = dpiX > 0 ? width * 72.0 / dpiX : width;
    height = dpiY > 0 ? height * 72.0 / dpiY : height;
    // Orientations 5 to 8 turn the picture on its side.
    if (properties.value(kCGImagePropertyOrientation, 1).toInt() >= 5)
        std::swap(width, height);
    return QSizeF(width, height);
}

} // namespace

std::optional<QSizeF> qzProcessSupportMenus::pictureSizeInPoints(const QString &path)
{
    const std::unique_ptr<ImageSource> source = openPicture(path);
    if (!source)
        return std::nullopt;
    return sizeInPoints(*source);
}

QSize qzProcessSupportMenus::menuImageSize(const QSizeF &pointSize)
{
    const double factor = DrawWatermarkEffects::scaleFactorWidth(pointSize.width(), pointSize.height(),
                                                                 kMenuImageWidth, kMenuImageHeight);
    // Each side is at least 1, so a very thin picture still has an icon: 2000 x 2 points scaled by
    // 0.128 give 256 x 0.256, which would round to a height of 0.
    return QSize(std::max(1, int(std::lround(pointSize.width() * factor))),
                 std::max(1, int(std::lround(pointSize.height() * factor))));
}

void qzProcessSupportMenus::loadupImageMenuItems(SupportMenuTarget *target, QToolButton *popUp)
{
    QZ_LOG_IF(DebugEditorOpenSave, lcShell) << QStringLiteral("loadupImageMenuItems");
    QElapsedTimer clock;
    clock.start();
    QMenu *menu = popUp ? popUp->menu() : nullptr;
    if (!menu) {
        QZ_LOG(lcShell) << QStringLiteral("loadupImageMenuItems: the pop-up has no menu");
        return;
    }
    // A copy of the list keeps the indexes steady while items are removed. Cleaning goes by
    // position here, not by the library mark: whatever follows the first five items is dropped, so
    // anything that should last must stand among them.
    const QList<QAction *> items = menu->actions();
    for (qsizetype i = kKeptImageItems; i < items.size(); ++i)
        removeMenuAction(menu, items.at(i));

    const QString sets = paths::expandTilde(V3WatermarkSets::version3SetsFolder());
    // Tests only that the folder lists some entry. If none of them is a readable picture, the
    // submenu is still added.
    if (QFileInfo(sets).isDir() && !getFolderList(sets, std::nullopt).isEmpty()) {
        QMenu *previous = menu->addMenu(tr("Quazel V3"));
        processFolderForImage(sets, previous, target);
        QZ_LOG_IF(DebugEditorOpenSave, lcShell)
            << QStringLiteral("loadupImageMenuItems version3SetsFolder  time = %1").arg(elapsedText(clock));
    }
    loadupV4LogosMenu(menu, target);

    synchronizeTitleAndSelectedItem(popUp);
    QZ_LOG_IF(DebugEditorOpenSave, lcShell)
        << QStringLiteral("loadupImageMenuItems done synchronizeTitleAndSelectedItem  time = %1").arg(elapsedText(clock));
}

// Only appends, so the caller has to clear the earlier library first, as loadupImageMenuItems
// does; a second call on the same menu would show the library twice. A null menu is passed through
// and returned.
QMenu *qzProcessSupportMenus::loadupV4LogosMenu(QMenu *menu, SupportMenuTarget *target)
{
    const QString folder = imageLibraryFolder();
    processFolderForImage(folder, menu, target);
    addRevealLibraryItem(folder, menu, target);
    return menu;
}

void qzProcessSupportMenus::processFolderForImage(const QString &folder, QMenu *menu, SupportMenuTarget *target)
{
    if (!menu)
        return;
    // No extension list is given, so every file is tried, and opening it decides whether it is a
    // picture.
    for (const QString &name : getFolderList(folder, std::nullopt)) {
        const QString path = folder + QLatin1Char('/') + name;
        if (QFileInfo(path).isDir()) {
            QMenu *sub = menu->addMenu(menuTitle(name));
            processFolderForImage(path, sub, target);
            continue;
        }
        const std::unique_ptr<ImageSource> source = openPicture(path);
        if (!source) {
            QZ_LOG_IF(DebugGeneral, lcShell) << QStringLiteral("Unabled to read Graphic file '%1' in Assets folder.").arg(path);
            continue;
        }
        const QSizeF size = sizeInPoints(*source);
        // Whole points, rounded: a picture of 1024 pixels at 72 dpi stored per metre stays 1024.
        const QSize points(int(std::lround(size.width())), int(std::lround(size.height())));
        // A side below half a point rounds to 0, and such a picture gets no item.
        if (points.width() <= 0 || points.height() <= 0)
            continue;
        QAction *action = menu->addAction(menuTitle(QFileInfo(name).completeBaseName()));
        // The unrounded size is used here to keep the proportions. If decoding fails the icon is
        // null and the item shows its title alone.
        action->setIcon(menuIcon(*source, menuImageSize(size)));
        action->setData(path);
        action->setToolTip(tr("%1\n(%2 x %3)").arg(path).arg(points.width()).arg(points.height()));
        if (target)
            QObject::connect(action, &QAction::triggered, targetContext(target, action),
                             [target, action] { target->newGraphicWatermark(action); });
    }
    editors::StyledTextIcon::showIconsAtFullWidth(menu);
}

} // namespace qz::shell
