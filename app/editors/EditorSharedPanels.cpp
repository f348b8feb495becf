/*
 * Creates the colour and font dialogs on demand and forwards their change signals to whichever
 * editor is active at that moment; with none active the change is dropped.
 */
#include "app/editors/EditorSharedPanels.h"

#include "app/editors/WMK4Editor.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QPointer>

namespace qz::editors {

QColorDialog *EditorSharedPanels::colorPanel()
{
    static QPointer<QColorDialog> panel;
    // The dialog has no parent and is held by a QPointer: should it be deleted elsewhere, the
    // pointer turns null and the next call builds and connects a new one.
    if (!panel) {
        panel = new QColorDialog(Qt::white);
        panel->setAttribute(Qt::WA_DeleteOnClose, false);
        panel->setModal(false);
        panel->setOptions(QColorDialog::ShowAlphaChannel | QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
        QObject::connect(panel, &QColorDialog::currentColorChanged, panel, [] {
            if (WMK4Editor *editor = WMK4Editor::activeEditor())
                editor->changeColor();
        });
    }
    return panel;
}

QFontDialog *EditorSharedPanels::fontPanel()
{
    static QPointer<QFontDialog> panel;
    if (!panel) {
        panel = new QFontDialog;
        panel->setModal(false);
        panel->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
        QObject::connect(panel, &QFontDialog::currentFontChanged, panel, [](const QFont &font) {
            if (WMK4Editor *editor = WMK4Editor::activeEditor())
                editor->changeFont(font);
        });
    }
    return panel;
}

void EditorSharedPanels::prepareColorPanel()
{
    QColorDialog *panel = colorPanel();
    panel->setOption(QColorDialog::ShowAlphaChannel, true);
    // Without the blocker, going back to white could emit currentColorChanged and so call
    // changeColor on the active editor.
    const QSignalBlocker quiet(panel);
    panel->setCurrentColor(Qt::white);
}

} // namespace qz::editors
