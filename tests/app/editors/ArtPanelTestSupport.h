#pragma once

// The graphic, vector and border panels hosted as their editors host them: an editor window of
// the panel's kind with the art browser view ("browserImage") beside the panel, on a clean
// preference domain. Also monochrome vector pieces and art folders for the browsers, and the
// cleaned document read back by Python's plistlib.

#include "app/editors/ArtBrowserSource.h"
#include "app/editors/EditedWatermark.h"
#include "app/editors/ImageBrowserView.h"
#include "app/editors/WMK4Editor.h"
#include "app/editors/ovkBasesWatermarkViewCtrl.h"
#include "engine/settings/ObservableItem.h"
#include "tests/engine/settings/SettingsTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptedInteraction.h"

#include <QJsonObject>
#include <QLayout>
#include <QRectF>
#include <QTest>

#include <memory>
#include <optional>

namespace qz::test {

// An editor of one kind: a new document holds one item of the kind; its window can show an art
// browser's view, as the vector and border editors do.
class ArtKindEditor : public editors::WMK4Editor
{
public:
    ArtKindEditor(editors::EditorOptionPanel *panel, qint64 kind);

    std::optional<QVariantMap> newTextSettings(const QString &name, const QString &sampleText, qint64 wmkType) override;
    // Puts the source's view under the preview, gives the source the panel and lets it list its
    // root, with the cell layout of the vector editor (96 x 48, spacing 4 x 4).
    void attachBrowser(editors::ArtBrowserSource &source, editors::ovkBasesWatermarkViewCtrl *panel);

    editors::ImageBrowserView *browser = nullptr;

private:
    qint64 m_kind;
};

// A one-item document of the kind with the item's values.
QVariantMap artDocument(const QString &name, qint64 kind, const QVariantMap &itemValues = {});

// A monochrome vector piece (painted in the item's colours) of the view size: a frame 2 units in
// from the view's edges and a diagonal from its first to its last corner.
QByteArray monochromePiece(const QRectF &view);
// A square piece (40 x 40) that marks its corners apart: a filled square in the lower-left
// quarter and a small one in the upper-left quarter, drawn y up as border pieces are.
QByteArray cornerPiece();

// Writes the file, making its folders.
bool writeArt(const QString &path, const QByteArray &bytes);

// The document as plistlib reads its XML property list, as JSON ("bytes" values as base64 text,
// numbers as read); a failure when Python is missing or cannot read it.
QJsonObject plistlibJson(const QVariantMap &document);

template<class Panel>
class ArtPanelFixture : public SettingsFixture
{
protected:
    virtual qint64 kind() const = 0;

    void SetUp() override
    {
        SettingsFixture::SetUp();
        settings()->loadPrefs();
        user = std::make_unique<ScriptedInteraction>();
        panel = new Panel;
        editor = std::make_unique<ArtKindEditor>(panel, kind());
        editor->awakeFromNib();
        editor->window()->resize(1100, 700);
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
        SettingsFixture::TearDown();
    }

    // Opens the document in the editor, unedited.
    void open(const QVariantMap &document)
    {
        editor->setupWMK4ForEdit(document);
        editor->window()->setWindowModified(false);
    }
    ObservableItem &item() { return *panel->selectedWMKObject(); }
    QVariantMap document() const { return editor->editedWatermark()->panelDocument(); }

    Panel *panel = nullptr;
    std::unique_ptr<ArtKindEditor> editor;
    std::unique_ptr<ScriptedInteraction> user;
    std::unique_ptr<LogCapture> log;
};

} // namespace qz::test
