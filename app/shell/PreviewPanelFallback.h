#pragma once

// The plain floating preview panel and IPTC embed data the main preview uses where no richer
// preview toolkit is installed: a tool window of at least 200 by 200 pixels whose image view
// covers the content less 16 pixels at the top and bottom, placed at the frame saved under its
// frame name (else at the frame given), and shown.

#include <QImage>
#include <QRect>
#include <QString>
#include <QVariantMap>

#include <optional>

class QWidget;

namespace qz::shell {

// The panel (no parent: the caller deletes it); its image view is its only QZLThumbView.
QWidget *makeBasicPreviewPanel(const QImage &image, const QRect &frame, const QString &frameName,
                               const QString &title);

// The IPTC/XMP panel's embed data while the settings embed it; none otherwise.
std::optional<QVariantMap> previewIptcEmbedData();

} // namespace qz::shell
