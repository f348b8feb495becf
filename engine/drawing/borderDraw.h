#pragma once

// The border drawer (item kind 5): a frame around a rectangle (the image inset by the item's
// padding, set by the caller through setBounds) in one of four styles chosen by "borderTypeInd":
//
//   1 (the default)   nine-part bitmap border cut from the image the item embeds ("borderGraphic")
//   2                 nothing
//   3                 vector border assembled from the ".bsvg" pieces of a border set folder
//   0, anything else  solid frame in the line colour, with optional corner accents
//
// Coordinates are those of the target context: origin bottom left, y up ("top" is the largest y).
//
// Vector border sets. A set lives in a folder ("basePath") whose "border1.xml" lists its borders;
// the entry chosen in the editor becomes the item's "borderDetails" ("outputScheme", "fileName").
// Its pieces are named by borderFilePath(): "<folder>/<fileName>_<letter>.bsvg" with the letters
//   c  corner, drawn as authored in the bottom-left corner and mirrored into the other three
//   h  horizontal bar, drawn as authored along the bottom edge, upside down along the top
//   v  vertical bar, drawn as authored along the left edge, mirrored along the right
//   b  sole bar, centred on the bottom edge as authored and, half-turned, on the top edge
// "CORNER_AND_TILED_BARS" uses c, h and v; "CORNER_AND_SOLE_BARS" uses c and b. Pieces are
// authored y up, their outer edges on the view rectangle's left and bottom sides; the scale k of
// every piece makes the corner one eighth of the rectangle's shorter side high.
//
// Bars and the edges of the nine-part border fill their strip (the drawing clipped to it) with
// the piece repeated a whole number of times along the strip, each copy scaled to the strip's
// thickness and its length adjusted so that the copies fill the strip exactly.

#include "engine/drawing/WatermarkItemDrawer.h"
#include "platform/text/AttributedString.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

namespace qz {

class VectorImage;

namespace borderkeys {
inline const QString cornerAcent = QStringLiteral("cornerAcent");
inline const QString borderDetails = QStringLiteral("borderDetails");
inline const QString basePath = QStringLiteral("basePath");
inline const QString borderTypeInd = QStringLiteral("borderTypeInd");
inline const QString lineWidth = QStringLiteral("lineWidth");
inline const QString acentWidth = QStringLiteral("acentWidth");
inline const QString lineColorStart = QStringLiteral("lineColorStart");
inline const QString lineColorEnd = QStringLiteral("lineColorEnd");
inline const QString cornerAcentColor = QStringLiteral("cornerAcentColor");
inline const QString borderGraphic = QStringLiteral("borderGraphic");
// Keys of a "border1.xml" entry (the item's "borderDetails").
inline const QString outputScheme = QStringLiteral("outputScheme");
inline const QString fileName = QStringLiteral("fileName");
// The schemes of vector border sets.
inline const QString cornerAndTiledBars = QStringLiteral("CORNER_AND_TILED_BARS");
inline const QString cornerAndSoleBars = QStringLiteral("CORNER_AND_SOLE_BARS");
} // namespace borderkeys

class borderDraw : public WatermarkItemDrawer
{
public:
    // The styles of "borderTypeInd" that are not solid frames.
    static constexpr qint64 kNinePartBorder = 1;
    static constexpr qint64 kNoBorder = 2;
    static constexpr qint64 kVectorBorder = 3;

    borderDraw() = default;
    ~borderDraw() override;

    // Reads the item (an empty map stands for none):
    //   "locationUnits" YES, "cornerAcent" YES, "borderDetails" none, "basePath" none,
    //   "borderTypeInd" 1, "lineWidth" 8, "acentWidth" 8, "lineColorStart" yellow at alpha 0.9,
    //   "lineColorEnd" and "cornerAcentColor" grey 0.5, "textFontName" "Apple Chancery",
    //   "textFontSize" 5 in pixel units, else 32.
    // The nine-part image is the item's own: it is cleared first and decoded from "borderGraphic"
    // when the style is 1. Builds the caption `label`. dropShadow and textColor are left alone.
    // Always YES.
    bool wmk4LoadObject(const QVariantMap &item) override;

    QRectF bounds() const override { return m_bounds; }
    void setBounds(const QRectF &bounds) override { m_bounds = bounds; }
    // Widens bounds to whole pixels (kept) and draws the style into it; the context's graphics
    // state is restored afterwards.
    void drawInContext(qz::CgContext *context) override;

    // Gives a vector piece the border's settings: stroke width lineWidth, stroke colour
    // lineColorStart, fill colour cornerAcentColor, shadow when dropShadow is set.
    void setVISettings(VectorImage &image) const;
    // The nine-part border of an image (its corners (w/2 - side) x (h/2 - side) pixels, its edge
    // pieces 2 x side long) around the rectangle; pieces that cannot be cut are skipped.
    void drawNinePart(qz::CgContext *context, const QImage &image, const QRectF &rect, double sideSize) const;
    // The frame of lineWidth in lineColorStart inside the rectangle, mitred, and, when cornerAcent
    // is set, four L-shaped accents in cornerAcentColor with a hard grey shadow towards the inside.
    void drawSolidFrame(const QRectF &rect, qz::CgContext *context) const;

    // The first image of image file data; a null image (with a log line) when it cannot be decoded.
    static QImage copyProloadGraphicsImbedded(const QByteArray &data);

    // The item: kind 5, units, widths, accent switch, style and the colour strings that are set.
    QVariantMap wmk4Object() const;

    // "<folder>/<name>_<letter>.bsvg", or "<folder>/<name>.bsvg" for the letter 0.
    static QString borderFilePath(const QString &folder, const QString &name, char fileType);
    // Each image at its pixel size in its corner of the rectangle; a null image draws nothing.
    static void drawCorner(qz::CgContext *context, const QImage &topLeft, const QImage &topRight,
                           const QImage &bottomLeft, const QImage &bottomRight, const QRectF &rect);
    // The bottom image fills (x + cw, y, w - 2 cw, ch), then the top image
    // (x + cw, y + h - ch, w - 2 cw, ch); a null image is skipped.
    static void drawTiledTopBottom(qz::CgContext *context, const QImage &top, const QImage &bottom,
                                   const QSizeF &cornerSize, const QRectF &rect);
    // The left image fills (x, y + ch, cw, h - 2 ch), the right one (x + w - cw, y + ch, cw, h - 2 ch).
    static void drawTiledLeftRight(qz::CgContext *context, const QImage &left, const QImage &right,
                                   const QSizeF &cornerSize, const QRectF &rect);
    // The first image at its pixel size centred on the bottom edge, the second centred on the top
    // edge, each on whole pixels; a null image is skipped.
    static void drawTopBottom(qz::CgContext *context, const QImage &first, const QImage &second, const QRectF &rect);
    // The rectangle's outline in opaque red, one unit wide.
    static void debugStrokeRect(const QRectF &rect, qz::CgContext *context);

    // ---- fields ----
    bool locationUnits() const { return m_locationUnits; }
    void setLocationUnits(bool v) { m_locationUnits = v; }
    bool cornerAcent() const { return m_cornerAcent; }
    void setCornerAcent(bool v) { m_cornerAcent = v; }
    bool dropShadow() const { return m_dropShadow; }
    void setDropShadow(bool v) { m_dropShadow = v; }
    bool dropshadowText() const override { return m_dropshadowText; }
    void setDropshadowText(bool v) override { m_dropshadowText = v; }
    float fontSize() const override { return m_fontSize; }
    void setFontSize(float v) override { m_fontSize = v; }
    float dropshadowBlur() const { return m_dropshadowBlur; }
    void setDropshadowBlur(float v) { m_dropshadowBlur = v; }
    float dropshadowRadians() const { return m_dropshadowRadians; }
    void setDropshadowRadians(float v) { m_dropshadowRadians = v; }
    const qz::AttributedString &label() const { return m_label; }
    void setLabel(const qz::AttributedString &v) { m_label = v; }
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &v) { m_textColor = v; }
    QImage watermarkGraphic() const { return m_watermarkGraphic; }
    void setWatermarkGraphic(const QImage &v) override { m_watermarkGraphic = v; }
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double v) { m_lineWidth = v; }
    QColor lineColorStart() const { return m_lineColorStart; }
    void setLineColorStart(const QColor &v) { m_lineColorStart = v; }
    QColor lineColorEnd() const { return m_lineColorEnd; }
    void setLineColorEnd(const QColor &v) { m_lineColorEnd = v; }
    qint64 borderTypeInd() const { return m_borderTypeInd; }
    void setBorderTypeInd(qint64 v) { m_borderTypeInd = v; }
    double gw() const { return m_gw; }
    void setGw(double v) { m_gw = v; }
    double gh() const { return m_gh; }
    void setGh(double v) { m_gh = v; }
    double acentWidth() const { return m_acentWidth; }
    void setAcentWidth(double v) { m_acentWidth = v; }
    QVariantMap borderDetails() const { return m_borderDetails; }
    void setBorderDetails(const QVariantMap &v) { m_borderDetails = v; }
    QString basePath() const { return m_basePath; }
    void setBasePath(const QString &v) { m_basePath = v; }
    QString scema() const { return m_scema; }
    void setScema(const QString &v) { m_scema = v; }
    double inset() const { return m_inset; }
    void setInset(double v) { m_inset = v; }
    double sizeScale() const { return m_sizeScale; }
    void setSizeScale(double v) { m_sizeScale = v; }
    QString fontName() const { return m_fontName; }
    void setFontName(const QString &v) { m_fontName = v; }
    QColor cornerAcentColor() const { return m_cornerAcentColor; }
    void setCornerAcentColor(const QColor &v) { m_cornerAcentColor = v; }

private:
    void drawVectorBorder(qz::CgContext *context);
    void buildLabel();

    bool m_locationUnits = false;
    bool m_cornerAcent = false;
    bool m_dropShadow = false;
    bool m_dropshadowText = false;
    float m_fontSize = 0.0f;
    float m_dropshadowBlur = 0.0f;
    float m_dropshadowRadians = 0.0f;
    qz::AttributedString m_label;
    QColor m_textColor;
    QImage m_watermarkGraphic;
    double m_lineWidth = 0.0;
    QColor m_lineColorStart;
    QColor m_lineColorEnd;
    qint64 m_borderTypeInd = 0;
    double m_gw = 0.0;
    double m_gh = 0.0;
    double m_acentWidth = 0.0;
    QVariantMap m_borderDetails;
    QString m_basePath;
    QString m_scema;
    double m_inset = 0.0;
    double m_sizeScale = 0.0;
    QString m_fontName;
    QColor m_cornerAcentColor;
    QRectF m_bounds;
};

} // namespace qz
