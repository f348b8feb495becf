// Alerts as message boxes: sheets are window-modal on the front window, the answer is the index of
// the pressed button; Escape and the box's close answer the cancelling button, and every button has
// the role of what it means.

#include "app/desktop/BeginAlertSheet.h"
#include "app/desktop/WidgetAlertPresenter.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/AlertBoxWatch.h"
#include "tests/support/NamedCase.h"
#include "tests/support/QtPrinters.h"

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

using namespace qz::test;
using qz::shell::WidgetAlertPresenter;
using qz::ui::AlertRequest;

namespace {

// pressWhenShown fills this while the box is open, and the test reads it once runAlert has
// returned. The texts are copies, so they stay readable after the box is gone, while parent is
// only compared for identity. The timer callback holds a plain pointer to it, so it has to outlive
// the box.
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
    // The timer has to be started before runAlert, which returns only once the box is answered;
    // the callback then runs from the event loop that turns while the box is open. The title is
    // captured by value, as the caller's temporary string is gone by then.
    QTimer::singleShot(50, [title, seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // The cast gives null both when no modal widget is active and when the active one is not a
        // message box; either way the next try comes 50 ms later.
        if (!box) {
            pressWhenShown(title, seen);
            return;
        }
        // All of this is recorded before the click, since the click ends the box and runAlert may
        // then return at once.
        seen->modality = box->windowModality();
        seen->parent = box->parentWidget();
        seen->text = box->text();
        for (QAbstractButton *button : box->buttons())
            seen->buttons.append(button->text());
        seen->defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        // The search goes through all levels of the box's children. Labels without text, such as
        // one holding only the icon, are left out.
        for (const QLabel *label : box->findChildren<QLabel *>()) {
            if (!label->text().isEmpty())
                seen->labels.append({label->text(), label->textFormat()});
        }
        // The title is compared with the button's raw text, in which a literal ampersand is
        // doubled, so callers name a button without one. If no title matched, nothing would be
        // pressed and the box would stay open.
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
    // The request carries no window, so the sheet's parent has to be found from the application's
    // state. Showing and activating this window makes it the front one.
    front.activateWindow();
    WidgetAlertPresenter presenter;
    Seen seen;
    pressWhenShown(QStringLiteral("Don't Save"), &seen);

    AlertRequest request;
    request.message = QStringLiteral("Watermark 'Logo' unsized");
    request.buttons = {QStringLiteral("Save"), QStringLiteral("Don't Save"), QStringLiteral("Cancel")};
    request.asSheet = true;
    // The answer counts from 0 in the order of request.buttons, wherever the box places the
    // buttons: Save is 0, Don't Save 1 and Cancel 2.
    EXPECT_EQ(presenter.runAlert(request), 1);

    EXPECT_EQ(seen.modality, Qt::WindowModal);
    EXPECT_EQ(seen.parent, &front);
    EXPECT_EQ(seen.text, request.message);
    // The request sets no default button, and the first one is expected to take that part.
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
    // No window is shown in this test and asSheet is left alone, so the box has no parent and
    // blocks the whole application.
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
    // Text and format are compared as a pair: a label with the right text but Qt's automatic
    // format would fail, because that format takes a string with such tags for rich text.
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
    // Stops the test here if the count is wrong, since first() below needs a list that is not
    // empty.
    ASSERT_EQ(seen.buttons.size(), 2);
    // Not a shortcut letter: the button reads "Save & Close".
    EXPECT_TRUE(QKeySequence::mnemonic(seen.buttons.first()).isEmpty()) << seen.buttons.first().toStdString();
    // In a Qt button text a single ampersand marks the next character as the shortcut and is not
    // drawn, while a double one draws one. The raw text is therefore "Save && Close", and halving
    // the pair has to give back the title of the request.
    EXPECT_EQ(QString(seen.buttons.first()).replace(QStringLiteral("&&"), QStringLiteral("&")), request.buttons.first());
}

namespace {

using Roles = QList<std::pair<QString, QMessageBox::ButtonRole>>;

// The forms of the program's questions: their buttons as they ask them, the button Escape and the
// box's close answer, and the role each button gets from what it means.
struct Form : NamedCase {
    // An empty list asks for a box with a single OK button.
    QStringList buttons;
    int defaultButton;
    // The index of the button Escape answers, or -1 to leave the choice to the presenter, which
    // then has only the titles to go by.
    int escapeButton;
    // The expected button is kept as a title, so the answer's index and the box's escape button
    // can both be checked against it.
    QString cancelling;
    Roles roles;
};

const QMessageBox::ButtonRole Accept = QMessageBox::AcceptRole;
const QMessageBox::ButtonRole Reject = QMessageBox::RejectRole;
const QMessageBox::ButtonRole Destroy = QMessageBox::DestructiveRole;

// The first inner braces fill the NamedCase base with the name. The cancelling button need not be
// the only one with the reject role, nor have it at all: in "duplicate output" both Stop and Don't
// Replace are rejecting and Escape answers the latter, while in "empty text at the close, named"
// escapeButton 0 makes OK the cancelling button and it keeps the accept role.
const Form kForms[] = {
    {{"removal"}, strings({"Cancel", "Remove"}), 0, -1, QStringLiteral("Cancel"),
     {{QStringLiteral("Cancel"), Reject}, {QStringLiteral("Remove"), Destroy}}},
    {{"locked removal"}, strings({"Cancel", "Unlock & Delete"}), 0, -1, QStringLiteral("Cancel"),
     {{QStringLiteral("Cancel"), Reject}, {QStringLiteral("Unlock & Delete"), Destroy}}},
    {{"quit with changes"}, strings({"Save", "Don't Save", "Cancel"}), 0, -1, QStringLiteral("Cancel"),
     {{QStringLiteral("Save"), Accept}, {QStringLiteral("Don't Save"), Destroy}, {QStringLiteral("Cancel"), Reject}}},
    {{"editor close"}, strings({"Save & Close", "Don't Save", "Continue Editing"}), 0, -1, QStringLiteral("Continue Editing"),
     {{QStringLiteral("Save & Close"), Accept}, {QStringLiteral("Don't Save"), Destroy},
      {QStringLiteral("Continue Editing"), Reject}}},
    {{"up to date"}, strings({"Cancel", "Download"}), 0, -1, QStringLiteral("Cancel"),
     {{QStringLiteral("Cancel"), Reject}, {QStringLiteral("Download"), Accept}}},
    {{"new version"}, strings({"Download", "Cancel"}), 0, -1, QStringLiteral("Cancel"),
     {{QStringLiteral("Download"), Accept}, {QStringLiteral("Cancel"), Reject}}},
    {{"album deletion, No the default"}, strings({"Yes", "No"}), 1, -1, QStringLiteral("No"),
     {{QStringLiteral("Yes"), Accept}, {QStringLiteral("No"), Reject}}},
    {{"duplicate output"}, strings({"Replace", "Stop", "Don't Replace"}), 0, -1, QStringLiteral("Don't Replace"),
     {{QStringLiteral("Replace"), Destroy}, {QStringLiteral("Stop"), Reject}, {QStringLiteral("Don't Replace"), Reject}}},
    {{"thumbnail conflict"}, strings({"Ignore", "Stop"}), 0, -1, QStringLiteral("Stop"),
     {{QStringLiteral("Ignore"), Accept}, {QStringLiteral("Stop"), Reject}}},
    {{"graphic left out"}, strings({"Export Anyway", "Discard"}), 0, -1, QStringLiteral("Discard"),
     {{QStringLiteral("Export Anyway"), Accept}, {QStringLiteral("Discard"), Reject}}},
    {{"name missing, named"}, strings({"Don't Save", "Set name"}), 0, 1, QStringLiteral("Set name"),
     {{QStringLiteral("Don't Save"), Destroy}, {QStringLiteral("Set name"), Reject}}},
    {{"empty text at the close, named"}, strings({"OK", "Don't Save"}), 0, 0, QStringLiteral("OK"),
     {{QStringLiteral("OK"), Accept}, {QStringLiteral("Don't Save"), Destroy}}},
    {{"settings copy merge"}, strings({"Merge", "Cancel"}), 0, -1, QStringLiteral("Cancel"),
     {{QStringLiteral("Merge"), Accept}, {QStringLiteral("Cancel"), Reject}}},
    {{"disclaimer"}, strings({"I Understand and Agree", "Cancel"}), 0, -1, QStringLiteral("Cancel"),
     {{QStringLiteral("I Understand and Agree"), Accept}, {QStringLiteral("Cancel"), Reject}}},
    {{"earlier version's settings offer"}, strings({"Yes", "No"}), 0, -1, QStringLiteral("No"),
     {{QStringLiteral("Yes"), Accept}, {QStringLiteral("No"), Reject}}},
    {{"graphic left out of an import"}, strings({"Import Anyway", "Discard"}), 0, -1, QStringLiteral("Discard"),
     {{QStringLiteral("Import Anyway"), Accept}, {QStringLiteral("Discard"), Reject}}},
    {{"a notice"}, QStringList(), 0, -1, QStringLiteral("OK"), {{QStringLiteral("OK"), Accept}}},
};

} // namespace

TEST(WidgetAlertPresenter, EscapeAndTheBoxsCloseAnswerTheCancellingButton)
{
    WidgetAlertPresenter presenter;
    for (const Form &form : kForms) {
        for (const Dismissal &how : kDismissals) {
            SCOPED_TRACE(std::string(form.name) + ", " + how.name);
            AlertRequest request;
            request.message = QStringLiteral("Question");
            request.buttons = form.buttons;
            request.defaultButton = form.defaultButton;
            request.escapeButton = form.escapeButton;
            // Set up before runAlert, which does not return until the box has been dismissed in
            // the way given here.
            AlertBoxWatch watch(request.message, how.action());
            const int answer = presenter.runAlert(request);
            ASSERT_TRUE(watch.seen());
            // Mirrors the box for a notice: the empty list becomes one OK button, so answer 0 and
            // defaultButton 0 both have a title to point at.
            const QStringList shown = form.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : form.buttons;
            // value() turns an index outside the list into an empty string, so a wrong answer
            // fails the comparison instead of reading past the end. For "quit with changes" the
            // answer has to be 2, the place of Cancel.
            EXPECT_EQ(shown.value(answer), form.cancelling);
            EXPECT_EQ(watch.shown().escapeTitle, form.cancelling);
            EXPECT_EQ(watch.shown().defaultTitle, shown.at(form.defaultButton));
            for (const auto &[title, role] : form.roles)
                EXPECT_EQ(watch.shown().roleOf(title), role) << title.toStdString();
        }
    }
}

TEST(BeginAlertSheet, EscapeAndTheBoxsCloseAnswerTheCancellingButton)
{
    // A null second title means a box with one button; response is the code the handler should
    // receive.
    struct Case : NamedCase {
        QString first;
        QString second;
        int response;
    };
    // The library's question about a watermark's embedded IPTC/XMP data, and a notice.
    const Case cases[] = {
        {{"ok or cancel"}, QStringLiteral("ok"), QStringLiteral("cancel"), shell::kAlertSecondButtonReturn},
        {{"a notice"}, QStringLiteral("OK"), QString(), shell::kAlertFirstButtonReturn},
    };
    QMainWindow front;
    front.show();
    front.activateWindow();
    for (const Case &c : cases) {
        // Each case runs once as a sheet on the window and once without a window. The casts give
        // both list elements the same type, which the loop needs to deduce the list.
        for (QWidget *window : {static_cast<QWidget *>(&front), static_cast<QWidget *>(nullptr)}) {
            for (const Dismissal &how : kDismissals) {
                SCOPED_TRACE(std::string(c.name) + (window ? ", a sheet, " : ", modal, ") + how.name);
                AlertBoxWatch watch(QStringLiteral("Use embedded IPTC/XMP data?"), how.action());
                // Zero stands for "not answered yet", which works as long as no button's code is
                // 0. It starts afresh in each pass, so an earlier answer cannot end the wait.
                int response = 0;
                // The answer comes through the handler and not as a return value, so the test has
                // to keep processing events until the handler has run.
                shell::BeginAlertSheetWithHandler(QStringLiteral("Use embedded IPTC/XMP data?"), c.first, c.second,
                                                  QString(), window, [&response](int code) { response = code; });
                ASSERT_TRUE(waitUntil([&] { return response != 0; })) << "the sheet was not answered";
                EXPECT_EQ(response, c.response);
                // The first button's code is expected only for the notice, whose single button is
                // also the cancelling one; for "ok or cancel" this gives "cancel".
                const QString cancelling = c.response == shell::kAlertFirstButtonReturn ? c.first : c.second;
                EXPECT_EQ(watch.shown().escapeTitle, cancelling);
                // A lone button keeps the accept role even though Escape answers it; with two
                // buttons the cancelling one has the reject role.
                EXPECT_EQ(watch.shown().roleOf(cancelling), c.second.isNull() ? Accept : Reject);
            }
        }
    }
}
