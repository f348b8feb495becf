#pragma once

// The slide-show settings window: a window holding the settings panel. The application makes a new
// one each time the settings are shown.
//
//   auto window = std::make_unique<htmlOutputEditorWinCtrl>();
//   window->showWindow();

#include <QWidget>

#include <memory>

namespace qz::shell {

class HTMLOuputViewCTRL;

class htmlOutputEditorWinCtrl : public QWidget
{
    Q_OBJECT

public:
    explicit htmlOutputEditorWinCtrl(QWidget *parent = nullptr);
    ~htmlOutputEditorWinCtrl() override;

    HTMLOuputViewCTRL *panel() const { return m_panel; }

    // Loads the panel (templates and stored settings) and orders the window to the front.
    void showWindow();

    // The show action: a new window in place of the one the slot held (which goes away), shown.
    static htmlOutputEditorWinCtrl *showNew(std::unique_ptr<htmlOutputEditorWinCtrl> &slot);

private:
    HTMLOuputViewCTRL *m_panel = nullptr;
};

} // namespace qz::shell
