#pragma once

// The editor window of border items (5), with the border option panel and the border-art browser
// under the preview (cells 128 x 64 with a spacing of 8 x 4). Its own wake-up shows the window in
// front and prepares the browser. Given no document it makes a border one. Every item it opens
// loses its text keys; the panel gets the item's kind, or -1 without one. Main thread only.

#include "app/editors/EditorArtBrowser.h"
#include "app/editors/WMK4Editor.h"

namespace qz::editors {

class WMK4EditorBorder : public WMK4Editor
{
    Q_OBJECT

public:
    static constexpr const char *kInterfaceFile = "WMK4EditorBorder";
    static constexpr QSize kCellSize{128, 64};
    static constexpr QSize kIntercellSpacing{8, 4};

    explicit WMK4EditorBorder(QObject *parent = nullptr);
    ~WMK4EditorBorder() override;

    void awakeFromNib() override;
    std::optional<QVariantMap> newTextSettings(const QString &name, const QString &sampleText, qint64 wmkType) override;

    // The border-art browser's data source and view; null when no source is registered.
    ArtBrowserSource *clipart() const { return m_browser.clipart(); }
    QListView *browserImage() const { return m_browser.browserImage(); }

protected:
    std::optional<QVariantMap> newDocumentForSetup() override;
    qint64 cleanUpItem(QVariantMap &item) override;
    void finishSetup() override {}

private:
    EditorArtBrowser m_browser;
};

} // namespace qz::editors
