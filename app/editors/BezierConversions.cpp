/*
 * Converts text to one vector path by laying it out with QTextLayout and collecting the glyph
 * shapes instead of painting them. Both public functions end in outline: bezierPath first turns
 * each styled run into a format range, while bezierWithFont passes its font with no ranges.
 */
#include "app/editors/BezierConversions.h"

#include "app/editors/BezierNSLayoutManager.h"
#include "app/editors/RectMapping.h"
#include "platform/fonts/FontResolver.h"

#include <QImage>
#include <QTextCharFormat>
#include <QTextLayout>

namespace qz::editors {

namespace {

// Lays the text out on a scratch image (72 dpi, so point sizes are pixels), hands every glyph run
// to the collecting layout manager at the origin and flips the collected path upright.
QPainterPath outline(const QString &text, const QFont &baseFont, const QList<QTextLayout::FormatRange> &formats)
{
    BezierNSLayoutManager manager;
    // The manager ignores glyphs until it has a path. Setting an empty one also makes the
    // dereference below valid for empty text.
    manager.setTheBezierPath(QPainterPath());
    if (!text.isEmpty()) {
        QImage scratch(10, 10, QImage::Format_ARGB32_Premultiplied);
        QString laidOut = text;
        // QTextLayout breaks lines at the line separator. It replaces one character with one, so
        // the start and length of each format range still match.
        laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
        QTextLayout layout(laidOut, baseFont, &scratch);
        layout.setFormats(formats);
        layout.beginLayout();
        qreal y = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // A width this large keeps long lines from wrapping, so only the separators start new
            // ones.
            line.setLineWidth(1e7);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        for (const QGlyphRun &run : runs)
            manager.showPackedGlyphs(run, QPointF(0, 0));
    }
    QPainterPath path = *manager.theBezierPath();
    QTransform flip;
    // Mirrors within the path's own bounds, which are known only once all glyphs are collected.
    flipVertical(flip, path.boundingRect());
    return flip.map(path);
}

} // namespace

QPainterPath bezierPath(const qz::AttributedString &text)
{
    const QFont base = qz::fonts::fontWithName(QStringLiteral("Helvetica"), 12).value_or(QFont());
    QList<QTextLayout::FormatRange> formats;
    for (const qz::TextRun &run : text.runs()) {
        const qz::TextAttributes &attributes = run.attributes;
        QFont font = base;
        if (attributes.font) {
            const QString name = attributes.font->postScriptName.isEmpty() ? QStringLiteral("Helvetica")
                                                                            : attributes.font->postScriptName;
            // A font that cannot be resolved falls back to the base font, losing the run's point
            // size as well.
            font = qz::fonts::fontWithName(name, attributes.font->pointSize).value_or(base);
        }
        // Bold and italic are only switched on, so a face that is bold by name stays bold without
        // the flag.
        if (attributes.bold)
            font.setBold(true);
        if (attributes.italic)
            font.setItalic(true);
        QTextCharFormat format;
        format.setFont(font);
        formats.append({int(run.start), int(run.length), format});
    }
    return outline(text.string(), base, formats);
}

QPainterPath bezierWithFont(const QString &text, const QFont &font)
{
    return outline(text, font, {});
}

} // namespace qz::editors
