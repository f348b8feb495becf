#pragma once

// The art browser of the vector and border editors: the kind's ArtBrowserSource (clipart) with its
// image browser view (browserImage), which the editor's window shows under the preview. A kind
// whose source is not registered has neither, and the editor works without a browser.
// Main thread only.

#include "app/editors/ArtBrowserSource.h"

#include <QPointer>
#include <QSize>

#include <memory>

class QListView;

namespace qz::editors {

class WMK4Editor;
class ovkBasesWatermarkViewCtrl;

class EditorArtBrowser
{
public:
    // Makes the kind's source and puts its view into the editor's window.
    EditorArtBrowser(qint64 kind, WMK4Editor &editor);
    ~EditorArtBrowser();
    EditorArtBrowser(const EditorArtBrowser &) = delete;
    EditorArtBrowser &operator=(const EditorArtBrowser &) = delete;

    ArtBrowserSource *clipart() const { return m_clipart.get(); }
    QListView *browserImage() const;

    struct Layout {
        QSize cellSize;
        QSize intercellSpacing;
        // Scroll so that the last item shows, and log the spacing ("s = ") and the frame ("f = ").
        bool scrollToEndAndLog = false;
    };
    // The wake-up's preparation: with a view, the source loads its list, the cells are laid out
    // and the view reloads; in every case the source then gets the panel.
    void prepare(const Layout &layout, ovkBasesWatermarkViewCtrl *panel);

private:
    std::unique_ptr<ArtBrowserSource> m_clipart;
    QPointer<QListView> m_browserImage;
};

} // namespace qz::editors
