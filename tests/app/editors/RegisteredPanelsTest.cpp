// The photo-tags, crossing-lines and QR-code panels in the editor windows of their kinds, through
// the kind-to-panel factory: the QR editor embeds the code of a document it opens at once.

#include "app/editors/OptionPanelFactory.h"
#include "app/editors/WMK4EditorMetadata.h"
#include "app/editors/WMK4EditorQRCode.h"
#include "app/editors/WMK4EditorXLine.h"
#include "app/editors/ovkMetadataWatermarkViewCtrl.h"
#include "app/editors/ovkQRCodeWatermarkViewCtrl.h"
#include "app/editors/ovkXLineWatermarkViewCtrl.h"
#include "tests/engine/settings/SettingsTestSupport.h"
#include "tests/support/ScriptedInteraction.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <memory>

using namespace qz;

using namespace qz::editors;

namespace {

class RegisteredPanelsTest : public qz::test::SettingsFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, since settings() is used right after it. The panels must be
        // registered before a test calls makeOptionPanel() or wakes an editor.
        SettingsFixture::SetUp();
        settings()->loadPrefs();
        registerStandardOptionPanels();
    }
    qz::test::ScriptedInteraction user;
};

// Builds an editor and runs awakeFromNib() by hand, as no nib loader does it here. The tests ask
// for the options panel only after this call.
template<class Editor>
std::unique_ptr<Editor> wokenEditor()
{
    auto editor = std::make_unique<Editor>();
    editor->awakeFromNib();
    return editor;
}

} // namespace

TEST_F(RegisteredPanelsTest, eachKindGetsItsPanel)
{
    // The unique_ptr takes over the panel that the factory returns. The casts below give null both
    // for a wrong panel class and for no panel at all, so either case fails the test.
    const std::unique_ptr<ovkBasesWatermarkViewCtrl> qr(makeOptionPanel(6));
    const std::unique_ptr<ovkBasesWatermarkViewCtrl> tags(makeOptionPanel(9));
    const std::unique_ptr<ovkBasesWatermarkViewCtrl> lines(makeOptionPanel(13));
    EXPECT_NE(dynamic_cast<ovkQRCodeWatermarkViewCtrl *>(qr.get()), nullptr);
    EXPECT_NE(dynamic_cast<ovkMetadataWatermarkViewCtrl *>(tags.get()), nullptr);
    EXPECT_NE(dynamic_cast<ovkXLineWatermarkViewCtrl *>(lines.get()), nullptr);
}

TEST_F(RegisteredPanelsTest, theQRCodeEditorEmbedsTheCodeOfADocumentItOpens)
{
    const auto editor = wokenEditor<WMK4EditorQRCode>();
    ASSERT_NE(dynamic_cast<ovkQRCodeWatermarkViewCtrl *>(editor->wmkTextViewOptions()), nullptr);
    const QVariantMap item{{QStringLiteral("watermarkType_iOS"), qint64(6)},
                           {QStringLiteral("string_UTF8TEXT"), QStringLiteral("opened at once")},
                           {QStringLiteral("QRCodeError"), qint64(3)}};
    // No update or save is called on the panel after this. The picture read from currentSettings()
    // must therefore come from opening the document.
    editor->setupWMK4ForEdit(QVariantMap{{QStringLiteral("Name"), QStringLiteral("QR")},
                                         {QStringLiteral("ID"), QStringLiteral("QR-ID")},
                                         {QStringLiteral("WatermarkItems"), QVariantList{item}}});
    const QVariantMap document = editor->currentSettings();
    const QVariantList pair = document.value(QStringLiteral("imbedded")).toList();
    ASSERT_EQ(pair.size(), 2);
    EXPECT_EQ(pair.at(0), QVariant(QStringLiteral("QRCODE")));
    EXPECT_EQ(qz::test::readBarcodeWithZbar(pair.at(1).toByteArray()), QByteArray("opened at once"));
    // value(0) on an empty list gives an invalid value and so an empty map. A lost item then shows
    // up as failed expectations and not as an out-of-range access.
    const QVariantMap edited = document.value(QStringLiteral("WatermarkItems")).toList().value(0).toMap();
    EXPECT_EQ(edited.value(QStringLiteral("QRCodeMode")), QVariant(QStringLiteral("H")));
    EXPECT_EQ(edited.value(QStringLiteral("knockOutWhite")), QVariant(true));
    editor->window()->setWindowModified(false);
}

TEST_F(RegisteredPanelsTest, theCrossingLinesEditorFillsItsDefaults)
{
    const auto editor = wokenEditor<WMK4EditorXLine>();
    auto *panel = dynamic_cast<ovkXLineWatermarkViewCtrl *>(editor->wmkTextViewOptions());
    ASSERT_NE(panel, nullptr);
    // The item gives only its kind and units, so the line spacing of 288 and the width of 4.0
    // checked below must have been filled in while it was opened.
    const QVariantMap item{{QStringLiteral("watermarkType_iOS"), qint64(13)}, {QStringLiteral("locationUnits"), qint64(1)}};
    editor->setupWMK4ForEdit(QVariantMap{{QStringLiteral("Name"), QStringLiteral("Lines")},
                                         {QStringLiteral("WatermarkItems"), QVariantList{item}}});
    EXPECT_EQ(panel->currentType(), 13);
    const QVariantMap edited = editor->currentSettings().value(QStringLiteral("WatermarkItems")).toList().value(0).toMap();
    EXPECT_EQ(edited.value(QStringLiteral("hSpace")), QVariant(qint64(288)));
    EXPECT_EQ(edited.value(QStringLiteral("lineWidth")), QVariant(4.0));
    editor->window()->setWindowModified(false);
}

TEST_F(RegisteredPanelsTest, thePhotoTagsEditorShowsKindNine)
{
    const auto editor = wokenEditor<WMK4EditorMetadata>();
    auto *panel = dynamic_cast<ovkMetadataWatermarkViewCtrl *>(editor->wmkTextViewOptions());
    ASSERT_NE(panel, nullptr);
    // With no document given, nothing in the input names a kind, so the 9 expected next has to
    // come from the editor and its panel.
    editor->setupWMK4ForEdit(std::nullopt);
    EXPECT_EQ(panel->currentType(), 9);
    // The general text field and the field for commentsTag_iOS must be one and the same, so code
    // that works with the panel's main text acts on the comments here.
    EXPECT_EQ(panel->textOfWMK(), panel->fieldFor(QStringLiteral("commentsTag_iOS")));
    editor->window()->setWindowModified(false);
}
