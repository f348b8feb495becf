#pragma once

// Helpers shared by the vector tests: captured log lines and a short text form of outlines.

#include "tests/support/LogCapture.h"

#include <QPainterPath>
#include <QString>
#include <QStringList>

namespace qz::test {

// "M 0 0 L 10 0 C 0 5 10 5 10 0": one letter per element, numbers in shortest form.
inline QString pathText(const QPainterPath &path)
{
    QStringList parts;
    auto number = [](double v) { return QString::number(v == 0 ? 0.0 : v, 'g', 6); };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        QString letter = e.isMoveTo() ? QStringLiteral("M") : e.isLineTo() ? QStringLiteral("L") : QString();
        if (e.isCurveTo())
            letter = QStringLiteral("C");
        if (!letter.isEmpty())
            parts << letter;
        parts << number(e.x) << number(e.y);
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace qz::test
