#include "app/desktop/BeginAlertSheet.h"

#include "app/desktop/AlertBox.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace qz::shell {

void BeginAlertSheetWithHandler(const QString &message, const QString &firstButton, const QString &secondButton,
                                const QString &thirdButton, QWidget *window, std::function<void(int)> handler,
                                const QString &informativeText)
{
    ui::AlertRequest request;
    request.style = ui::AlertStyle::Warning;
    // Both texts are shown as written: they may carry the user's or a received document's data.
    request.message = message;
    request.informativeText = informativeText;
    for (const QString &title : {firstButton, secondButton, thirdButton}) {
        if (!title.isNull())
            request.buttons.append(title);
    }
    request.defaultButton = 0;

    auto *box = new QMessageBox(window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    const QList<QAbstractButton *> buttons = setUpAlertBox(*box, request);

    // The response of the pressed button by its position among the buttons added; Escape and the
    // box's close answer as the cancelling button.
    auto respond = [box, buttons, request, handler] {
        if (handler)
            handler(kAlertFirstButtonReturn + alertAnswerOf(*box, buttons, request));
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
