#pragma once

// Rectangles as the light table stores them in text: "{{x, y}, {width, height}}", numbers in their
// shortest form ("{{0, 0}, {100, 50.5}}").

#include <QRectF>
#include <QString>
#include <QVariant>

#include <optional>

namespace qz::lighttable {

QString stringFromRect(const QRectF &rect);
// The rectangle of such a text; none when it does not hold four numbers.
std::optional<QRectF> rectFromString(const QString &text);
// A rectangle held as a rectangle or as its text; none for anything else.
std::optional<QRectF> rectFromVariant(const QVariant &value);

} // namespace qz::lighttable
