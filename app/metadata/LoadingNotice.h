#pragma once

// The notice a picture view paints while the picture it is to show is on its way (decoded on a
// worker, maybe waiting for memory a run's images hold): "Loading picture…" in the middle of the
// view, white on a dark band, over whatever the view shows meanwhile.

class QPainter;
class QRect;
class QString;

namespace qz {

QString loadingNoticeText();
void paintLoadingNotice(QPainter &painter, const QRect &view);

} // namespace qz
