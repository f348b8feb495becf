/*
 * Draws a picture as a watermark item, either once or as a tiled pattern. After
 * wmk4LoadObjectWithGraphics has taken in the item and its picture, imageWatermark runs the rest
 * in a fixed order: lay out at the wanted scale, let placeCopies shrink and shift the copies until
 * they fit, then paint with drawOnce or drawTiles. The steps talk through members: a layout
 * rewrites the content, border and layer sizes, and painting uses whatever the last layout left
 * there. A picture that cannot be drawn ends the run before any painting.
 */
#include "engine/drawing/GraphicDraw.h"

#include "engine/drawing/DrawItemValue.h"
#include "engine/drawing/DrawWatermarkEffects.h"
#include "engine/drawing/DrawingAssertion.h"
#include "engine/drawing/DrawerItemKeys.h"
#include "engine/drawing/DrawingRoom.h"
#include "engine/drawing/DrawingLog.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/graphics/CgContext.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qz {

namespace {

// The comparison is exact, so -90 or 450 does not count as a quarter turn and the callers then
// keep width and height unswapped.
bool quarterTurn(double rotation)
{
    return rotation == 90.0 || rotation == 270.0;
}

void strokeDebugRect(qz::CgContext *context, const QRectF &r, double red, double blue)
{
    context->saveGState();
    context->setLineWidth(3);
    context->setRGBStrokeColor(red, 0, blue, 0.75);
    context->strokeRect(r);
    context->restoreGState();
}

} // namespace

GraphicDraw::~GraphicDraw() = default;

bool GraphicDraw::wmk4LoadObjectWithGraphics(const QVariantMap &item, const QImage &graphic)
{
    m_watermarkGraphicWidth = quint64(std::max(0, graphic.width()));
    m_watermarkGraphicHeight = quint64(std::max(0, graphic.height()));
    m_watermarkGraphic = graphic;
    m_knockOutWhite = DrawItemValue::boolean(item, kWmkItemKnockOutWhite);
    m_repeatWatermark = DrawItemValue::boolean(item, kLTViewWmkPropertyRepeat);
    objectDraw::wmk4LoadObject(item);
    computePaddings();
    return true;
}

void GraphicDraw::setLayoutFromContentSize(double width, double height)
{
    // A negative shadow offset shrinks the content. A 200 x 100 picture with shadow (4, 4),
    // padding 10 and frame 2 gives a content of 204 x 104 and, with grow at 22, a box of 226 x
    // 126.
    const QSizeF shadow = m_myShadowOffset;
    const QRectF content(0, 0, width + shadow.width(), height + shadow.height());
    const double grow = m_frameThickness + 2 * m_padding;
    const QRectF box(0, 0, content.width() + grow, content.height() + grow);
    m_watermarkImageRect = DrawWatermarkEffects::integralRect(content);
    m_boarderRect = DrawWatermarkEffects::integralRect(box);
    m_layerSize = box.size();
}

bool GraphicDraw::calulateGraphicLayout(qz::CgContext *, const QRectF &)
{
    setLayoutFromContentSize(double(m_watermarkGraphicWidth), double(m_watermarkGraphicHeight));
    return true;
}

bool GraphicDraw::calulateGraphicLayoutScaled(qz::CgContext *, const QRectF &rect)
{
    const double gw = double(m_watermarkGraphicWidth);
    const double gh = double(m_watermarkGraphicHeight);
    double targetW = rect.width();
    double targetH = rect.height();
    if (m_ScaleWithinPercentage != 100) {
        // Going through float before rounding up drops the tiny excess of double arithmetic:
        // 300.00000000000006 becomes 300, where a direct ceil would give 301 and make the target a
        // pixel too large.
        targetW = std::ceil(float(rect.width() * m_fitByScale));
        targetH = std::ceil(float(rect.height() * m_fitByScale));
    }
    const double margin = double(std::ceil(float(2 * m_padding))) + 2 * m_frameThickness;
    double reference;
    if (m_scaleType == 1) {
        reference = targetW;
        if (quarterTurn(m_rotation) && targetW > targetH)
            reference = targetH;
    } else {
        // A quarter turn lays the picture's height along the image's width, so in a tall image the
        // width is the limit. With a target of 600 x 900, no margin and a picture 100 high, the
        // reference is 600 and the factor 6, not 9.
        reference = targetH;
        if (quarterTurn(m_rotation) && targetH > targetW)
            reference = targetW;
    }
    m_scaleResizing =
        DrawWatermarkEffects::scaleFactorEnlargeWidth(gw, gh, targetW - margin, reference - margin, m_scaleType);
    const double sw = std::ceil(float(gw * m_scaleResizing));
    const double sh = std::ceil(float(gh * m_scaleResizing));
    QZ_LOG_IF(qz::DebugDrawing, lcDrawing)
        << QString::asprintf("watermarkGraphic scaled (%d = %.1f):", int(m_ScaleWithinPercentage), m_scaleResizing)
               + QStringLiteral("\n")
               + QString::asprintf("%dx%d (to fit %.1fx%.1f) ", int(sw), int(sh), targetW, targetH);
    setLayoutFromContentSize(sw, sh);
    return true;
}

// ---- keeping the picture inside the image ----

void GraphicDraw::layOutAtFactor(double factor)
{
    // The factor applies to m_partScale, the scale of the first layout, so repeated trials do not
    // compound: with 0.5 there, factors 0.8 and 0.6 give 0.4 and 0.3 in whichever order they come.
    m_scaleResizing = m_partScale * factor;
    setLayoutFromContentSize(std::ceil(float(double(m_watermarkGraphicWidth) * m_scaleResizing)),
                             std::ceil(float(double(m_watermarkGraphicHeight) * m_scaleResizing)));
}

// Works the size out afresh because m_watermarkImageRect is normalised: a picture 3 wide with a
// shadow offset of -5 answers -2 here and is seen as empty, while the rectangle would show a width
// of 2.
QSizeF GraphicDraw::contentSize() const
{
    return QSizeF(std::ceil(float(double(m_watermarkGraphicWidth) * m_scaleResizing)) + m_myShadowOffset.width(),
                  std::ceil(float(double(m_watermarkGraphicHeight) * m_scaleResizing)) + m_myShadowOffset.height());
}

QPointF GraphicDraw::pictureInset(bool tile) const
{
    // A single copy sits the raw padding plus half the frame inside its box; a tile the paddings
    // plus the whole frame (half of it for textured effects).
    if (!tile)
        return QPointF(m_padding + m_frameThickness / 2, m_padding + m_frameThickness / 2);
    const double inset = isTexturedEffect(m_effect) ? m_frameThickness / 2 : m_frameThickness;
    return QPointF(m_paddingH + inset, m_paddingV + inset);
}

QRectF GraphicDraw::copyInk(bool tile) const
{
    const QTransform box = boxTransform(m_layerSize, true);
    QRectF ink = boxInk(box);
    // The picture's pixels with ink, stretched over the content rectangle as drawn (upright: the
    // picture's top row at the rectangle's top).
    const QRectF target = m_watermarkImageRect.translated(pictureInset(tile));
    const double gw = double(m_watermarkGraphicWidth);
    const double gh = double(m_watermarkGraphicHeight);
    if (!m_pictureInkCached.isEmpty() && gw > 0.0 && gh > 0.0 && target.width() > 0.0 && target.height() > 0.0) {
        const QRect inked = m_pictureInkCached;
        const double sx = target.width() / gw;
        const double sy = target.height() / gh;
        // Rows count downwards in the picture but upwards in the target, so the lower edge comes
        // from the empty rows beneath the ink. QRect::bottom() is the last row itself: with 100
        // rows and ink in 10 to 89, 100 - 89 - 1 leaves 10 rows.
        const QRectF picture(target.x() + inked.x() * sx, target.y() + (gh - inked.bottom() - 1) * sy, inked.width() * sx,
                             inked.height() * sy);
        ink |= box.mapRect(picture);
    }
    return ink;
}

QPointF GraphicDraw::singleCopyPlace(const QRectF &rect) const
{
    // Turned by 90 or 270 degrees, a box of 200 x 50 takes up 50 x 200, so the swapped size is the
    // one to place; other angles are placed by the unturned box.
    QSizeF placed = m_layerSize;
    if (quarterTurn(m_rotation))
        placed.transpose();
    return placeBox(rect, placed);
}

void GraphicDraw::placeCopies(const QRectF &rect)
{
    m_places.clear();
    // Finding the ink reads the picture's pixels one by one, so it is redone only when cacheKey
    // shows that the picture has changed.
    if (m_fitsIntoImage && m_watermarkGraphic.cacheKey() != m_pictureInkKey) {
        m_pictureInkKey = m_watermarkGraphic.cacheKey();
        m_pictureInkCached = qz::pictureInk(m_watermarkGraphic);
    }
    // A picture of text must stay legible once it was made smaller.
    const std::optional<QList<QPointF>> places = fittedCopyPlaces(rect, m_fitsIntoImage, [&] {
        // Reads m_scaleResizing as it stands when called, so it judges the layout last made. A
        // picture without a smallest height only needs content of at least one unit each way.
        const double drawnHeight = double(m_watermarkGraphicHeight) * m_scaleResizing;
        return contentSize().width() >= 1.0 && contentSize().height() >= 1.0
               && !(m_smallestDrawnHeight > 0.0 && drawnHeight < m_smallestDrawnHeight);
    });
    if (!places) {
        // Said once, by the run that leaves the image unwritten.
        QZ_LOG_IF(qz::DebugDrawing, lcDrawing) << QStringLiteral("watermarkGraphic: no room in %1 x %2: it would be %3 pixels high")
                                                      .arg(rect.width())
                                                      .arg(rect.height())
                                                      .arg(double(m_watermarkGraphicHeight) * m_scaleResizing, 0, 'f', 1);
        noteNoRoom(m_smallestDrawnHeight > 0.0 ? QStringLiteral("the text does not fit at a legible size")
                                                : QStringLiteral("the graphic does not fit inside the image"));
        m_leftOut = true;
        return;
    }
    m_places = *places;
}

void GraphicDraw::noteTextTooSmallToSee()
{
    // A picture of text holds its lines to the legible height; at the same share of it they stop
    // showing at all.
    if (!(m_smallestDrawnHeight > 0.0))
        return;
    // With a smallest height of 40 for lines of 8 pixels, the visible limit is 40 * 2 / 8 = 10.
    // Drawn 7 high, the picture stays below it and its lines are reported as 7 * 8 / 40 = 1.4
    // pixels.
    const double visibleHeight = m_smallestDrawnHeight * qz::kSmallestVisibleLineHeight / qz::kSmallestLegibleLineHeight;
    const double drawnHeight = double(m_watermarkGraphicHeight) * m_scaleResizing;
    const QSizeF content = contentSize();
    if (content.width() >= 1.0 && content.height() >= 1.0 && drawnHeight >= visibleHeight)
        return;
    noteTooSmallToSee(qz::tooSmallToSeeText(drawnHeight * qz::kSmallestLegibleLineHeight / m_smallestDrawnHeight));
}

qz::TileGrid GraphicDraw::tileGrid(const QRectF &rect, bool atLeastOne) const
{
    TileGrid grid;
    const float ox = float(m_offsetPT.x());
    const float oy = float(m_offsetPT.y());
    const float gap = float(m_tileGap);
    // In an image of 1000 x 800 with offsets (20, 10), a layer of 180 x 90 and gap 20, the steps
    // are 200 and 110, the area 960 x 780, and the counts below 4 columns and 7 rows.
    grid.stepX = std::ceil(float(m_layerSize.width()) + gap);
    grid.stepY = std::ceil(float(m_layerSize.height()) + gap);
    grid.areaW = float(rect.width()) - 2 * ox;
    grid.areaH = float(rect.height()) - 2 * oy;
    // Also true for NaN, and it keeps the divisions below away from a zero step.
    if (!(grid.stepX > 0) || !(grid.stepY > 0) || !(grid.areaW > 0) || !(grid.areaH > 0))
        return grid;
    // The gap is counted once more across (the last tile of a row needs none), not upwards.
    grid.columns = int((grid.areaW + gap) / grid.stepX);
    grid.rows = int(grid.areaH / grid.stepY);
    if (atLeastOne) {
        // A copy that fits between the margins is drawn there, although its gap does not.
        grid.columns = std::max(grid.columns, 1);
        grid.rows = std::max(grid.rows, 1);
    }
    // What the tiles leave over, without the gap after the last one: 960 - (4 * 200 - 20) = 180
    // across and 780 - (7 * 110 - 20) = 30 up.
    grid.extraX = std::ceil(grid.areaW - (float(grid.columns) * grid.stepX - gap));
    grid.extraY = std::ceil(grid.areaH - (float(grid.rows) * grid.stepY - gap));
    // The x at which a tile's far side just meets the right margin: 1000 - 200 - 20 + 20 = 800,
    // and 800 + 180 is 980.
    grid.rowEnd = float(rect.width()) - grid.stepX - ox + gap;
    grid.placeBrickRows(rect, std::ceil(grid.extraY / 2 + oy), ox);
    return grid;
}

bool GraphicDraw::imageWatermark(qz::CgContext *context, const QRectF &rect)
{
    if (!context) {
        drawingAssertionFailed(QStringLiteral("myBitmapContext is (null)!"));
        return false;
    }
    m_leftOut = false;
    if (m_watermarkGraphic.isNull()) {
        m_boarderRect = QRectF(0, 0, 1, 1);
        return false;
    }
    m_watermarkGraphicWidth = quint64(m_watermarkGraphic.width());
    m_watermarkGraphicHeight = quint64(m_watermarkGraphic.height());
    UpdateWidth(float(rect.width()), float(rect.height()));
    const bool debugDrawing = qz::debugOn(qz::DebugDrawing);

    context->saveGState();
    // This first setup serves the measuring only: the restore after placeCopies takes its changes
    // off the context, and the setup before painting is made outside that bracket.
    setupShadowAndEffect(context);
    if (m_scaleWithInUse) {
        calulateGraphicLayoutScaled(context, rect);
    } else {
        calulateGraphicLayout(context, rect);
        // calulateGraphicLayout leaves m_scaleResizing alone, so a scale from an earlier scaled
        // run must be replaced before it becomes m_partScale.
        m_scaleResizing = 1.0;
    }
    m_partScale = m_scaleResizing;
    placeCopies(rect);
    context->restoreGState();
    if (m_leftOut)
        return false;
    const QSizeF drawnSize = contentSize();
    if (!(drawnSize.width() >= 1.0) || !(drawnSize.height() >= 1.0)) {
        // A shadow offset pointing away takes the whole of a picture smaller than it. At the
        // picture's own size the item's layout leaves nothing to draw, whatever room the image
        // has; a graphic sized as a share of the image is left less than a pixel by the image:
        // no room for it. (A picture of text keeps to the legibility rule of text.)
        QZ_LOG_IF(qz::DebugDrawing, lcDrawing) << QStringLiteral("watermarkGraphic: nothing left of the picture at %1 x %2")
                                                      .arg(drawnSize.width())
                                                      .arg(drawnSize.height());
        if (m_scaleWithInUse && !(m_smallestDrawnHeight > 0.0)) {
            noteNoRoom(QStringLiteral("the graphic would be less than a pixel on this image"));
            m_leftOut = true;
        }
        noteTextTooSmallToSee();
        return false;
    }
    noteTextTooSmallToSee();

    // The shadow and the effect stay on the context for the caller.
    setupShadowAndEffect(context);

    // Paired with the restoreGState after painting, which undoes the copies' changes yet keeps the
    // shadow and effect set just before.
    saveGStateForCopies(context);
    const QRectF content = m_watermarkImageRect;
    if (m_repeatWatermark)
        drawTiles(context, rect, content, debugDrawing);
    else
        drawOnce(context, rect, content, debugDrawing);
    context->restoreGState();
    return true;
}

void GraphicDraw::drawClippedImage(qz::CgContext *context, const QRectF &content, const QPointF &origin) const
{
    const QRectF target = content.translated(origin);
    // Emptying the path first keeps leftover outlines out of the clip. The clip stays in force on
    // return and clips intersect, so each caller wraps the call in saveGState and restoreGState;
    // otherwise a second tile would be cut by the first one's shape.
    context->beginPath();
    DrawWatermarkEffects::addRoundedRectToPath(context, target, float(m_cornerRadius), float(m_cornerRadius));
    context->clip();
    context->drawImage(target, m_watermarkGraphic);
}

void GraphicDraw::drawTiles(qz::CgContext *context, const QRectF &rect, const QRectF &content, bool debugDrawing)
{
    const TileGrid &grid = m_grid;
    const float ox = float(m_offsetPT.x());
    const float oy = float(m_offsetPT.y());
    if (grid.columns < 0 || grid.rows < 0) {
        QZ_LOG_IF(qz::DebugDrawing, lcDrawing) << QString::asprintf("Repeat: no room for tiles of %.1fx%.1f in %.1fx%.1f",
                                                                    grid.stepX, grid.stepY, grid.areaW, grid.areaH);
        noteNoRoom(QStringLiteral("no tile of the repeated graphic fits on the image"));
        return;
    }

    if (debugDrawing) {
        QZ_LOG(lcDrawing) << QString::asprintf("offsetPT.x y %.1fx%.1f", double(ox), double(oy));
        QZ_LOG(lcDrawing) << QString::asprintf("Repeat: %.1fx%.1f; cnt: %dx%d", double(grid.areaW), double(grid.areaH),
                                               grid.columns, grid.rows)
                                 + QStringLiteral("\n")
                                 + QString::asprintf("step %.1fx%.1f, gap %.1f, extra %.1fx%.1f", double(grid.stepX),
                                                     double(grid.stepY), m_tileGap, double(grid.extraX), double(grid.extraY));
        strokeDebugRect(context, QRectF(rect.x() + ox, rect.y() + oy, grid.areaW, grid.areaH), 0, 1);
        strokeDebugRect(context,
                        QRectF(rect.x() + std::ceil(grid.extraX / 2 + ox), rect.y() + oy + grid.extraY / 2,
                               grid.areaW - grid.extraX, grid.areaH - grid.extraY),
                        1, 0);
        for (const float x : grid.rowStarts)
            QZ_LOG(lcDrawing) << QString::asprintf("start at %d", int(x));
    }

    const QPointF inset = pictureInset(true);
    // m_places holds the fitted positions and grid.places the planned ones under the same index;
    // the loop stops at the shorter list because the debug line reads both.
    for (qsizetype i = 0; i < m_places.size() && i < grid.places.size(); ++i) {
        const QPointF place = m_places.at(i);
        context->saveGState();
        // Moving to the copy's place comes first so that the turn and flip work in the box's own
        // coordinates, not in those of the whole image.
        context->translateCTM(place.x(), place.y());
        context->saveGState();
        applyRotationFlipTranslate(context, m_layerSize);
        if (m_useBackground)
            drawFrameAndBackground(context);
        drawClippedImage(context, content, inset);
        context->restoreGState();
        context->restoreGState();
        if (debugDrawing && grid.places.at(i).row < 3)
            QZ_LOG(lcDrawing) << QString::asprintf("x: %d > %d", int(grid.places.at(i).place.x() - rect.x() + grid.stepX),
                                                   int(grid.rowEnd));
    }
}

void GraphicDraw::drawOnce(qz::CgContext *context, const QRectF &, const QRectF &content, bool debugDrawing)
{
    if (m_places.isEmpty())
        return;
    m_location = m_places.first();
    const QSizeF box = m_layerSize;

    if (m_useBackground || debugDrawing) {
        context->saveGState();
        context->translateCTM(m_location.x(), m_location.y());
        applyRotationFlipTranslate(context, box);
        if (m_useBackground)
            drawFrameAndBackground(context);
        if (debugDrawing)
            strokeDebugRect(context, m_boarderRect, 0, 1);
        context->restoreGState();
    }

    context->saveGState();
    // The move and turn are set up anew, as the restore of the background pass dropped them; both
    // passes must match or the picture would slip out of its frame.
    context->translateCTM(m_location.x(), m_location.y());
    applyRotationFlipTranslate(context, box);
    drawClippedImage(context, content, pictureInset(false));
    context->restoreGState();
}

void GraphicDraw::drawInContext(qz::CgContext *context)
{
    // Pictures are painted through imageWatermark; a call that lands here is logged and handed to
    // the base class.
    QZ_LOG(lcDrawing) << QStringLiteral("GraphicDraw - drawInContext:  Not used ");
    objectDraw::drawInContext(context);
}

} // namespace qz
