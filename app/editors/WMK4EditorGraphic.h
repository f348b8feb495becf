#pragma once

// The editor window of graphic (3) and signature (7) items, with the graphic option panel. Its own
// wake-up shows the window in front. Given no document it makes a graphic one. Every item it opens
// loses its text keys, gets "cornerRadius" 0, has a clear foreground or shadow colour made opaque
// and its "dropshadow" copied to "dropshadowText" when that is missing; the panel is always given
// kind 3 (a signature item becomes a graphic one when the panel applies it). It takes the
// trackpad gestures (WMK4GestureEditor). Main thread only.

#include "app/editors/WMK4GestureEditor.h"

namespace qz::editors {

class WMK4EditorGraphic : public WMK4GestureEditor
{
    Q_OBJECT

public:
    static constexpr const char *kInterfaceFile = "WMK4EditorGraphic";

    explicit WMK4EditorGraphic(QObject *parent = nullptr);

    void awakeFromNib() override;
    std::optional<QVariantMap> newTextSettings(const QString &name, const QString &sampleText, qint64 wmkType) override;

protected:
    std::optional<QVariantMap> newDocumentForSetup() override;
    qint64 cleanUpItem(QVariantMap &item) override;
    qint64 panelKind(const QVariantMap &document, qint64 itemKind) override;
    void finishSetup() override {}
};

} // namespace qz::editors
