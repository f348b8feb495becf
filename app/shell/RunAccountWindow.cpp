/*
 * Builds a non-modal dialog once and refills it on demand. The constructor lays out a headline, a
 * three-column table and a button row; setAccount then replaces the headline and all rows with the
 * account's problems, in their order. The history button only emits historyRequested, leaving the
 * opening of the log to whoever is connected.
 */
#include "app/shell/RunAccountWindow.h"

#include "platform/ui/PlainToolTip.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz::shell {

RunAccountWindow::RunAccountWindow(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("runAccountWindow"));
    setWindowTitle(tr("Files of the Last Run"));
    setModal(false);

    auto *layout = new QVBoxLayout(this);
    m_headline = new QLabel(this);
    m_headline->setObjectName(QStringLiteral("runAccountHeadline"));
    // A label detects rich text by itself; plain text keeps a headline with angle brackets from
    // being rendered as markup.
    m_headline->setTextFormat(Qt::PlainText);
    m_headline->setWordWrap(true);
    m_headline->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_headline);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("runAccountList"));
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({tr("File"), tr("Result"), tr("Reason")});
    m_list->setRootIsDecorated(false);
    // Uniform heights let the view measure one row for all, which suits rows that are kept from
    // wrapping.
    m_list->setUniformRowHeights(true);
    m_list->setAlternatingRowColors(true);
    m_list->setWordWrap(false);
    m_list->header()->setStretchLastSection(true);
    m_list->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    layout->addWidget(m_list, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // An action button does not close the dialog, unlike Close, whose reject role arrives as
    // rejected below.
    m_history = buttons->addButton(tr("Show History Log"), QDialogButtonBox::ActionRole);
    m_history->setObjectName(QStringLiteral("runAccountHistory"));
    connect(m_history, &QPushButton::clicked, this, &RunAccountWindow::historyRequested);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    resize(760, 320);
}

void RunAccountWindow::setAccount(const QString &headline, const RunAccount &account)
{
    m_headline->setText(headline);
    m_list->clear();
    for (const RunAccount::Entry &entry : account.problems()) {
        const QFileInfo file(entry.path);
        auto *row = new QTreeWidgetItem(m_list);
        row->setText(0, entry.path.isEmpty() ? tr("(no file)") : file.fileName());
        // Names and the reasons that quote them are shown as they are, never as markup.
        row->setToolTip(0, ui::plainToolTip(QDir::toNativeSeparators(entry.path)));
        row->setText(1, RunAccount::outcomeText(entry.outcome));
        row->setText(2, entry.reason);
        row->setToolTip(2, ui::plainToolTip(entry.reason));
    }
    // Sized after the rows exist, since the widths come from their contents; the reason column
    // takes the space left over.
    m_list->resizeColumnToContents(0);
    m_list->resizeColumnToContents(1);
}

} // namespace qz::shell
