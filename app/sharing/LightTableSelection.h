#pragma once

// What the blend-mode preview asks of the light-table editor window besides LightTableEditorHost:
// which of the edited watermark's items are selected. The light-table window implements it; the
// preview object finds it by casting its host window, as it finds the host.

#include <QList>
#include <QtGlobal>

namespace qz::shell {

class LightTableSelection
{
public:
    virtual ~LightTableSelection() = default;
    // The indexes, ascending, of the selected items in the "WatermarkItems" list of the document
    // that LightTableEditorHost::getCurrentEditorWatermark() answers; empty when none is selected.
    virtual QList<qint64> selectedItemIndexes() const = 0;
};

} // namespace qz::shell
