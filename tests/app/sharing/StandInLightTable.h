#pragma once

// The light-table window as the sharing window (ExportCtrlObject) sees it: the picture, the input's
// index and the edited watermark, as a test sets them.

#include "app/sharing/LightTableEditorHost.h"

#include <QString>
#include <QVariantMap>
#include <QWidget>

namespace qz::test {

class StandInLightTable final : public QWidget, public qz::shell::LightTableEditorHost
{
public:
    QString currentImagePath() const override { return path; }
    qint64 inputIndex() const override { return index; }
    QVariantMap getCurrentEditorWatermark() const override { return watermark; }

    QString path;
    qint64 index = 0;
    QVariantMap watermark;
};

} // namespace qz::test
