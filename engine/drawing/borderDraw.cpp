/*
 * Turns a stored item into a frame painted around a rectangle and writes the settings back out as
 * an item. A load fills the fields with the item's values or defaults, the caller then sets the
 * bounds, and drawing widens those bounds and branches on the style into one of the painters. The
 * bitmap and tiled vector styles both come down to cutting or rendering pieces, placing the
 * corners, and filling the strips between them with fillStrip. The vector style depends on its
 * order of work: the corner piece sets the scale and the strip thickness that the bars use
 * afterwards. Failures to decode or load are logged and leave out the piece concerned, so a border
 * may appear in part.
 */
#include "engine/drawing/borderDraw.h"

#include "engine/drawing/DrawItemValue.h"
#include "engine/drawing/DrawWatermarkEffects.h"
#include "engine/drawing/DrawingLog.h"
#include "engine/drawing/ImageTransform.h"
#include "engine/drawing/vector/VectorImage.h"
#include "engine/settings/QuazelGBSettings_RGBAColor.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/fonts/FontResolver.h"
#include "platform/graphics/CgColor.h"
#include "platform/graphics/CgContext.h"
#include "platform/graphics/CgImage.h"
#include "platform/imageio/ImageSource.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace qz {

namespace keys = borderkeys;

namespace {

// Pieces and strips are drawn on whole pixels.
constexpr auto integral = &DrawWatermarkEffects::integralRect;

// Fills a strip with copies of the piece laid end to end along it (along x for the top and
// bottom strips, along y for the left and right ones): each copy is as thick as the strip, its
// length follows the piece's proportions and is then adjusted so that a whole number of copies
// fills the strip exactly. The drawing is clipped to the strip.
void fillStrip(qz::CgContext *context, const QImage &piece, const QRectF &strip, bool alongX)
{
    // Past this test the piece and the strip both have a positive size, so none of the divisions
    // below can be by zero.
    if (piece.isNull() || strip.width() <= 0 || strip.height() <= 0)
        return;
    const double thickness = alongX ? strip.height() : strip.width();
    const double length = alongX ? strip.width() : strip.height();
    const double pieceLength = alongX ? piece.width() : piece.height();
    const double pieceThickness = alongX ? piece.height() : piece.width();
    // The length of one copy once the piece is scaled to the strip's thickness. With a 30 x 10
    // piece along a strip 100 long and 10 thick this is 30; 100 / 30 rounds to 3 copies, and each
    // is stretched to 33.33 so that three of them end exactly at the strip's end.
    const double natural = pieceLength * thickness / pieceThickness;
    // At least one copy is kept, so a strip shorter than half a natural copy gets a single
    // squeezed one instead of a division by zero.
    const double copies = std::max(1.0, std::round(length / natural));
    const double tileLength = length / copies;
    const QRectF tile = alongX ? QRectF(strip.x(), strip.y(), tileLength, thickness)
                               : QRectF(strip.x(), strip.y(), thickness, tileLength);
    // The clip confines the repeated tile to the strip, and the saved state keeps that clip from
    // affecting the next strip or corner.
    context->saveGState();
    context->clipToRect(strip);
    context->drawTiledImage(tile, piece);
    context->restoreGState();
}

// Draws one image pixel per context unit with (x, y) as the lower left corner. Nothing is rounded
// here, so the image falls on whole pixels only if the caller passes whole coordinates, as
// drawVectorBorder does with its widened bounds.
void drawAtPixelSize(qz::CgContext *context, const QImage &image, double x, double y)
{
    if (!image.isNull())
        context->drawImage(QRectF(x, y, image.width(), image.height()), image);
}

// A vector piece drawn into a transparent image of the size (fractions rounded up), its own y
// axis pointing up in the image. A null image when the size holds no pixel.
QImage renderPiece(VectorImage &piece, const QSizeF &size)
{
    // The bitmap is rounded up while the art is drawn at its exact size, so a fractional edge is
    // not cut off: 40.3 x 12.5 is drawn into 41 x 13 pixels. A size of zero, which flooring a very
    // small piece can give, is logged and yields a null image that callers skip.
    const int width = int(std::ceil(size.width()));
    const int height = int(std::ceil(size.height()));
    if (width <= 0 || height <= 0) {
        QZ_LOG(lcDrawing) << QStringLiteral("Border piece %1 too small to draw (%2 x %3)")
                                 .arg(piece.fileName())
                                 .arg(size.width())
                                 .arg(size.height());
        return QImage();
    }
    const auto bitmap = qz::CgContext::createBitmap(width, height);
    if (!bitmap)
        return QImage();
    piece.setFlip(false);
    piece.Draw(bitmap.get(), 0, 0, float(size.width()), float(size.height()));
    return bitmap->makeImage();
}

} // namespace

borderDraw::~borderDraw() = default;

// Absent keys take the defaults given here, so little carries over from an item loaded earlier.
// The order matters in two places: the units are read before the font size, whose default depends
// on them, and the label is built last because it uses the font name and size.
bool borderDraw::wmk4LoadObject(const QVariantMap &item)
{
    m_locationUnits = DrawItemValue::boolean(item, kLTViewWmkPropertyLocationUnits, true);
    m_cornerAcent = DrawItemValue::boolean(item, keys::cornerAcent, true);
    m_borderDetails = item.value(keys::borderDetails).toMap();
    m_basePath = DrawItemValue::string(item, keys::basePath);
    m_borderTypeInd = DrawItemValue::integer(item, keys::borderTypeInd, kNinePartBorder);
    m_lineWidth = DrawItemValue::floatNumber(item, keys::lineWidth, 8.0f);
    m_acentWidth = DrawItemValue::floatNumber(item, keys::acentWidth, 8.0f);
    m_lineColorStart = DrawItemValue::color(item, keys::lineColorStart, qz::CgColor::rgba(1, 1, 0, 0.9));
    m_lineColorEnd = DrawItemValue::color(item, keys::lineColorEnd, qz::CgColor::gray(0.5));
    m_cornerAcentColor = DrawItemValue::color(item, keys::cornerAcentColor, qz::CgColor::gray(0.5));

    // The nine-part image belongs to the item loaded: an item without one draws no border rather
    // than the image of the item before it.
    m_watermarkGraphic = QImage();
    m_gw = 0;
    m_gh = 0;
    // Image data is decoded only for the nine-part style, even if an item of another style carries
    // some. When decoding fails the image is null and both sizes stay 0; drawNinePart then returns
    // without drawing.
    if (m_borderTypeInd == kNinePartBorder && item.contains(keys::borderGraphic)) {
        m_watermarkGraphic = copyProloadGraphicsImbedded(item.value(keys::borderGraphic).toByteArray());
        m_gw = m_watermarkGraphic.width();
        m_gh = m_watermarkGraphic.height();
    }

    m_fontName = item.contains(kLTViewWmkPropertyTextFontName)
                     ? DrawItemValue::string(item, kLTViewWmkPropertyTextFontName)
                     : QStringLiteral("Apple Chancery");
    m_fontSize = DrawItemValue::floatNumber(item, kLTViewWmkPropertyTextFontSize, m_locationUnits ? 5.0f : 32.0f);
    buildLabel();
    return true;
}

// Builds the label from the current font fields, so a later change of font or text colour through
// the setters does not reach it until the next load. The text colour is not read from the item; it
// is whatever was set beforehand, and an invalid one leaves the attribute unset.
void borderDraw::buildLabel()
{
    // The caption of the border; nothing draws it.
    const qz::fonts::ResolvedFont resolved = qz::fonts::resolveFont(m_fontName);
    // Any other outcome of the font lookup puts "Palatino-Roman" in the label, while m_fontName
    // keeps the name the item asked for.
    const bool available =
        resolved.match == qz::fonts::FontMatch::Installed || resolved.match == qz::fonts::FontMatch::Substitute;
    qz::TextAttributes attributes;
    attributes.font = qz::TextFont{available ? m_fontName : QStringLiteral("Palatino-Roman"), double(m_fontSize)};
    if (m_textColor.isValid())
        attributes.foregroundColor = qz::RgbaColor::fromQColor(m_textColor);
    m_label = qz::AttributedString(QCoreApplication::translate("borderDraw", "Label"), attributes);
}

QImage borderDraw::copyProloadGraphicsImbedded(const QByteArray &data)
{
    // Through the image layer, so every format it reads (HEIC, PSD, JPEG 2000, raw...) draws.
    const std::unique_ptr<qz::ImageSource> source = qz::ImageSource::createWithData(data);
    // A source that cannot be created and a source whose first image cannot be read both end as a
    // null image. The log line uses the source's own error text when there is one.
    QImage image = source ? source->createImageAtIndex(0) : QImage();
    if (image.isNull())
        QZ_LOG(lcDrawing) << QStringLiteral("Border graphic cannot be decoded: %1")
                                 .arg(source && !source->errorString().isEmpty() ? source->errorString()
                                                                                 : QStringLiteral("no readable image"));
    return image;
}

void borderDraw::drawInContext(qz::CgContext *context)
{
    if (!context)
        return;
    // The widened rectangle replaces the stored one, so bounds() returns it after drawing, and
    // every style below works from whole-pixel edges.
    m_bounds = integral(m_bounds);
    context->saveGState();
    // Painters change line, colour and shadow settings freely; the save and restore around this
    // switch keep those changes from the caller. Style 0 and unknown numbers reach the solid frame
    // through the default case.
    switch (m_borderTypeInd) {
    case kNinePartBorder:
        drawNinePart(context, m_watermarkGraphic, m_bounds, 8);
        break;
    case kNoBorder:
        break;
    case kVectorBorder:
        drawVectorBorder(context);
        break;
    default:
        drawSolidFrame(m_bounds, context);
        break;
    }
    context->restoreGState();
}

// Called after each piece is loaded and before it is rendered. An invalid colour is passed on as
// no colour at all. The shadow switch is not part of the loaded item, so it keeps the value given
// through setDropShadow.
void borderDraw::setVISettings(VectorImage &image) const
{
    image.setStrokeWidth(float(m_lineWidth));
    image.setStrokeColor(m_lineColorStart.isValid() ? std::optional<QColor>(m_lineColorStart) : std::nullopt);
    image.setFillColor(m_cornerAcentColor.isValid() ? std::optional<QColor>(m_cornerAcentColor) : std::nullopt);
    image.setDrawShadowOnce(m_dropShadow);
}

void borderDraw::drawSolidFrame(const QRectF &rect, qz::CgContext *context) const
{
    if (!context)
        return;
    context->saveGState();
    context->setLineJoin(qz::CgLineJoin::Miter);
    context->setShouldAntialias(true);
    context->setShadowWithColor(QSizeF(0, 0), 0, QColor());
    context->setStrokeColor(m_lineColorStart);
    context->setFillColor(m_lineColorStart);
    context->setLineWidth(m_lineWidth);
    context->setLineCap(qz::CgLineCap::Square);

    // A stroke is centred on its path, so the path is moved inwards by half the line width to keep
    // the frame inside the rectangle. A width of 8 puts the path 4 units in, and the line then
    // covers the outer 8 units.
    const double half = m_lineWidth / 2;
    context->beginPath();
    context->addRect(rect.adjusted(half, half, -half, -half));
    context->strokePath();

    if (m_cornerAcent) {
        // L is measured along the frame's outer edge and T inwards from it; T is 4 more than the
        // line width, so the accent reaches past the frame's line. A line width of 8 and an accent
        // width of 16 give L = 4 + 32 = 36 and T = 12.
        const double L = m_lineWidth / 2 + 2 * m_acentWidth; // arm length
        const double T = 4 + m_lineWidth;                    // arm thickness
        const double left = rect.x();
        const double right = rect.x() + rect.width();
        const double bottom = rect.y();
        const double top = rect.y() + rect.height();
        const QColor shadow = qz::CgColor::gray(0.75, 0.75);
        struct Accent {
            QSizeF shadowOffset;
            QList<QPointF> points;
        };
        // Each accent runs from the outer corner along one edge, in to the inner corner, and back
        // along the other edge, with the arm ends cut at 45 degrees. With L = 36 and T = 12 the
        // bottom left one is (0, 0), (0, 36), (12, 24), (12, 12), (24, 12), (36, 0) from the
        // corner. The other three mirror it, and the signs of their shadow offsets flip with them
        // so that each shadow points inwards.
        const Accent accents[] = {
            {QSizeF(2, 2),
             {{left, bottom}, {left, bottom + L}, {left + T, bottom + L - T}, {left + T, bottom + T},
              {left + L - T, bottom + T}, {left + L, bottom}}},
            {QSizeF(-2, 2),
             {{right, bottom}, {right, bottom + L}, {right - T, bottom + L - T}, {right - T, bottom + T},
              {right - L + T, bottom + T}, {right - L, bottom}}},
            {QSizeF(2, -2),
             {{left, top}, {left, top - L}, {left + T, top - L + T}, {left + T, top - T}, {left + L - T, top - T},
              {left + L, top}}},
            {QSizeF(-2, -2),
             {{right, top}, {right, top - L}, {right - T, top - L + T}, {right - T, top - T},
              {right - L + T, top - T}, {right - L, top}}},
        };
        context->setFillColor(m_cornerAcentColor);
        for (const Accent &accent : accents) {
            // The shadow differs per accent, so it has to be set before each fill; the restore at
            // the end drops the last one.
            context->setShadowWithColor(accent.shadowOffset, 0, shadow);
            context->beginPath();
            context->addLines(accent.points);
            context->closePath();
            context->fillPath();
        }
    }
    context->restoreGState();
}

// Splits the image into four corners, four edge pieces and a middle that is not drawn. Corners
// keep their pixel size, apart from rounding, and only the edge pieces repeat, so a larger
// rectangle gets longer edges and not larger corners.
void borderDraw::drawNinePart(qz::CgContext *context, const QImage &image, const QRectF &rect, double sideSize) const
{
    if (!context || image.isNull())
        return;
    const double gw = image.width();
    const double gh = image.height();
    // For a 100 x 60 image and a side of 8 the corners are 42 x 22 pixels, leaving an edge piece
    // 16 pixels long between them. An image no wider than twice the side makes cw zero or
    // negative, and the corner and left and right pieces are then skipped.
    const double cw = gw / 2 - sideSize;
    const double ch = gh / 2 - sideSize;
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();

    // A piece of the image (pixel space, origin top left, widened to whole pixels); null when
    // it cannot be cut.
    auto cut = [&image](const QRectF &source) {
        if (source.width() <= 0 || source.height() <= 0)
            return QImage();
        return qz::CgImage::createWithImageInRect(image, integral(source));
    };
    struct Corner {
        QRectF source;
        QRectF target;
    };
    // Source rectangles count y downwards from the image's top, targets count y upwards, so the
    // piece cut at source y 0 goes to y + h - ch, the top of the frame.
    const Corner corners[] = {
        {QRectF(0, 0, cw, ch), QRectF(x, y + h - ch, cw, ch)},
        {QRectF(gw - cw, 0, cw, ch), QRectF(x + w - cw, y + h - ch, cw, ch)},
        {QRectF(gw - cw, gh - ch, cw, ch), QRectF(x + w - cw, y, cw, ch)},
        {QRectF(0, gh - ch, cw, ch), QRectF(x, y, cw, ch)},
    };
    context->saveGState();
    for (const Corner &corner : corners) {
        const QImage piece = cut(corner.source);
        if (!piece.isNull() && corner.target.width() > 0 && corner.target.height() > 0)
            context->drawImage(integral(corner.target), piece);
    }
    // The strips run in the order bottom, top, left, right, each between two corners; the last
    // argument tells fillStrip whether copies follow x or y.
    fillStrip(context, cut(QRectF(cw, gh - ch, 2 * sideSize, ch)), integral(QRectF(x + cw, y, w - 2 * cw, ch)), true);
    fillStrip(context, cut(QRectF(cw, 0, 2 * sideSize, ch)), integral(QRectF(x + cw, y + h - ch, w - 2 * cw, ch)), true);
    fillStrip(context, cut(QRectF(0, ch, cw, 2 * sideSize)), integral(QRectF(x, y + ch, cw, h - 2 * ch)), false);
    fillStrip(context, cut(QRectF(gw - cw, ch, cw, 2 * sideSize)), integral(QRectF(x + w - cw, y + ch, cw, h - 2 * ch)),
              false);
    context->restoreGState();
}

void borderDraw::drawVectorBorder(qz::CgContext *context)
{
    context->setLineJoin(qz::CgLineJoin::Miter);
    context->setLineCap(qz::CgLineCap::Square);
    context->setShouldAntialias(true);
    context->setShadowWithColor(QSizeF(0, 0), 0, QColor());
    context->setStrokeColor(m_lineColorStart);
    context->setFillColor(m_lineColorStart);
    context->setLineWidth(m_lineWidth);

    const QVariant schemeValue = m_borderDetails.value(keys::outputScheme);
    const QString scheme = schemeValue.toString();
    const QString name = m_borderDetails.value(keys::fileName).toString();
    // This corner size and scale are fallbacks: if the corner file cannot be loaded, the bars are
    // still drawn, at twice their authored size and with 20 x 30 left free at each corner.
    QSizeF cornerSize(20, 30);
    double k = 2;
    // An unknown scheme stops here, before any file is loaded, so neither corners nor bars appear.
    if (scheme != keys::cornerAndTiledBars && scheme != keys::cornerAndSoleBars) {
        QZ_LOG(lcDrawing) << QStringLiteral("Not handled Schema %1")
                                 .arg(schemeValue.isValid() ? scheme : QStringLiteral("(null)"));
        return;
    }

    VectorImage art;
    const QString cornerPath = borderFilePath(m_basePath, name, 'c');
    if (!art.Load(cornerPath)) {
        QZ_LOG(lcDrawing) << QStringLiteral("Failed to load vector border %1").arg(cornerPath);
    } else {
        setVISettings(art);
        const QSizeF view = art.GetSize();
        const double m = std::min(m_bounds.width(), m_bounds.height());
        // In an 800 x 600 rectangle a corner authored 100 x 150 must become 600 / 8 = 75 high, so
        // k is 0.5 and the rendered corner is 50 x 75.
        k = (m / 8) / view.height();
        const QImage render = renderPiece(
            art, QSizeF(std::floor(float(view.width() * k)), std::floor(float(view.height() * k))));
        if (!render.isNull()) {
            const QImage upsideDown = imageFlipV(render);
            // The size actually rendered, after flooring, replaces the fallback, so that the tiled
            // strips start exactly where the corners end.
            cornerSize = QSizeF(upsideDown.width(), upsideDown.height());
            drawCorner(context, upsideDown, imageFlipH(upsideDown), render, imageFlipH(render), m_bounds);
        }
    }

    // A bar piece loaded and drawn at the corner's scale; null (after a log line) when it fails.
    auto bar = [&](char letter, bool wholePixels) {
        const QString path = borderFilePath(m_basePath, name, letter);
        if (!art.Load(path)) {
            QZ_LOG(lcDrawing) << QStringLiteral("Failed to load %1").arg(path);
            return QImage();
        }
        setVISettings(art);
        const QSizeF view = art.GetSize();
        QSizeF size(view.width() * k, view.height() * k);
        // Tiled pieces are floored to whole pixels, while the sole bar keeps its fraction and
        // renderPiece rounds its bitmap up. A 33 x 9 piece at k 0.5 is rendered at 16 x 4 when
        // tiled, and into a 17 x 5 bitmap as the sole bar.
        if (wholePixels)
            size = QSizeF(std::floor(size.width()), std::floor(size.height()));
        return renderPiece(art, size);
    };

    if (scheme == keys::cornerAndTiledBars) {
        const QImage horizontal = bar('h', true);
        if (!horizontal.isNull())
            drawTiledTopBottom(context, imageFlipV(horizontal), horizontal, cornerSize, m_bounds);
        const QImage vertical = bar('v', true);
        if (!vertical.isNull())
            drawTiledLeftRight(context, vertical, imageFlipH(vertical), cornerSize, m_bounds);
    } else {
        const QImage sole = bar('b', false);
        if (!sole.isNull())
            drawTopBottom(context, sole, imageRotatedByDegrees(sole, 180), m_bounds);
    }
}

// Holds only the settings listed here: font, border details, folder and embedded image are not
// written, so they must be added separately if the item is to carry them.
QVariantMap borderDraw::wmk4Object() const
{
    QVariantMap item{
        {kWmkItemWatermarkType, int(WatermarkTypeBorder)},
        {kLTViewWmkPropertyLocationUnits, m_locationUnits},
        {keys::lineWidth, m_lineWidth},
        {keys::acentWidth, m_acentWidth},
        {keys::cornerAcent, m_cornerAcent},
        {keys::borderTypeInd, m_borderTypeInd},
    };
    const std::pair<const QString &, const QColor &> colors[] = {
        {keys::lineColorStart, m_lineColorStart},
        {keys::lineColorEnd, m_lineColorEnd},
        {keys::cornerAcentColor, m_cornerAcentColor},
    };
    // An unset colour leaves its key out, and loading such an item then gives that colour's
    // default, not an unset one.
    for (const auto &[name, color] : colors)
        if (color.isValid())
            QuazelGBSettings_RGBAColor::addRGBAColor(name, qz::RgbaColor::fromQColor(color), item);
    return item;
}

QString borderDraw::borderFilePath(const QString &folder, const QString &name, char fileType)
{
    if (fileType == 0)
        return QStringLiteral("%1/%2.bsvg").arg(folder, name);
    // Both values are filled in by a single arg call, so a folder or name that itself contains
    // "%1" or "%2" is not expanded again.
    return QStringLiteral("%1/%2_%3.bsvg").arg(folder, name, QChar::fromLatin1(fileType));
}

void borderDraw::drawCorner(qz::CgContext *context, const QImage &topLeft, const QImage &topRight,
                            const QImage &bottomLeft, const QImage &bottomRight, const QRectF &rect)
{
    if (!context)
        return;
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    // With y pointing up, the top images are lowered by their own height and the right ones moved
    // left by their own width, so images of different sizes still touch their corner exactly.
    drawAtPixelSize(context, topLeft, x, y + h - topLeft.height());
    drawAtPixelSize(context, topRight, x + w - topRight.width(), y + h - topRight.height());
    drawAtPixelSize(context, bottomLeft, x, y);
    drawAtPixelSize(context, bottomRight, x + w - bottomRight.width(), y);
}

void borderDraw::drawTiledTopBottom(qz::CgContext *context, const QImage &top, const QImage &bottom,
                                    const QSizeF &cornerSize, const QRectF &rect)
{
    if (!context)
        return;
    // The corner's height is the thickness of both strips, whatever the height of the bar images;
    // fillStrip scales them to it. For an 800 x 600 rectangle at the origin and a 50 x 75 corner,
    // the bottom strip is (50, 0, 700, 75) and the top one (50, 525, 700, 75).
    const double cw = cornerSize.width(), ch = cornerSize.height();
    fillStrip(context, bottom, QRectF(rect.x() + cw, rect.y(), rect.width() - 2 * cw, ch), true);
    fillStrip(context, top, QRectF(rect.x() + cw, rect.y() + rect.height() - ch, rect.width() - 2 * cw, ch), true);
}

void borderDraw::drawTiledLeftRight(qz::CgContext *context, const QImage &left, const QImage &right,
                                    const QSizeF &cornerSize, const QRectF &rect)
{
    if (!context)
        return;
    // Here the corner's width is the thickness: the same 800 x 600 rectangle and 50 x 75 corner
    // give (0, 75, 50, 450) on the left and (750, 75, 50, 450) on the right. A rectangle no higher
    // than two corners leaves no strip, and fillStrip draws nothing.
    const double cw = cornerSize.width(), ch = cornerSize.height();
    fillStrip(context, left, QRectF(rect.x(), rect.y() + ch, cw, rect.height() - 2 * ch), false);
    fillStrip(context, right, QRectF(rect.x() + rect.width() - cw, rect.y() + ch, cw, rect.height() - 2 * ch), false);
}

// The images are not fitted to the rectangle: one wider than it hangs over both sides equally.
// Centring can give half pixels, which the rounding widens; 301 pixels in a width of 800 start at
// 249.5 and are drawn from 249 to 551, stretched by one pixel.
void borderDraw::drawTopBottom(qz::CgContext *context, const QImage &first, const QImage &second, const QRectF &rect)
{
    if (!context)
        return;
    if (!first.isNull())
        context->drawImage(integral(QRectF(rect.x() + (rect.width() - first.width()) / 2, rect.y(), first.width(),
                                           first.height())),
                           first);
    if (!second.isNull())
        context->drawImage(integral(QRectF(rect.x() + (rect.width() - second.width()) / 2,
                                           rect.y() + rect.height() - second.height(), second.width(),
                                           second.height())),
                           second);
}

// The stroke is centred on the rectangle's edge, so half a unit of the red line lies outside it.
void borderDraw::debugStrokeRect(const QRectF &rect, qz::CgContext *context)
{
    if (!context)
        return;
    context->saveGState();
    context->setRGBStrokeColor(1, 0, 0, 1);
    context->setLineWidth(1);
    context->strokeRect(rect);
    context->restoreGState();
}

} // namespace qz
