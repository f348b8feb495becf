#pragma once

// The panel of the blend-mode preview: a floating preview panel whose content is a grid of cells,
// one per blend mode, each a rendered image above a 20-point label strip. Four columns; as many
// rows as the cells need, at least four, each a share of the content height. The first cell is at
// the bottom left and cells fill each row left to right, rows upwards. Cells grow with the panel.
//
//   auto *panel = new BlendModeGridPanel(QStringLiteral("Blend Mode Preview"));
//   panel->setCellCount(18);                  // before cellSize(): it sets the number of rows
//   const QSize cell = panel->cellSize();
//   panel->addCell(0, QStringLiteral("Normal"), image, QStringLiteral("Normal - Normal"));

#include "app/sharing/FloatingPreviewPanel.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

class QLabel;

namespace qz::shell {

class BlendModeGridPanel : public FloatingPreviewPanel
{
    Q_OBJECT

public:
    static constexpr int kColumns = 4;
    static constexpr int kMinimumRows = 4;
    static constexpr int kLabelHeight = 20;

    explicit BlendModeGridPanel(const QString &title, QWidget *parent = nullptr);

    // The number of cells the grid is laid out for (sets the rows: ceil(count / 4), at least 4).
    void setCellCount(int count);
    int rowCount() const { return m_rows; }

    // The size of one cell in the grid's current size (the label strip included).
    QSize cellSize() const;

    // Puts a cell at a position (0 = bottom left): the image above the label, the tool tip on
    // the image. A position outside the grid's cells is refused.
    bool addCell(int position, const QString &label, const QImage &image, const QString &toolTip);

    // The grid's cells in the order added.
    struct Cell {
        int position = 0;
        QWidget *widget = nullptr;
        QLabel *label = nullptr;
        QWidget *imageView = nullptr;   // a QZLThumbView
    };
    const QList<Cell> &cells() const { return m_cells; }
    // Where a position lies in the grid, in the grid's own (top-left) coordinates.
    QRect cellRect(int position) const;
    QWidget *grid() const { return m_grid; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutCells();

    QWidget *m_grid = nullptr;
    QList<Cell> m_cells;
    int m_rows = kMinimumRows;
};

} // namespace qz::shell
