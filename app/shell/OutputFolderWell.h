#pragma once

// The output drop well of the main window: a dropped folder (the first item of the drop) becomes
// the output folder; its label shows where the outputs go. Other drags (text, other URLs) only
// light the well up. Main thread only.

#include "app/shell/WellLabelView.h"

namespace qz::shell {

class OutputFolderWell : public WellLabelView
{
    Q_OBJECT

public:
    explicit OutputFolderWell(QWidget *parent = nullptr);

    // Redraws the label from the settings' output folder.
    void makeImageLabel();
    // Logs "SetURL <url>" for a new URL.
    void setURL(const QUrl &url) override;
    static QString getFixedSandboxPath(const QString &path);

    bool performDragOperation(const QMimeData *data) override;

protected:
    bool acceptsDrag(const QMimeData *data) const override;
    void redrawLabel() override { makeImageLabel(); }
};

} // namespace qz::shell
