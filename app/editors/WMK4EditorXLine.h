#pragma once

// The editor window of crossing-lines items (13), with the crossing-lines option panel. Its own
// wake-up shows the window in front. It makes no new documents through newTextSettings (the base
// answers none); given no document, its set-up makes one: a header with a new "ID", an empty name
// and the kind 13, and one item with the kind, blend mode 1000, effect 1 and the settings' units.
// Items are taken as they are; the panel gets the header's kind, or 13 (with a log line) when the
// header has none. Main thread only.

#include "app/editors/WMK4Editor.h"

namespace qz::editors {

class WMK4EditorXLine : public WMK4Editor
{
    Q_OBJECT

public:
    static constexpr const char *kInterfaceFile = "WMK4EditorXLine";

    explicit WMK4EditorXLine(QObject *parent = nullptr);

    void awakeFromNib() override;

protected:
    std::optional<QVariantMap> newDocumentForSetup() override;
    qint64 cleanUpItem(QVariantMap &item) override;
    qint64 panelKind(const QVariantMap &document, qint64 itemKind) override;
    void finishSetup() override {}
};

} // namespace qz::editors
