/*
 * Lays out one text item and draws it on the image, once or as a grid of tiles, with its box and
 * outline. textWatermark() runs the steps in order: the shadow set-up, whose offset the
 * measurement adds, then the layout, the placing of the copies and the drawing. The steps hand
 * results on through members: the layout leaves text size, boxes and scale, placeCopies() fills
 * m_places from them, and the drawing walks that list. Scaling leaves the font alone;
 * textTransform() scales, centres and turns the glyphs, and copyInk() uses the same transform to
 * tell where they land.
 */
#include "engine/drawing/TextDraw.h"

#include "engine/drawing/CtmSteps.h"
#include "engine/drawing/DrawItemValue.h"
#include "engine/drawing/DrawWatermarkEffects.h"
#include "engine/drawing/DrawerItemKeys.h"
#include "engine/drawing/DrawingRoom.h"
#include "engine/drawing/DrawingAssertion.h"
#include "engine/drawing/DrawingLog.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/graphics/CgColor.h"
#include "platform/graphics/CgContext.h"
#include "platform/typesetter/FontAvailability.h"
#include "platform/typesetter/Framesetter.h"
#include "platform/typesetter/TextFrame.h"
#include "platform/typesetter/Typesetter.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <numbers>

namespace qz {

namespace {

// Taken when the item names no font. The second name replaces whichever font was chosen when that
// one is not available.
const QString kDefaultFontName = QStringLiteral("Apple Chancery");
const QString kFallbackFontName = QStringLiteral("Palatino-Roman");

double radians(double degrees)
{
    // Rounded to single precision on the way, so a quarter turn gives the float nearest to half of
    // pi, not the double.
    return double(float(degrees * std::numbers::pi / 180.0));
}

// A whole count of steps in a length, or -1 when the division has no usable answer.
int stepCount(float length, float step)
{
    // Written as a negated comparison so that a NaN step is refused together with zero and
    // negative ones.
    if (!(step > 0.0f))
        return -1;
    // A length of 1000 with steps of 300 gives 3. A negative length can give a count below -1,
    // such as -2 for -500 and 200; callers therefore test for less than zero, not for -1. The
    // range check comes before the conversion because a float too large for an int has no defined
    // result.
    const float count = std::trunc(length / step);
    if (!std::isfinite(count) || count >= float(std::numeric_limits<int>::max()))
        return -1;
    return int(count);
}

} // namespace

TextDraw::TextDraw() = default;
// Defined here, where the framesetter and typesetter headers are included, because the unique
// pointers to them need complete types when they are destroyed.
TextDraw::~TextDraw() = default;

bool TextDraw::hasText() const
{
    return m_attributedString && !m_attributedString->isEmpty();
}

// ---- loading ----

bool TextDraw::wmk4LoadObject(const QVariantMap &item)
{
    m_text = DrawItemValue::string(item, kWmkItemTextUTF8);
    objectDraw::wmk4LoadObject(item);

    // The outline of effect 4 is the item's own: its colour and width are read with the item.
    m_outlineColor = DrawItemValue::color(item, kLTViewWmkPropertyOutlineColor);
    m_outlineThickness = DrawItemValue::floatNumber(item, kLTViewWmkPropertyOutlineThickness);

    m_textColor = DrawItemValue::color(item, kLTViewWmkPropertyTextColor);
    m_opacity2Color = DrawItemValue::color(item, kLTViewWmkPropertyBackgroundColor);

    m_fontName = DrawItemValue::has(item, kLTViewWmkPropertyTextFontName)
                     ? DrawItemValue::string(item, kLTViewWmkPropertyTextFontName)
                     : kDefaultFontName;
    // Without a size in the item the default depends on the unit mode: 32 where m_locationUnits is
    // 0, otherwise 5.
    m_fontSize = DrawItemValue::floatNumber(item, kLTViewWmkPropertyTextFontSize, m_locationUnits == 0.0 ? 32.0f : 5.0f);
    if (!qz::isFontAvailable(m_fontName))
        m_fontName = kFallbackFontName;

    m_dropshadowText = DrawItemValue::boolean(item, kWmkItemDropshadowText, true);

    // Text items take the shadow distance from "dropshadow" whatever "dropshadowText" says.
    m_dropshadowColor = DrawItemValue::color(item, kLTViewWmkPropertyDropshadowColor);
    // Blur and radius read the same key, but only the blur has this explicit default of 1.5 for an
    // item that lacks it.
    m_dropshadowBlur = DrawItemValue::has(item, kLTViewWmkPropertyDropshadowRaduis)
                           ? DrawItemValue::floatNumber(item, kLTViewWmkPropertyDropshadowRaduis)
                           : 1.5f;
    m_dropshadowRadius = DrawItemValue::number(item, kLTViewWmkPropertyDropshadowRaduis);
    m_shadowOffset = DrawItemValue::number(item, kLTViewWmkPropertyDropshadow);
    m_dropshadowDirection = DrawItemValue::number(item, kLTViewWmkPropertyDropshadowDirection);

    m_textAlignment = DrawItemValue::integer(item, kWmkItemTextAlignmentIOS, 1);

    // Missing or unreadable colours are replaced here, so the drawing below can set them without
    // asking: opaque black for the text, mid grey for the shadow.
    if (!m_textColor.isValid())
        m_textColor = qz::CgColor::rgba(0, 0, 0, 1);
    if (!m_dropshadowColor.isValid())
        m_dropshadowColor = qz::CgColor::gray(0.5, 1.0);

    m_useBackground = backgroundWanted();

    QZ_LOG_IF(qz::DebugDrawing, lcDrawing) << QStringLiteral("loaded %1\n%2")
                             .arg(QString::asprintf("<TextDraw: %p>", static_cast<const void *>(this)), description());
    return true;
}

void TextDraw::setAttributedString(const AttributedStringRef &text)
{
    m_attributedString = text;
}

void TextDraw::Update(const AttributedStringRef &, float width, float height)
{
    // Only the size goes on to the base class. The string argument is ignored; the text to draw
    // comes through setAttributedString().
    objectDraw::UpdateWidth(width, height);
}

// ---- layout ----

void TextDraw::getTextAreaSize()
{
    m_framesetter = std::make_unique<qz::Framesetter>(m_attributedString ? *m_attributedString : qz::AttributedString());
    // Measured as it is drawn: lines break only where the text breaks them. (Measured against the
    // image, a long line would wrap here but not when drawn, and stick out of its box.)
    const QSizeF unlimited(qz::Framesetter::kUnlimited, qz::Framesetter::kUnlimited);
    const QSizeF suggested = m_framesetter->suggestFrameSize(unlimited);
    // The frame drawTxt draws: its outlines are the ink the fit keeps inside the image.
    const qz::TextFrame frame = m_framesetter->createFrame(QRectF(0, 0, suggested.width(), suggested.height() + 2));
    // Released because drawTxt() builds its own when it finds none; the frame is kept for its
    // outlines.
    m_framesetter.reset();
    m_frame = frame;
    // Outlines of an earlier layout would otherwise pass for this one's, since takeFrameInk()
    // fills the path only while it is empty.
    m_frameInk = QPainterPath();
    // The average height of a line before scaling, which placeCopies() multiplies by the scale to
    // judge legibility. Three lines measuring 60 together give 20; the lower bound of 1 avoids a
    // division by zero when the frame has no lines.
    m_lineHeight = suggested.height() / double(std::max<qsizetype>(1, frame.lines().size()));

    double width = suggested.width();
    double height = suggested.height();
    if (m_effect == 4) {
        width += m_outlineThickness;
        height += m_outlineThickness;
    }
    // The shadow offset counts with its sign: a shadow cast down or left makes the block smaller.
    width += m_myShadowOffset.width();
    height += m_myShadowOffset.height();
    // The exact size is kept beside the rounded one so that a later scale starts from unrounded
    // numbers. A text 100.2 wide with an outline of 4 and a shadow offset of -3 measures 101.2
    // here and 102 in m_textSize.
    m_measuredSize = QSizeF(width, height);
    m_textSize = QSizeF(std::ceil(float(width)), std::ceil(float(height)));
}

void TextDraw::setBoxesAroundText()
{
    // The item's padding is pixels here in both unit modes.
    const double w = m_textSize.width() + 2 * m_padding;
    // Padding and frame are added around the text at its current, already scaled size and are not
    // scaled themselves. Text of 100 x 20 with a padding of 5 and a frame of 2 gives an inner box
    // of 110 x 30 and an outer one of 114 x 34.
    const double h = m_textSize.height() + 2 * m_padding;
    const double frame = m_frameThickness;
    m_watermarkImageRect = DrawWatermarkEffects::integralRect(QRectF(0, 0, w, h));
    m_boarderRect = DrawWatermarkEffects::integralRect(QRectF(0, 0, w + 2 * frame, h + 2 * frame));
    m_layerSize = QSizeF(w + 2 * frame, h + 2 * frame);
}

bool TextDraw::calulateTextLayout(qz::CgContext *, const QRectF &)
{
    m_scaleWithInUse = m_oldScaleWithInUse;
    m_scaleResizing = 1.0;
    getTextAreaSize();
    // layOutAtFactor() scales from this block, so a factor of 1 rounds to the same text size as
    // the measurement did.
    m_blockBeforeScale = m_measuredSize;
    setBoxesAroundText();
    return true;
}

bool TextDraw::calulateTextLayoutScaled(qz::CgContext *, const QRectF &rect)
{
    m_scaleWithInUse = m_oldScaleWithInUse;
    m_scaleResizing = 1.0;

    // The share of the image the text may fill. At 100 percent and a frame of 4, an image 1000
    // wide leaves 996; with m_fitByScale at 0.5 it leaves 500.
    double maxW = 0.0;
    double maxH = 0.0;
    if (m_ScaleWithinPercentage == 100) {
        // The frame thickness once, not on both sides.
        maxW = rect.width() - m_frameThickness;
        maxH = rect.height() - m_frameThickness;
    } else {
        maxW = std::ceil(float(rect.width() * m_fitByScale));
        maxH = std::ceil(float(rect.height() * m_fitByScale));
    }

    // Text turned by a quarter lies along the other side of the image.
    const bool quarterTurn = m_rotation == 90.0 || m_rotation == 270.0;
    // Scale type 1 fits the width, the others the height. With 500 x 300 available and a quarter
    // turn, type 1 takes 300, because the turned text runs along the shorter side; unturned it
    // takes 500.
    double limit = 0.0;
    if (m_scaleType == 1)
        limit = quarterTurn && maxW > maxH ? maxH : maxW;
    else
        limit = quarterTurn && maxH > maxW ? maxW : maxH;

    if (m_attributedString) {
        getTextAreaSize();
        double width = m_textSize.width();
        double height = m_textSize.height();
        const double s = DrawWatermarkEffects::scaleFactorEnlargeWidth(width, height, limit - 2 * m_paddingH,
                                                                       limit - 2 * m_paddingV, m_scaleType);
        // Stored even when the paddings leave nothing and the factor is not usable:
        // scaledTextDrawable() and drawTextMark() test it before anything divides by it.
        m_scaleResizing = s;
        // The cap is divided by the scale because width and height are still unscaled here. With
        // 500 available and a scale of 2, the block counts as at most 250 wide, which is 500 once
        // scaled.
        if (m_scaleType == 1)
            width = std::min(width, maxW / s);
        else
            height = std::min(height, maxH / s);
        m_blockBeforeScale = QSizeF(width, height);
        m_textSize = QSizeF(std::ceil(float(width * s)), std::ceil(float(height * s)));
    }
    setBoxesAroundText();
    return true;
}

// ---- drawing ----

bool TextDraw::textWatermark(qz::CgContext *context, const QRectF &rect)
{
    if (!context) {
        // A missing context is reported as an assertion and still returns true; false is kept for
        // an item left out for want of room.
        drawingAssertionFailed(QStringLiteral("myBitmapContext is (null)!"));
        return true;
    }
    m_debugDrawing = qz::debugOn(qz::DebugDrawing);

    // Everything below is undone at the end, so that no shadow, blend mode or text mode of this
    // item reaches the next one.
    context->saveGState();

    // An inner state for the measuring alone. The set-up below changes the context's shadow and
    // effect, while the layout needs only the offset it leaves in m_myShadowOffset.
    context->saveGState();
    context->setTextMatrix(QTransform());
    // The shadow set-up also gives myShadowOffset, which the measurement adds.
    setupShadowAndEffect(context);
    // Cleared for each run, so that a run without text does not find the frame, outlines or
    // verdict of the one before.
    m_leftOut = false;
    m_frame = qz::TextFrame();
    m_frameInk = QPainterPath();
    if (m_attributedString) {
        m_typesetter = std::make_unique<qz::Typesetter>(*m_attributedString);
        if (m_scaleWithInUse)
            calulateTextLayoutScaled(context, rect);
        else
            calulateTextLayout(context, rect);
    } else {
        // Reached only without a string object, when the boxes are made of paddings, frame and
        // shadow offset alone. An empty string goes through the layout above like any other text.
        m_watermarkImageRect = QRectF(0, 0, 2 * m_paddingH, 2 * m_paddingV);
        m_boarderRect = m_watermarkImageRect.adjusted(
            0, 0, 2 * m_paddingH + 2 * m_frameThickness + m_myShadowOffset.width(),
            2 * m_paddingV + 2 * m_frameThickness + m_myShadowOffset.height());
    }
    // Whole pixels from here on. The layer size is taken again from the rounded box, since
    // placing, tiling and centring all start from it; layOutAtFactor() repeats these steps so that
    // its boxes agree.
    m_boarderRect = DrawWatermarkEffects::integralRect(m_boarderRect);
    m_watermarkImageRect = DrawWatermarkEffects::integralRect(m_watermarkImageRect);
    m_layerSize = m_boarderRect.size();
    // The scale the layout chose, which the fit's factors are applied to.
    m_partScale = m_scaleResizing;
    context->restoreGState();

    // Must follow the layout, whose boxes it places, and come before any drawing, since it may lay
    // the text out smaller or leave the item out.
    placeCopies(rect);
    if (m_leftOut) {
        // Nothing of the item, not even its box: the caller names the image as unmarked.
        m_typesetter.reset();
        context->restoreGState();
        return false;
    }

    // Shadow and effect stay in force for every copy.
    setupShadowAndEffect(context);

    // The first of the two restores at the end belongs to this state, the second to the one opened
    // at the top; the early return above has only the outer one to close.
    saveGStateForCopies(context);
    if (m_repeatWatermark)
        drawTilePattern(context, rect);
    else
        drawSingleCopy(context, rect);
    m_typesetter.reset();
    context->restoreGState();

    context->restoreGState();
    return true;
}

// ---- keeping the mark inside the image ----

bool TextDraw::scaledTextDrawable() const
{
    return hasText() && m_scaleResizing > 0.0 && std::isfinite(m_scaleResizing);
}

void TextDraw::layOutAtFactor(double factor)
{
    // The layout's own scale decides whether there is text to scale (the paddings may take the
    // whole share of the image it was to fill).
    if (!hasText() || !(m_partScale > 0.0) || !std::isfinite(m_partScale))
        return;
    // Always from the layout's own scale, so that successive factors do not multiply up: with a
    // scale of 2, a try at 0.5 gives 1 and a following try at 0.8 gives 1.6. Only the text
    // shrinks; padding and frame keep their pixels.
    m_scaleResizing = m_partScale * factor;
    m_textSize = QSizeF(std::ceil(float(m_blockBeforeScale.width() * m_scaleResizing)),
                        std::ceil(float(m_blockBeforeScale.height() * m_scaleResizing)));
    setBoxesAroundText();
    m_boarderRect = DrawWatermarkEffects::integralRect(m_boarderRect);
    m_watermarkImageRect = DrawWatermarkEffects::integralRect(m_watermarkImageRect);
    m_layerSize = m_boarderRect.size();
}

QRectF TextDraw::copyInk(bool tile) const
{
    // Starts from the base class's ink and adds the glyph outlines, mapped as drawTextMark() will
    // draw them. Without a fit the outlines have not been taken, and the base ink is all there is.
    QRectF ink = objectDraw::copyInk(tile);
    if (scaledTextDrawable() && !m_frameInk.isEmpty()) {
        double grow = kGlyphInkMargin;
        // A stroke lies half outside the outline it follows, and it is scaled with the text: a
        // thickness of 6 at scale 0.5 reaches 1.5 pixels out.
        if (m_effect == 4)
            grow += m_outlineThickness * m_scaleResizing / 2;
        ink |= copyTextTransform(tile).map(m_frameInk).boundingRect().adjusted(-grow, -grow, grow, grow);
    }
    return ink;
}

void TextDraw::takeFrameInk()
{
    // Only a fit needs the outlines: they are taken once per layout.
    if (m_frameInk.isEmpty() && !m_frame.lines().isEmpty())
        m_frameInk = m_frame.inkPath();
}

void TextDraw::placeCopies(const QRectF &rect)
{
    m_places.clear();
    // A text, or the box of an empty one, is kept whole; nothing else is drawn.
    const bool fit = m_fitsIntoImage && (scaledTextDrawable() || m_useBackground);
    if (fit)
        takeFrameInk();
    const std::optional<QList<QPointF>> places = fittedCopyPlaces(rect, fit, [&] {
        return !scaledTextDrawable() || m_lineHeight * m_scaleResizing >= qz::kSmallestLegibleLineHeight;
    });
    if (!places) {
        // Said once, by the run that leaves the image unwritten.
        QZ_LOG_IF(qz::DebugDrawing, lcDrawing)
            << QStringLiteral("Draw Text: no room for the text in %1 x %2: its lines would be %3 pixels high")
                   .arg(rect.width())
                   .arg(rect.height())
                   .arg(m_lineHeight * m_scaleResizing, 0, 'f', 1);
        noteNoRoom(QStringLiteral("the text does not fit at a legible size (lines at least %1 pixels high)")
                       .arg(qz::kSmallestLegibleLineHeight));
        // Makes textWatermark() return false before it draws anything.
        m_leftOut = true;
        return;
    }
    m_places = *places;
    // Read after the fit, which may have changed the scale. Text this small is still drawn, only
    // noted.
    const double lineHeight = m_lineHeight * m_scaleResizing;
    if (scaledTextDrawable() && lineHeight < qz::kSmallestVisibleLineHeight)
        noteTooSmallToSee(qz::tooSmallToSeeText(lineHeight));
    // A negative count means that no grid could be laid. This is noted without setting m_leftOut,
    // so textWatermark() goes on and drawTilePattern() returns at once.
    if (m_repeatWatermark && (m_grid.columns < 0 || m_grid.rows < 0)) {
        QZ_LOG_IF(qz::DebugDrawing, lcDrawing) << QStringLiteral("textWatermark repeat: no tile of %1x%2 fits").arg(m_grid.stepX).arg(m_grid.stepY);
        noteNoRoom(QStringLiteral("no tile of the repeated text fits on the image"));
    }
}

qz::TileGrid TextDraw::tileGrid(const QRectF &rect, bool atLeastOne) const
{
    TileGrid grid;
    const float frame = float(m_frameThickness);
    const float gap = float(m_tileGap);
    // One step is a whole layer, the gap to the next and the frame thickness once more: a layer of
    // 180, a gap of 16 and a frame of 4 make 200.
    grid.stepX = float(m_layerSize.width()) + gap + frame;
    grid.stepY = float(m_layerSize.height()) + gap + frame;
    // The offsets are margins on both sides; the location index plays no part.
    const float offsetX = float(m_offsetPT.x());
    const float offsetY = float(m_offsetPT.y());
    grid.areaW = float(rect.width()) - 2 * offsetX;
    grid.areaH = float(rect.height()) - 2 * offsetY;
    grid.columns = stepCount(grid.areaW, grid.stepX);
    grid.rows = stepCount(grid.areaH, grid.stepY);
    // The counts go back as they are, and the remaining numbers are not worked out; callers must
    // look at the counts first.
    if (grid.columns < 0 || grid.rows < 0)
        return grid;
    if (atLeastOne) {
        // A copy that fits between the margins is drawn there, although its gap does not.
        grid.columns = std::max(grid.columns, 1);
        grid.rows = std::max(grid.rows, 1);
    }
    // What is left beside the tiles, with no gap after the last one. An area of 1000 with 5 steps
    // of 200 and a gap of 16 leaves 1000 - 984 = 16. The vertical rest is halved to centre the
    // rows.
    grid.extraX = grid.areaW - (float(grid.columns) * grid.stepX - gap);
    grid.extraY = grid.areaH - (float(grid.rows) * grid.stepY - gap);
    // The last start from which a tile still ends at the right margin, its gap not counted. With a
    // width of 1000, no offset and the numbers above it is 816, and 816 + 184 is 1000.
    grid.rowEnd = float(rect.width()) - grid.stepX - offsetX + gap;
    grid.placeBrickRows(rect, grid.extraY / 2 + offsetY, offsetX);
    return grid;
}

void TextDraw::drawSingleCopy(qz::CgContext *context, const QRectF &rect)
{
    if (m_places.isEmpty())
        return;
    m_location = m_places.first();
    if (m_useBackground) {
        // The box is turned in a state of its own, because textTransform() brings the rotation
        // again for the text; without the restore the text would be turned twice.
        context->saveGState();
        context->translateCTM(m_location.x(), m_location.y());
        applyRotationFlipTranslate(context, m_layerSize);
        drawFrameAndBackground(context);
        context->restoreGState();
    }
    // An empty text draws its box alone.
    if (!hasText())
        return;
    // The text is centred in the same box.
    context->saveGState();
    context->translateCTM(m_location.x(), m_location.y());
    drawTextMark(context, rect);
    context->restoreGState();
}

void TextDraw::drawTilePattern(qz::CgContext *context, const QRectF &rect)
{
    const TileGrid &grid = m_grid;
    if (grid.columns < 0 || grid.rows < 0) {
        m_debugDrawing = false;
        return;
    }
    const float offsetX = float(m_offsetPT.x());
    const float offsetY = float(m_offsetPT.y());
    if (m_debugDrawing) {
        QZ_LOG(lcDrawing) << QString::asprintf(
            "Repeat: %.1fx%.1f; cnt: %dx%d\n\t :dx = %.1f, dy = %.1f, tileGap=%d, extraX = %.1f, extraY = %.1f, ",
            double(grid.areaW), double(grid.areaH), grid.columns, grid.rows, double(grid.stepX), double(grid.stepY),
            int(m_tileGap), double(grid.extraX), double(grid.extraY));
        // Drawn for diagnosis only: blue shows the area between the offsets, red the block the
        // tiles take up within it.
        context->saveGState();
        context->setLineWidth(3);
        context->setRGBStrokeColor(0, 0, 1, 0.75);
        context->strokeRect(QRectF(offsetX, offsetY, grid.areaW, grid.areaH));
        context->setRGBStrokeColor(1, 0, 0, 0.75);
        context->strokeRect(QRectF(std::ceil(grid.extraX / 2 + offsetX), offsetY + grid.extraY / 2,
                                   grid.areaW - grid.extraX, grid.areaH - grid.extraY));
        context->restoreGState();
        for (const float x : grid.rowStarts)
            QZ_LOG(lcDrawing) << QStringLiteral("start at %1").arg(int(x));
    }

    // The two lists belong together by index: m_places says where the copy goes after the fit, the
    // grid which row it is in. The loop ends with the shorter one.
    for (qsizetype i = 0; i < m_places.size() && i < grid.places.size(); ++i) {
        const QPointF place = m_places.at(i);
        const int row = grid.places.at(i).row;
        context->saveGState();
        context->translateCTM(place.x(), place.y());
        if (m_useBackground) {
            QZ_LOG_IF(qz::DebugDrawing, lcDrawing)
                << QString::asprintf("textWatermark repeat: Draw Background (%d) at %.2fx%.2f; offsetPT.x y %.1fx%.1f",
                                     int(i), place.x(), place.y(), m_offsetPT.x(), m_offsetPT.y());
            context->saveGState();
            applyRotationTranslate(context, m_layerSize);
            drawFrameAndBackground(context);
            context->restoreGState();
        }
        // A tile's text sits half the frame line further in.
        context->translateCTM(m_frameThickness / 2, m_frameThickness / 2);
        drawTextMark(context, rect);
        context->restoreGState();
        if (m_debugDrawing && row < 3)
            QZ_LOG(lcDrawing) << QString::asprintf("x: %d > %d", int(grid.places.at(i).place.x() - rect.x() + grid.stepX),
                                                   int(grid.rowEnd));
    }
    // The details are logged for one pass; textWatermark() sets the flag again at its next run.
    m_debugDrawing = false;
}

QTransform TextDraw::textTransform() const
{
    // The scale must be finite and above zero, since the centring divides by it. Both users,
    // copyInk() and drawTextMark(), check this first.
    const double s = m_scaleResizing;
    CtmSteps steps;
    if (m_rotation != 0.0) {
        // About the centre of the frame box, moved by half the paddings when the text keeps its
        // own size.
        QPointF centre(m_layerSize.width() / 2, m_layerSize.height() / 2);
        if (!m_scaleWithInUse)
            centre += QPointF(m_paddingH / 2, m_paddingV / 2);
        steps.translate(centre.x(), centre.y()).rotate(-radians(m_rotation)).translate(-centre.x(), -centre.y());
    }
    double tw = m_textSize.width();
    double th = m_textSize.height();
    if (m_effect == 4) {
        tw += m_outlineThickness / 2;
        th += m_outlineThickness / 2;
    }
    // The margins are in pixels, but the move comes after the scale in the chain and is therefore
    // divided by it. A layer 114 wide with text 100 wide leaves 7; at scale 0.5 the move is 14
    // units, which come out as 7 pixels.
    const double dx = (m_layerSize.width() - tw) / 2;
    const double dy = (m_layerSize.height() - th) / 2;
    // The text at its scaled size, centred in the frame box.
    steps.scale(s, s).translate(dx / s, dy / s);
    return steps.transform();
}

QTransform TextDraw::copyTextTransform(bool tile) const
{
    if (!tile)
        return textTransform();
    CtmSteps steps;
    // The same half-frame shift that drawTilePattern() makes before it draws the text. The two
    // must stay equal, or the ink would be judged at another place than it is drawn.
    steps.translate(m_frameThickness / 2, m_frameThickness / 2).concat(textTransform());
    return steps.transform();
}

void TextDraw::drawTextMark(qz::CgContext *context, const QRectF &rect)
{
    if (!m_attributedString)
        return;
    const double s = m_scaleResizing;
    if (!(s > 0.0) || !std::isfinite(s)) {
        // The paddings took the whole share of the image the text was to fill.
        QZ_LOG_IF(qz::DebugDrawing, lcDrawing) << QStringLiteral("Draw Text: no room for the text (scale %1)").arg(s);
        noteNoRoom(QStringLiteral("the text does not fit inside its padding"));
        return;
    }
    const bool outline = m_effect == 4;
    context->saveGState();
    context->setAlpha(m_opacity);
    context->setFillColor(m_textColor);
    context->setRGBStrokeColor(1, 1, 1, m_opacity);
    context->setLineWidth(1);
    if (outline) {
        context->setTextDrawingMode(qz::CgTextDrawingMode::FillStroke);
        context->setStrokeColor(m_outlineColor);
        context->setLineWidth(m_outlineThickness);
        context->setLineJoin(qz::CgLineJoin::Round);
    }

    QZ_LOG_IF(qz::DebugDrawing, lcDrawing)
        << QString::asprintf("Draw Text: textSize.width %.1f, (%.1f s[%0.2f]) maxLen: %.1f\n ", m_textSize.width(),
                             m_textSize.width() / s, s, rect.width() - 2 * m_frameThickness)
               + m_attributedString->string();

    // Turned, scaled and centred in the frame box.
    context->concatCTM(textTransform());
    // Start and line length are divided by the scale because the transform above already applies
    // it. They matter only if drawTxt() falls back to single lines; text 199 wide at scale 2 gives
    // a length of 100.
    const QPointF start(0, m_textSize.height() / s);
    const double lineLength = (1 + m_textSize.width()) / s;
    drawTxt(context, m_watermarkImageRect, start, lineLength);
    if (outline) {
        // The fill over the inner half of the outline.
        context->setLineWidth(0);
        context->setStrokeColor(m_textColor);
        drawTxt(context, m_watermarkImageRect, start, lineLength);
    }
    context->restoreGState();
    // The outline's second pass reuses the framesetter of the first. Dropping it here makes the
    // next copy build its own.
    m_framesetter.reset();
}

double TextDraw::drawTxt(qz::CgContext *context, const QRectF &, const QPointF &at, double maxLen)
{
    if (!context || !m_attributedString)
        return 0.0;
    context->saveGState();
    double height = 0.0;
    // An exception is logged and ends here, so the restore below still runs and the caller's state
    // stays balanced. The height returned is then 0.
    try {
        if (!m_framesetter)
            m_framesetter = std::make_unique<qz::Framesetter>(*m_attributedString);
        // Lines break only where the text has line breaks, whatever width the measurement used.
        const QSizeF size =
            m_framesetter->suggestFrameSize(QSizeF(qz::Framesetter::kUnlimited, qz::Framesetter::kUnlimited));
        // Has to be the frame getTextAreaSize() measured, with the same 2 units of extra height,
        // because the fit has placed that frame's outlines. It starts at the origin; the given
        // point and length serve only the fallback.
        const qz::TextFrame frame = m_framesetter->createFrame(QRectF(0, 0, size.width(), size.height() + 2));
        if (frame.lines().isEmpty() && !m_attributedString->isEmpty()) {
            QZ_LOG(lcDrawing) << QStringLiteral("drawTxt: Frame failed");
            drawLinesOneByOne(context, at, maxLen);
        } else {
            frame.draw(*context);
        }
        height = size.height();
    } catch (const std::exception &e) {
        QZ_LOG(lcDrawing) << QStringLiteral("drawTxt: exception: %1").arg(QString::fromLocal8Bit(e.what()));
    }
    context->restoreGState();
    return height;
}

void TextDraw::drawLinesOneByOne(qz::CgContext *context, const QPointF &at, double maxLen)
{
    QZ_LOG(lcDrawing) << QStringLiteral("DrawTXT: old");
    std::unique_ptr<qz::Typesetter> own;
    const qz::Typesetter *typesetter = m_typesetter.get();
    if (!typesetter) {
        // Owned locally and kept alive to the end of the method, for a call made while
        // textWatermark() holds no typesetter.
        own = std::make_unique<qz::Typesetter>(*m_attributedString);
        typesetter = own.get();
    }
    const qz::AttributedString &text = *m_attributedString;
    // Unlike the frame, these lines do wrap at a width, one unit wider than the length passed in.
    const double width = 1 + maxLen;
    double y = at.y();
    for (qsizetype start = 0; start < text.length();) {
        const qsizetype count = typesetter->suggestLineBreak(start, width);
        // Without progress the loop would never end, so the rest of the text is left undrawn.
        if (count <= 0)
            break;
        const qz::TextLine line = typesetter->createLine(start, count);
        // Alignment and colour of the line come from its first character.
        const qz::TextAttributes attributes = text.attributesAt(start);
        // The share of the free width that goes before the line: 0 for left and any alignment not
        // named here, 0.5 for centre, 1 for right.
        double flush = 0.0;
        if (attributes.paragraphStyle) {
            if (attributes.paragraphStyle->alignment == qz::TextAlignment::Right)
                flush = 1.0;
            else if (attributes.paragraphStyle->alignment == qz::TextAlignment::Center)
                flush = 0.5;
        }
        // A line whose first character has no colour keeps the fill colour in force, which may be
        // that of the line before.
        if (attributes.foregroundColor) {
            context->setFillColor(attributes.foregroundColor->toQColor());
            QZ_LOG_IF(qz::DebugDrawing, lcDrawing)
                << QStringLiteral("drawTxt: \nText Color %1 (%2 for %3)\n")
                       .arg(attributes.foregroundColor->toQColor().name(QColor::HexArgb))
                       .arg(start)
                       .arg(count);
        }
        const qz::TextLineBounds bounds = line.typographicBounds();
        // y is the top of the line and falls as lines are set. From 40, with an ascent of 15, a
        // descent of 4 and a leading of 1, the baseline is at 25 and the next line's top at 20.
        y -= bounds.ascent;
        context->setTextPosition(at.x() + line.penOffsetForFlush(flush, width), y);
        line.draw(*context);
        y -= bounds.descent + bounds.leading;
        start += count;
    }
}

} // namespace qz
