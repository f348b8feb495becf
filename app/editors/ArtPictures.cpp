/*
 * Renders vector art, pictures and icons into QImages for display. Both vector entry points load a
 * VectorImage in their own way and then meet in drawInItemColours, which sets the colours and
 * draws into a bitmap. Pictures and icons meet in fitted, which gives them the exact size asked
 * for. Failure is reported as a null image throughout, so callers test isNull().
 */
#include "app/editors/ArtPictures.h"

#include "app/editors/EditorsLog.h"
#include "engine/drawing/vector/VectorImage.h"
#include "engine/settings/QuazelGBSettings_RGBAColor.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/graphics/CgContext.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QStyle>

#include <cmath>

namespace qz::editors {

namespace {

// The fallback covers a colour that NSColorFromRGBA cannot produce from the item's values.
QColor itemColour(const QVariantMap &item, const QString &name, const QColor &fallback)
{
    const std::optional<RgbaColor> colour = QuazelGBSettings_RGBAColor::NSColorFromRGBA(name, item);
    return colour ? colour->toQColor() : fallback;
}

} // namespace

QImage ArtPictures::vectorFile(const QString &path, const QVariantMap &item)
{
    VectorImage art;
    if (!art.Load(path)) {
        QZ_LOG(lcEditors) << QStringLiteral("failed to load vector %1").arg(path);
        return QImage();
    }
    return drawInItemColours(art, item);
}

QImage ArtPictures::embeddedVectorArt(const QVariantMap &item)
{
    const QByteArray data = item.value(kEmbeddedVectorArtTag_iOS).toByteArray();
    if (data.isEmpty())
        return QImage();
    VectorImage art;
    art.setViewRect(QRectF());
    art.setDrawShadowOnce(false);
    art.setStrokeWidth(1.0f);
    // Zero means the data was parsed; other results give a null image, without a log line.
    if (art.parseBSVGData(data) != 0)
        return QImage();
    return drawInItemColours(art, item);
}

// Changes the art it is given: shadow mode, colours and flip stay set on it after the call.
QImage ArtPictures::drawInItemColours(VectorImage &art, const QVariantMap &item)
{
    const QSizeF natural = art.GetSize();
    // The bitmap is rounded up so that a fractional edge is not cut off: art of 40.2 x 30 gets 41
    // x 30 pixels but is still drawn 40.2 wide.
    const int width = int(std::ceil(natural.width()));
    const int height = int(std::ceil(natural.height()));
    if (!art.IsValid() || width <= 0 || height <= 0)
        return QImage();
    const auto bitmap = CgContext::createBitmap(width, height);
    if (!bitmap)
        return QImage();
    art.setDrawShadowOnce(false);
    art.setStrokeColor(itemColour(item, kLTViewWmkPropertyTextColor, QColor(Qt::black)));
    art.setFillColor(itemColour(item, kLTViewWmkPropertyBackgroundColor, QColor::fromRgbF(2.0f / 3, 2.0f / 3, 2.0f / 3)));
    const std::optional<RgbaColor> shadow = QuazelGBSettings_RGBAColor::NSColorFromRGBA(kLTViewWmkPropertyDropshadowColor, item);
    // Without a shadow colour in the item, the art keeps the one it has.
    if (shadow)
        art.setDropshadowColor(shadow->toQColor());
    art.setFlip(true);
    art.Draw(bitmap.get(), 0, 0, float(natural.width()), float(natural.height()));
    return bitmap->makeImage();
}

QImage ArtPictures::fitted(const QImage &picture, const QSize &size)
{
    if (picture.isNull() || size.isEmpty())
        return QImage();
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    const QImage scaled = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&canvas);
    // Half the spare room goes on each side: a 200 x 100 picture in a 64 x 64 cell is scaled to 64
    // x 32 and drawn at y = 16.
    painter.drawImage(QPoint((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2), scaled);
    painter.end();
    return canvas;
}

QImage ArtPictures::icon(Icon which, const QSize &size)
{
    QString name;
    QStyle::StandardPixmap fallback = QStyle::SP_FileIcon;
    switch (which) {
    case Icon::Folder:
        name = QStringLiteral("folder");
        fallback = QStyle::SP_DirIcon;
        break;
    case Icon::ParentFolder:
        name = QStringLiteral("go-previous");
        fallback = QStyle::SP_ArrowBack;
        break;
    case Icon::File:
        name = QStringLiteral("text-x-generic");
        fallback = QStyle::SP_FileIcon;
        break;
    }
    QIcon themed = QIcon::fromTheme(name);
    // The style's icon stands in only when the theme has none. If both fail, the icon stays null
    // and so does the result.
    if (themed.isNull() && QApplication::style())
        themed = QApplication::style()->standardIcon(fallback);
    const QImage drawn = themed.pixmap(size).toImage();
    // QIcon may return a pixmap smaller than requested, so the result is fitted to the exact size.
    return drawn.isNull() ? QImage() : fitted(drawn, size);
}

} // namespace qz::editors
