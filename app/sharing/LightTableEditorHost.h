#pragma once

// What the preview and sharing object asks of the window it serves, the light-table editor window:
// its current background image, that image's place in its list, and the watermark being edited.
// The light-table window implements it; the preview object finds it by casting its host window,
// so nothing registers anything. Without such a window the preview object falls back to the main
// window's current image.

#include <QString>
#include <QVariantMap>
#include <QtGlobal>

namespace qz::shell {

class LightTableEditorHost
{
public:
    virtual ~LightTableEditorHost() = default;
    // The path of the current background image; empty when there is none.
    virtual QString currentImagePath() const = 0;
    // The 0-based index of the current background in its list.
    virtual qint64 inputIndex() const = 0;
    // A copy of the watermark document being edited.
    virtual QVariantMap getCurrentEditorWatermark() const = 0;
};

} // namespace qz::shell
