#include "app/desktop/BeginAlertSheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace qz::shell {

void BeginAlertSheetWithHandler(const QString &message, const QString &firstButton, const QString &secondButton,
                                const QString &thirdButton, QWidget *window, std::function<void(int)> handler,
                                const QString &informativeText)
{
    auto *box = new QMessageBox(QMessageBox::Warning, QApplication::applicationDisplayName(), message,
                                QMessageBox::NoButton, window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Both texts are shown as written: they may carry the user's or a received document's data.
    box->setTextFormat(Qt::PlainText);
    if (!informativeText.isNull()) {
        box->setInformativeText(informativeText);
        // The message box guesses the informative text's format by itself.
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
            label->setTextFormat(Qt::PlainText);
    }

    QStringList titles;
    for (const QString &title : {firstButton, secondButton, thirdButton}) {
        if (!title.isNull())
            titles.append(title);
    }
    QList<QAbstractButton *> buttons;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        const QMessageBox::ButtonRole role = i == 0 ? QMessageBox::AcceptRole
            : i == titles.size() - 1           ? QMessageBox::RejectRole
                                               : QMessageBox::DestructiveRole;
        buttons.append(box->addButton(titles.at(i), role));
    }
    if (!buttons.isEmpty())
        box->setDefaultButton(qobject_cast<QPushButton *>(buttons.first()));

    // The response of the pressed button by its position among the buttons added.
    auto respond = [box, buttons, handler] {
        const qsizetype index = buttons.indexOf(box->clickedButton());
        if (handler)
            handler(kAlertFirstButtonReturn + int(index >= 0 ? index : 0));
    };
    if (window) {
        box->setWindowModality(Qt::WindowModal);
        QObject::connect(box, &QMessageBox::finished, box, respond);
        box->open();
        return;
    }
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    box->exec();
    respond();
    delete box;
}

} // namespace qz::shell
