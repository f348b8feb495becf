/*
 * Keeps one process-wide table from item kind to the function that makes its art source, and lays
 * out the list view such a source shows. A kind must be registered before makeArtBrowserSource is
 * called for it, or the caller gets null.
 */
#include "app/editors/ArtBrowserSource.h"

#include <QHash>
#include <QListView>

namespace qz::editors {

namespace {
QHash<qint64, ArtBrowserSourceMaker> &makers()
{
    // Built on the first call, so registering from another file's static initialiser works in
    // whatever order those run.
    static QHash<qint64, ArtBrowserSourceMaker> table;
    return table;
}
} // namespace

void registerArtBrowserSource(qint64 kind, ArtBrowserSourceMaker maker)
{
    if (maker)
        makers().insert(kind, std::move(maker));
    else
        makers().remove(kind);
}

ArtBrowserSourceMaker artBrowserSourceMaker(qint64 kind)
{
    return makers().value(kind);
}

std::unique_ptr<ArtBrowserSource> makeArtBrowserSource(qint64 kind)
{
    const auto found = makers().constFind(kind);
    if (found == makers().constEnd() || !*found)
        return nullptr;
    return (*found)();
}

void applyCellLayout(QListView *view, QSize cellSize, QSize intercellSpacing)
{
    if (!view)
        return;
    view->setViewMode(QListView::IconMode);
    view->setResizeMode(QListView::Adjust);
    view->setMovement(QListView::Static);
    view->setUniformItemSizes(true);
    view->setIconSize(cellSize);
    // The grid holds the cell, its title line below it, and the spacing around it.
    const int titleHeight = view->fontMetrics().height();
    // For example, a 100 by 80 cell with 10 by 10 spacing and a 16 pixel title line gives a 110 by
    // 106 grid.
    view->setGridSize(QSize(cellSize.width() + intercellSpacing.width(),
                            cellSize.height() + titleHeight + intercellSpacing.height()));
    view->setProperty("cellSize", cellSize);
    view->setProperty("intercellSpacing", intercellSpacing);
}

} // namespace qz::editors
