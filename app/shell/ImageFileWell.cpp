/*
 * Keeps the last paths and process count so that the label can be redrawn without the caller. A
 * drop replaces both, then announces the paths.
 */
#include "app/shell/ImageFileWell.h"

#include "app/shell/WellLabel.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/core/DebugLog.h"

#include <QMimeData>

namespace qz::shell {

ImageFileWell::ImageFileWell(QWidget *parent)
    : WellLabelView(parent)
{
    setObjectName(QStringLiteral("inputWell"));
    setToolTip(tr("Drop input images or folders here, or click to choose them."));
    redrawLabel();
}

void ImageFileWell::makeImageLabel(const QStringList &paths, qint64 processCnt)
{
    m_paths = paths;
    m_processCnt = processCnt;
    const bool filterOn = QuazelGBSettings::sharedInstance()->filterFilesOn();
    setImage(WellLabel::makeInputLabel(size(), paths, processCnt, filterOn));
}

void ImageFileWell::redrawLabel()
{
    makeImageLabel(m_paths, m_processCnt);
}

bool ImageFileWell::acceptsDrag(const QMimeData *data) const
{
    // Wider than what performDragOperation takes: dragged text is accepted here, but its drop
    // returns false.
    return data && (data->hasUrls() || data->hasText() || data->hasImage());
}

bool ImageFileWell::performDragOperation(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return false;
    const QStringList names = wellFileNames(data);
    if (names.isEmpty())
        return false;
    // The count is not known yet, hence -1. Drawing comes before the signal, so a receiver that
    // sets a counted label is not overwritten.
    makeImageLabel(names, -1);
    emit pathsDropped(names);
    return true;
}

} // namespace qz::shell
