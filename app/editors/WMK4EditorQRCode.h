#pragma once

// The editor window of QR-code items (6), with the QR-code option panel. Its own wake-up shows the
// window in front. Given no document it makes a QR-code one (the kind also in its header). Every
// item it opens loses its archived text forms (the code's text stays) and gets its "dropshadow"
// copied to "dropshadowText" when that is missing; the panel is always given kind 6, and as the
// last step renders the code and embeds it again (QRCodePanelUpdate). Main thread only.

#include "app/editors/WMK4Editor.h"

namespace qz::editors {

class WMK4EditorQRCode : public WMK4Editor
{
    Q_OBJECT

public:
    static constexpr const char *kInterfaceFile = "WMK4EditorQRCode";

    explicit WMK4EditorQRCode(QObject *parent = nullptr);

    void awakeFromNib() override;
    std::optional<QVariantMap> newTextSettings(const QString &name, const QString &sampleText, qint64 wmkType) override;

protected:
    std::optional<QVariantMap> newDocumentForSetup() override;
    qint64 cleanUpItem(QVariantMap &item) override;
    qint64 panelKind(const QVariantMap &document, qint64 itemKind) override;
    void finishSetup() override;
};

} // namespace qz::editors
