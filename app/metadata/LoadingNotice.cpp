/*
 * Measures the centred notice in the painter's current font, then paints its band before the text.
 */
#include "app/metadata/LoadingNotice.h"

#include <QCoreApplication>
#include <QPainter>
#include <QRect>
#include <QString>

namespace qz {

QString loadingNoticeText()
{
    return QCoreApplication::translate("LoadingNotice", "Loading picture…");
}

void paintLoadingNotice(QPainter &painter, const QRect &view)
{
    const QString text = loadingNoticeText();
    // Grown outwards on each side: a text of 100 x 16 gets a band of 116 x 24.
    const QRect band = painter.fontMetrics().boundingRect(view, Qt::AlignCenter, text).adjusted(-8, -4, 8, 4);
    painter.save();
    painter.fillRect(band, QColor(0, 0, 0, 160));
    painter.setPen(Qt::white);
    painter.drawText(view, Qt::AlignCenter, text);
    painter.restore();
}

} // namespace qz
