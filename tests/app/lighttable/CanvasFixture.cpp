/*
 * Checks that a colour fills a box and stops at its edges, scanning in bottom-up coordinates until
 * the first pixel that breaks the rule.
 */
#include "CanvasFixture.h"

namespace qz::lighttable::test {

::testing::AssertionResult colourExactlyOver(const QImage &painted, const QRect &box, QRgb colour)
{
    const int h = painted.height();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            const bool inside = box.contains(x, y);
            // The one-pixel ring round the box: for x from 10 to 19 it adds 9 and 20.
            const bool edge = !inside && x >= box.left() - 1 && x <= box.right() + 1 && y >= box.top() - 1
                              && y <= box.bottom() + 1;
            if (!inside && !edge)
                continue;
            // The masks leave alpha out; y is flipped because image rows count from the top.
            const bool is = (painted.pixel(x, h - 1 - y) & 0xffffff) == (colour & 0xffffff);
            if (inside != is) {
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") from the bottom is "
                       << QColor(painted.pixel(x, h - 1 - y)).name().toStdString()
                       << (inside ? ", expected the colour" : ", expected another colour");
            }
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace qz::lighttable::test
