// Alerts as message boxes: sheets are window-modal on the front window, the answer is the index of
// the pressed button.

#include "app/desktop/WidgetAlertPresenter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace qz;

using qz::shell::WidgetAlertPresenter;
using qz::ui::AlertRequest;

namespace {

struct Seen {
    Qt::WindowModality modality = Qt::NonModal;
    QWidget *parent = nullptr;
    QString text;
    QStringList buttons;
    QString defaultButton;
    // The labels showing the message and the informative text, with the format they read.
    QList<std::pair<QString, Qt::TextFormat>> labels;
};

// Once the box is up: records it and presses the button with the title.
void pressWhenShown(const QString &title, Seen *seen)
{
    QTimer::singleShot(50, [title, seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            pressWhenShown(title, seen);
            return;
        }
        seen->modality = box->windowModality();
        seen->parent = box->parentWidget();
        seen->text = box->text();
        for (QAbstractButton *button : box->buttons())
            seen->buttons.append(button->text());
        seen->defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        for (const QLabel *label : box->findChildren<QLabel *>()) {
            if (!label->text().isEmpty())
                seen->labels.append({label->text(), label->textFormat()});
        }
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == title)
                button->click();
        }
    });
}

} // namespace

TEST(WidgetAlertPresenter, SheetIsWindowModalOnTheFrontWindow)
{
    QMainWindow front;
    front.show();
    front.activateWindow();
    WidgetAlertPresenter presenter;
    Seen seen;
    pressWhenShown(QStringLiteral("Don't Save"), &seen);

    AlertRequest request;
    request.message = QStringLiteral("Watermark 'Logo' unsized");
    request.buttons = {QStringLiteral("Save"), QStringLiteral("Don't Save"), QStringLiteral("Cancel")};
    request.asSheet = true;
    EXPECT_EQ(presenter.runAlert(request), 1);

    EXPECT_EQ(seen.modality, Qt::WindowModal);
    EXPECT_EQ(seen.parent, &front);
    EXPECT_EQ(seen.text, request.message);
    EXPECT_EQ(seen.defaultButton, QStringLiteral("Save"));
    EXPECT_EQ(seen.buttons.size(), 3);
}

TEST(WidgetAlertPresenter, AlertIsApplicationModalAndAnswersThePressedButton)
{
    WidgetAlertPresenter presenter;
    Seen seen;
    pressWhenShown(QStringLiteral("Cancel"), &seen);

    AlertRequest request;
    request.message = QStringLiteral("Question");
    request.buttons = {QStringLiteral("I Understand and Agree"), QStringLiteral("Cancel")};
    EXPECT_EQ(presenter.runAlert(request), 1);
    EXPECT_EQ(seen.modality, Qt::ApplicationModal);
    EXPECT_EQ(seen.parent, nullptr);
}

TEST(WidgetAlertPresenter, MessageAndInformativeTextAreShownAsPlainText)
{
    WidgetAlertPresenter presenter;
    Seen seen;
    pressWhenShown(QStringLiteral("OK"), &seen);

    // Names from files and replies end up in alerts; markup in them is text (so no link opens).
    AlertRequest request;
    request.message = QStringLiteral("Delete Album '<b>Logos</b>'.");
    request.informativeText = QStringLiteral("Deleting '<a href=\"file:///etc/hostname\">x</a>'<img src=\"/dev/zero\">");
    request.buttons = {QStringLiteral("OK")};
    EXPECT_EQ(presenter.runAlert(request), 0);
    const std::pair<QString, Qt::TextFormat> message{request.message, Qt::PlainText};
    const std::pair<QString, Qt::TextFormat> informative{request.informativeText, Qt::PlainText};
    EXPECT_TRUE(seen.labels.contains(message));
    EXPECT_TRUE(seen.labels.contains(informative));
}

TEST(WidgetAlertPresenter, AnAmpersandInAButtonTitleIsShownAsItself)
{
    WidgetAlertPresenter presenter;
    Seen seen;
    pressWhenShown(QStringLiteral("Don't Save"), &seen);

    AlertRequest request;
    request.message = QStringLiteral("Save watermark: 'Logo'?");
    request.buttons = {QStringLiteral("Save & Close"), QStringLiteral("Don't Save")};
    EXPECT_EQ(presenter.runAlert(request), 1);
    ASSERT_EQ(seen.buttons.size(), 2);
    // Not a shortcut letter: the button reads "Save & Close".
    EXPECT_TRUE(QKeySequence::mnemonic(seen.buttons.first()).isEmpty()) << seen.buttons.first().toStdString();
    EXPECT_EQ(QString(seen.buttons.first()).replace(QStringLiteral("&&"), QStringLiteral("&")), request.buttons.first());
}
