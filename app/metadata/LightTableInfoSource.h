#pragma once

// What the image-information panel asks of the light-table window when that window becomes the
// main window: its current background image and where it stands in its list. The light-table
// window implements it; the panel finds it by casting the new main window, so nothing registers
// anything, and while no window implements it the panel shows the main window's image.

#include <QString>
#include <QtGlobal>

namespace qz {

class LightTableInfoSource
{
public:
    virtual ~LightTableInfoSource() = default;
    // The path of the current background image; empty when there is none.
    virtual QString currentBackgroundPath() const = 0;
    // The 0-based index of the current background in its list.
    virtual qint64 currentInputIndex() const = 0;
    // The number of background images.
    virtual qint64 backgroundCount() const = 0;
};

} // namespace qz
