#pragma once

// While a batch run polls its progress panel, user input may reach that panel only: this filter,
// installed on the application for the length of one poll, drops mouse, key, wheel, touch,
// shortcut, drag and close events meant for any other window or object. Paint, timer and other
// events pass.

#include <QObject>

class QWidget;

namespace qz {

class PanelInputFilter : public QObject
{
public:
    explicit PanelInputFilter(QWidget *panel);

    // Whether an event of this type is user input that the filter holds back from other windows.
    static bool isUserInput(int type);

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override;

private:
    bool belongsToPanel(QObject *receiver) const;

    QWidget *m_panel;
};

} // namespace qz
