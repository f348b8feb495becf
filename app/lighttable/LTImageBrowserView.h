#pragma once

// The background strip's view: a row of thumbnails under the light-table canvas over an
// LTThumbnailModel. Cells are cellSize() scaled by the zoom value, as high as the view at zoom 1
// (smaller zooms stack cells in columns), and scroll sideways. A cell shows its thumbnail fitted
// into it (never enlarged beyond the image), with a shadow and an outline, and the file name (and
// kind) under it when the style has titles. The view is neither a drag source nor a drop target
// and its items cannot be moved.
//
//     LTImageBrowserView browser;
//     browser.model()->setDataSource(&strip);
//     browser.setCellsStyleMask(LTImageBrowserView::CellsStyleShadowed | LTImageBrowserView::CellsStyleOutlined);
//     browser.reloadData();
//     connect(&browser, &LTImageBrowserView::selectionDidChange, ...);   // the user's choices only
//
// Main thread only.

#include <QList>
#include <QListView>
#include <QSize>

namespace qz::lighttable {

class LTThumbnailModel;

class LTImageBrowserView final : public QListView
{
    Q_OBJECT

public:
    // Bits of the cell style.
    enum CellsStyle : unsigned {
        CellsStyleNone = 0,
        CellsStyleShadowed = 1,
        CellsStyleOutlined = 2,
        CellsStyleTitled = 4,
        CellsStyleSubtitled = 8,
    };

    explicit LTImageBrowserView(QWidget *parent = nullptr);
    ~LTImageBrowserView() override;

    LTThumbnailModel *thumbnailModel() const { return m_model; }

    // Asks the model's source again; the selected indexes that are still items stay selected.
    void reloadData();

    unsigned cellsStyleMask() const { return m_cellsStyleMask; }
    void setCellsStyleMask(unsigned mask);
    // The cell size at zoom 1.
    QSize cellSize() const { return m_cellSize; }
    void setCellSize(const QSize &size);
    // The cell size as laid out: cellSize() scaled by the zoom value.
    QSize zoomedCellSize() const;
    double zoomValue() const { return m_zoomValue; }
    // Clamped to kMinimumZoom .. 1.
    void setZoomValue(double zoom);
    static constexpr double kMinimumZoom = 0.25;

    QList<qsizetype> selectionIndexes() const;
    // Selects the indexes (those that are items), replacing the selection unless extending. The
    // delegate is not told: selectionDidChange is for the user's choices.
    void setSelectionIndexes(const QList<qsizetype> &indexes, bool extendSelection = false);
    void scrollIndexToVisible(qsizetype index);

signals:
    // The user changed the selection (a click, the keyboard).
    void selectionDidChange();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    void updateGrid();

    LTThumbnailModel *m_model;
    unsigned m_cellsStyleMask = CellsStyleShadowed | CellsStyleOutlined;
    QSize m_cellSize{128, 128};
    double m_zoomValue = 1.0;
    // Set while the selection is changed by code, not by the user.
    bool m_settingSelection = false;
};

} // namespace qz::lighttable
