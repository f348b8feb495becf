#pragma once

// The input drop well of the main window: takes dropped image files and folders and hands their
// paths on (pathsDropped, which the main window controller merges into the input list); its label
// summarises the input. Other drags (text, other URLs, images) only light the well up.
//
// Files promised by other applications have no counterpart in X11 or Wayland drag and drop, so
// only file URLs are taken. Main thread only.

#include "app/shell/WellLabelView.h"

#include <QStringList>

namespace qz::shell {

class ImageFileWell : public WellLabelView
{
    Q_OBJECT

public:
    explicit ImageFileWell(QWidget *parent = nullptr);

    // Redraws the label from a list of paths and the number of images to process (-1: not known).
    void makeImageLabel(const QStringList &paths, qint64 processCnt);
    QStringList labelPaths() const { return m_paths; }
    qint64 labelProcessCount() const { return m_processCnt; }

    bool performDragOperation(const QMimeData *data) override;

signals:
    // A drop of file names (files and folders alike, unchecked).
    void pathsDropped(const QStringList &paths);

protected:
    bool acceptsDrag(const QMimeData *data) const override;
    void redrawLabel() override;

private:
    QStringList m_paths;
    qint64 m_processCnt = -1;
};

} // namespace qz::shell
