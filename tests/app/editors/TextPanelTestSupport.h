#pragma once

// The text option panel in a text editor window, over a library of one watermark in a clean
// preference domain, with a scripted user and a contact card of the test's own.

#include "app/editors/WMK4Editor.h"
#include "app/editors/ovkTextWatermarkViewCtrl.h"
#include "tests/engine/settings/PlainWatermarkListController.h"
#include "tests/engine/settings/SettingsTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptedInteraction.h"

#include <QList>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace qz::test {

// The panel with the Option key under the test's control.
class ScriptedTextPanel : public editors::ovkTextWatermarkViewCtrl
{
public:
    bool optionHeld = false;

protected:
    bool optionKeyHeld() const override { return optionHeld; }
};

class TextPanelEditor : public editors::WMK4Editor
{
public:
    explicit TextPanelEditor(ScriptedTextPanel *panel) : WMK4Editor(panel) {}

    std::optional<QVariantMap> newTextSettings(const QString &name, const QString &sampleText, qint64 wmkType) override
    {
        const QVariantMap item{{QStringLiteral("watermarkType_iOS"), wmkType},
                               {QStringLiteral("string_UTF8TEXT"), sampleText}};
        return QVariantMap{{QStringLiteral("Name"), name}, {QStringLiteral("WatermarkItems"), QVariantList{item}}};
    }
};

class TextPanelFixture : public SettingsFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens a document named "Caption" (in the library as its only entry) holding the item.
    void open(const QVariantMap &item);
    QVariantMap item() const;
    // Chooses the kind in the kind pop-up, as the user does.
    void chooseKind(qint64 kind);
    // Writes the user's contact card with these vCard lines.
    void writeCard(const QByteArray &fields);
    QVariantList list() { return settings()->watermarkTemplateList(); }
    QWidget *window() const { return editor->window(); }

    QTemporaryDir dir;
    std::unique_ptr<PlainWatermarkListController> controller;
    ScriptedTextPanel *panel = nullptr;
    std::unique_ptr<TextPanelEditor> editor;
    std::unique_ptr<ScriptedInteraction> user;
    std::unique_ptr<LogCapture> log;
    QList<QUrl> openedCards;
};

} // namespace qz::test
