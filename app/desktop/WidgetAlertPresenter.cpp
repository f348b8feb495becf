/*
 * Shows an alert request as a message box and blocks until the user answers it. runAlert picks a
 * parent window, builds the box, waits for it to finish, notes the checkbox and turns the result
 * into an answer. runAlertWithChoice relies on that noted checkbox state, so it has to read it
 * straight after its own runAlert call.
 */
#include "app/desktop/WidgetAlertPresenter.h"

#include "app/desktop/AlertBox.h"
#include "app/desktop/DesktopLog.h"
#include "platform/ui/AlertButtons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QEventLoop>
#include <QMessageBox>

namespace qz::shell {

QWidget *WidgetAlertPresenter::sheetParent()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Popups and tooltips are top-level widgets too, so they are ruled out by window type.
    for (QWidget *window : windows) {
        if (window->isVisible() && window->isWindow() && !qobject_cast<QDialog *>(window)
            && window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip)
            return window;
    }
    return nullptr;
}

ui::AlertAnswer WidgetAlertPresenter::runAlert(const ui::AlertRequest &request)
{
    QWidget *parent = request.asSheet ? sheetParent() : nullptr;
    QMessageBox box(parent);
    const QList<QAbstractButton *> buttons = setUpAlertBox(box, request);
    QCheckBox *suppression = nullptr;
    if (!request.suppressionTitle.isEmpty()) {
        // The box is the parent and deletes the checkbox, so its state must be read before the box
        // goes out of scope.
        suppression = new QCheckBox(request.suppressionTitle, &box);
        box.setCheckBox(suppression);
    }

    QZ_LOG_IF(DebugGeneral, lcDesktop) << QStringLiteral("Alert shown: %1").arg(request.message);
    if (parent) {
        box.setWindowModality(Qt::WindowModal);
        // open() returns at once; this local loop holds the call until the box emits finished.
        QEventLoop loop;
        QObject::connect(&box, &QMessageBox::finished, &loop, &QEventLoop::quit);
        box.open();
        loop.exec();
    } else {
        box.exec();
    }

    // Written on every run, so an alert without a checkbox gives false instead of the previous
    // alert's tick.
    m_suppressionChecked = suppression && suppression->isChecked();
    const ui::AlertAnswer answer = alertAnswerOf(box, buttons, request);
    QZ_LOG_IF(DebugGeneral, lcDesktop) << QStringLiteral("Alert: %1 -> %2").arg(request.message, ui::buttonTitles(request).at(answer));
    return answer;
}

ui::AlertChoice WidgetAlertPresenter::runAlertWithChoice(const ui::AlertRequest &request)
{
    const ui::AlertAnswer button = runAlert(request);
    return {button, m_suppressionChecked};
}

void WidgetAlertPresenter::beep()
{
    QApplication::beep();
}

} // namespace qz::shell
