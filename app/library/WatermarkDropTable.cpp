/*
 * Joins a table view to the list controller, which supplies the models and decides what may be
 * dragged and dropped. Enter and move events go through validate(), which sets the offered action;
 * a drop goes to acceptDrop(), and startDrag() asks for the data of the selected rows. None of
 * these handlers calls the QTableView version, so the view's built-in row moving and removal play
 * no part.
 */
#include "app/library/WatermarkDropTable.h"

#include "app/library/QzlkArrayController.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>

#include <algorithm>

namespace qz::shell {

WatermarkDropTable::WatermarkDropTable(QzlkArrayController *controller, QWidget *parent)
    : QTableView(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("myWatermarkTblView"));
    setModel(controller->arrangedModel());
    // Must follow setModel(), which installs a fresh selection model and would replace the shared
    // one.
    setSelectionModel(controller->selectionModel());
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Stored order until the user picks a column.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting sorts at once by the current indicator, hence the cleared section before
    // it.
    setSortingEnabled(true);
    setAlternatingRowColors(true);
    setShowGrid(false);
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setHighlightSections(false);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
}

void WatermarkDropTable::startDrag(Qt::DropActions)
{
    QList<qsizetype> rows;
    for (const QModelIndex &index : selectedIndexes())
        rows.append(index.row());
    // A selected row yields one index per visible column; sorting brings the repeats together for
    // std::unique: 4, 4, 1, 1 becomes 1, 4.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QMimeData *data = m_controller->writeRowsForDrag(rows);
    if (!data)
        return;
    auto *drag = new QDrag(this);
    // The drag takes ownership of the data.
    drag->setMimeData(data);
    // Move inside the application, copy to others.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

bool WatermarkDropTable::validate(QDropEvent *event)
{
    const Qt::DropAction action = m_controller->validateDrop(event->mimeData(), event->source() == this);
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return false;
    }
    event->setDropAction(action);
    // accept() keeps the action just set; acceptProposedAction() would put the proposed one back.
    event->accept();
    return true;
}

void WatermarkDropTable::dragEnterEvent(QDragEnterEvent *event)
{
    validate(event);
}

void WatermarkDropTable::dragMoveEvent(QDragMoveEvent *event)
{
    validate(event);
}

void WatermarkDropTable::dropEvent(QDropEvent *event)
{
    const bool fromThisTable = event->source() == this;
    if (m_controller->acceptDrop(event->mimeData(), fromThisTable)) {
        event->acceptProposedAction();
    } else {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

} // namespace qz::shell
