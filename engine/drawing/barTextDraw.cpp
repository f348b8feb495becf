/*
 * Lays text out in a bar that spans the given width, or the given height when vertical, and paints
 * it over an optional background. Update has to come first: it measures the text, sets the bar's
 * thickness and records in m_laidOut whether there was room, without which drawing and ink give
 * nothing. Horizontal text then goes through one framesetter frame, while vertical text is placed
 * character by character in a rotated space. Drawing and glyphInk share horizontalFrame and
 * walkVerticalText, so the reported ink follows the drawn layout.
 */
#include "engine/drawing/barTextDraw.h"

#include "engine/drawing/CtmSteps.h"
#include "engine/drawing/DrawItemValue.h"
#include "engine/drawing/DrawerItemKeys.h"
#include "engine/drawing/DrawingAssertion.h"
#include "engine/drawing/DrawingLog.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/graphics/CgColor.h"
#include "platform/graphics/CgContext.h"
#include "platform/typesetter/Framesetter.h"
#include "platform/typesetter/TextFrame.h"

#include <QPainterPath>


namespace qz {

namespace keys = bartextkeys;

namespace {

// Every value other than 0 and 1 gives right alignment, negative ones included.
qz::TextAlignment paragraphAlignment(qint64 alignment)
{
    switch (alignment) {
    case 0:
        return qz::TextAlignment::Left;
    case 1:
        return qz::TextAlignment::Center;
    default:
        return qz::TextAlignment::Right;
    }
}

} // namespace

barTextDraw::barTextDraw() = default;
barTextDraw::~barTextDraw() = default;

void barTextDraw::resetFields()
{
    resetCommonFields();
    // Loading an item goes through here, so nothing is drawn after a load until Update has run
    // again.
    m_laidOut = false;
    m_vertical = false;
    m_textboxPadding = 0.0f;
    m_textRotation = 0.0;
    m_textAlignment = 0;
}

// No key is required, and loading never fails: the values a missing key would leave open have
// defaults.
bool barTextDraw::wmk4LoadObject(const QVariantMap &item)
{
    resetFields();
    m_text = DrawItemValue::string(item, kWmkItemTextUTF8);
    m_vertical = DrawItemValue::integer(item, keys::vertical) != 0;
    // The item's value is a flag and not an angle: non-zero means 90 degrees, zero or a missing
    // key 270. A stored 270 would therefore load as 90.
    m_textRotation = item.contains(kWmkItemTextRotation)
                         ? (DrawItemValue::integer(item, kWmkItemTextRotation) != 0 ? 90.0 : 270.0)
                         : 270.0;
    m_textboxPadding = DrawItemValue::floatNumber(item, kWmkItemTextboxPadding, 16.0f);
    const qint64 units = DrawItemValue::integer(item, kLTViewWmkPropertyLocationUnits);
    m_fontName = item.value(kLTViewWmkPropertyTextFontName).typeId() == QMetaType::QString
                     ? item.value(kLTViewWmkPropertyTextFontName).toString()
                     : kDefaultFontName;
    // The location units are read only to choose this default: 32 for units 0, 5 for the others.
    m_fontSize = DrawItemValue::floatNumber(item, kLTViewWmkPropertyTextFontSize, units == 0 ? 32.0f : 5.0f);
    m_dropshadowText = DrawItemValue::boolean(item, kWmkItemDropshadowText, true);
    m_textAlignment = DrawItemValue::integer(item, kWmkItemTextAlignmentIOS, 1);
    loadColoursAndShadow(item, 0.0f);
    replaceUnavailableFont();
    return true;
}

void barTextDraw::Update(const AttributedStringRef &text, float width, float height)
{
    qz::TextAttributes attributes;
    // The bar's own alignment is applied only when takeText returns true; otherwise the attributes
    // keep the paragraph style it left in them.
    if (takeText(text, m_dropshadowBlur, attributes))
        attributes.paragraphStyle = qz::ParagraphStyle{paragraphAlignment(m_textAlignment)};
    m_measure.reset(attributes);

    const double length = m_vertical ? double(height) : double(width);
    // Padding is taken off both ends of the direction the text runs in: a width of 800 with
    // padding 16 leaves 768. A remainder of exactly 0 counts as no room.
    const double room = length - 2.0 * double(m_textboxPadding);
    m_laidOut = room > 0.0;
    if (m_laidOut) {
        // The height is unlimited, so the text wraps at the room's width and the result tells how
        // tall it becomes.
        m_stringSize = qz::Framesetter(qz::AttributedString(m_text, attributes))
                           .suggestFrameSize(QSizeF(room, qz::Framesetter::kUnlimited));
    } else {
        // Said once, by the caller that reads the note.
        QZ_LOG_IF(qz::DebugDrawing, lcDrawing) << QStringLiteral("Banner of length %1 has no room inside its padding %2: nothing drawn.")
                                 .arg(length)
                                 .arg(double(m_textboxPadding));
        noteNoRoom(QStringLiteral("the banner text does not fit inside its padding"));
        m_stringSize = QSizeF(0, 0);
    }

    // A text height of 40 with padding 16 gives a thickness of 72, hence an 800 x 72 bar. Without
    // room the string size is zero and the bounds shrink to the two paddings, though they are
    // still set.
    const double thickness = m_stringSize.height() + 2.0 * double(m_textboxPadding);
    const QRectF bar = m_vertical ? QRectF(0, 0, thickness, height) : QRectF(0, 0, width, thickness);
    if (m_bounds != bar)
        m_bounds = bar;
}

// Gives the pen's starting place for one line of vertical text, measured up the bar's height.
// walkVerticalText calls it again for every line, since centred and right-aligned lines start
// according to their own width.
float barTextDraw::alignTextLine(float lineWidth) const
{
    const float barHeight = float(m_bounds.height());
    float position;
    if (m_textAlignment == 1) {
        position = (barHeight - lineWidth) / 2.0f;
    } else if (m_textAlignment == 2) {
        position = barHeight - lineWidth - m_textboxPadding;
    } else {
        position = m_textboxPadding;
        if (m_textRotation == 270.0)
            position += m_textboxPadding;
    }
    // At 270 degrees the text runs downwards, so the pen starts at the line's upper end, one line
    // width higher. A centred line of 200 in a height of 600 starts at 200 for 90 degrees and at
    // 400 for 270.
    if (m_textRotation == 270.0)
        position += lineWidth;
    QZ_LOG_IF(qz::DebugDrawing, lcDrawing)
        << QString::asprintf("%d. Bounds %d,  %d characterPosition %d, Width %d", int(m_textAlignment), int(barHeight),
                             int(m_textRotation), int(position), int(lineWidth));
    return position;
}

void barTextDraw::drawInContext(qz::CgContext *context)
{
    if (!context) {
        drawingAssertionFailed(QStringLiteral("barTextDraw drawInContext without a context!"));
        return;
    }
    if (!m_laidOut)
        return; // logged at layout
    context->saveGState();
    if (qz::CgColor::alpha(m_opacity2Color) != 0.0) {
        // A separate saved state ends the background's shadow setting before the text shadow is
        // set up.
        context->saveGState();
        context->setShadowWithColor(QSizeF(0, 0), m_dropshadowBlur, QColor());
        context->beginPath();
        context->addRect(m_bounds);
        context->setFillColor(m_opacity2Color);
        context->eoFillPath();
        context->restoreGState();
    }
    setupTextShadow(context);
    // An empty text still gets its background, which is already painted at this point.
    if (!m_text.isEmpty()) {
        if (m_vertical) {
            walkVerticalText([&](const qz::TextLine &line, const QTransform &steps, const std::optional<QPointF> &at) {
                context->saveGState();
                context->concatCTM(steps);
                // Without a position only the rotation applies, and the line is drawn at whatever
                // text position the context holds.
                if (at)
                    context->setTextPosition(at->x(), at->y());
                line.draw(*context);
                context->restoreGState();
            });
        } else {
            horizontalFrame().draw(*context);
        }
    }
    context->restoreGState();
}

// Rebuilds the frame from the attributes Update stored in m_measure. Taking the padding off an 800
// x 72 bar leaves 768 x 40, just the size measured there, so a padding changed after Update would
// no longer match the frame.
qz::TextFrame barTextDraw::horizontalFrame() const
{
    const double pad = m_textboxPadding;
    const QRectF inside = m_bounds.adjusted(pad, pad, -pad, -pad);
    return qz::Framesetter(qz::AttributedString(m_text, m_measure.attributes())).createFrame(inside);
}

QRectF barTextDraw::glyphInk()
{
    if (!m_laidOut || m_text.isEmpty())
        return QRectF();
    if (!m_vertical)
        return horizontalFrame().inkPath().boundingRect();
    QRectF ink;
    walkVerticalText([&](const qz::TextLine &line, const QTransform &steps, const std::optional<QPointF> &at) {
        // The origin stands in for a missing position.
        const QPointF position = at.value_or(QPointF(0, 0));
        const QRectF glyphs = (QTransform::fromTranslate(position.x(), position.y()) * steps).map(line.inkPath()).boundingRect();
        // Characters without an outline, such as spaces, must not stretch the united rectangle.
        if (!glyphs.isEmpty())
            ink |= glyphs;
    });
    return ink;
}

QRectF barTextDraw::fillInk() const
{
    return m_laidOut && qz::CgColor::alpha(m_opacity2Color) != 0.0 ? m_bounds : QRectF();
}

// Walks the text twice: first to split it into lines, whose widths alignTextLine needs, then to
// place the characters. Line feeds are the only line ends here.
void barTextDraw::walkVerticalText(
    const std::function<void(const qz::TextLine &, const QTransform &, const std::optional<QPointF> &)> &visit)
{
    qz::TextAttributes attributes = m_measure.attributes();
    attributes.paragraphStyle.reset();
    // The stripped style stays in m_measure after the walk, so the paragraph alignment is gone
    // until the next Update resets the measure.
    m_measure.setAttributes(attributes);

    const float d = float(m_textRotation);
    const float turn = d * 3.14159265f / 180.0f;
    const QStringList characters = TextCharacterMeasure::characters(m_text);
    // Starting with one empty entry keeps lines.first() valid for an empty text. A final line feed
    // leaves an empty last line.
    QStringList lines{QString()};
    for (const QString &c : characters) {
        if (TextCharacterMeasure::isLineFeed(c))
            lines.append(QString());
        else
            lines.last() += c;
    }

    CtmSteps rotation;
    // One rotation about the origin serves all characters; only their text positions differ.
    rotation.rotate(turn);
    float A = 0.0f, D = 0.0f, L = 0.0f, G = 0.0f;
    double F = 0.0;
    qsizetype j = 0;
    QString previous;
    float x = alignTextLine(float(m_measure.size(lines.first()).width()));
    for (const QString &c : characters) {
        const float w = float(m_measure.size(c).width());
        const float k = m_measure.KerningForCharacter(c, previous);
        const qz::TextLine &line = m_measure.line(c);
        if (D == 0.0f) {
            const qz::TextLineBounds b = line.typographicBounds();
            A = float(b.ascent);
            D = float(b.descent);
            L = float(b.leading);
            G = A + D + L;
            // At 270 degrees the first line belongs farthest to the right, so the offset starts at
            // the last step and counts down. Three lines of height 20 get 40, 20 and 0.
            if (d == 270.0f)
                F = double(lines.size()) * G - G;
        }
        if (TextCharacterMeasure::isLineFeed(c)) {
            F += d == 270.0f ? -G : G;
            ++j;
            // value() gives an empty string for an index outside the list, where operator[] would
            // not be allowed.
            x = alignTextLine(float(m_measure.size(lines.value(j)).width()));
            continue;
        }
        // Any other turn sets no text position.
        std::optional<QPointF> at;
        // Coordinates are in the rotated space. A turn of 90 degrees maps (x, y) to (-y, x), so x
        // becomes the height in the bar; with padding 16, ascent 15 and no leading the first
        // baseline is 31 from the left.
        if (d == 90.0f)
            at = QPointF(x, -m_textboxPadding - A + L - F);
        else if (d == 270.0f)
            at = QPointF(-x, m_textboxPadding + D + L + F);
        visit(line, rotation.transform(), at);

        // The pen climbs at 90 degrees and descends at 270, by the character's width less its
        // kerning.
        if (d == 90.0f)
            x += w - k;
        else if (d == 270.0f)
            x -= w - k;
        previous = c;
    }
}

// Alignment, direction and shadow values are constants, so loading the item gives a centred
// horizontal bar even if this drawer is vertical or aligned otherwise.
QVariantMap barTextDraw::wmk4Object(const qz::AttributedString &text) const
{
    QVariantMap item{
        {kWmkItemWatermarkType, int(WatermarkTypeBannerText)},
        {kWmkItemTextAlignmentIOS, 1},
        {kWmkItemTextboxPadding, double(m_textboxPadding)},
        {kWmkItemDropshadowText, m_dropshadowText},
        {kLTViewWmkPropertyDropshadowRaduis, 0.5},
        {kLTViewWmkPropertyDropshadowDirection, 135},
        // Loading reads a non-zero value as 90 degrees.
        {kWmkItemTextRotation, m_textRotation == 90.0 ? 1 : 0},
        {keys::vertical, 0},
        {kWmkItemTextUTF8, text.string()},
    };
    writeFontAndColours(item, text);
    return item;
}

} // namespace qz
