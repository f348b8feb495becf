#include "app/desktop/AlertBox.h"

#include "platform/ui/AlertButtons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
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

QMessageBox::ButtonRole roleOf(ui::ButtonMeaning meaning)
{
    switch (meaning) {
    case ui::ButtonMeaning::Cancelling:
        return QMessageBox::RejectRole;
    case ui::ButtonMeaning::Destructive:
        return QMessageBox::DestructiveRole;
    case ui::ButtonMeaning::Affirmative:
        break;
    }
    return QMessageBox::AcceptRole;
}

} // namespace

QList<QAbstractButton *> setUpAlertBox(QMessageBox &box, const ui::AlertRequest &request)
{
    box.setIcon(iconOf(request.style));
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setText(request.message);
    box.setInformativeText(request.informativeText);
    box.setTextFormat(Qt::PlainText);
    // Qt's informative label reads markup (and opens the links it finds) whatever the box's text
    // format; alert texts, which may carry names from files and replies, are plain.
    if (auto *informative = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);

    const QStringList titles = ui::buttonTitles(request);
    QList<QAbstractButton *> buttons;
    // A "&" in a title ("Save & Close") is shown as itself, not taken as a shortcut letter's mark.
    for (int i = 0; i < int(titles.size()); ++i)
        buttons.append(box.addButton(QString(titles.at(i)).replace(QLatin1Char('&'), QStringLiteral("&&")),
                                     roleOf(ui::meaningOf(request, i))));
    box.setDefaultButton(qobject_cast<QPushButton *>(buttons.at(ui::defaultAnswer(request))));
    box.setEscapeButton(buttons.at(ui::cancellingAnswer(request)));
    return buttons;
}

ui::AlertAnswer alertAnswerOf(const QMessageBox &box, const QList<QAbstractButton *> &buttons,
                              const ui::AlertRequest &request)
{
    const qsizetype pressed = buttons.indexOf(box.clickedButton());
    return pressed >= 0 ? ui::AlertAnswer(pressed) : ui::cancellingAnswer(request);
}

} // namespace qz::shell
