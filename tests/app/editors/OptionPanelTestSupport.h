#pragma once

// An option panel of one item kind on the panel base, as the per-kind panels build it (its kind
// change takes the kind, its saveSettings reports to the editor), with a scripted export file
// choice; an editor of text watermarks around it; and a library of three watermarks in a clean
// preference domain, the first shared and read-only.

#include "app/editors/EditedWatermark.h"
#include "app/editors/WMK4Editor.h"
#include "app/editors/ovkBasesWatermarkViewCtrl.h"
#include "engine/settings/ObservableItem.h"
#include "tests/engine/settings/PlainWatermarkListController.h"
#include "tests/engine/settings/SettingsTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptedInteraction.h"

#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace qz::test {

class KindPanel : public editors::ovkBasesWatermarkViewCtrl
{
public:
    using ovkBasesWatermarkViewCtrl::setKindEntries;

    void changeToType(qint64 type) override
    {
        setCurrentType(type);
        updateUnitsUI();
    }
    void saveSettings(QObject *sender) override
    {
        ovkBasesWatermarkViewCtrl::saveSettings(sender);
        if (wmk4Delegate())
            wmk4Delegate()->WMK4UpdateSelectedObject();
    }

    // The file the next export goes to; none: the user cancels.
    std::optional<QString> exportChoice;
    QString suggestedExportName;

protected:
    void chooseExportPath(const QString &suggestedName, std::function<void(const QString &)> completion) override
    {
        suggestedExportName = suggestedName;
        completion(exportChoice.value_or(QString()));
    }
};

class TextEditor : public editors::WMK4Editor
{
public:
    explicit TextEditor(KindPanel *panel) : WMK4Editor(panel) {}

    std::optional<QVariantMap> newTextSettings(const QString &name, const QString &sampleText, qint64 wmkType) override
    {
        const QVariantMap item{{QStringLiteral("watermarkType_iOS"), wmkType},
                               {QStringLiteral("string_UTF8TEXT"), sampleText}};
        return QVariantMap{{QStringLiteral("Name"), name}, {QStringLiteral("WatermarkItems"), QVariantList{item}}};
    }
};

// A text watermark of the library: "<name>-ID", one text item.
QVariantMap libraryWatermark(const QString &name, bool sharedReadOnly = false);

class OptionPanelFixture : public SettingsFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the library's entry at the index in the editor, as the library does.
    void open(int index);
    // A change of the item as a control of the panel makes it.
    void edit(const QString &key, const QVariant &value);
    QVariantList list() { return settings()->watermarkTemplateList(); }
    // The entry of the list as an XML property list.
    QByteArray entryXml(int index);
    QWidget *window() const { return editor->window(); }

    std::unique_ptr<PlainWatermarkListController> controller;
    KindPanel *panel = nullptr;
    std::unique_ptr<TextEditor> editor;
    std::unique_ptr<ScriptedInteraction> user;
    std::unique_ptr<LogCapture> log;
};

} // namespace qz::test
