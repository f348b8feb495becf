#pragma once

// The editor window of photo-tags items (9), with the photo-tags option panel. Its own wake-up
// shows the window in front. It makes no new documents through newTextSettings (the base answers
// none); given no document, its set-up makes one: a header with a new "ID" and an empty name, and
// one item holding only its kind. Items are taken as they are; the panel is always given kind 9,
// and the set-up ends by redrawing the preview (changeColor). Main thread only.

#include "app/editors/WMK4Editor.h"

namespace qz::editors {

class WMK4EditorMetadata : public WMK4Editor
{
    Q_OBJECT

public:
    static constexpr const char *kInterfaceFile = "WMK4EditorMetadata";

    explicit WMK4EditorMetadata(QObject *parent = nullptr);

    void awakeFromNib() override;

protected:
    std::optional<QVariantMap> newDocumentForSetup() override;
    qint64 cleanUpItem(QVariantMap &item) override;
    qint64 panelKind(const QVariantMap &document, qint64 itemKind) override;
    void finishSetup() override;
};

} // namespace qz::editors
