#include "app/lighttable/LTHandles.h"

#include <algorithm>

namespace qz::lighttable {

void dragHandleRects(HandleRects *rects, const QRectF &f)
{
    if (!rects)
        return;
    const double s = kHandleSize;
    const double h = kHandleSize / 2;
    const QSizeF size(s, s);
    (*rects)[0] = QRectF(QPointF(f.left() - s, f.bottom()), size);
    (*rects)[1] = QRectF(QPointF(f.center().x() - h, f.bottom()), size);
    (*rects)[2] = QRectF(QPointF(f.right(), f.bottom()), size);
    (*rects)[3] = QRectF(QPointF(f.right(), f.center().y() - h), size);
    (*rects)[4] = QRectF(QPointF(f.right(), f.top() - s), size);
    (*rects)[5] = QRectF(QPointF(f.center().x() - h, f.top() - s), size);
    (*rects)[6] = QRectF(QPointF(f.left() - s, f.top() - s), size);
    (*rects)[7] = QRectF(QPointF(f.left() - s, f.center().y() - h), size);
}

HandleRects dragHandleRects(const QRectF &frame)
{
    HandleRects rects;
    dragHandleRects(&rects, frame);
    return rects;
}

int LTHitTestHandles(const HandleRects *rects, const QPointF &p)
{
    if (!rects)
        return -1;
    for (int i = 0; i < int(rects->size()); ++i) {
        const QRectF &r = (*rects)[std::size_t(i)];
        // QRectF's y grows with top(); here top() is the lower edge (y up).
        if (r.left() <= p.x() && p.x() < r.right() && r.top() <= p.y() && p.y() < r.bottom())
            return i;
    }
    return -1;
}

QRectF resizedFrame(const QRectF &f0, int handle, const QPointF &delta)
{
    const double x = f0.x(), y = f0.y(), w = f0.width(), h = f0.height();
    if (handle < 0 || handle > 7 || w <= 0 || h <= 0)
        return f0;
    double dx = delta.x();
    double dy = delta.y();

    // The smallest width and height the aspect allows with both sides at least one handle; a frame
    // that is smaller already may grow but not shrink.
    const double minW = std::min(w, std::max(kHandleSize, kHandleSize * w / h));
    const double minH = std::min(h, std::max(kHandleSize, kHandleSize * h / w));
    switch (handle) {
    case 0:
    case 6:
    case 7:
        dx = std::min(dx, w - minW);
        break;
    case 2:
    case 3:
    case 4:
        dx = std::max(dx, minW - w);
        break;
    case 1:
        dy = std::max(dy, minH - h);
        break;
    case 5:
        dy = std::min(dy, h - minH);
        break;
    default:
        break;
    }

    const double kx = dx * h / w; // the height change matching a width change dx
    const double ky = dy * w / h; // the width change matching a height change dy
    switch (handle) {
    case 0:
        return QRectF(x + dx, y, w - dx, h - kx);
    case 1:
        return QRectF(x - ky / 2, y, w + ky, h + dy);
    case 2:
        return QRectF(x, y, w + dx, h + kx);
    case 3:
        return QRectF(x, y - kx / 2, w + dx, h + kx);
    case 4:
        return QRectF(x, y - kx, w + dx, h + kx);
    case 5:
        return QRectF(x + ky / 2, y + dy, w - ky, h - dy);
    case 6:
        return QRectF(x + dx, y + kx, w - dx, h - kx);
    case 7:
        return QRectF(x + dx, y + kx / 2, w - dx, h - kx);
    default:
        return f0;
    }
}

} // namespace qz::lighttable
