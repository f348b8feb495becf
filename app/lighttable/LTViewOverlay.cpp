// The canvas's overlay: the selection handles of item layers, the arrows with percentages from a
// selected item to the displayed image's edges, the red handles of an item edited in place, and the
// details text of the selection (the information tip of one selected item).

#include "app/lighttable/LTView.h"

#include "app/lighttable/LTBackingLayer.h"
#include "app/lighttable/LTMaskLayer.h"
#include "app/lighttable/LTOverlayLayer.h"
#include "app/lighttable/LTRectString.h"
#include "app/lighttable/LightTableLog.h"
#include "engine/drawing/DrawLocationNames.h"
#include "engine/drawing/DrawWatermarkAttrText.h"
#include "engine/settings/ObservableItem.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/wmkResourcePaths.h"
#include "engine/summary/HTMLColorSwatch.h"
#include "engine/summary/HTMLEscaping.h"
#include "platform/fonts/FontResolver.h"
#include "platform/graphics/CgContext.h"

#include <QGlyphRun>
#include <QRawFont>

#include <cmath>
#include <variant>

namespace qz::lighttable {

namespace {

using FormatArg = std::variant<qint64, double, QString>;

// Fills a format of the strings table: %@ takes a text, %d an integer, %f (with its flags,
// width and precision) a number, %% a percent sign.
QString formatted(const QString &format, std::initializer_list<FormatArg> args)
{
    // Text taken from an argument goes straight to the output and is not scanned again, so a
    // percent sign inside it stays as it is. For example, "Scaled %d%% Horizontal" with 50 gives
    // "Scaled 50% Horizontal".
    QString out;
    auto next = args.begin();
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // A percent sign at the very end has no conversion after it and is copied as a plain
        // character.
        if (c != QLatin1Char('%') || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        qsizetype j = i + 1;
        while (j < format.size() && QStringLiteral("0123456789.-+ #").contains(format.at(j)))
            ++j;
        // Flags or digits that run to the end without a conversion letter are copied unchanged,
        // percent sign included.
        if (j >= format.size()) {
            out += format.mid(i);
            break;
        }
        const QChar conversion = format.at(j);
        const QString spec = format.mid(i, j - i + 1);
        // Moves to the conversion letter; the loop's own increment then steps past it.
        i = j;
        if (conversion == QLatin1Char('%')) {
            out += QLatin1Char('%');
            continue;
        }
        // With no argument left, the conversion is dropped and the rest of the format still gets
        // through.
        if (next == args.end())
            continue;
        // The argument is used up even if its type does not fit, so later conversions keep their
        // places. A number given to %@ leaves nothing in the output, and a text given to %d or %f
        // counts as 0.
        const FormatArg &arg = *next++;
        if (conversion == QLatin1Char('@')) {
            if (const auto *text = std::get_if<QString>(&arg))
                out += *text;
        } else if (conversion == QLatin1Char('d') || conversion == QLatin1Char('u')) {
            // A double is cut toward zero, 12.9 becoming 12. Width and flags are ignored for
            // integers.
            const qint64 n = std::holds_alternative<qint64>(arg) ? std::get<qint64>(arg)
                             : std::holds_alternative<double>(arg) ? qint64(std::get<double>(arg))
                                                                   : 0;
            out += QString::number(n);
        } else if (conversion == QLatin1Char('f')) {
            const double v = std::holds_alternative<double>(arg) ? std::get<double>(arg)
                             : std::holds_alternative<qint64>(arg) ? double(std::get<qint64>(arg))
                                                                   : 0.0;
            // The whole specification is passed on, so "%.2f" with 45 gives "45.00". The value has
            // to be a double here, as asprintf takes the type from the format alone.
            out += QString::asprintf(spec.toLatin1().constData(), v);
        }
    }
    return out;
}

// A colour counts as stored under "<key>RGBA" (a colour string) or under the plain key (archived).
bool storesColour(const QVariantMap &item, const QString &key)
{
    return item.contains(key + QStringLiteral("RGBA")) || item.contains(key);
}

// A colour that yields no markup becomes an empty text, so the line around it still appears.
QString swatch(const QString &key, const QVariantMap &item)
{
    return getHTMLColorSpanVStr(key, item, true).value_or(QString());
}

// A missing key or one that is no number reads as 0, which makeInfoTip takes as "not set" for
// scale, thickness and shadow offset.
double number(const QVariantMap &item, const char *key)
{
    return item.value(QString::fromLatin1(key)).toDouble();
}

// Goes through double so that a stored text like "12.7" gives 12, where a direct integer
// conversion would fail and give 0. The fraction is cut toward zero.
qint64 integer(const QVariantMap &item, const char *key)
{
    return qint64(item.value(QString::fromLatin1(key)).toDouble());
}

} // namespace

// ---- the drawing pass ----

void LTView::drawLayer(LTLayer *layer, qz::CgContext *context)
{
    if (!context) {
        QZ_LOG(lcLightTableEditor) << QStringLiteral("LTView drawLayer: no context");
        return;
    }
    // The overlay's own colour (transparent).
    if (layer) {
        // Drawn before everything else, since the handles and arrows have to lie on top of it.
        context->setFillColor(layer->backgroundColor());
        context->fillRect(layer->bounds());
    }

    // Handles of every item layer.
    const QuazelGBSettings *settings = QuazelGBSettings::sharedInstance();
    // This pass covers selected items too; their white handles are painted over the cyan ones
    // further down.
    if (settings && settings->showHandles()) {
        context->setRGBStrokeColor(0, 0, 0, 1);
        context->setRGBFillColor(0, 1, 1, 1);
        for (qsizetype i = 0; i < m_backingLayer->sublayerCount(); ++i) {
            LTMaskLayer *item = itemLayerAt(i);
            // A frame without width or height has no area to put handles around.
            if (!item || item->frame().width() == 0 || item->frame().height() == 0)
                continue;
            QZ_LOG_IF(qz::DebugEditors, lcLightTableEditor) << item->description();
            drawDragHandleFrames(dragHandleRects(item->frame()), context);
        }
    }

    // The selected items: white handles, the arrows, and the details text.
    const qsizetype n = m_selectionIndexes.size();
    if (n > 0) {
        context->setRGBStrokeColor(0, 0, 0, 1);
        context->setRGBFillColor(1, 1, 1, 1);
        // An index with no item layer is skipped. With several items selected, each pass queues
        // the same message, so the text does not depend on which one comes last.
        for (const qsizetype index : std::as_const(m_selectionIndexes)) {
            LTMaskLayer *item = itemLayerAt(index);
            if (!item)
                continue;
            // A layer without a source is treated as an item with no keys: its location reads as
            // 0, which draws the top and left arrows with 0%.
            const QVariantMap values = item->source() ? item->source()->values() : QVariantMap();
            if (n == 1)
                showDetails(makeInfoTip(values), Qt::RichText);
            else
                showDetails(tr("Multiple objects selected"), Qt::PlainText);
            context->setRGBStrokeColor(0, 0, 0, 1);
            drawDragHandleFrames(dragHandleRects(item->frame()), context);
            drawLocationInfoInContext(context, item->frame(), values);
        }
    } else {
        // Cast to int because %d in asprintf reads an int, while size() returns a wider type.
        const int items = int(m_slides.size());
        showDetails(QString::asprintf(items == 1 ? "%d object, no selected objects" : "%d objects, no selected objects", items),
                    Qt::PlainText);
    }

    // The item being edited in place.
    if (m_editingSlide && m_backingLayer->indexOfSublayer(m_editingSlide) >= 0) {
        context->setRGBStrokeColor(0, 0, 0, 1);
        context->setRGBFillColor(1, 0, 0, 1);
        drawDragHandleFrames(dragHandleRects(m_editingSlide->frame()), context);
    }
}

// Text and format are captured by value because the lambda runs after the caller's variables are
// gone. With the view as context object, a call still waiting is dropped when the view is
// destroyed. The sink is tested on delivery, not when the call is queued.
void LTView::showDetails(const QString &text, Qt::TextFormat format)
{
    // Applied after the drawing pass, as the window's text view may not change during it.
    QMetaObject::invokeMethod(
        this,
        [this, text, format] {
            if (m_detailsSink)
                m_detailsSink->setDetailsText(text, format);
        },
        Qt::QueuedConnection);
}

// Uses the fill and stroke colours the caller has set. The outlines come after the fills so that
// their inner half is not painted over.
void LTView::drawDragHandleFrames(const HandleRects &rects, qz::CgContext *context)
{
    if (!context)
        return;
    context->fillRects(QList<QRectF>(rects.begin(), rects.end()));
    context->setLineWidth(1);
    for (const QRectF &rect : rects)
        context->strokeRect(rect);
}

// ---- arrows ----

void LTView::drawLocationInfoInContext(qz::CgContext *context, const QRectF &f, const QVariantMap &item)
{
    if (!context)
        return;
    const qint64 location = item.value(QStringLiteral("location")).toLongLong();
    // Locations 0 to 8 run row by row through a three by three grid, so 4 is the centre, which
    // touches no edge and gets no arrows.
    if (location == 4)
        return;
    // Widened by 8 on each side, so the arrows end just outside the image, matching the gap of 8
    // they keep from the item.
    const QRectF V = makeImageViewRect().adjusted(-8, -8, 8, 8);
    const double X = double(integer(item, "offsetX"));
    const double Y = double(integer(item, "offsetY"));

    bool top = false, bottom = false, left = false, right = false;
    // Corners get two arrows, edge middles one. A location above 8 gets the bottom arrow and a
    // negative one none.
    switch (location) {
    case 0: top = left = true; break;
    case 1: top = true; break;
    case 2: top = right = true; break;
    case 3: left = true; break;
    case 5: right = true; break;
    case 6: bottom = left = true; break;
    case 7: bottom = true; break;
    case 8: bottom = right = true; break;
    default: bottom = location > 8; break;
    }

    context->setLineWidth(1);
    // These colours serve the labels as well, because clipText both fills and strokes its glyphs:
    // green inside, dark red outline.
    context->setRGBFillColor(0, 1, 0, 1);
    context->setRGBStrokeColor(188.0 / 255.0, 0, 0, 1);

    // Strokes the points as one open line. An arrowhead is therefore made by running out to its
    // corners and back to the tip, and the order of the points matters.
    const auto stroke = [context](std::initializer_list<QPointF> points) {
        context->beginPath();
        bool first = true;
        for (const QPointF &p : points) {
            if (first)
                context->moveToPoint(p.x(), p.y());
            else
                context->addLineToPoint(p.x(), p.y());
            first = false;
        }
        context->strokePath();
    };
    // QRectF's bottom() is the upper edge here (y up).
    if (top) {
        // With the item's upper edge at 100 and the image's at 300, y1 is 108 and y2 is 308. The
        // label then starts at height 208, 11 to the right of the line.
        const double x = f.center().x(), y1 = f.bottom() + 8, y2 = V.bottom();
        stroke({{x, y2 - 4}, {x - 5, y2 - 8}, {x, y2}, {x + 5, y2 - 8}, {x, y2 - 3},
                {x, y1 + 4}, {x - 5, y1 + 8}, {x, y1}, {x + 5, y1 + 8}, {x, y1 + 4}});
        clipText(QString::asprintf("%0.0f%% Y - Top", Y), 11, QPointF(x + 11, (y1 + y2) / 2), 0, context);
    }
    if (bottom) {
        // Here top() is the lower edge. Each head has its corners 3 inside the line and its tip at
        // the end, so one points up at the item and the other down at the image's edge.
        const double x = f.center().x(), y1 = f.top() - 8, y2 = V.top();
        stroke({{x, y1}, {x - 4, y1 - 3}, {x + 4, y1 - 3}, {x, y1}, {x, y2}, {x - 4, y2 + 3}, {x + 4, y2 + 3}, {x, y2}});
        clipText(QString::asprintf("%0.0f%% Y - Bottom", Y), 11, QPointF(x + 11, (y1 + y2) / 2), 0, context);
    }
    if (left) {
        // With the item's left edge at 120 and the image's at 20, x1 is 112 and x2 is 12. The
        // label starts at 62, the middle of the line, and 11 above it; it is not centred there.
        const double y = f.center().y(), x1 = f.left() - 8, x2 = V.left();
        stroke({{x1, y}, {x1 - 4, y + 3}, {x1 - 4, y - 3}, {x1, y}, {x2, y}, {x2 + 4, y + 3}, {x2 + 4, y - 3}, {x2, y}});
        clipText(QString::asprintf("%0.0f%% X - Left", X), 11, QPointF((x1 + x2) / 2, y + 11), 0, context);
    }
    if (right) {
        // Mirrors the left arrow: the item's end is now the smaller x, so the corners of both
        // heads change sides.
        const double y = f.center().y(), x1 = f.right() + 8, x2 = V.right();
        stroke({{x1, y}, {x1 + 4, y + 3}, {x1 + 4, y - 3}, {x1, y}, {x2, y}, {x2 - 4, y + 3}, {x2 - 4, y - 3}, {x2, y}});
        clipText(QString::asprintf("%0.0f%% X - Right", X), 11, QPointF((x1 + x2) / 2, y + 11), 0, context);
    }

    // Left for the next layer's handles.
    context->setRGBFillColor(1, 0, 0, 1);
    // Drawing state outlives this method, so the dark red stroke would otherwise colour the
    // handles drawn next.
    context->setRGBStrokeColor(0, 0, 0, 1);
    context->setLineWidth(1);
}

void LTView::clipText(const QString &text, double size, const QPointF &origin, double angle, qz::CgContext *context)
{
    if (!context)
        return;
    // The drawing mode below adds the glyphs to the clip, and without the restore at the end all
    // later drawing would be confined to the letter shapes. The save also covers the shadow and
    // the moved origin.
    context->saveGState();
    context->setTextDrawingMode(qz::CgTextDrawingMode::FillStrokeClip);
    context->setLineWidth(1);
    context->setShadow(QSizeF(1, 1), 0);
    // Moving before turning makes the text rotate around its own start point. The angle is in
    // degrees and is converted for the call.
    context->translateCTM(origin.x(), origin.y());
    context->rotateCTM(angle * M_PI / 180.0);
    // The identity matrix keeps a text matrix from earlier drawing from slanting or scaling the
    // label.
    context->setTextMatrix(QTransform());
    // The labels are plain Latin text; "Arial" resolves through the font substitutes.
    const QRawFont font = qz::fonts::rawFontWithName(QStringLiteral("Arial"), size);
    if (font.isValid()) {
        const QList<quint32> glyphs = font.glyphIndexesForString(text);
        const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
        QList<QPointF> positions;
        QPointF pen(0, 0);
        // Each glyph starts where the one before it ended: advances of 6, 6 and 3 give the
        // positions 0, 6 and 12. The last advance only moves the pen.
        for (const QPointF &advance : advances) {
            positions.append(pen);
            pen += advance;
        }
        QGlyphRun run;
        run.setRawFont(font);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        context->setTextPosition(0, 0);
        context->showGlyphRun(run);
    } else {
        // Only the label is lost; the arrow is already drawn, and the state is still restored
        // below.
        QZ_LOG(lcLightTableEditor) << QStringLiteral("LTView: no font for the label %1").arg(text);
    }
    context->restoreGState();
}

// ---- information tip ----

QString LTView::makeInfoTip(const QVariantMap &d)
{
    // The result is HTML, so it has to be shown as rich text, and stored text must be escaped
    // before it goes in. drawLayer passes Qt::RichText for this reason.
    QString tip = tr("<b>Object settings:</b><br> ");

    // What the item shows. A stored path keeps the form documents carry ("~/Library/Application
    // Support/..."); the user is shown the file it stands for here. It is escaped like the text: a
    // received watermark's path is no markup.
    const QString stored = d.value(QStringLiteral("graphicsPath")).toString();
    const QString path = stored.isEmpty() ? stored : wmkResourcePaths::myFixPathToFullOSPath(stored);
    // The presence of the key decides, not its content: an item with an empty path is still
    // described as a graphic.
    if (d.contains(QStringLiteral("graphicsPath"))) {
        tip += formatted(tr("Graphic<br>\nFile: %@\n<br>&nbsp;&nbsp;\t%@<br>\n"),
                         {textToHTMLEntity(path),
                          d.value(QStringLiteral("knockOutWhite")).toBool() ? QStringLiteral("Knockout White") : QString()});
    } else {
        const std::optional<qz::AttributedString> text = DrawWatermarkAttrText::copyAsAttributeTextValue(d);
        tip += formatted(tr("Text:<br>\n%@<br><br>\n"), {textToHTMLEntity(text ? text->string() : QString())});
    }

    // Where it sits.
    const qint64 location = d.value(QStringLiteral("location")).toLongLong();
    qint64 x = integer(d, "offsetX");
    qint64 y = integer(d, "offsetY");
    // An offset along a centred axis is shown as 0 whatever is stored. Location 7, bottom middle,
    // with offsets 10 and 5 reads "0% x 5%". Only the local copies change.
    if (location == 1 || location == 7 || location == 4)
        x = 0;
    if (location == 3 || location == 5 || location == 4)
        y = 0;
    const QString percentForm = tr("<b>Location:</b> %@\n<br>&nbsp;&nbsp;\t(offset %d%% x %d%%)<br>\n");
    // Repeating is tested first, so such an item shows percentages even if locationUnits is not 0.
    if (d.value(QStringLiteral("repeat")).toBool()) {
        tip += formatted(percentForm, {tr("Repeating"), x, y});
    } else if (d.value(QStringLiteral("locationUnits")).toLongLong() != 0) {
        tip += formatted(tr("<b>Location:</b> %@\n<br>&nbsp;&nbsp;\t(offset %d x %d pixels)<br>\n"),
                         {DrawLocationNames::v3getLocationName(quint64(location)), x, y});
    } else {
        tip += formatted(percentForm, {DrawLocationNames::v3getLocationName(quint64(location)), x, y});
    }

    // Its scale.
    const double scale = number(d, "scale");
    const QVariant storedType = d.value(QStringLiteral("scaleType"));
    // A missing type is taken from the scale: 30 counts as 1, horizontal, and 0 as no scaling.
    const qint64 scaleType = storedType.isValid() ? storedType.toLongLong() : (scale != 0 ? 1 : 0);
    // Either value is enough, so type 1 with scale 0 reads "Scaled 0% Horizontal" and not natural
    // size.
    if (scale != 0 || scaleType != 0) {
        tip += formatted(scaleType == 2 ? tr("Scaled %d%% Vertical,<br>\n") : tr("Scaled %d%% Horizontal,<br>\n"),
                         {qint64(scale)});
    } else {
        tip += tr("No Scaling (Natural Size),<br>\n");
    }

    // Rotation, blend mode and opacity.
    tip += formatted(tr("Rotation %.2f,<br>\n"), {number(d, "rotation")});
    const QVariant blend = d.value(QStringLiteral("CGBlendMode"));
    // A missing blend mode counts as 1000, the same default itemChanged uses. A missing opacity
    // has no such default and is shown as 0.00.
    tip += formatted(tr("<br><b>Effect:</b><br>\n\tBlend Mode: %@,<br>\nOpacity %.2f,<br>\n"),
                     {DrawLocationNames::getTransferModeName(blend.isValid() ? blend.toULongLong() : 1000),
                      number(d, "opacity")});

    // Text outline.
    if (integer(d, "effect") == 4 && number(d, "outlineThickness") != 0) {
        // A thickness without a stored colour is still reported, just without the swatch.
        if (storesColour(d, QStringLiteral("outlineColor")))
            tip += formatted(tr(",<br> Text Outline %.2f pixels Color: %@ "),
                             {number(d, "outlineThickness"), swatch(QStringLiteral("outlineColor"), d)});
        else
            tip += formatted(tr(", Text Outline %.2f pixels"), {number(d, "outlineThickness")});
    }

    // Drop shadow.
    if (number(d, "dropshadow") != 0 && storesColour(d, QStringLiteral("dropshadowColor"))) {
        // Needs both an offset other than 0 and a stored colour. Effect 4 writes a shadow colour
        // and radius but no "dropshadow", so an item with only those keys shows no shadow here.
        tip += formatted(tr("<br><b>DropShadow</b>\n<br>&nbsp;&nbsp;\tOffset %0.2f\n\tRadius %0.2f,\n"
                            "<br>&nbsp;&nbsp;\tDirection %0.2f\n<br>&nbsp;&nbsp;\tColor: %@\n"),
                         {number(d, "dropshadow"), number(d, "dropshadowRadius"), number(d, "dropshadowDirection"),
                          swatch(QStringLiteral("dropshadowColor"), d)});
    }

    // Background.
    if (storesColour(d, QStringLiteral("backgroundColor")))
        tip += formatted(QStringLiteral("<br><br>Background Color: %@ <br>\n"), {swatch(QStringLiteral("backgroundColor"), d)});

    // Border.
    if (number(d, "frameThickness") != 0) {
        // The corner radius is reported only along with a border, so a radius on an item with
        // thickness 0 does not appear.
        tip += formatted(QStringLiteral("<br>Border Color: %@<br>\nThickness %.2f, Radius %.2f "),
                         {swatch(QStringLiteral("borderColor"), d), number(d, "frameThickness"), number(d, "cornerRadius")});
    }
    return tip;
}

} // namespace qz::lighttable
