#pragma once

// The drawing context: a bitmap (QImage, ARGB32 premultiplied) drawn with the Core Graphics model.
//
// Coordinates. Device space has its origin at the bottom-left corner of the bitmap, y up, one unit
// per pixel. User space is device space through the current transformation matrix (CTM), which
// starts as the identity. Rectangles are QRectF read the platform's way: (x, y) is the corner with
// the smallest coordinates (the lower-left one in an unflipped space), then width and height;
// QRectF::top() is therefore the smallest y and QRectF::bottom() the largest. Angles are radians,
// counter-clockwise (y up).
//
// Graphics state. saveGState()/restoreGState() save and restore the whole state: CTM, clip, fill
// and stroke colours, line width, cap, join, miter limit and dash, alpha, blend mode, shadow,
// text drawing mode, antialiasing and interpolation quality. The current path and the text matrix
// (with the text position) are not part of it.
//
// Painting. Every painting call (fill, stroke, image, glyphs, clear) takes the state as it is:
// the CTM, the clip, the alpha, the blend mode and the shadow. A shadow is cast by each call from
// the alpha of what it draws (after the alpha of the state), is offset in device space (never
// turned or scaled by the CTM; rounded to whole pixels), blurred with sigma = blur / 2 (see
// CgShadow) and painted under the drawing; shadow and drawing are composited together with the
// blend mode, and the clip applies to both, so a shape outside the clip can still cast its shadow
// inside it. Images and glyphs are
// drawn upright: an image's first row is drawn at the top (largest y) of its rectangle.
//
// Blend modes. Multiply ... luminosity, plus-darker and plus-lighter are always composited by
// CgBlend with the W3C formulas; normal is always painted by QPainter. The Porter-Duff operators
// are painted by QPainter when the call casts no shadow and no image mask clips it, and composited
// by CgBlend otherwise; the operators that replace the backdrop (copy, source in/out, destination
// in/atop) then count the antialiased edge of the drawing as part of its alpha.
//
// Failures never throw: an unusable argument (no current point, a restore without a save, an
// empty image) is logged on lcGraphics and ignored.

#include "platform/graphics/CgGraphicsState.h"
#include "platform/graphics/CgPath.h"
#include "platform/graphics/CgTypes.h"

#include <QColor>
#include <QGlyphRun>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace qz {

class CgContext
{
public:
    // A bitmap context of width x height pixels, fully transparent. Answers null (and logs) when a
    // side is not positive or the pixels cannot be allocated.
    static std::unique_ptr<CgContext> createBitmap(int width, int height);
    // A context drawing over the image (converted to ARGB32 premultiplied); the image's top row is
    // the top of the context. The caller's copies of the image never see the drawing: an image
    // whose pixels are shared is copied first, one handed over with std::move that no one else
    // holds is drawn over in place. Answers null for a null image.
    static std::unique_ptr<CgContext> createWithImage(QImage image);

    ~CgContext();
    CgContext(const CgContext &) = delete;
    CgContext &operator=(const CgContext &) = delete;

    int width() const;
    int height() const;
    // The pixels as they stand (row 0 is the top row). Valid until the next painting call.
    const QImage &bitmap() const { return m_bitmap; }
    // The image of the context: the pixels as they stand now. Later drawing does not change it
    // (the pixels are shared until either side changes them, and then copied).
    QImage makeImage() const;
    // The premultiplied pixel at device coordinates (x, y), origin bottom left; 0 outside.
    QRgb pixelAt(int x, int y) const;

    // ---- graphics state ----
    void saveGState();
    void restoreGState();
    int gStateDepth() const { return int(m_stateStack.size()); }

    // ---- current transformation matrix ----
    void translateCTM(double tx, double ty);
    void scaleCTM(double sx, double sy);
    void rotateCTM(double radians);
    // Prepends the transform: user points go through t first, then through the old CTM.
    void concatCTM(const QTransform &t);
    QTransform getCTM() const { return m_state.ctm; }
    QPointF convertPointToDeviceSpace(const QPointF &user) const;
    QPointF convertPointToUserSpace(const QPointF &device) const;
    QRectF convertRectToDeviceSpace(const QRectF &user) const;
    QRectF convertRectToUserSpace(const QRectF &device) const;

    // ---- colours, alpha, blend mode, quality ----
    void setFillColor(const QColor &color);   // no colour (invalid) paints nothing
    void setStrokeColor(const QColor &color);
    void setRGBFillColor(double red, double green, double blue, double alpha);
    void setRGBStrokeColor(double red, double green, double blue, double alpha);
    void setGrayFillColor(double white, double alpha);
    void setGrayStrokeColor(double white, double alpha);
    QColor fillColor() const { return m_state.fillColor; }
    QColor strokeColor() const { return m_state.strokeColor; }
    void setAlpha(double alpha); // clamped to 0..1
    double alpha() const { return m_state.alpha; }
    void setBlendMode(CgBlendMode mode);
    CgBlendMode blendMode() const { return m_state.blendMode; }
    void setShouldAntialias(bool on);
    bool shouldAntialias() const { return m_state.shouldAntialias; }
    void setInterpolationQuality(CgInterpolationQuality quality);
    CgInterpolationQuality interpolationQuality() const { return m_state.interpolationQuality; }

    // ---- lines ----
    void setLineWidth(double width);
    void setLineCap(CgLineCap cap);
    void setLineJoin(CgLineJoin join);
    void setMiterLimit(double limit);
    // Dash lengths in user-space units, starting `phase` units into the pattern; an empty list
    // draws solid lines.
    void setLineDash(double phase, const QList<double> &lengths);
    double lineWidth() const { return m_state.lineWidth; }
    CgLineCap lineCap() const { return m_state.lineCap; }
    CgLineJoin lineJoin() const { return m_state.lineJoin; }
    double miterLimit() const { return m_state.miterLimit; }

    // ---- shadow ----
    // Shadow in black with alpha 1/3.
    void setShadow(const QSizeF &offset, double blur);
    // Shadow in a colour; no colour (an invalid QColor) switches the shadow off.
    void setShadowWithColor(const QSizeF &offset, double blur, const QColor &color);
    CgShadow shadow() const { return m_state.shadow; }

    // ---- current path (kept in device space; points are taken through the CTM when added) ----
    void beginPath();
    void moveToPoint(double x, double y);
    void addLineToPoint(double x, double y);
    void addCurveToPoint(double cp1x, double cp1y, double cp2x, double cp2y, double x, double y);
    void addQuadCurveToPoint(double cpx, double cpy, double x, double y);
    // clockwise: true draws the arc clockwise in user space (y up), false counter-clockwise.
    void addArc(double x, double y, double radius, double startAngle, double endAngle, bool clockwise);
    void addArcToPoint(double x1, double y1, double x2, double y2, double radius);
    void addRect(const QRectF &rect);
    void addRects(const QList<QRectF> &rects);
    void addLines(const QList<QPointF> &points);
    void addEllipseInRect(const QRectF &rect);
    // A rectangle with elliptical corners of the given width and height.
    void addRoundedRect(const QRectF &rect, double cornerWidth, double cornerHeight);
    // Adds a path given in user space.
    void addPath(const CgPath &userPath);
    void closePath();
    bool isPathEmpty() const { return m_path.isEmpty(); }
    // The current point in user space; (0, 0) when there is none.
    QPointF getPathCurrentPoint() const;
    // Bounding box of the current path in user space (control points included).
    QRectF getPathBoundingBox() const;
    bool pathContainsPoint(const QPointF &userPoint, CgPathDrawingMode mode) const;
    // The current path in user space.
    CgPath copyPath() const;
    // Replaces the current path by the outline its stroke with the current line settings covers.
    void replacePathWithStrokedPath();

    // ---- painting the path (each consumes the current path) ----
    void drawPath(CgPathDrawingMode mode);
    void fillPath();
    void eoFillPath();
    void strokePath();

    // ---- shapes (the current path is left alone) ----
    void fillRect(const QRectF &rect);
    void fillRects(const QList<QRectF> &rects);
    void strokeRect(const QRectF &rect);
    void strokeRectWithWidth(const QRectF &rect, double width);
    void fillEllipseInRect(const QRectF &rect);
    void strokeEllipseInRect(const QRectF &rect);
    // Strokes the pairs (points[0], points[1]), (points[2], points[3]) ... as separate segments.
    void strokeLineSegments(const QList<QPointF> &points);
    // Paints the rectangle fully transparent (ignoring blend mode, alpha and shadow; clip and CTM
    // apply).
    void clearRect(const QRectF &rect);

    // ---- images ----
    // Draws the image scaled into the rectangle, upright. A Format_Alpha8 image is an image mask:
    // it paints the fill colour through its alpha (see CgImage::createMask).
    void drawImage(const QRectF &rect, const QImage &image);
    // Repeats the image at the rectangle's size over the whole clip area, anchored at the
    // rectangle's origin.
    void drawTiledImage(const QRectF &rect, const QImage &image);

    // ---- clipping (clip() and eoClip() consume the current path) ----
    void clip();
    void eoClip();
    void clipToRect(const QRectF &rect);
    void clipToRects(const QList<QRectF> &rects);
    // Clips to the coverage of an image drawn upright into the rectangle: its alpha when it has an
    // alpha channel (Format_Alpha8 image masks included), else its grey level (white paints). Nothing
    // outside the rectangle stays paintable.
    void clipToMask(const QRectF &rect, const QImage &mask);
    // Bounding box of the paintable area in user space.
    QRectF getClipBoundingBox() const;

    // ---- transparency layers ----
    // Following drawing goes to a transparent layer (alpha 1, no shadow, normal blend mode inside);
    // endTransparencyLayer() composites the layer with the alpha, shadow, blend mode and clip that
    // were in force at begin. Begin saves the graphics state and end restores it.
    void beginTransparencyLayer();
    // The same, with the layer limited to a rectangle (user space).
    void beginTransparencyLayerWithRect(const QRectF &rect);
    void endTransparencyLayer();

    // ---- text ----
    // The text matrix maps text space to user space; its translation is the text position. It is
    // not part of the graphics state.
    void setTextMatrix(const QTransform &matrix);
    QTransform getTextMatrix() const { return m_textMatrix; }
    void setTextPosition(double x, double y);
    QPointF getTextPosition() const;
    void setTextDrawingMode(CgTextDrawingMode mode);
    CgTextDrawingMode textDrawingMode() const { return m_state.textDrawingMode; }
    // Draws a glyph run at the text position through the text matrix. The run is read in its own
    // y-down space (as QTextLayout and QRawFont make it): its point (0, 0) is placed at the text
    // position, its baseline runs along the text space x axis and the glyphs stand upright. Fill
    // modes fill with the fill colour, stroke modes stroke the outlines with the stroke colour and
    // line settings, clip modes intersect the clip with the outlines afterwards. The runs of a
    // QTextLayout land as laid out when the text position is the layout's top-left corner: its
    // lines then run downwards from there in user space.
    void showGlyphRun(const QGlyphRun &run);
    // The same for glyph outlines that are already paths (y-down, baseline origin at (0, 0)).
    void showGlyphOutlines(const QPainterPath &outlines);

private:
    explicit CgContext(QImage bitmap);

    // Target of painting: the bitmap or an open transparency layer, placed at `origin` in pixel
    // space.
    struct Layer {
        QImage image;
        QPoint origin;
        CgGraphicsState stateAtBegin;
    };

    using SourceDraw = std::function<void(QPainter &painter, const QTransform &pixelToTarget)>;

    QTransform deviceToPixel() const;
    QTransform userToPixel() const;
    QImage &target();
    QPoint targetOrigin() const;
    QRect targetRect() const;
    void setupPainter(QPainter &painter) const;
    void paintSource(const QRectF &pixelBounds, const SourceDraw &draw);
    void compositeGroup(const QImage &group, const QRect &where);

    void fillDevicePath(const QPainterPath &devicePath, Qt::FillRule rule);
    void strokeDevicePath(const QPainterPath &devicePath);
    QPen currentPen(const QColor &color) const;
    QRectF strokeBounds(const QPainterPath &userPath) const;
    void clipDevicePath(const QPainterPath &devicePath, Qt::FillRule rule);
    void drawImageMask(const QRectF &rect, const QImage &mask);
    void drawGlyphs(const QPainterPath &outlines, const QGlyphRun *run);

    QImage m_bitmap;
    CgGraphicsState m_state;
    std::vector<CgGraphicsState> m_stateStack;
    std::vector<Layer> m_layers;
    CgPath m_path; // device space
    QTransform m_textMatrix;
};

} // namespace qz
