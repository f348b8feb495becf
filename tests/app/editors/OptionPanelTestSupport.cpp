/*
 * Sets up what an option panel test works on: settings holding three known watermarks, a panel
 * joined to its list controller, and an editor window showing the first watermark. SetUp builds
 * the panel before the editor that takes it and opens an entry once the window is exposed. After
 * that, edit() changes the selected item and saves it through the panel, while list() and
 * entryXml() show what the settings hold.
 */
#include "tests/app/editors/OptionPanelTestSupport.h"

#include "platform/plist/PropertyList.h"

#include <QTest>

namespace qz::test {

QVariantMap libraryWatermark(const QString &name, bool sharedReadOnly)
{
    const QVariantMap item{{QStringLiteral("watermarkType_iOS"), qint64(1)},
                           {QStringLiteral("string_UTF8TEXT"), QString(name + QStringLiteral(" text"))},
                           {QStringLiteral("opacity"), 0.5},
                           {QStringLiteral("location"), qint64(4)}};
    return {{QStringLiteral("Name"), name},
            {QStringLiteral("ID"), QString(name + QStringLiteral("-ID"))},
            {QStringLiteral("Enabled"), QVariant(!sharedReadOnly)},
            {QStringLiteral("Shared"), QVariant(sharedReadOnly)},
            {QStringLiteral("ReadOnly"), QVariant(sharedReadOnly)},
            {QStringLiteral("version"), QStringLiteral("V4.2")},
            {QStringLiteral("WatermarkItems"), QVariantList{item}}};
}

void OptionPanelFixture::SetUp()
{
    SettingsFixture::SetUp();
    settings()->loadPrefs();
    settings()->setWatermarkTemplateList({libraryWatermark(QStringLiteral("Logo"), true),
                                          libraryWatermark(QStringLiteral("Second")),
                                          libraryWatermark(QStringLiteral("Third"))});
    controller = std::make_unique<PlainWatermarkListController>();
    user = std::make_unique<ScriptedInteraction>();
    // The fixture keeps a plain pointer and does not delete it; the editor takes the panel in its
    // constructor.
    panel = new KindPanel;
    editor = std::make_unique<TextEditor>(panel);
    panel->setWmkList(controller.get());
    editor->awakeFromNib();
    editor->window()->resize(900, 640);
    editor->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor->window()));
    open(0);
    // Started last, so a test's log holds nothing from the set-up.
    log = std::make_unique<LogCapture>();
}

void OptionPanelFixture::TearDown()
{
    log.reset();
    // Nothing is left to ask about when the window goes.
    if (editor)
        editor->window()->setWindowModified(false);
    editor.reset();
    user.reset();
    controller.reset();
    SettingsFixture::TearDown();
}

void OptionPanelFixture::open(int index)
{
    editor->setupWMK4ForEdit(list().at(index).toMap());
    editor->window()->setWindowModified(false);
    panel->setDocumentEdited(false);
}

void OptionPanelFixture::edit(const QString &key, const QVariant &value)
{
    panel->selectedWMKObject()->setValue(key, value);
    panel->saveSettings(nullptr);
}

QByteArray OptionPanelFixture::entryXml(int index)
{
    // value() gives an invalid variant for an index out of range, where at() in open() needs a
    // valid one.
    return qz::plist::toXml(list().value(index));
}

} // namespace qz::test
