#pragma once

// A per-kind option panel hosted in a plain editor window (WMK4Editor), saving into a library in a
// clean preference domain; and Python's plistlib as the outside reader of what a save stored.

#include "app/editors/WMK4Editor.h"
#include "engine/settings/ObservableItem.h"
#include "tests/engine/settings/PlainWatermarkListController.h"
#include "tests/engine/settings/SettingsTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptedInteraction.h"

#include <QJsonObject>
#include <QTest>

#include <memory>

namespace qz::test {

// Each key of the header and of item 0 of a document as plistlib reads it: [type name, value]
// (bytes give their length, dates their ISO text, lists and dictionaries no value).
struct PlistlibView {
    QJsonObject header;
    QJsonObject item;
};
PlistlibView readWithPlistlib(const QVariantMap &document);

// Item 0 of a document.
QVariantMap firstItemOf(const QVariantMap &document);

template<class Panel>
class HostedPanelFixture : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        settings()->loadPrefs();
        settings()->setWatermarkTemplateList({});
        controller = std::make_unique<PlainWatermarkListController>();
        user = std::make_unique<ScriptedInteraction>();
        panel = new Panel;
        editor = std::make_unique<editors::WMK4Editor>(panel);
        panel->setWmkList(controller.get());
        editor->awakeFromNib();
        editor->window()->resize(1000, 760);
        editor->window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor->window()));
        log = std::make_unique<LogCapture>();
    }
    void TearDown() override
    {
        log.reset();
        if (editor)
            editor->window()->setWindowModified(false);
        editor.reset();
        user.reset();
        controller.reset();
        SettingsFixture::TearDown();
    }

    // Opens a one-item document of the item's values in the editor, as the registry does.
    void open(const QVariantMap &item, const QString &name = QStringLiteral("Tested"))
    {
        editor->setupWMK4ForEdit(QVariantMap{{QStringLiteral("Name"), name},
                                             {QStringLiteral("ID"), QString(name + QStringLiteral("-ID"))},
                                             {QStringLiteral("WatermarkItems"), QVariantList{item}}});
        editor->window()->setWindowModified(false);
        panel->setDocumentEdited(false);
    }
    ObservableItem *item() { return panel->selectedWMKObject(); }
    // Saves through the panel and answers the list's entry.
    QVariantMap save()
    {
        panel->saveWatermarkNoClose();
        const QVariantList list = settings()->watermarkTemplateList();
        return list.isEmpty() ? QVariantMap() : list.last().toMap();
    }

    std::unique_ptr<PlainWatermarkListController> controller;
    Panel *panel = nullptr;
    std::unique_ptr<editors::WMK4Editor> editor;
    std::unique_ptr<ScriptedInteraction> user;
    std::unique_ptr<LogCapture> log;
};

} // namespace qz::test
