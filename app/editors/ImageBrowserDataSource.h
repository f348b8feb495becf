#pragma once

// What an art browser (ImageBrowserView) asks of the object that fills it: its data source and
// delegate in one. The browser asks for items only when it shows them, and keeps them until it
// reloads. Main thread only.

#include "app/editors/OVKBSVGItem.h"

#include <QPoint>
#include <QtGlobal>

#include <optional>

namespace qz::editors {

class ImageBrowserView;

class ImageBrowserDataSource
{
public:
    virtual ~ImageBrowserDataSource() = default;

    virtual qsizetype numberOfItemsInImageBrowser(ImageBrowserView *browser) = 0;
    // The item of an entry; none for an index the source has no entry for.
    virtual std::optional<OVKBSVGItem> imageBrowserItemAtIndex(ImageBrowserView *browser, qsizetype index) = 0;
    // The user changed the selection (the browser's selectionIndexes()).
    virtual void imageBrowserSelectionDidChange(ImageBrowserView *browser) = 0;
    virtual void imageBrowserCellWasDoubleClickedAtIndex(ImageBrowserView *browser, qsizetype index) = 0;
    // A right click on an item, and on the space between items; the position is the browser's.
    virtual void imageBrowserCellWasRightClickedAtIndex(ImageBrowserView *browser, qsizetype index, const QPoint &at) = 0;
    virtual void imageBrowserBackgroundWasRightClicked(ImageBrowserView *browser, const QPoint &at) = 0;
};

} // namespace qz::editors
