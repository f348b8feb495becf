#pragma once

// The crossing-lines drawer (item kind 13): straight strokes over the whole image from an outer
// rectangle (the image inset by a border space) towards a smaller inner rectangle centred in it.
// The X template joins the four corners of the two rectangles, the plus template the midpoints of
// their sides; the inside of the inner rectangle stays free. The caller sets bounds to the image,
// sends UpdateWidth with the image size and draws without moving the context: the pattern is not
// placed on the nine-position grid.
//
// Item keys and defaults (colours are colour strings; spaces are pixels, or percent in relative
// units, where bSpace is a percentage of the image height on all four sides):
//   "locationUnits"     true: pixels (default); false: percent
//   "XLineTemplate"     true           "PlusLineTemplate"  true
//   "lineWidth"         8
//   "vSpace"            72 px / 15 %   height of the inner rectangle (percent capped at 75)
//   "hSpace"            144 px / 25 %  width of the inner rectangle (percent capped at 75)
//   "bSpace"            15 px / 2 %    inset of the outer rectangle (percent capped at 25)
//   "lineColorStart"    yellow at alpha 0.9, the stroke colour
//   "lineColorEnd"      grey 0.5, kept and written back, not drawn

#include "engine/drawing/WatermarkItemDrawer.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace qz {

namespace xlinekeys {
inline const QString XLineTemplate = QStringLiteral("XLineTemplate");
inline const QString PlusLineTemplate = QStringLiteral("PlusLineTemplate");
inline const QString lineWidth = QStringLiteral("lineWidth");
inline const QString vSpace = QStringLiteral("vSpace");
inline const QString hSpace = QStringLiteral("hSpace");
inline const QString bSpace = QStringLiteral("bSpace");
inline const QString lineColorStart = QStringLiteral("lineColorStart");
inline const QString lineColorEnd = QStringLiteral("lineColorEnd");
} // namespace xlinekeys

class XLineDraw : public WatermarkItemDrawer
{
public:
    // Every field zero, false or no colour.
    XLineDraw() = default;
    ~XLineDraw() override;

    // Reads the keys above, every field replaced (an empty item gives the defaults). Always YES.
    bool wmk4LoadObject(const QVariantMap &item) override;
    // bounds becomes (0, 0, width, height) when it differs.
    void UpdateWidth(float width, float height) override;
    QRectF bounds() const override { return m_bounds; }
    void setBounds(const QRectF &bounds) override { m_bounds = bounds; }
    // Strokes the pattern inside bounds in the context's current space, with round joins and caps
    // and no shadow; the graphics state is restored afterwards. In pixel units a bSpace beyond half
    // the height (then half the width) of bounds is lowered to it for good. In percent units an
    // inset that leaves no outer rectangle draws nothing.
    void drawInContext(qz::CgContext *context) override;

    // The item: kind 13, the spaces, units, width and templates, then the colour strings of the
    // two colours that are set.
    QVariantMap wmk4Object() const;

    // The outer rectangle drawInContext strokes from (the pixel-unit clamp of bSpace applied);
    // none when the percent inset leaves no rectangle. The inner rectangle, centred in it.
    std::optional<QRectF> outerRect();
    QRectF innerRect(const QRectF &outer) const;

    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double v) { m_lineWidth = v; }
    double vSpace() const { return m_vSpace; }
    void setVSpace(double v) { m_vSpace = v; }
    double hSpace() const { return m_hSpace; }
    void setHSpace(double v) { m_hSpace = v; }
    double bSpace() const { return m_bSpace; }
    void setBSpace(double v) { m_bSpace = v; }
    bool XLineTemplate() const { return m_XLineTemplate; }
    void setXLineTemplate(bool v) { m_XLineTemplate = v; }
    bool PlusLineTemplate() const { return m_PlusLineTemplate; }
    void setPlusLineTemplate(bool v) { m_PlusLineTemplate = v; }
    bool locationUnits() const { return m_locationUnits; }
    void setLocationUnits(bool v) { m_locationUnits = v; }
    QColor lineColorStart() const { return m_lineColorStart; }
    void setLineColorStart(const QColor &v) { m_lineColorStart = v; }
    QColor lineColorEnd() const { return m_lineColorEnd; }
    void setLineColorEnd(const QColor &v) { m_lineColorEnd = v; }

private:
    double m_lineWidth = 0.0;
    double m_vSpace = 0.0;
    double m_hSpace = 0.0;
    double m_bSpace = 0.0;
    bool m_XLineTemplate = false;
    bool m_PlusLineTemplate = false;
    bool m_locationUnits = false;
    QColor m_lineColorStart;
    QColor m_lineColorEnd;
    QRectF m_bounds;
};

} // namespace qz
