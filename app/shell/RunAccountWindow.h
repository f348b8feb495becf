#pragma once

// The list of the last batch run's inputs that were not written as asked, with their reasons: a
// small window the main window opens from the button beside its results line. A headline gives the
// run's counts; the table names each file, what happened to it and why, in the run's order. The
// window only shows: the main window controller hands it the account after each run.

#include "engine/pipeline/RunAccount.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace qz::shell {

class RunAccountWindow : public QDialog
{
    Q_OBJECT

public:
    explicit RunAccountWindow(QWidget *parent = nullptr);

    // Shows the counts and the entries that are not plainly written.
    void setAccount(const QString &headline, const RunAccount &account);

    QLabel *headline() const { return m_headline; }
    QTreeWidget *list() const { return m_list; }
    // Opens the processing history log, where the same list is kept (hidden while none is kept).
    QPushButton *historyButton() const { return m_history; }

signals:
    void historyRequested();

private:
    QLabel *m_headline = nullptr;
    QTreeWidget *m_list = nullptr;
    QPushButton *m_history = nullptr;
};

} // namespace qz::shell
