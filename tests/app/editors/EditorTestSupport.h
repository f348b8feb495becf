#pragma once

// Stand-ins for the editor tests: an option panel that records what the editor asks of it, an
// editor whose kind makes a one-item banner document and whose renders are counted, and a main
// window of three generated JPEG inputs behind the editors' hooks.

#include "app/editors/EditorMainWindowHooks.h"
#include "app/editors/EditorOptionPanel.h"
#include "app/editors/WMK4Editor.h"
#include "engine/settings/ObservableItem.h"

#include <QFont>
#include <QLabel>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <utility>

namespace qz::test {

class RecordingPanel : public QWidget, public editors::EditorOptionPanel
{
public:
    RecordingPanel() { setMinimumWidth(220); new QLabel(QStringLiteral("Options"), this); }
    QWidget *panelView() override { return this; }
    void setWmk4Delegate(editors::WMK4Editor *editor) override { delegate = editor; }
    void setCurrentType(qint64 type) override { calls << QStringLiteral("setCurrentType %1").arg(type); }
    void setSelectedWMKObject(ObservableItem *item) override { selected = item; calls << QStringLiteral("setSelectedWMKObject"); }
    ObservableItem *selectedWMKObject() const override { return selected; }
    void setCurrentWMK4(editors::EditedWatermark *watermark) override { current = watermark; calls << QStringLiteral("setCurrentWMK4"); }
    void changeToType(qint64 type) override { kind = type; calls << QStringLiteral("changeToType %1").arg(type); }
    QWidget *textOfWMK() const override { return nullptr; }
    void changeFont(const QFont &font) override { fonts << font; }
    void updateWMKName() override { calls << QStringLiteral("updateWMKName"); }
    void saveWatermarkNoClose() override { calls << QStringLiteral("saveWatermarkNoClose"); }

    editors::WMK4Editor *delegate = nullptr;
    ObservableItem *selected = nullptr;
    editors::EditedWatermark *current = nullptr;
    qint64 kind = -2;
    QStringList calls;
    QList<QFont> fonts;
};

class StandInEditor : public editors::WMK4Editor
{
public:
    explicit StandInEditor(RecordingPanel *panel) : WMK4Editor(panel), panel(panel) {}

    std::optional<QVariantMap> newTextSettings(const QString &name, const QString &sampleText, qint64 wmkType) override
    {
        QVariantMap item{{QStringLiteral("watermarkType_iOS"), wmkType}, {QStringLiteral("string_UTF8TEXT"), sampleText}};
        return QVariantMap{{QStringLiteral("Name"), name}, {QStringLiteral("WatermarkItems"), QVariantList{item}}};
    }

    struct Render {
        QString path;
        QString fileName;
    };
    QList<Render> renders;
    RecordingPanel *panel;

protected:
    void previewDrawn(const PreviewRender &request) override
    {
        renders.append({request.path, request.fileName});
        WMK4Editor::previewDrawn(request);
    }
};

// The main window's input list as the editors see it: generated JPEGs, a current index, the
// batch runs asked for.
class FakeMainWindow
{
public:
    // One JPEG per name ("name" -> "<dir>/name.jpg") in the colour of the same index.
    FakeMainWindow(const QStringList &names, const QStringList &colors, QSize size = QSize(300, 200));
    ~FakeMainWindow() { editors::setEditorMainWindowHooks(std::move(m_previous)); }
    FakeMainWindow(const FakeMainWindow &) = delete;
    FakeMainWindow &operator=(const FakeMainWindow &) = delete;

    bool ok() const { return m_ok; }
    QStringList paths;
    qint64 index = 0;
    QList<std::pair<qint64, qint64>> runs;

private:
    QTemporaryDir m_dir;
    editors::EditorMainWindowHooks m_previous;
    bool m_ok = false;
};

} // namespace qz::test
