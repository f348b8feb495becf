// The main window controller's output settings view: its parts on the Renaming, Resizing and
// Filtering pages.

#include "app/shell/MainViewController.h"
#include "app/shell/MainWindow.h"
#include "app/shell/SavingViewController.h"

#include <QVBoxLayout>

namespace qz::shell {

namespace {

QWidget *page(QWidget *content)
{
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(content);
    column->addStretch(1);
    return holder;
}

} // namespace

void MainViewController::setUpSavingView()
{
    m_savingView = new SavingViewController(this);
    m_savingView->awakeFromNib();
    m_mainWin->setTabPageContent(MainWindow::TabRenaming, page(m_savingView->renamingView()));
    m_mainWin->setTabPageContent(MainWindow::TabResizing, page(m_savingView->resizingView()));
    m_mainWin->setTabPageContent(MainWindow::TabFiltering, page(m_savingView->sizeLimitsView()));
    // The example is named as the first output of a run over the input list (-1: still scanning).
    connect(this, &MainViewController::inputWellLabelChanged, m_savingView, [this](const QStringList &, qint64 count) {
        if (count >= 0)
            m_savingView->setInputCount(count);
    });
}

} // namespace qz::shell
