#pragma once

// What the preview and sharing object asks of the main window when no editor window hosts it: the
// current input image and the records of the input list. The main window controller answers it;
// the application makes its controller the default one (ExportCtrlObject::setDefaultMainWindow)
// once the main interface exists, and takes it back before the controller goes.

#include <QList>
#include <QString>
#include <QVariantMap>

namespace qz::shell {

class PreviewMainWindow
{
public:
    virtual ~PreviewMainWindow() = default;
    // The path of the current input image; with an empty input list the sample image.
    virtual QString currentImagePath() const = 0;
    // The records of the input list, one per image.
    virtual const QList<QVariantMap> &tableRecords() const = 0;
};

} // namespace qz::shell
