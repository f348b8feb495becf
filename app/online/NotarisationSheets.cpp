/*
 * Lends a shared dialog to the main window for the length of one run, and translates widget texts
 * in place.
 */
#include "app/online/NotarisationSheets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace qz::online::sheets {

namespace {

const char *const kStringsTable = "Register";

// A QPointer turns null by itself when the window is destroyed, so mainWindow falls back instead
// of returning a dangling pointer.
QPointer<QWidget> &mainWindowSlot()
{
    static QPointer<QWidget> window;
    return window;
}

QString translated(const QString &text)
{
    return QCoreApplication::translate(kStringsTable, text.toUtf8().constData());
}

} // namespace

void setMainWindow(QWidget *window)
{
    mainWindowSlot() = window;
}

QWidget *mainWindow()
{
    if (QWidget *window = mainWindowSlot().data())
        return window;
    return QApplication::activeWindow();
}

void runSheet(QDialog *sheet)
{
    if (!sheet || sheet->isVisible())
        return;   // not while it runs already
    QWidget *parent = mainWindow();
    // The active window may be the sheet itself, and a widget cannot be its own parent.
    if (parent == sheet)
        parent = nullptr;
    // setParent replaces the window flags, so Qt::Dialog is given here and again on the way out to
    // keep the sheet a window of its own.
    sheet->setParent(parent, Qt::Sheet | Qt::Dialog);
    sheet->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    sheet->exec();
    sheet->hide();
    sheet->setParent(nullptr, Qt::Dialog);
}

QString registerText(const char *text)
{
    return QCoreApplication::translate(kStringsTable, text);
}

// The text now shown is the lookup key, so call this while the texts are still untranslated.
// Children of a matched field, label or button are not visited.
void localizeViews(QWidget *view)
{
    if (!view)
        return;
    const QList<QWidget *> children = view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (auto *field = qobject_cast<QLineEdit *>(child))
            field->setText(translated(field->text()));
        else if (auto *label = qobject_cast<QLabel *>(child))
            label->setText(translated(label->text()));
        else if (auto *button = qobject_cast<QAbstractButton *>(child))
            button->setText(translated(button->text()));
        else
            localizeViews(child);
    }
}

QPushButton *makeButton(QWidget *parent, const char *title, const char *name)
{
    auto *button = new QPushButton(QString::fromLatin1(title), parent);
    button->setObjectName(QString::fromLatin1(name));
    // Buttons in a QDialog are auto-default unless told otherwise, and Return could then press
    // one.
    button->setAutoDefault(false);
    return button;
}

} // namespace qz::online::sheets
