#include "app/desktop/WidgetAlertPresenter.h"

#include "app/desktop/DesktopLog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace qz::shell {

namespace {

QMessageBox::Icon iconOf(ui::AlertStyle style)
{
    switch (style) {
    case ui::AlertStyle::Informational:
        return QMessageBox::Information;
    case ui::AlertStyle::Critical:
        return QMessageBox::Critical;
    case ui::AlertStyle::Warning:
        break;
    }
    return QMessageBox::Warning;
}

// The first button accepts, the last of two or more rejects, one in the middle is the destructive
// choice ("Don't Save"), so that the style lays them out as the platform expects.
QMessageBox::ButtonRole roleOf(qsizetype index, qsizetype count)
{
    if (index == 0)
        return QMessageBox::AcceptRole;
    if (index == count - 1)
        return QMessageBox::RejectRole;
    return QMessageBox::DestructiveRole;
}

// The button Escape and closing the box answer: the request's, else the last one.
qsizetype escapeIndexOf(const ui::AlertRequest &request, qsizetype count)
{
    if (request.escapeButton >= 0 && request.escapeButton < count)
        return request.escapeButton;
    return count - 1;
}

} // namespace

QWidget *WidgetAlertPresenter::sheetParent()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->isVisible() && window->isWindow() && !qobject_cast<QDialog *>(window)
            && window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip)
            return window;
    }
    return nullptr;
}

ui::AlertAnswer WidgetAlertPresenter::runAlert(const ui::AlertRequest &request)
{
    const QStringList titles = request.buttons.isEmpty() ? QStringList{QApplication::translate("Alert", "OK")}
                                                         : request.buttons;
    QWidget *parent = request.asSheet ? sheetParent() : nullptr;
    QMessageBox box(iconOf(request.style), QApplication::applicationDisplayName(), request.message,
                    QMessageBox::NoButton, parent);
    box.setInformativeText(request.informativeText);
    box.setTextFormat(Qt::PlainText);
    // Qt's informative label reads markup (and opens the links it finds) whatever the box's text
    // format; alert texts, which may carry names from files and replies, are plain.
    if (auto *informative = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    QCheckBox *suppression = nullptr;
    if (!request.suppressionTitle.isEmpty()) {
        suppression = new QCheckBox(request.suppressionTitle, &box);
        box.setCheckBox(suppression);
    }

    QList<QAbstractButton *> buttons;
    // A "&" in a title ("Save & Close") is shown as itself, not taken as a shortcut letter's mark.
    for (qsizetype i = 0; i < titles.size(); ++i)
        buttons.append(box.addButton(QString(titles.at(i)).replace(QLatin1Char('&'), QStringLiteral("&&")),
                                     roleOf(i, titles.size())));
    const qsizetype defaultIndex = qBound<qsizetype>(0, qsizetype(request.defaultButton), titles.size() - 1);
    box.setDefaultButton(qobject_cast<QPushButton *>(buttons.at(defaultIndex)));
    const qsizetype escapeIndex = escapeIndexOf(request, buttons.size());
    box.setEscapeButton(buttons.at(escapeIndex));

    QZ_LOG_IF(DebugGeneral, lcDesktop) << QStringLiteral("Alert shown: %1").arg(request.message);
    if (parent) {
        box.setWindowModality(Qt::WindowModal);
        QEventLoop loop;
        QObject::connect(&box, &QMessageBox::finished, &loop, &QEventLoop::quit);
        box.open();
        loop.exec();
    } else {
        box.exec();
    }

    m_suppressionChecked = suppression && suppression->isChecked();
    const qsizetype pressed = buttons.indexOf(box.clickedButton());
    const int answer = int(pressed >= 0 ? pressed : escapeIndex);
    QZ_LOG_IF(DebugGeneral, lcDesktop) << QStringLiteral("Alert: %1 -> %2").arg(request.message, titles.at(answer));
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
