#pragma once

// The vector picture: a list of outlines with a view rectangle and colours, read from binary
// vector art (dpiz blocks, binary streams, clip-art containers) or from a small subset of SVG,
// and drawn fitted into a rectangle in its own colours or in one colour chosen by the caller.

#include "engine/drawing/vector/VectorDrawing.h"
#include "engine/drawing/vector/svgPath.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <optional>

namespace qz {

class CgContext;

class VectorImage
{
public:
    // Result codes of the binary readers besides those of the format (0, -1 to -7): the data
    // ended before the reader had finished.
    static constexpr int kTruncated = -8;

    // An empty picture: no paths, zero rectangle, no colours, width 0, all flags clear.
    VectorImage() = default;

    // --- Loading -------------------------------------------------------------------------------

    // Loads a ".bsvg" file (binary) or any other file as SVG subset text. Answers false with a
    // log line when the file cannot be read or parsed; what was parsed before an error stays.
    // The cache path is not used.
    bool Load(const QString &path, const QString &cachePath = QString());

    // Reads the SVG subset from UTF-8 text (up to its first zero byte). Throws VectorParseError
    // ("Parse") on malformed input; the paths parsed before the error stay in the picture.
    void Parse(const QByteArray &text, const QString &cachePath = QString());
    // "none" (no colour), "rgb(r,g,b)" or "#RRGGBB"; throws VectorParseError otherwise.
    std::optional<QColor> ParseColor(const char *text) const;
    // A number at the cursor, which moves past it (and past one comma after it); throws
    // VectorParseError when no number starts there.
    double ParseFloat(const char *&cursor) const;

    // --- Binary vector art (0 for success, a negative code otherwise) ---------------------------

    // Any of the three binary forms: a dpiz block, a clip-art container, a plain stream.
    int parseBSVGData(const QByteArray &data);
    // A clip-art container and the stream inside it; 0 once the container's own fields pass.
    int extractFromBuffertClipar(const QByteArray &bytes);
    // One plain binary stream.
    int ReadFromBuffer(const QByteArray &bytes);

    // --- Geometry ------------------------------------------------------------------------------

    // At least one path and a view rectangle of non-zero width and height.
    bool IsValid() const;
    QSizeF GetSize() const;
    // The transform that maps the picture's own coordinates into the rectangle (x, y, width,
    // height) of a y-up drawing space: one scale for both axes (width / view width for a picture
    // taller than wide, height / view height otherwise), anchored at the view rectangle's
    // minimum corner, the y axis reversed when `flip` is set.
    QTransform fitTransform(double x, double y, double width, double height) const;
    // The outline mapped by fitTransform(); the path's own transform is not applied.
    QPainterPath copyFitCGPath(const QPainterPath &path, double x, double y, double width, double height) const;

    // --- Drawing -------------------------------------------------------------------------------

    // The steps of drawing the picture fitted into the rectangle (width and height both 0 mean
    // the view size). Empty for an invalid picture. Updates the running colours `fillColor` and
    // `strokeColor` (and `dropshadowColor` when a shadow is drawn without one) as drawing does.
    VectorDrawing prepareDrawing(double x, double y, float width, float height);

    // What drawing the picture fitted into the rectangle paints, in the same user space: the
    // outlines that are filled, and the outlines of the strokes (miter joins, as a context draws
    // them by default); empty when nothing is painted. The running colours are left as they are.
    QRectF inkBounds(double x, double y, float width, float height) const;

    // Draws the picture fitted into the rectangle of the context's current user space (y up),
    // carrying out prepareDrawing(): the shadow (when drawShadowOnce is set) is put on the context
    // and stays for every path (the caller's saved graphics state ends it); each path then fills
    // and/or strokes with its colours and the image's strokeWidth, leaving those settings on the
    // context. Width and height both 0 mean the view size. An invalid picture or a null context
    // draws nothing (the second with a log line: there is no current context to fall back on).
    void Draw(qz::CgContext *context, double x, double y, float width, float height);
    // Draws at scale times the view size.
    void Draw(qz::CgContext *context, double x, double y, double scale);
    void Draw(qz::CgContext *context, const QRectF &rect);

    // "VectorImage: name, rect {{x, y}, {w, h}} - strokeWidth:  1, paths 3"
    QString description() const;

    // --- Fields --------------------------------------------------------------------------------

    const QRectF &viewRect() const { return m_viewRect; }
    void setViewRect(const QRectF &rect) { m_viewRect = rect; }
    bool drawShadowOnce() const { return m_drawShadowOnce; }
    void setDrawShadowOnce(bool on) { m_drawShadowOnce = on; }
    bool isMonochrome() const { return m_isMonochrome; }
    void setIsMonochrome(bool on) { m_isMonochrome = on; }
    const std::optional<QColor> &fillColor() const { return m_fillColor; }
    void setFillColor(const std::optional<QColor> &color) { m_fillColor = color; }
    const std::optional<QColor> &strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const std::optional<QColor> &color) { m_strokeColor = color; }
    const std::optional<QColor> &dropshadowColor() const { return m_dropshadowColor; }
    void setDropshadowColor(const std::optional<QColor> &color) { m_dropshadowColor = color; }
    float strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(float width) { m_strokeWidth = width; }
    const QString &fileName() const { return m_fileName; }
    void setFileName(const QString &name) { m_fileName = name; }
    const QList<svgPath> &svgPaths() const { return m_svgPaths; }
    bool flip() const { return m_flip; }
    void setFlip(bool on) { m_flip = on; }

private:
    friend class BsvgReader;

    // The data of a polygon's "points" and of a path's "d", from just after the opening quote.
    QPainterPath parsePolygonData(const char *data) const;
    QPainterPath parsePathData(const char *data) const;

    QRectF m_viewRect;
    bool m_drawShadowOnce = false;
    bool m_isMonochrome = false;
    std::optional<QColor> m_fillColor;
    std::optional<QColor> m_strokeColor;
    std::optional<QColor> m_dropshadowColor;
    float m_strokeWidth = 0;
    QString m_fileName;
    QList<svgPath> m_svgPaths;
    bool m_flip = false;
};

} // namespace qz
