#pragma once

// The editor window of the text kinds: 1 text, 2 arc text, 8 hidden text and 12 banner text, with
// the text option panel. It wakes up as the base does; given no document it makes a banner text
// reading "sample text". Items of an older version (no kind) lose their archived text forms and
// count as graphic with a "graphicsPath", else as text with a plain text, else as unknown (-1).
// After a set-up the panel's text view takes the keyboard focus. It takes the trackpad gestures
// (WMK4GestureEditor). Main thread only.

#include "app/editors/WMK4GestureEditor.h"

namespace qz::editors {

class WMK4EditorText : public WMK4GestureEditor
{
    Q_OBJECT

public:
    // The window's name, as the owners know it.
    static constexpr const char *kInterfaceFile = "WMK4Editor";

    explicit WMK4EditorText(QObject *parent = nullptr);

    std::optional<QVariantMap> newTextSettings(const QString &name, const QString &sampleText, qint64 wmkType) override;

protected:
    qint64 cleanUpItem(QVariantMap &item) override;
};

} // namespace qz::editors
