/*
 * Shows the pictures of a data source as an icon list. The model asks the source for an item when
 * a row is first needed, the delegate paints picture and title, and the view passes selections and
 * clicks back to the source. Two flags guard against re-entry: the model's is up while the source
 * makes an item and puts off reloadData, and the view's keeps selection changes during a reset
 * from reaching the source.
 */
#include "app/editors/ImageBrowserView.h"

#include "app/editors/ImageBrowserDataSource.h"
#include "platform/ui/PlainToolTip.h"

#include <QAbstractListModel>
#include <QEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QPixmap>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace qz::editors {

// The items of the source, asked for when the view first shows them and kept until a reload.
class ImageBrowserModel final : public QAbstractListModel
{
public:
    ImageBrowserModel(ImageBrowserView *view)
        : QAbstractListModel(view)
        , m_view(view)
    {
    }

    void setSource(ImageBrowserDataSource *source)
    {
        // Items cached from the old source would be shown for the new one, so they are dropped
        // inside the reset, together with the view's indexes.
        beginResetModel();
        m_source = source;
        m_items.clear();
        endResetModel();
    }
    ImageBrowserDataSource *source() const { return m_source; }
    bool makingItem() const { return m_makingItem; }

    void reload()
    {
        beginResetModel();
        m_items.clear();
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        if (parent.isValid() || !m_source)
            return 0;
        // Qt counts rows in int: a negative count becomes 0, and one too large is cut to the
        // greatest int.
        return int(std::clamp<qsizetype>(m_source->numberOfItemsInImageBrowser(m_view), 0, std::numeric_limits<int>::max()));
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const OVKBSVGItem *item = itemAt(index);
        if (!item)
            return QVariant();
        switch (role) {
        case Qt::DisplayRole:
            return item->imageTitle();
        case Qt::DecorationRole:
            if (item->_image().isNull())
                return QVariant();
            return QIcon(QPixmap::fromImage(item->_image()));
        case Qt::ToolTipRole:
            return qz::ui::plainToolTip(item->imageUID());
        default:
            return QVariant();
        }
    }

private:
    // Makes the row's item at the first request. The pointer leads into m_items and holds only
    // until the vector grows or is cleared, so use it at once and do not store it.
    const OVKBSVGItem *itemAt(const QModelIndex &index) const
    {
        if (!index.isValid() || !m_source || index.row() < 0)
            return nullptr;
        const auto row = size_t(index.row());
        // Grows only as far as the row asked for: row 9 asked first gives ten slots, nine of them
        // still empty.
        if (row >= m_items.size())
            m_items.resize(row + 1);
        if (!m_items[row]) {
            // The source's own code runs while this is set, so a reloadData() called from there is
            // postponed and does not clear m_items here.
            m_makingItem = true;
            std::optional<OVKBSVGItem> made = m_source->imageBrowserItemAtIndex(m_view, index.row());
            m_makingItem = false;
            // A reload asked for while the item was made has replaced the items.
            if (row >= m_items.size())
                return nullptr;
            // An empty item takes the place of a missing one, so the row counts as made and the
            // source is not asked again until the next reload.
            m_items[row] = made ? std::move(made) : std::optional<OVKBSVGItem>(OVKBSVGItem());
        }
        return &*m_items[row];
    }

    ImageBrowserView *m_view;
    ImageBrowserDataSource *m_source = nullptr;
    // Indexed by row; an empty optional means not asked for yet. Mutable because the const data()
    // fills it.
    mutable std::vector<std::optional<OVKBSVGItem>> m_items;
    mutable bool m_makingItem = false;
};

// Draws a cell: the picture fitted into the picture area, the title's lines (at most two) centred
// under it, each shortened in the middle when it is too wide.
class ImageBrowserDelegate final : public QStyledItemDelegate
{
public:
    ImageBrowserDelegate(ImageBrowserView *view)
        : QStyledItemDelegate(view)
        , m_view(view)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // The grid size includes the spacing updateGrid() added, which is taken off again here.
        return m_view->gridSize() - m_view->intercellSpacing();
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QRect area = option.rect;
        const QRect picture(area.x(), area.y(), area.width(), m_view->iconSize().height());
        const QFontMetrics metrics(option.font);
        const QStringList lines = index.data(Qt::DisplayRole).toString().split(QLatin1Char('\n')).mid(0, 2);
        // bottom() is the last row inside the picture: with the area at y 0 and an icon height of
        // 48 it is 47, so the title starts at 51.
        const QRect title(area.x(), picture.bottom() + 4, area.width(), int(lines.size()) * metrics.lineSpacing());

        painter->save();
        const bool selected = option.state & QStyle::State_Selected;
        if (selected) {
            painter->fillRect(picture.adjusted(2, 0, -2, 0), option.palette.color(QPalette::Highlight).lighter(170));
            painter->fillRect(title, option.palette.color(QPalette::Highlight));
        }
        if (!cell.icon.isNull())
            cell.icon.paint(painter, picture.adjusted(2, 2, -2, -2), Qt::AlignCenter);
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        for (int line = 0; line < lines.size(); ++line) {
            const QRect row(title.x() + 2, title.y() + line * metrics.lineSpacing(), title.width() - 4, metrics.lineSpacing());
            painter->drawText(row, Qt::AlignHCenter | Qt::AlignTop, metrics.elidedText(lines.at(line), Qt::ElideMiddle, row.width()));
        }
        painter->restore();
    }

private:
    ImageBrowserView *m_view;
};

ImageBrowserView::ImageBrowserView(QWidget *parent)
    : QListView(parent)
    , m_model(new ImageBrowserModel(this))
{
    setModel(m_model);
    setItemDelegate(new ImageBrowserDelegate(this));
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    // Holds because sizeHint() answers the same size for every index; a delegate with varying
    // sizes would need this off.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionRectVisible(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Setting the view mode or the movement can also change whether dragging is enabled, so this
    // comes after both.
    setDragEnabled(false);
    updateGrid();
}

ImageBrowserView::~ImageBrowserView() = default;

void ImageBrowserView::setDataSource(ImageBrowserDataSource *source)
{
    // Selection changes during the reset are not the user's; while this is set, selectionChanged()
    // does not report them.
    m_reloading = true;
    m_model->setSource(source);
    m_reloading = false;
}

ImageBrowserDataSource *ImageBrowserView::dataSource() const
{
    return m_model->source();
}

void ImageBrowserView::reloadData()
{
    // True only inside itemAt(), which is about to write to the vector a reset would empty. The
    // timer is tied to this view, so the postponed call lapses if the view is destroyed first.
    if (m_model->makingItem()) {
        // The view is inside the model's answer: the reset waits until it has returned.
        QTimer::singleShot(0, this, &ImageBrowserView::reloadData);
        return;
    }
    m_reloading = true;
    m_model->reload();
    m_reloading = false;
    // Sent once the flag is down, so a selection that a listener restores here is reported to the
    // source.
    emit reloaded();
}

QList<qsizetype> ImageBrowserView::selectionIndexes() const
{
    QList<qsizetype> rows;
    if (!selectionModel())
        return rows;
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    for (const QModelIndex &index : selected)
        rows.append(index.row());
    // The selection model promises no order, so the ascending order is made here.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ImageBrowserView::setSelectionIndex(qsizetype index)
{
    // A negative row or one past the source's count gives an invalid index, as does any row when
    // no source is set.
    const QModelIndex target = m_model->index(int(index), 0);
    if (!target.isValid())
        return;
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
}

void ImageBrowserView::scrollIndexToVisible(qsizetype index)
{
    const QModelIndex target = m_model->index(int(index), 0);
    if (target.isValid())
        scrollTo(target);
}

void ImageBrowserView::setCellSize(const QSize &size)
{
    m_cellSize = size;
    updateGrid();
}

void ImageBrowserView::setIntercellSpacing(const QSize &spacing)
{
    m_spacing = spacing;
    updateGrid();
}

void ImageBrowserView::updateGrid()
{
    // A cell is the picture with two lines of title under it; a border set's title is its name
    // over its scheme, whose longest form sets the least width.
    setIconSize(m_cellSize);
    const QFontMetrics metrics = fontMetrics();
    const int titleWidth = metrics.horizontalAdvance(QStringLiteral("CORNER_AND_TILED_BARS")) + 8;
    // With a title width of 150 and a spacing of 4, a picture 96 wide gives a grid 154 wide, and
    // one 200 wide gives 204.
    const int width = std::max(m_cellSize.width(), titleWidth) + m_spacing.width();
    // Must agree with the layout in paint(). For a picture 48 high, lines of 15 and a spacing of
    // 4, this is 48 + 4 + 30 + 4 + 4 = 90, of which sizeHint() answers 86.
    const int height = m_cellSize.height() + 4 + 2 * metrics.lineSpacing() + 4 + m_spacing.height();
    setGridSize(QSize(width, height));
    // The grid size already contains the space between cells.
    setSpacing(0);
}

bool ImageBrowserView::event(QEvent *event)
{
    // Qt sends this event after a dynamic property has been stored, so property() reads the new
    // value. A removed property reads as an invalid variant, which does not convert to QSize, and
    // the last size stays.
    if (event->type() == QEvent::DynamicPropertyChange) {
        const QByteArray name = static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName();
        const QVariant value = property(name.constData());
        if (value.canConvert<QSize>()) {
            if (name == "cellSize")
                setCellSize(value.toSize());
            else if (name == "intercellSpacing")
                setIntercellSpacing(value.toSize());
        }
    }
    return QListView::event(event);
}

void ImageBrowserView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::RightButton) {
        QListView::mousePressEvent(event);
        return;
    }
    // The base class never sees a right press, so it leaves the selection alone; the source is
    // told which item was hit instead.
    event->accept();
    ImageBrowserDataSource *source = dataSource();
    if (!source)
        return;
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (index.isValid())
        source->imageBrowserCellWasRightClickedAtIndex(this, index.row(), at);
    else
        source->imageBrowserBackgroundWasRightClicked(this, at);
}

void ImageBrowserView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    // Looked up before the base class emits its signals, so the row reported is the one under the
    // pointer even if a slot changes the list.
    const QModelIndex index = indexAt(event->position().toPoint());
    QListView::mouseDoubleClickEvent(event);
    if (index.isValid() && dataSource())
        dataSource()->imageBrowserCellWasDoubleClickedAtIndex(this, index.row());
}

void ImageBrowserView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QListView::selectionChanged(selected, deselected);
    // Selections made by code are reported too: setSelectionIndex() ends here just as a click
    // does.
    if (!m_reloading && dataSource())
        dataSource()->imageBrowserSelectionDidChange(this);
}

} // namespace qz::editors
