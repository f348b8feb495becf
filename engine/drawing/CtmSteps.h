#pragma once

// Steps of a drawing context's transformation gathered into one transform, so that a drawer can
// both draw through it and work out where its drawing lands. Each step acts before the steps
// already gathered, as CgContext's translateCTM, scaleCTM and rotateCTM do: after
//
//   CtmSteps steps;
//   steps.translate(x, y).rotate(angle);
//   context->concatCTM(steps.transform());
//
// the context draws as after context->translateCTM(x, y); context->rotateCTM(angle).

#include <QTransform>

#include <cmath>

namespace qz {

class CtmSteps
{
public:
    CtmSteps &translate(double tx, double ty)
    {
        m_transform = QTransform::fromTranslate(tx, ty) * m_transform;
        return *this;
    }
    CtmSteps &scale(double sx, double sy)
    {
        m_transform = QTransform::fromScale(sx, sy) * m_transform;
        return *this;
    }
    // Counter-clockwise in a y-up space for a positive angle.
    CtmSteps &rotate(double radians)
    {
        const double c = std::cos(radians);
        const double s = std::sin(radians);
        m_transform = QTransform(c, s, -s, c, 0, 0) * m_transform;
        return *this;
    }
    CtmSteps &concat(const QTransform &steps)
    {
        m_transform = steps * m_transform;
        return *this;
    }
    const QTransform &transform() const { return m_transform; }

private:
    QTransform m_transform;
};

} // namespace qz
