// A watermark saved from its editor, the application quit and started again: opened again in the
// same editor and saved without a change, the stored document is the one stored before, key by key
// (its "LastModified" aside), for every kind of every editor window. A start is a new settings
// object loaded from the preference file the previous one wrote, with a new library list, main
// window controller and editor windows.

#include "tests/app/shell/InputRunSupport.h"

#include "app/editors/EditorMainWindowHooks.h"
#include "app/editors/EditorOptionPanel.h"
#include "app/editors/EditorWindowsRegistry.h"
#include "app/editors/OptionPanelFactory.h"
#include "app/shell/MainViewEditorHooks.h"
#include "engine/settings/PSTemplates.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "engine/settings/wmkDemoCreate.h"
#include "engine/settings/wmkResourcePaths.h"
#include "platform/core/Paths.h"
#include "tests/support/NamedCase.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>

using namespace qz;

using namespace qz::test;
using Registry = qz::editors::EditorWindowsRegistry;

namespace {

struct RestartCase : NamedCase {
    qint64 kind;
    // The editor window of the kind, made when needed.
    std::function<qz::editors::WMK4Editor *(Registry &)> editor;
    // The watermark edited: one of the default watermarks, or none for a new one of the editor's.
    const char *identifier = "";
    // Typed as the watermark's text in the first session (none: saved as it was opened).
    const char *typed = "";
};

qz::editors::WMK4Editor *textEditor(Registry &r)
{
    r.wmkEditorNew();
    return r.wmkEditor();
}

const RestartCase kCases[] = {
    {{"CentredCopyrightWithNewText"}, WatermarkTypeText, textEditor, "4C91FEE2-F739-427A-B7D4-891BE1E05B88",
     "\u00a9 2026 Jane Roe"},
    {{"CameraModelAsItCame"}, WatermarkTypeText, textEditor, "D3011446-A171-473D-8A5F-D5708B1F3E46"},
    {{"Text"}, WatermarkTypeText, textEditor},
    {{"ArcText"}, WatermarkTypeArcText, textEditor},
    {{"HiddenText"}, WatermarkTypeHiddenText, textEditor},
    {{"BannerText"}, WatermarkTypeBannerText, textEditor},
    {{"Graphic"}, WatermarkTypeGraphic, [](Registry &r) { r.wmkEditorNewGraphics(); return r.wmkEditorGraphic(); }},
    {{"Vector"}, WatermarkTypeVectorClipArt, [](Registry &r) { r.wmkEditorNewVector(); return r.wmkEditorVector(); }},
    {{"Border"}, WatermarkTypeBorder, [](Registry &r) { r.wmkEditoNewBorder(); return r.wmkEditoBorder(); }},
    {{"QRCode"}, WatermarkTypeQRCode, [](Registry &r) { r.wmkEditorNewQRCode(); return r.wmkEditorQRCode(); }},
    {{"PhotoTags"}, WatermarkTypePhotoTags, [](Registry &r) { r.wmkEditorMetadata(); return r.wmkEditorMetaData(); }},
    {{"CrossingLines"}, WatermarkTypeCrossingLines, [](Registry &r) { r.wmkEditorNewXLine(); return r.wmkEditorXLine(); }},
};

// The stored document with the identifier, as Python's plistlib reads the preference file.
QJsonObject storedDocument(const QString &identifier)
{
    const QJsonArray list = readPrefsWithPython().object().value(QStringLiteral("watermarkTemplateList")).toArray();
    for (const QJsonValue &document : list) {
        if (document.toObject().value(QStringLiteral("ID")).toString() == identifier)
            return document.toObject();
    }
    return {};
}

QString shown(const QJsonValue &value)
{
    if (value.isUndefined())
        return QStringLiteral("(none)");
    if (value.isString())
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    if (value.isDouble())
        return QString::number(value.toDouble());
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QStringLiteral("(%1 entries)").arg(value.isArray() ? value.toArray().size() : value.toObject().size());
}

// One line per key whose value differs: "where key: before -> after". Numbers compare by value.
void differences(const QJsonObject &before, const QJsonObject &after, const QString &where, QStringList &lines)
{
    QStringList keys = before.keys() + after.keys();
    keys.removeDuplicates();
    keys.sort();
    for (const QString &key : keys) {
        if (key == QLatin1String("LastModified"))
            continue;
        const QJsonValue a = before.value(key);
        const QJsonValue b = after.value(key);
        if (key == QLatin1String("WatermarkItems") && a.isArray() && b.isArray()) {
            const QJsonArray itemsA = a.toArray();
            const QJsonArray itemsB = b.toArray();
            if (itemsA.size() != itemsB.size())
                lines.append(QStringLiteral("%1 items: %2 -> %3").arg(where).arg(itemsA.size()).arg(itemsB.size()));
            for (qsizetype i = 0; i < std::min(itemsA.size(), itemsB.size()); ++i)
                differences(itemsA.at(i).toObject(), itemsB.at(i).toObject(), QStringLiteral("item %1").arg(i), lines);
            continue;
        }
        if (a != b)
            lines.append(QStringLiteral("%1 %2: %3 -> %4").arg(where, key, shown(a), shown(b)));
    }
}

class EditorRestart : public InputRunFixture, public ::testing::WithParamInterface<RestartCase>
{
protected:
    void SetUp() override
    {
        InputRunFixture::SetUp();
        if (HasFatalFailure())
            return;
        qz::editors::registerStandardOptionPanels();
        startEditors();
    }
    void TearDown() override
    {
        stopEditors();
        InputRunFixture::TearDown();
    }

    void startEditors()
    {
        previousHooks = qz::editors::setEditorMainWindowHooks(qz::shell::editorHooksFor(controller.get()));
        editors = std::make_unique<Registry>();
    }
    void stopEditors()
    {
        editors.reset();
        qz::editors::setEditorMainWindowHooks(std::move(previousHooks));
    }

    // Quits as the user does (the settings are written), then starts again on the preference file.
    void restart()
    {
        ASSERT_TRUE(controller->applicationShouldTerminate());
        stopEditors();
        controller.reset();
        list.reset();
        relaunch();
        list = std::make_unique<qz::shell::QzlkArrayController>();
        settings()->loadPrefs();
        controller = std::make_unique<qz::shell::MainViewController>();
        controller->awakeFromNib();
        startEditors();
    }

    // A new watermark of the case's kind as its editor makes one, added to the library.
    QString addNewWatermark(const RestartCase &c)
    {
        qz::editors::WMK4Editor *maker = c.editor(*editors);
        std::optional<QVariantMap> document = maker->newTextSettings(QString::fromLatin1(c.name), QStringLiteral("MARK"), c.kind);
        if (!document) {
            // The editors that make their own new documents.
            maker->setupWMK4ForEdit(std::nullopt);
            document = maker->currentSettings();
            document->insert(QStringLiteral("Name"), QString::fromLatin1(c.name));
            // The case adds the document to the library itself: the editor's unsaved new copy is
            // dropped, as "Don't Save" would, so opening the stored one does not ask about it.
            maker->window()->setWindowModified(false);
        }
        if (c.kind == WatermarkTypeVectorClipArt) {
            // Vector art from the installed clip art.
            EXPECT_TRUE(requireTool(QStringLiteral("unzip"), QStringLiteral("unzip")));
            PSTemplates::extraBSVGGraphics(wmkResourcePaths::resourcesFolder());
            QFile star(qz::paths::picturesDir() + QStringLiteral("/Quazel Vectors Clipart/Symbols/Star.bsvg"));
            EXPECT_TRUE(star.open(QIODevice::ReadOnly)) << star.fileName().toStdString();
            QVariantList items = document->value(QStringLiteral("WatermarkItems")).toList();
            QVariantMap item = items.value(0).toMap();
            item.insert(kEmbeddedVectorArtTag_iOS, star.readAll());
            item.insert(QStringLiteral("graphicsWidth"), 200.0);
            item.insert(QStringLiteral("graphicsHeight"), 200.0);
            items[0] = item;
            document->insert(QStringLiteral("WatermarkItems"), items);
        }
        if (c.kind == WatermarkTypeGraphic) {
            const QString picture = tmp.filePath(QStringLiteral("logo.png"));
            EXPECT_TRUE(convertPicture({QStringLiteral("-size"), QStringLiteral("120x60"), QStringLiteral("xc:orange"), picture}));
            QVariantList items = document->value(QStringLiteral("WatermarkItems")).toList();
            QVariantMap item = items.value(0).toMap();
            item.insert(QStringLiteral("graphicsPath"), picture);
            items[0] = item;
            document->insert(QStringLiteral("WatermarkItems"), items);
        }
        list->addObject(*document);
        return document->value(QStringLiteral("ID")).toString();
    }

    std::unique_ptr<Registry> editors;
    qz::editors::EditorMainWindowHooks previousHooks;
};

} // namespace

TEST_P(EditorRestart, AnUnchangedSaveAfterARestartStoresTheDocumentAsItWas)
{
    const RestartCase &c = GetParam();
    QString identifier = QString::fromLatin1(c.identifier);
    if (identifier.isEmpty())
        identifier = addNewWatermark(c);
    else
        wmkDemoCreate::addDefaultWatermarksForce();   // as a first start with the sample watermarks adds them
    ASSERT_FALSE(identifier.isEmpty());
    ASSERT_FALSE(HasFailure());

    // The first session: opened from the library, perhaps given a new text, saved.
    editors->editWatermarkByUID(identifier);
    qz::editors::WMK4Editor *editor = c.editor(*editors);
    ASSERT_TRUE(editor->window()->isVisible());
    if (*c.typed) {
        auto *text = qobject_cast<QPlainTextEdit *>(editor->wmkTextViewOptions()->textOfWMK());
        ASSERT_NE(text, nullptr);
        text->setFocus();
        text->selectAll();
        QTest::keyClicks(text, QString::fromUtf8(c.typed));
    }
    editor->saveWatermark();
    ASSERT_NO_FATAL_FAILURE(restart());
    const QJsonObject before = storedDocument(identifier);
    ASSERT_FALSE(before.isEmpty());
    if (*c.typed) {
        EXPECT_EQ(before.value(QStringLiteral("WatermarkItems")).toArray().at(0).toObject().value(QStringLiteral("string_UTF8TEXT")),
                  QJsonValue(QString::fromUtf8(c.typed)));
    }

    // The next session: opened again and saved without a change.
    editors->editWatermarkByUID(identifier);
    editor = c.editor(*editors);
    ASSERT_TRUE(editor->window()->isVisible());
    editor->saveWatermark();
    ASSERT_NO_FATAL_FAILURE(restart());

    QStringList changed;
    differences(before, storedDocument(identifier), QStringLiteral("document"), changed);
    EXPECT_TRUE(changed.isEmpty()) << changed.join(u'\n').toStdString();
    EXPECT_TRUE(user.alerts().isEmpty()) << user.alerts().first().message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryKind, EditorRestart, ::testing::ValuesIn(kCases));
