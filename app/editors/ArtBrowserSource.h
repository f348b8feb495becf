#pragma once

// The art browser of the vector (clip art) and border editors: a data source that lists the art
// of its folder and shows it in an image browser view, and that hands the user's choice to the
// editor's option panel. The editors ask registerArtBrowserSource's makers for theirs by item kind
// (WatermarkTypeVectorClipArt, WatermarkTypeBorder); a kind without a registered maker gets no
// browser, as an editor window whose browser outlet is not connected: the editor still works,
// without a browser beside its preview.
//
// At its wake-up the editor asks the source for its view (browserImage), loads the list, sets the
// view's cell size and spacing (applyCellLayout) and reloads it, then gives the source its panel.
// The editor's window takes the view into its layout. Main thread only.

#include <QSize>
#include <QtGlobal>

#include <functional>
#include <memory>

class QListView;

namespace qz::editors {

class ovkBasesWatermarkViewCtrl;

class ArtBrowserSource
{
public:
    virtual ~ArtBrowserSource() = default;

    // The image browser view over the source's list, made by the source on the first call and the
    // same view afterwards; its parent becomes the editor's window. Null: the source has no view.
    virtual QListView *browserImage() = 0;
    // Reads the list of the art folder (the clip-art files, or the border sets).
    virtual void loadArtList() = 0;
    // The panel the chosen art goes to.
    virtual void setWmkTextViewOptions(ovkBasesWatermarkViewCtrl *panel) = 0;
};

// Makes a new source; the editor owns it.
using ArtBrowserSourceMaker = std::function<std::unique_ptr<ArtBrowserSource>()>;

// Registers the maker of a kind's source, replacing an earlier one; an empty maker removes it.
void registerArtBrowserSource(qint64 kind, ArtBrowserSourceMaker maker);
// A new source for the kind; null when none is registered.
std::unique_ptr<ArtBrowserSource> makeArtBrowserSource(qint64 kind);
// The kind's registered maker; empty when none is.
ArtBrowserSourceMaker artBrowserSourceMaker(qint64 kind);

// The browser's cells: icons of the cell size on a grid of cell plus spacing, in icon mode. The
// two sizes are kept on the view as the properties "cellSize" and "intercellSpacing".
void applyCellLayout(QListView *view, QSize cellSize, QSize intercellSpacing);

} // namespace qz::editors
