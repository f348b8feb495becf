#pragma once

// The editor window of vector clip-art items (4), with the vector option panel and the clip-art
// browser under the preview (cells 96 x 48 with a spacing of 4 x 4, scrolled to the last item).
// Its own wake-up shows the window in front and prepares the browser. Given no document it makes a
// graphic one that the panel turns into clip art. Every item it opens loses its text keys and
// "mode", has a clear foreground or shadow colour made opaque and its "dropshadow" copied to
// "dropshadowText" when that is missing; the panel is always given kind 4. It takes the trackpad
// gestures (WMK4GestureEditor). Main thread only.

#include "app/editors/EditorArtBrowser.h"
#include "app/editors/WMK4GestureEditor.h"

namespace qz::editors {

class WMK4EditorVector : public WMK4GestureEditor
{
    Q_OBJECT

public:
    static constexpr const char *kInterfaceFile = "WMK4EditorVector";
    static constexpr QSize kCellSize{96, 48};
    static constexpr QSize kIntercellSpacing{4, 4};

    explicit WMK4EditorVector(QObject *parent = nullptr);
    ~WMK4EditorVector() override;

    void awakeFromNib() override;
    std::optional<QVariantMap> newTextSettings(const QString &name, const QString &sampleText, qint64 wmkType) override;

    // The clip-art browser's data source and view; null when no source is registered.
    ArtBrowserSource *clipart() const { return m_browser.clipart(); }
    QListView *browserImage() const { return m_browser.browserImage(); }

protected:
    std::optional<QVariantMap> newDocumentForSetup() override;
    qint64 cleanUpItem(QVariantMap &item) override;
    qint64 panelKind(const QVariantMap &document, qint64 itemKind) override;
    void finishSetup() override {}

private:
    EditorArtBrowser m_browser;
};

} // namespace qz::editors
