/*
 * Shows the thumbnails of an LTThumbnailModel in a list view that runs sideways, with a delegate
 * that draws the cells. The delegate keeps no settings of its own: it asks the view for the style
 * mask when it paints and for the cell size when it is measured. Changes of cell size, zoom or
 * view height go through updateGrid, which sets a new grid only when the resulting size differs,
 * while a new style mask needs just a repaint. Selection changes made by code run with
 * m_settingSelection set, which keeps selectionDidChange from being emitted for them.
 */
#include "app/lighttable/LTImageBrowserView.h"

#include "app/lighttable/LTThumbnailModel.h"
#include "app/metadata/PictureRefusal.h"

#include <QFontMetrics>
#include <QItemSelection>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

namespace qz::lighttable {

namespace {

// Space around a cell's contents.
constexpr int kCellMargin = 6;
// How far the shadow falls below and to the right of the picture.
constexpr int kShadowOffset = 3;

// Draws a cell: the selection behind it, the thumbnail fitted into the picture area (never
// enlarged) with its shadow and outline, or why the file has none in its place, and the title
// lines under it.
class LTImageBrowserDelegate final : public QStyledItemDelegate
{
public:
    // The view is also the QObject parent, so the delegate is deleted with it; setItemDelegate
    // takes no ownership.
    explicit LTImageBrowserDelegate(LTImageBrowserView *view)
        : QStyledItemDelegate(view)
        , m_view(view)
    {
    }

    // The index is ignored: cells share one size, which setUniformItemSizes in the view's
    // constructor relies on.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return m_view->zoomedCellSize(); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const unsigned style = m_view->cellsStyleMask();
        // Half the margin on each side leaves 6 pixels between the highlights of neighbouring
        // cells; a 128 x 128 cell gives a 122 x 122 rectangle.
        const QRect cell = option.rect.adjusted(kCellMargin / 2, kCellMargin / 2, -kCellMargin / 2, -kCellMargin / 2);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        if (option.state & QStyle::State_Selected) {
            QColor highlight = option.palette.color(QPalette::Highlight);
            highlight.setAlpha(110);
            painter->setPen(Qt::NoPen);
            painter->setBrush(highlight);
            painter->drawRoundedRect(cell, 6, 6);
        }

        // Right and bottom lose 3 pixels more than left and top, which keeps the shadow inside the
        // cell: 122 x 122 becomes 107 x 107. Title lines then come off the height, so two lines of
        // 15 pixels leave 107 x 77.
        QRect pictureArea = cell.adjusted(kCellMargin, kCellMargin, -kCellMargin - kShadowOffset, -kCellMargin - kShadowOffset);
        const QFontMetrics metrics(option.font);
        int titleLines = 0;
        if (style & LTImageBrowserView::CellsStyleTitled)
            ++titleLines;
        if (style & LTImageBrowserView::CellsStyleSubtitled)
            ++titleLines;
        const int titleHeight = titleLines * metrics.height();
        pictureArea.setBottom(pictureArea.bottom() - titleHeight);

        const QImage thumbnail = index.data(LTThumbnailModel::ThumbnailRole).value<QImage>();
        QRect picture;
        if (!thumbnail.isNull() && pictureArea.width() > 0 && pictureArea.height() > 0) {
            // In a 107 x 107 area a 400 x 300 thumbnail shrinks to 107 x 80, while one of 50 x 40
            // keeps its size.
            QSize size = thumbnail.size();
            if (size.width() > pictureArea.width() || size.height() > pictureArea.height())
                size = size.scaled(pictureArea.size(), Qt::KeepAspectRatio);
            // A very long, thin image can scale to a height or width of 0; at least one pixel
            // keeps it from counting as empty below.
            picture = QRect(QPoint(0, 0), size.expandedTo(QSize(1, 1)));
            picture.moveCenter(pictureArea.center());
        } else if (pictureArea.width() > 0 && pictureArea.height() > 0) {
            // Still being made, or unreadable: an empty frame of a photograph's proportions.
            picture = QRect(QPoint(0, 0), QSize(3, 2).scaled(pictureArea.size(), Qt::KeepAspectRatio));
            picture.moveCenter(pictureArea.center());
        }
        // Empty when the titles and margins leave no picture area; the titles are then still
        // drawn.
        if (!picture.isEmpty()) {
            if (style & LTImageBrowserView::CellsStyleShadowed) {
                painter->setPen(Qt::NoPen);
                // The three translucent rectangles overlap, so the shadow is darkest next to the
                // picture and fades outwards. The picture is painted over them afterwards.
                for (int step = kShadowOffset; step > 0; --step) {
                    painter->setBrush(QColor(0, 0, 0, 40));
                    painter->drawRect(picture.translated(step, step));
                }
            }
            if (thumbnail.isNull()) {
                painter->fillRect(picture, QColor(150, 150, 150));
                // Why, as much as the frame holds (the cell's tool tip holds the whole reason).
                const QString refusal = index.data(LTThumbnailModel::RefusalRole).toString();
                if (!refusal.isEmpty()) {
                    painter->setPen(Qt::white);
                    painter->setFont(option.font);
                    drawFittedRefusal(*painter, QRectF(picture).adjusted(3, 3, -3, -3), refusal);
                }
            } else {
                painter->drawImage(picture, thumbnail);
            }
            if (style & LTImageBrowserView::CellsStyleOutlined) {
                painter->setPen(QPen(QColor(255, 255, 255, 200), 1));
                painter->setBrush(Qt::NoBrush);
                // The half-pixel inset centres the 1-pixel pen on the picture's edge pixels, so
                // antialiasing does not blur the line over two rows.
                painter->drawRect(QRectF(picture).adjusted(0.5, 0.5, -0.5, -0.5));
            }
        }

        if (titleLines > 0) {
            // Starting 6 pixels below the picture area clears the 3-pixel shadow. The line moves
            // down only after a title is drawn, so a subtitle alone takes the first line.
            QRect line(cell.left() + 2, pictureArea.bottom() + kCellMargin, cell.width() - 4, metrics.height());
            painter->setPen(option.palette.color(QPalette::Text));
            painter->setFont(option.font);
            if (style & LTImageBrowserView::CellsStyleTitled) {
                const QString title = index.data(Qt::DisplayRole).toString();
                painter->drawText(line, Qt::AlignHCenter | Qt::AlignVCenter, metrics.elidedText(title, Qt::ElideMiddle, line.width()));
                line.translate(0, metrics.height());
            }
            if (style & LTImageBrowserView::CellsStyleSubtitled) {
                const QString subtitle = index.data(LTThumbnailModel::SubtitleRole).toString();
                painter->setPen(option.palette.color(QPalette::PlaceholderText));
                painter->drawText(line, Qt::AlignHCenter | Qt::AlignVCenter, metrics.elidedText(subtitle, Qt::ElideMiddle, line.width()));
            }
        }
        painter->restore();
    }

private:
    LTImageBrowserView *m_view;
};

} // namespace

LTImageBrowserView::LTImageBrowserView(QWidget *parent)
    : QListView(parent)
    , m_model(new LTThumbnailModel(this))
{
    setModel(m_model);
    setItemDelegate(new LTImageBrowserDelegate(this));
    // Icon mode brings its own defaults, a left-to-right flow and freely movable items, which the
    // calls below replace.
    setViewMode(QListView::IconMode);
    // Cells fill a column top to bottom, and the columns run sideways.
    setFlow(QListView::TopToBottom);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(false);
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Nothing is lost without this bar, since zoomedCellSize keeps a cell within the view's
    // height.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    // The strip's grey shows through.
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    setSpacing(0);
    updateGrid();
}

LTImageBrowserView::~LTImageBrowserView() = default;

void LTImageBrowserView::reloadData()
{
    // Rows are kept rather than model indexes, which do not outlast a model reset. The selection
    // is restored by position: row 3 stays selected even if it now holds another file, and a row
    // past the new end is dropped.
    const QList<qsizetype> selected = selectionIndexes();
    m_settingSelection = true;
    m_model->reloadData();
    m_settingSelection = false;
    setSelectionIndexes(selected);
}

void LTImageBrowserView::setCellsStyleMask(unsigned mask)
{
    // No new layout is needed: titles take their room from the picture area, not from the cell
    // size.
    m_cellsStyleMask = mask;
    viewport()->update();
}

void LTImageBrowserView::setCellSize(const QSize &size)
{
    m_cellSize = size;
    updateGrid();
}

QSize LTImageBrowserView::zoomedCellSize() const
{
    // No taller than the view less the sideways scroll bar, which the layout keeps room for
    // whether or not it shows: no cell needs scrolling up and down.
    // (The layout's bottom is the last row of pixels, hence the 1.)
    const int room = maximumViewportSize().height() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) - 1;
    // In a view 100 high with a 15-pixel scroll bar, room is 84, so a cell height of 100 is cut to
    // 84; at zoom 0.5 cells are 42 high and two fill the 84. The floor of 1 covers a view lower
    // than its scroll bar.
    const int height = std::min(m_cellSize.height(), std::max(room, 1));
    return QSize(std::max(1, int(std::lround(m_cellSize.width() * m_zoomValue))),
                 // Rounded down, so that two cells at half zoom fit one above the other.
                 std::max(1, int(std::floor(height * m_zoomValue))));
}

void LTImageBrowserView::setZoomValue(double zoom)
{
    m_zoomValue = std::clamp(zoom, kMinimumZoom, 1.0);
    updateGrid();
}

void LTImageBrowserView::updateGrid()
{
    const QSize grid = zoomedCellSize();
    if (gridSize() != grid) {
        setGridSize(grid);
        setIconSize(grid);
        scheduleDelayedItemsLayout();
    }
    viewport()->update();
}

QList<qsizetype> LTImageBrowserView::selectionIndexes() const
{
    QList<qsizetype> indexes;
    if (!selectionModel())
        return indexes;
    for (const QModelIndex &index : selectionModel()->selectedIndexes())
        indexes.append(index.row());
    // The selection model promises no order, so the rows are sorted for callers.
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

void LTImageBrowserView::setSelectionIndexes(const QList<qsizetype> &indexes, bool extendSelection)
{
    // The flag is a plain bool, not a count: it is false on return, so a caller that needs it set
    // must set it again after this call.
    m_settingSelection = true;
    QItemSelection selection;
    for (const qsizetype row : indexes) {
        if (row >= 0 && row < m_model->rowCount()) {
            const QModelIndex at = m_model->index(int(row));
            selection.select(at, at);
        }
    }
    // With ClearAndSelect an empty or wholly invalid list clears the selection; with Select it
    // changes nothing.
    const auto command = extendSelection ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect;
    selectionModel()->select(selection, command);
    // The current item, where keyboard movement starts, follows the first selected one; NoUpdate
    // leaves the selection just made as it is.
    if (!selection.isEmpty())
        selectionModel()->setCurrentIndex(selection.indexes().constFirst(), QItemSelectionModel::NoUpdate);
    m_settingSelection = false;
}

void LTImageBrowserView::scrollIndexToVisible(qsizetype index)
{
    if (index >= 0 && index < m_model->rowCount())
        scrollTo(m_model->index(int(index)), QAbstractItemView::EnsureVisible);
}

void LTImageBrowserView::resizeEvent(QResizeEvent *event)
{
    // The full view height replaces any height given to setCellSize, while the width stays;
    // zoomedCellSize later takes off the scroll bar's room.
    QListView::resizeEvent(event);
    // The cells follow the view's height.
    if (event->size().height() != event->oldSize().height())
        m_cellSize.setHeight(height());
    updateGrid();
}

void LTImageBrowserView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    // The base class repaints the cells concerned, so it must run for changes made by code too.
    QListView::selectionChanged(selected, deselected);
    if (!m_settingSelection)
        emit selectionDidChange();
}

} // namespace qz::lighttable
