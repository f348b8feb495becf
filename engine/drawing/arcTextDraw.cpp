/*
 * Turns an arc text item into characters placed around a circle, each rotated about its own point.
 * Update measures the text and derives the square m_bounds, whose half width is the outer radius;
 * drawing and ink both take their geometry from that square, m_stringSize and m_measure, so Update
 * has to run before them. walkCharacters computes the placements and hands them to a callback,
 * which lets drawInContext and glyphInk share one layout. A changed radius or size-to-fit setting
 * reaches the square only through another Update.
 */
#include "engine/drawing/arcTextDraw.h"

#include "engine/drawing/CtmSteps.h"
#include "engine/drawing/DrawItemValue.h"
#include "engine/drawing/DrawerItemKeys.h"
#include "engine/drawing/DrawingAssertion.h"
#include "engine/drawing/DrawingLog.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/graphics/CgColor.h"
#include "platform/graphics/CgContext.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace qz {

namespace keys = arctextkeys;

namespace {

// The angle constants of the layout, in single precision as the arc is computed.
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.14159265f;
constexpr float kHalfPi = 1.570796325f;

// A missing key gives an invalid QVariant, so it fails this test just as a number does.
bool isText(const QVariantMap &item, const QString &key)
{
    return item.value(key).typeId() == QMetaType::QString;
}

} // namespace

arcTextDraw::arcTextDraw() = default;
arcTextDraw::~arcTextDraw() = default;

// The zeros here differ from the defaults used in loading (radius 144, spacing 1), so a refused
// item leaves radius and spacing at 0.
void arcTextDraw::resetFields()
{
    resetCommonFields();
    m_numOfLines = 0;
    m_autoRadius = 0.0f;
    m_pixelsOrRelative = false;
    m_textArcSizeToFit = false;
    m_textArcOutward = false;
    m_textArcRadius = 0.0f;
    m_textArcAngle0 = 0.0f;
    m_textSpacing = 0.0f;
    m_opacity3Color = QColor();
}

bool arcTextDraw::wmk4LoadObject(const QVariantMap &item)
{
    // Nothing of the item loaded before survives, whether or not this one loads.
    resetFields();

    if (isText(item, kWmkItemTextUTF8))
        m_text = item.value(kWmkItemTextUTF8).toString();
    if (isText(item, kLTViewWmkPropertyTextFontName))
        m_fontName = item.value(kLTViewWmkPropertyTextFontName).toString();
    // Text and font name must be strings, while the font size only has to be present. The check
    // follows the two reads above, which is why a refused item can still leave a new text or font
    // name behind.
    if (!isText(item, kLTViewWmkPropertyTextFontName) || !item.contains(kLTViewWmkPropertyTextFontSize)
        || !isText(item, kWmkItemTextUTF8)) {
        QZ_LOG(lcDrawing) << QStringLiteral("Arc text item without text, font name or font size: not loaded.");
        return false;
    }

    m_fontSize = DrawItemValue::floatNumber(item, kLTViewWmkPropertyTextFontSize);
    replaceUnavailableFont();

    m_textArcSizeToFit = DrawItemValue::boolean(item, keys::textArcSizeToFit, false);
    m_textArcOutward = DrawItemValue::boolean(item, keys::textArcOutward, false);
    m_dropshadowText = DrawItemValue::boolean(item, kWmkItemDropshadowText, true);
    m_textArcRadius = DrawItemValue::floatNumber(item, keys::textArcRadius, 144.0f);
    m_textSpacing = DrawItemValue::floatNumber(item, keys::textSpacing, 1.0f);
    m_textArcAngle0 = DrawItemValue::floatNumber(item, keys::textArcAngle0, 0.0f);
    // Any non-zero integer selects relative units.
    m_pixelsOrRelative = DrawItemValue::integer(item, keys::pixelsOrRelative) != 0;
    m_opacity3Color = DrawItemValue::color(item, keys::color3, qz::CgColor::clear());
    loadColoursAndShadow(item, 45.0f);
    return true;
}

// A rectangle of 800 x 600 gives 6; one of 40 x 30 would give 0.3 and is raised to 0.5.
float arcTextDraw::CalcWatermarkShadowSize(const QRectF &rect)
{
    return std::max(float(0.01 * std::min(rect.width(), rect.height())), 0.5f);
}

void arcTextDraw::Update(const AttributedStringRef &text, float width, float height)
{
    qz::TextAttributes attributes;
    takeText(text, 1.5f, attributes);
    attributes.paragraphStyle.reset();
    // The measure has to hold the new attributes before the sizes below are taken from it.
    m_measure.reset(attributes);

    m_stringSize = m_measure.size(m_text);
    // The whole text is set as a single line to get one ascent and one descent for it. Dividing
    // the measured height by their sum gives the line count, rounded down: 42 / (15 + 5) is 2.
    const qz::TextLineBounds whole =
        qz::TextLine::fromAttributedString(qz::AttributedString(m_text, attributes)).typographicBounds();
    const float A = float(whole.ascent);
    const float D = float(whole.descent);
    // An empty text has no line height: no lines, and the radius is that of a space alone.
    m_numOfLines = A + D > 0.0f ? int(m_stringSize.height() / double(A + D)) : 0;
    const float space = float(m_measure.size(QStringLiteral(" ")).width());

    // walkCharacters multiplies its angle step by this factor, so a spacing of 0 would pile the
    // characters of a line on one spot.
    if (m_textSpacing < 0.1f)
        m_textSpacing = 1.0f;

    // The circumference is the text width plus one space, which keeps the end of the text off its
    // start. A width of 620 and a space of 8.3 give a radius of about 100.
    m_autoRadius = (float(m_stringSize.width()) + space) / kTwoPi;
    if (m_numOfLines > 0)
        m_autoRadius += float(m_numOfLines - 1) * (A + D);
    // Each further line has added one line height; this last term covers the innermost line. When
    // the text height is m_numOfLines x (A + D), the circumference walkCharacters uses for the
    // innermost line is again the text width plus the space. With radius 100, A 12, D 4 and two
    // lines, the result is 100 + 16 + 12 = 128 outward and 100 + 16 + 20 = 136 otherwise.
    m_autoRadius += m_textArcOutward ? A : A + 2.0f * D;

    double diameter = 2.0 * double(m_textArcSizeToFit ? m_autoRadius : m_textArcRadius);
    // Relative units replace the diameter chosen above, even with size-to-fit on. A fraction of
    // 0.5 on an 800 x 600 image gives 0.5 x 900 = 450.
    if (m_pixelsOrRelative) {
        m_textArcRadius = std::clamp(m_textArcRadius, 0.0f, 1.0f);
        const double shorter = width < height ? double(width) : double(height);
        diameter = double(m_textArcRadius) * (1.5 * shorter);
    }
    const QRectF square(0, 0, diameter, diameter);
    if (m_bounds != square)
        m_bounds = square;
}

// Characters whose line has no descent are passed over, and a text made only of those gives two
// zeros.
std::pair<float, float> arcTextDraw::characterAscentDescent(const QStringList &characters)
{
    for (const QString &c : characters) {
        const qz::TextLineBounds b = m_measure.line(c).typographicBounds();
        if (b.descent != 0.0)
            return {float(b.ascent), float(b.descent)};
    }
    return {0.0f, 0.0f};
}

// Paints the coloured band between the two radii and then the disc inside it, each only if its
// colour is not fully transparent.
void arcTextDraw::drawRingAndDisc(qz::CgContext *context, const QPointF &centre, float outer, float inner) const
{
    // This saved state keeps the colourless shadow set here from reaching the characters drawn
    // afterwards.
    context->saveGState();
    context->setShadowWithColor(QSizeF(0, 0), m_dropshadowBlur, QColor());
    if (qz::CgColor::alpha(m_opacity2Color) != 0.0) {
        context->beginPath();
        context->addArc(centre.x(), centre.y(), outer, 0, kTwoPi, false);
        // The inner circle is a second subpath, so the even-odd fill counts its inside twice and
        // leaves it empty for the disc's own colour.
        context->addArc(centre.x(), centre.y(), inner, kTwoPi, 0, true);
        context->closePath();
        context->setFillColor(m_opacity2Color);
        context->eoFillPath();
    }
    if (qz::CgColor::alpha(m_opacity3Color) != 0.0) {
        context->setFillColor(m_opacity3Color);
        context->fillEllipseInRect(QRectF(centre.x() - inner, centre.y() - inner, 2.0 * inner, 2.0 * inner));
    }
    context->restoreGState();
}

bool arcTextDraw::hasBaselineRoom(const QStringList &characters)
{
    // The first line's baseline circle must have a positive circumference: a radius at or below
    // the ascent would divide by zero (or run the text backwards).
    const auto [A, D] = characterAscentDescent(characters);
    // These radii must match the start of walkCharacters, otherwise the check and the layout
    // disagree. With R 100, a text height of 20, A 12 and D 4, the result is 88 outward and 76
    // otherwise.
    const float R = float(m_bounds.width() / 2.0);
    const float band = float(m_stringSize.height());
    const float baseline = m_textArcOutward ? R - A : R - band - D;
    return baseline > 0.0f && std::isfinite(baseline);
}

// Keeps two running values: r, the radius of the current line, and a, the distance covered along
// it. Each character's distance is turned into an angle, the angle into a point on the circle, and
// the point into a rotation and a text position for the callback.
bool arcTextDraw::walkCharacters(const QStringList &characters,
                                 const std::function<void(const qz::TextLine &, const QTransform &, const QPointF &)> &visit)
{
    const float R = float(m_bounds.width() / 2.0);
    const QPointF C(R, R);
    const float band = float(m_stringSize.height());
    // Outward text starts at the outer edge and its lines step inwards; inward text starts at the
    // inner edge of the band and steps outwards. Either way the next line lies on the side of the
    // letters' feet.
    float r = m_textArcOutward ? R : R - band;
    // The added quarter turn puts 0 degrees at the top of the circle in y-up coordinates; 90
    // degrees then lands on the left.
    const float theta0 = m_textArcAngle0 * kPi / 180.0f + kHalfPi;
    float a = 0.0f;
    QString previous;
    float A = 0.0f;
    float D = 0.0f;
    for (const QString &c : characters) {
        const QSizeF size = m_measure.size(c);
        const float w = float(size.width());
        const float h = float(size.height());
        const float k = m_measure.KerningForCharacter(c, previous);
        const qz::TextLine &line = m_measure.line(c);
        // The metrics are taken until a character with a descent is found and stay fixed from then
        // on, so later characters share one baseline whatever their own shape.
        if (D == 0.0f) {
            const qz::TextLineBounds b = line.typographicBounds();
            A = float(b.ascent);
            D = float(b.descent);
        }
        // A line feed draws nothing: it moves the radius by one line height and returns to the
        // start angle.
        if (TextCharacterMeasure::isLineFeed(c)) {
            r += m_textArcOutward ? -(A + D) : A + D;
            a = 0.0f;
            continue;
        }
        const float circumference = (m_textArcOutward ? r - A : r - D) * kTwoPi;
        // Written as a negation so that a NaN circumference is refused as well.
        if (!(circumference > 0.0f)) {
            QZ_LOG_IF(qz::DebugDrawing, lcDrawing)
                << QStringLiteral("Arc text line at radius %1 has no room inside the circle: the rest is not drawn.").arg(double(r));
            return false;
        }
        // This is the angle for one unit of length. A circumference of 628.3 (radius 100) with
        // spacing 1 gives 0.01 radians.
        const float step = (kTwoPi / circumference) * m_textSpacing;
        // Advances to the middle of the character; the other half of the width is added after the
        // visit. Widths of 20 and 10 without kerning have their middles at 10 and 25, which is 0.1
        // and 0.25 radians at radius 100.
        a += w / 2.0f - k;
        const float o = a * step;
        // Angles grow counter-clockwise, so outward text, which runs clockwise, subtracts.
        const float theta = m_textArcOutward ? theta0 - o : theta0 + o;
        const float q = m_textArcOutward ? r + D : r - D;
        const QPointF B(q * std::cos(theta) + C.x(), q * std::sin(theta) + C.y());

        CtmSteps steps;
        // Moving to B, turning and moving back rotates about B instead of the origin. At the top
        // of the circle theta is a quarter turn, so outward letters are turned by 0 and inward
        // ones by half a turn.
        steps.translate(B.x(), B.y())
            .rotate(m_textArcOutward ? theta + kHalfPi - kPi : theta + kHalfPi)
            .translate(-B.x(), -B.y());
        // Half the width to the left centres the character on its ray. Going down by h sets the
        // baseline: for outward text with h = A + D it lies at radius r + D - h = r - A, the
        // radius used for the circumference.
        visit(line, steps.transform(), QPointF(B.x() - w / 2.0f, B.y() - h));

        a += w / 2.0f;
        previous = c;
    }
    return true;
}

QRectF arcTextDraw::glyphInk()
{
    const QStringList characters = TextCharacterMeasure::characters(m_text);
    if (characters.isEmpty() || !hasBaselineRoom(characters))
        return QRectF();
    QRectF ink;
    static_cast<void>(walkCharacters(characters, [&](const qz::TextLine &line, const QTransform &steps, const QPointF &at) {
        // Qt applies the left factor first, so the outline is moved to its text position and then
        // turned, as the context does in drawInContext.
        const QRectF glyphs = (QTransform::fromTranslate(at.x(), at.y()) * steps).map(line.inkPath()).boundingRect();
        if (!glyphs.isEmpty())
            ink |= glyphs;
    })); // a line without room is left out of the ink as it is of the drawing
    return ink;
}

// The ring's box is the full square, the disc's the smaller one inside it. With R 100 and a text
// height of 20 the disc covers 20 to 180 on both axes.
QRectF arcTextDraw::fillInk() const
{
    const double R = m_bounds.width() / 2.0;
    const double Ri = R - m_stringSize.height();
    QRectF ink;
    if (qz::CgColor::alpha(m_opacity2Color) != 0.0)
        ink = QRectF(0, 0, 2 * R, 2 * R);
    if (qz::CgColor::alpha(m_opacity3Color) != 0.0 && Ri > 0.0)
        ink |= QRectF(R - Ri, R - Ri, 2 * Ri, 2 * Ri);
    return ink;
}

void arcTextDraw::drawInContext(qz::CgContext *context)
{
    if (!context) {
        drawingAssertionFailed(QStringLiteral("arcTextDraw drawInContext without a context!"));
        return;
    }
    const QStringList characters = TextCharacterMeasure::characters(m_text);
    const float R = float(m_bounds.width() / 2.0);
    const QPointF C(R, R);
    const float band = float(m_stringSize.height());
    const float Ri = R - band;

    // Tested before anything is painted, so a circle without room gets no ring or disc either.
    if (!hasBaselineRoom(characters)) {
        // Said once, by the caller that reads the note.
        QZ_LOG_IF(qz::DebugDrawing, lcDrawing) << QStringLiteral("Arc text radius %1 leaves no room for text of ascent %2: nothing drawn.")
                                 .arg(double(R))
                                 .arg(double(characterAscentDescent(characters).first));
        noteNoRoom(QStringLiteral("the arc is too small for its text"));
        return;
    }

    context->saveGState();
    drawRingAndDisc(context, C, R, Ri);

    setupTextShadow(context);

    // concatCTM accumulates, so every character needs its own saved state; without it each turn
    // would add to the one before.
    const bool whole = walkCharacters(characters, [&](const qz::TextLine &line, const QTransform &steps, const QPointF &at) {
        context->saveGState();
        context->concatCTM(steps);
        context->setTextPosition(at.x(), at.y());
        line.draw(*context);
        context->restoreGState();
    });
    // The characters placed before the walk stopped stay drawn; the note reports only that some
    // are missing.
    if (!whole)
        noteNoRoom(QStringLiteral("the arc is too small for all of its text"));
    context->restoreGState();
}

// Writes the current field values, so after Update the item carries the clamped radius and the
// corrected spacing. Alignment, shadow radius and shadow direction are constants here, not the
// drawer's own settings.
QVariantMap arcTextDraw::wmk4Object(const qz::AttributedString &text) const
{
    QVariantMap item{
        {keys::objType, keys::textArc},
        {kWmkItemWatermarkType, int(WatermarkTypeArcText)},
        {kWmkItemTextAlignmentIOS, 0},
        {keys::textArcOutward, m_textArcOutward},
        {kWmkItemDropshadowText, m_dropshadowText},
        {kLTViewWmkPropertyDropshadowRaduis, 0.5},
        {kLTViewWmkPropertyDropshadowDirection, 135},
        {keys::textArcSizeToFit, m_textArcSizeToFit},
        {keys::textArcRadius, double(m_textArcRadius)},
        {keys::textSpacing, double(m_textSpacing)},
        {keys::textArcAngle0, double(m_textArcAngle0)},
        {keys::pixelsOrRelative, m_pixelsOrRelative},
        {kWmkItemTextUTF8, text.string()},
    };
    writeFontAndColours(item, text);
    return item;
}

// The item has no font name or size, so wmk4LoadObject of this class refuses it.
QVariantMap arcTextDraw::wmk4ObjectHidden(const qz::AttributedString &text)
{
    return {{keys::objType, keys::hiddenText}, {kWmkItemTextUTF8, text.string()}};
}

} // namespace qz
