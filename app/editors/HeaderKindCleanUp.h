#pragma once

// The item steps of the clean-up of the kinds that also write their kind into the document header
// (QR code, crossing lines): after the common header steps, the header and the edited item get the
// kind, the item loses the keys of other kinds, and it becomes item 0 of "WatermarkItems".

#include <QStringList>
#include <QVariantMap>

namespace qz {
class ObservableItem;
}

namespace qz::editors {

class EditedWatermark;

// Answers the document with those steps done; the header kind is also kept in the watermark, so
// the next clean-up finds it. Without an item only the header gets the kind.
QVariantMap cleanUpWithHeaderKind(QVariantMap document, EditedWatermark &watermark, ObservableItem *item, qint64 kind,
                                  const QStringList &removedKeys);

} // namespace qz::editors
