/*
 * Puts the settings panel into a window of its own and reloads the panel from the template folder
 * and the preferences on each showWindow.
 */
#include "app/slideshow/htmlOutputEditorWinCtrl.h"

#include "app/slideshow/HTMLOuputViewCTRL.h"

#include <QVBoxLayout>

namespace qz::shell {

htmlOutputEditorWinCtrl::htmlOutputEditorWinCtrl(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setWindowTitle(tr("HTML Slide Show"));
    setObjectName(QStringLiteral("htmlOutputEditorWinCtrl"));
    m_panel = new HTMLOuputViewCTRL(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel);
    setMinimumWidth(560);
}

htmlOutputEditorWinCtrl::~htmlOutputEditorWinCtrl() = default;

void htmlOutputEditorWinCtrl::showWindow()
{
    show();
    m_panel->viewDidLoad();
    raise();
    activateWindow();
}

htmlOutputEditorWinCtrl *htmlOutputEditorWinCtrl::showNew(std::unique_ptr<htmlOutputEditorWinCtrl> &slot)
{
    // The new window is built before the assignment deletes the old one, so pointers to the
    // earlier window or its panel end here.
    slot = std::make_unique<htmlOutputEditorWinCtrl>();
    slot->showWindow();
    return slot.get();
}

} // namespace qz::shell
