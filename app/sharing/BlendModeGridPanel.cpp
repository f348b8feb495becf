/*
 * Fills a floating preview panel with a grid of labelled pictures in place of its single image.
 * The expected number of cells fixes the rows, and a position is turned into a rectangle from the
 * grid's current size. Each cell remembers its position, so a resize caught by the event filter
 * can place all of them again. The count should be set first, as positions beyond the current rows
 * are refused.
 */
#include "app/sharing/BlendModeGridPanel.h"

#include "app/metadata/QZLThumbView.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace qz::shell {

BlendModeGridPanel::BlendModeGridPanel(const QString &title, QWidget *parent)
    : FloatingPreviewPanel(title, parent)
{
    // The grid takes the place of the single image view, edge to edge.
    QLayout *content = contentView()->layout();
    // Taking the view out of the layout neither hides nor deletes it; it stays a child of the
    // panel.
    content->removeWidget(imageView());
    imageView()->hide();
    content->setContentsMargins(0, 0, 0, 0);
    m_grid = new QWidget(contentView());
    m_grid->setObjectName(QStringLiteral("BlendModeGrid"));
    m_grid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    content->addWidget(m_grid);
    // The grid has no layout of its own, so its resize events are what keeps the cells in place.
    m_grid->installEventFilter(this);
}

void BlendModeGridPanel::setCellCount(int count)
{
    // Rounds up: 18 cells give (18 + 3) / 4 = 5 rows. Nine would give 3, raised to 4.
    m_rows = std::max(kMinimumRows, (std::max(count, 0) + kColumns - 1) / kColumns);
    layoutCells();
}

QSize BlendModeGridPanel::cellSize() const
{
    // Division drops the remainder, so a cell can be a pixel larger: at width 402 this gives 100,
    // while cellRect() makes columns of 100, 101, 100 and 101.
    return QSize(m_grid->width() / kColumns, m_grid->height() / m_rows);
}

QRect BlendModeGridPanel::cellRect(int position) const
{
    const int column = position % kColumns;
    const int row = position / kColumns;
    // Shares of the whole size, so that the cells tile the grid without a gap at any size; rows
    // count upwards from the bottom.
    const auto edge = [](int total, int parts, int index) { return int(qint64(total) * index / parts); };
    const int left = edge(m_grid->width(), kColumns, column);
    const int right = edge(m_grid->width(), kColumns, column + 1);
    // In a grid 400 high with 4 rows, row 0 spans 300 to 400.
    const int bottom = m_grid->height() - edge(m_grid->height(), m_rows, row);
    const int top = m_grid->height() - edge(m_grid->height(), m_rows, row + 1);
    return QRect(left, top, right - left, bottom - top);
}

bool BlendModeGridPanel::addCell(int position, const QString &label, const QImage &image, const QString &toolTip)
{
    if (position < 0 || position >= kColumns * m_rows)
        return false;
    Cell cell;
    cell.position = position;
    cell.widget = new QWidget(m_grid);
    auto *column = new QVBoxLayout(cell.widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *view = new QZLThumbView(cell.widget);
    view->setImage(image);
    view->setToolTip(toolTip);
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    cell.imageView = view;
    cell.label = new QLabel(label, cell.widget);
    cell.label->setAlignment(Qt::AlignCenter);
    cell.label->setFixedHeight(kLabelHeight);
    cell.label->setTextFormat(Qt::PlainText);
    column->addWidget(view, 1);
    column->addWidget(cell.label);
    // The panel still moves when a cell is dragged.
    for (QWidget *background : {cell.widget, static_cast<QWidget *>(view), static_cast<QWidget *>(cell.label)})
        background->installEventFilter(this);
    cell.widget->setGeometry(cellRect(position));
    // A child added to a parent already on screen stays hidden until shown.
    cell.widget->show();
    m_cells.append(cell);
    return true;
}

void BlendModeGridPanel::layoutCells()
{
    for (const Cell &cell : std::as_const(m_cells))
        cell.widget->setGeometry(cellRect(cell.position));
}

bool BlendModeGridPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::Resize)
        layoutCells();
    return FloatingPreviewPanel::eventFilter(watched, event);
}

} // namespace qz::shell
