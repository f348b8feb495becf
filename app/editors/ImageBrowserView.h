#pragma once

// The art browsers' view: an icon-mode list of pictures with their titles, filled by an
// ImageBrowserDataSource, which is also told of the user's selections, double clicks and right
// clicks (on an item or on the background). Items are asked for when they are first shown and
// kept until reloadData(); a picture is shown fitted into the cell size, keeping its proportions.
//
//     ImageBrowserView browser;
//     browser.setCellSize(QSize(96, 48));
//     browser.setIntercellSpacing(QSize(4, 4));
//     browser.setDataSource(&clipart);
//     browser.reloadData();
//
// The editors' applyCellLayout (ArtBrowserSource.h) sets the two sizes as the view's properties
// "cellSize" and "intercellSpacing"; the view takes them as setCellSize and setIntercellSpacing.
// One item is selected at a time. Main thread only.

#include <QListView>
#include <QList>
#include <QSize>

namespace qz::editors {

class ImageBrowserDataSource;
class ImageBrowserModel;

class ImageBrowserView : public QListView
{
    Q_OBJECT

public:
    explicit ImageBrowserView(QWidget *parent = nullptr);
    ~ImageBrowserView() override;

    // The source answers the browser's questions and hears of the user's actions; it must outlive
    // the browser or be unset first.
    void setDataSource(ImageBrowserDataSource *source);
    ImageBrowserDataSource *dataSource() const;

    // Forgets every item and asks the source again. Asked for while an item is being made, it
    // runs once that is done.
    void reloadData();
    // The indexes of the selected items, in order.
    QList<qsizetype> selectionIndexes() const;
    // Selects the item at the index (nothing for an index outside the items) as a click would.
    void setSelectionIndex(qsizetype index);
    void scrollIndexToVisible(qsizetype index);

    // The size of a cell's picture, and the space between cells.
    QSize cellSize() const { return m_cellSize; }
    void setCellSize(const QSize &size);
    QSize intercellSpacing() const { return m_spacing; }
    void setIntercellSpacing(const QSize &spacing);

signals:
    // The items were forgotten and are being asked for again.
    void reloaded();

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    void updateGrid();

    ImageBrowserModel *m_model = nullptr;
    QSize m_cellSize{96, 96};
    QSize m_spacing{4, 4};
    bool m_reloading = false;
};

} // namespace qz::editors
