#pragma once

// The window of a watermark editor (WMK4Editor): what quitting asks of an edited window (commit the
// typing, the watermark's name, the window's own Save) goes to its editor. Main thread only.

#include "app/editors/EditedWatermarkWindow.h"

#include <QPointer>
#include <QWidget>

namespace qz::editors {

class WMK4Editor;

class WMK4EditorWindow final : public QWidget, public EditedWatermarkWindow
{
    Q_OBJECT

public:
    explicit WMK4EditorWindow(WMK4Editor *editor);

    void commitEditing() override;
    QString editedWatermarkName() const override;
    void saveWatermark() override;

private:
    QPointer<WMK4Editor> m_editor;
};

} // namespace qz::editors
