#pragma once

// An offscreen text layer that renders its content with an outer shadow cast around the shapes and
// an inner shadow cast into them: the engraved (carved-in) and embossed (raised) looks of text.
// The content is, the first that applies: an image set as contents, the delegate's drawing, or the
// layer's own text (its string drawn from the top of its bounds, lines broken only at line breaks,
// each line placed by the alignment mode). Nothing is shown on screen: imageCreateCopy renders into
// a new image.
//
//   ZUPTextLayer layer;
//   layer.intentDefault();                       // or embossDefault()
//   layer.setDrawOriginalImage(true);
//   layer.setBounds(QRectF(QPointF(0, 0), size));
//   layer.setString(text);
//   const QImage image = layer.imageCreateCopy(layer.bounds());
//
// Geometry is in points with y up; the rendered image has contentsScale pixels per point. Shadow
// sizes are given with y growing downward: a size (x, y) casts its shadow (x, -y) x contentsScale
// pixels away in the bitmap, and a radius r blurs r x contentsScale pixels. A shadow property that
// was never set renders with its default: inner black 0.75, size (0.2, 2), radius 2; outer white
// 0.4, size (0.2, 1), radius 2.

#include "platform/text/AttributedString.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace qz {

class ZUPLayerDelegate;

class CgContext;

class ZUPTextLayer
{
public:
    enum class AlignmentMode { Natural, Left, Right, Center, Justified };

    ZUPTextLayer();
    ~ZUPTextLayer();
    ZUPTextLayer(const ZUPTextLayer &) = delete;
    ZUPTextLayer &operator=(const ZUPTextLayer &) = delete;

    // The engraved preset: a dark wide shadow falls into the shapes from above (black 0.9, size
    // (0, 4), radius 7), a light narrow highlight below them (white 0.5, size (0, 2), radius 1).
    void intentDefault();
    // The embossed preset: a light inner highlight from the upper left (white 0.9, size (1, 2.2),
    // radius 2.5) and a dark outer shadow below (black 0.7, size (0, 3), radius 1).
    void embossDefault();

    void setInsideShadowSize(const QSizeF &size, double radius);
    void setOutsideShadowSize(const QSizeF &size, double radius);

    // The content with both shadows, rendered over the rectangle (points) into a new image of
    // ceil(width) x ceil(height) x contentsScale pixels, transparent where nothing was drawn. A null
    // image for a rectangle without width or height, or (with an assertion line "retina > 0") for a
    // contentsScale of 0 or below.
    QImage imageCreateCopy(const QRectF &rect);

    // The layer's own redraw: with applyFx the rendering above over bounds, the content coming only
    // from an image the caller set as contents, the delegate or the text (not from the result of an
    // earlier display); without it the plain content. The result becomes contents. A bounds without
    // width or height displays nothing.
    void display();
    // The properties whose change makes the layer redraw.
    static bool needsDisplayForKey(const QString &key);

    // Draws the layer's own text into the context (the plain text-layer drawing).
    void drawInContext(qz::CgContext *context);

    // Writes the image as a PNG file at "~/Pictures/test-<name>.png" (the pictures folder of this
    // machine), replacing any file there. Failures are logged only. A debugging aid: callers
    // decide when it is wanted.
    static void debugImageDump(const QImage &image, const QString &name);
    // The same to any path; true when the file was written. name is the one the log lines give.
    static bool writeDebugImage(const QImage &image, const QString &path, const QString &name = QString());

    // ---- shadow properties (unset: the defaults above) ----
    QColor insideShadowColor() const { return m_insideShadowColor; }
    void setInsideShadowColor(const QColor &color) { m_insideShadowColor = color; }
    QColor outsideShadowColor() const { return m_outsideShadowColor; }
    void setOutsideShadowColor(const QColor &color) { m_outsideShadowColor = color; }
    std::optional<QSizeF> insideShadowSize() const { return m_insideShadowSize; }
    void setInsideShadowSize(const std::optional<QSizeF> &size) { m_insideShadowSize = size; }
    std::optional<float> insideShadowRadius() const { return m_insideShadowRadius; }
    void setInsideShadowRadius(const std::optional<float> &radius) { m_insideShadowRadius = radius; }
    std::optional<QSizeF> outsideShadowSize() const { return m_outsideShadowSize; }
    void setOutsideShadowSize(const std::optional<QSizeF> &size) { m_outsideShadowSize = size; }
    std::optional<float> outsideShadowRadius() const { return m_outsideShadowRadius; }
    void setOutsideShadowRadius(const std::optional<float> &radius) { m_outsideShadowRadius = radius; }

    bool drawOriginalImage() const { return m_drawOriginalImage; }
    void setDrawOriginalImage(bool on) { m_drawOriginalImage = on; }
    bool clipForAnyAlpha() const { return m_clipForAnyAlpha; }
    void setClipForAnyAlpha(bool on) { m_clipForAnyAlpha = on; }
    bool applyFx() const { return m_applyFx; }
    void setApplyFx(bool on) { m_applyFx = on; }
    // Not owned; the caller keeps it alive while the layer renders.
    ZUPLayerDelegate *delegate() const { return m_delegate; }
    void setDelegate(ZUPLayerDelegate *delegate) { m_delegate = delegate; }

    // ---- text layer properties ----
    // The text: styled, or plain (drawn in Helvetica at fontSize in white).
    bool hasString() const { return m_hasString; }
    qz::AttributedString string() const { return m_string; }
    void setString(const qz::AttributedString &text);
    void setString(const QString &text);
    AlignmentMode alignmentMode() const { return m_alignmentMode; }
    void setAlignmentMode(AlignmentMode mode) { m_alignmentMode = mode; }
    double fontSize() const { return m_fontSize; }
    void setFontSize(double size) { m_fontSize = size; }
    QRectF bounds() const { return m_bounds; }
    void setBounds(const QRectF &bounds) { m_bounds = bounds; }
    QPointF anchorPoint() const { return m_anchorPoint; }
    void setAnchorPoint(const QPointF &point) { m_anchorPoint = point; }
    QPointF position() const { return m_position; }
    void setPosition(const QPointF &position) { m_position = position; }
    double zPosition() const { return m_zPosition; }
    void setZPosition(double z) { m_zPosition = z; }
    // An image as the content (null: none).
    QImage contents() const { return m_contents; }
    void setContents(const QImage &image);
    double contentsScale() const { return m_contentsScale; }
    void setContentsScale(double scale) { m_contentsScale = scale; }

private:
    enum class ContentSource { AnyContents, CallerContentsOnly };
    QImage render(const QRectF &rect, ContentSource source);
    void drawContent(qz::CgContext *context);

    QColor m_insideShadowColor;
    QColor m_outsideShadowColor;
    std::optional<QSizeF> m_insideShadowSize;
    std::optional<float> m_insideShadowRadius;
    std::optional<QSizeF> m_outsideShadowSize;
    std::optional<float> m_outsideShadowRadius;
    bool m_drawOriginalImage = false;
    bool m_clipForAnyAlpha = false;
    bool m_applyFx = false;
    ZUPLayerDelegate *m_delegate = nullptr;

    bool m_hasString = false;
    bool m_plainString = false;
    qz::AttributedString m_string;
    AlignmentMode m_alignmentMode = AlignmentMode::Natural;
    double m_fontSize = 36.0;
    QRectF m_bounds;
    QPointF m_anchorPoint{0.5, 0.5};
    QPointF m_position;
    double m_zPosition = 0.0;
    QImage m_contents;
    bool m_contentsFromDisplay = false;
    double m_contentsScale = 1.0;
};

} // namespace qz
