// A watermark opened from the library in its editor window, over the main window's current input
// image: opening it turns watermarking back on, and the preview shows the mark. Values typed into
// the editor's fields, key by key, are the values saved and drawn by a run.

#include "tests/app/shell/InputRunSupport.h"
#include "tests/support/QtPrinters.h"

#include "app/editors/EditorImage.h"
#include "app/editors/EditorMainWindowHooks.h"
#include "app/editors/EditorWindowsRegistry.h"
#include "app/editors/OptionPanelFactory.h"
#include "app/editors/WMK4EditorBorder.h"
#include "app/editors/WMK4EditorGraphic.h"
#include "app/editors/WMK4EditorText.h"
#include "app/editors/WMK4EditorVector.h"
#include "app/editors/WMK4EditorXLine.h"
#include "app/editors/ovkBasesWatermarkViewCtrl.h"
#include "app/shell/MainViewEditorHooks.h"
#include "engine/settings/PSTemplates.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "engine/settings/wmkResourcePaths.h"
#include "platform/core/Paths.h"
#include "tests/support/TestFiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <functional>

using namespace qz;

using namespace qz::test;

namespace {

// Pixels that differ clearly from the grey input: what the watermark drew.
int markedPixels(const QImage &shown, const QColor &input)
{
    const QImage image = shown.convertToFormat(QImage::Format_RGB32);
    int marked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int distance = std::abs(c.red() - input.red()) + std::abs(c.green() - input.green())
                + std::abs(c.blue() - input.blue());
            marked += distance > 60 ? 1 : 0;
        }
    return marked;
}

} // namespace

class EditorOpening : public InputRunFixture
{
protected:
    void SetUp() override
    {
        InputRunFixture::SetUp();
        if (HasFatalFailure())
            return;
        qz::editors::registerStandardOptionPanels();
        // The editors follow the main window as the application connects them.
        previousHooks = qz::editors::setEditorMainWindowHooks(qz::shell::editorHooksFor(controller.get()));
        editors = std::make_unique<qz::editors::EditorWindowsRegistry>();
    }
    void TearDown() override
    {
        editors.reset();
        qz::editors::setEditorMainWindowHooks(std::move(previousHooks));
        InputRunFixture::TearDown();
    }

    std::unique_ptr<qz::editors::EditorWindowsRegistry> editors;
    qz::editors::EditorMainWindowHooks previousHooks;
};

TEST_F(EditorOpening, OpeningAWatermarkWithWatermarkingOffTurnsItOnAndShowsTheMark)
{
    const QColor grey(128, 128, 128);
    const QString in = dir(QStringLiteral("in"));
    ASSERT_TRUE(convertPicture({QStringLiteral("-size"), QStringLiteral("600x400"), QStringLiteral("xc:rgb(128,128,128)"),
                                in + QStringLiteral("/grey.jpg")}));
    controller->openFiles({in});
    ASSERT_TRUE(waitForScanEnd());
    ASSERT_EQ(controller->tableRecords().size(), 1);

    using Registry = qz::editors::EditorWindowsRegistry;
    struct Case {
        const char *name;
        qint64 kind;
        std::function<qz::editors::WMK4Editor *(Registry &)> editor;
    };
    const QList<Case> cases{
        {"text", WatermarkTypeText, [](Registry &r) { r.wmkEditorNew(); return r.wmkEditor(); }},
        {"vector", WatermarkTypeVectorClipArt, [](Registry &r) { r.wmkEditorNewVector(); return r.wmkEditorVector(); }},
        {"border", WatermarkTypeBorder, [](Registry &r) { r.wmkEditoNewBorder(); return r.wmkEditoBorder(); }},
        {"crossing lines", WatermarkTypeCrossingLines, [](Registry &r) { r.wmkEditorNewXLine(); return r.wmkEditorXLine(); }},
    };
    for (const Case &c : cases) {
        qz::editors::WMK4Editor *maker = c.editor(*editors);
        ASSERT_NE(maker, nullptr) << c.name;
        std::optional<QVariantMap> document =
            maker->newTextSettings(QString::fromLatin1(c.name), QStringLiteral("MARK MARK"), c.kind);
        if (!document) {
            // The editors that make their own documents.
            maker->setupWMK4ForEdit(std::nullopt);
            document = maker->currentSettings();
        }
        ASSERT_TRUE(document && !document->isEmpty()) << c.name;
        if (c.kind == WatermarkTypeVectorClipArt) {
            // A new vector watermark holds no art yet: it gets the star of the installed clip art.
            ASSERT_TRUE(requireTool(QStringLiteral("unzip"), QStringLiteral("unzip")));
            PSTemplates::extraBSVGGraphics(wmkResourcePaths::resourcesFolder());
            QFile star(qz::paths::picturesDir() + QStringLiteral("/Quazel Vectors Clipart/Symbols/Star.bsvg"));
            ASSERT_TRUE(star.open(QIODevice::ReadOnly)) << star.fileName().toStdString() << " " << star.errorString().toStdString();
            QVariantList items = document->value(QStringLiteral("WatermarkItems")).toList();
            QVariantMap item = items.value(0).toMap();
            item.insert(kEmbeddedVectorArtTag_iOS, star.readAll());
            item.insert(QStringLiteral("graphicsWidth"), 200.0);
            item.insert(QStringLiteral("graphicsHeight"), 200.0);
            items[0] = item;
            document->insert(QStringLiteral("WatermarkItems"), items);
        }
        const QString identifier = document->value(QStringLiteral("ID")).toString();
        ASSERT_FALSE(identifier.isEmpty()) << c.name;
        list->addObject(*document);
        settings()->setWatermarkImages(false);

        editors->editWatermarkByUID(identifier);

        EXPECT_TRUE(settings()->watermarkImages()) << c.name;
        qz::editors::WMK4Editor *editor = c.editor(*editors);
        ASSERT_TRUE(waitUntil([editor] { return !editor->isLoadingImage(); })) << c.name;
        const QImage shown = editor->imageView()->image();
        ASSERT_FALSE(shown.isNull()) << c.name;
        EXPECT_GT(markedPixels(shown, grey), shown.width() * shown.height() / 500) << c.name << ": no mark on the preview";
        editor->window()->close();
    }
}

// The user tabs into a field of the opened editor and types a value one key at a time, each key
// written to the item while the item's changes refresh the panel; the field keeps what was typed
// and the item holds exactly that value. The saved watermark keeps it, and a run draws with it.
TEST_F(EditorOpening, ValuesTypedKeyByKeyAreStoredAsTypedAndDrawnByTheRun)
{
    const QColor grey(128, 128, 128);
    const QString in = dir(QStringLiteral("in"));
    ASSERT_TRUE(convertPicture({QStringLiteral("-size"), QStringLiteral("600x400"),
                                QStringLiteral("xc:rgb(128,128,128)"), in + QStringLiteral("/grey.jpg")}));
    controller->openFiles({in});
    ASSERT_TRUE(waitForScanEnd());
    const QVariantMap red = redTextWatermark();
    selectWatermark(red);
    const QString identifier = red.value(QStringLiteral("ID")).toString();

    editors->editWatermarkByUID(identifier);
    qz::editors::WMK4Editor *editor = editors->wmkEditor();
    ASSERT_NE(editor, nullptr);
    auto *panel = dynamic_cast<qz::editors::ovkBasesWatermarkViewCtrl *>(editor->wmkTextViewOptions());
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(waitUntil([editor] { return !editor->isLoadingImage(); }));
    // The border and background fields are in their own window.
    panel->borderAndBackgroundDetails(qobject_cast<QWidget *>(panel->borderButton()));

    // Types into the field of that object name (in the panel's window, else the border window)
    // the item value of key.
    const auto typeIntoField = [&](const QString &name, const QString &key, const QString &text) {
        auto *field = panel->window()->findChild<QDoubleSpinBox *>(name);
        if (!field)
            field = panel->borderAndFrame()->findChild<QDoubleSpinBox *>(name);
        ASSERT_NE(field, nullptr) << name.toStdString();
        ASSERT_TRUE(field->isVisible()) << name.toStdString();
        // The user clicks into the field's window (the border window is a tool window of the editor).
        field->window()->activateWindow();
        ASSERT_TRUE(waitUntil([field] { return QApplication::activeWindow() == field->window(); }, 60000))
            << name.toStdString();
        QCoreApplication::processEvents();
        field->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ASSERT_TRUE(field->hasFocus()) << name.toStdString();
        // The user selects what the field shows: the first key replaces it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        for (const QChar typed : text) {
            QTest::keyClick(QApplication::focusWidget(), typed.toLatin1());
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(field->cleanText().toStdString(), text.toStdString())
            << name.toStdString() << ": the field keeps what was typed";
        // A field that follows each key writes the item as it goes; the others when they are left.
        if (field->keyboardTracking()) {
            EXPECT_EQ(panel->selectedWMKObject()->value(key).toDouble(), text.toDouble())
                << key.toStdString() << " typed " << text.toStdString();
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(panel->selectedWMKObject()->value(key).toDouble(), text.toDouble())
            << key.toStdString() << " typed " << text.toStdString() << ", then Tab";
    };
    const auto typeInto = [&](const QString &key, const QString &text) { typeIntoField(key, key, text); };

    // The text panel's own fields, each shown for its kind of text.
    struct TextField {
        qint64 kind;
        const char *name;
        const char *key;
        const char *text;
    };
    const TextField textFields[] = {
        {WatermarkTypeText, "textFontSize", "textFontSize", "12.5"},
        {WatermarkTypeArcText, "textArcRadius_iOS", "textArcRadius_iOS", "240.5"},
        {WatermarkTypeArcText, "textArcAngle0_iOS", "textArcAngle0_iOS", "-35"},
        {WatermarkTypeArcText, "textSpacing_iOS", "textSpacing_iOS", "1.25"},
        {WatermarkTypeBannerText, "bannerTextboxPadding", "textboxPadding", "7.5"},
    };
    for (const TextField &f : textFields) {
        panel->changeToType(f.kind);
        typeIntoField(QString::fromLatin1(f.name), QString::fromLatin1(f.key), QString::fromLatin1(f.text));
    }
    panel->changeToType(WatermarkTypeText);

    for (const char *key : {"opacity", "frameThickness", "cornerRadius", "textboxPadding"}) {
        for (const char *text : {"0.75", "0.6", "0.35", "1", "0"})
            typeInto(QString::fromLatin1(key), QString::fromLatin1(text));
    }
    typeInto(QStringLiteral("opacity"), QStringLiteral("0.75"));
    typeInto(QStringLiteral("cornerRadius"), QStringLiteral("0.35"));

    panel->saveWatermarkNoClose();
    QVariantMap stored;
    for (const QVariant &entry : settings()->watermarkTemplateList()) {
        if (entry.toMap().value(QStringLiteral("ID")) == identifier)
            stored = entry.toMap().value(QStringLiteral("WatermarkItems")).toList().value(0).toMap();
    }
    EXPECT_EQ(stored.value(QStringLiteral("opacity")).toDouble(), 0.75);
    EXPECT_EQ(stored.value(QStringLiteral("cornerRadius")).toDouble(), 0.35);
    EXPECT_EQ(stored.value(QStringLiteral("frameThickness")).toDouble(), 0.0);

    editor->window()->close();
    controller->startProcessing();
    ASSERT_EQ(outputs(), QStringList{QStringLiteral("grey.jpg")});
    const QImage written(tmp.filePath(QStringLiteral("out/grey.jpg")));
    ASSERT_FALSE(written.isNull());
    EXPECT_GT(markedPixels(written, grey), written.width() * written.height() / 500)
        << "no mark drawn at the typed opacity";
}

// A graphic watermark opened in its editor shows the values it holds, the corner radius of its box
// among them; a save after the user changed only its name keeps every value of its item.
TEST_F(EditorOpening, AGraphicWatermarkShowsItsValuesAndASaveKeepsWhatWasNotChanged)
{
    QImage picture(120, 60, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString picturePath = tmp.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(picture.save(picturePath));
    const QVariantMap item{{QStringLiteral("watermarkType_iOS"), qint64(3)},
                           {QStringLiteral("graphicsPath"), picturePath},
                           {QStringLiteral("cornerRadius"), 3.75},
                           {QStringLiteral("frameThickness"), 2.5},
                           {QStringLiteral("opacity"), 0.8},
                           {QStringLiteral("location"), qint64(4)},
                           {QStringLiteral("scale"), qint64(30)},
                           {QStringLiteral("scaleType"), qint64(1)},
                           {QStringLiteral("textboxPadding"), 6.0}};
    const QString identifier = QStringLiteral("rounded-logo-ID");
    list->addObject({{QStringLiteral("ID"), identifier},
                     {QStringLiteral("Name"), QStringLiteral("Rounded Logo")},
                     {QStringLiteral("version"), QStringLiteral("V4.2")},
                     {QStringLiteral("WatermarkItems"), QVariantList{item}}});

    editors->editWatermarkByUID(identifier);
    qz::editors::WMK4EditorGraphic *editor = editors->wmkEditorGraphic();
    ASSERT_NE(editor, nullptr);
    auto *panel = dynamic_cast<qz::editors::ovkBasesWatermarkViewCtrl *>(editor->wmkTextViewOptions());
    ASSERT_NE(panel, nullptr);
    panel->borderAndBackgroundDetails(qobject_cast<QWidget *>(panel->borderButton()));
    for (const char *key : {"cornerRadius", "frameThickness", "opacity"}) {
        auto *field = panel->window()->findChild<QDoubleSpinBox *>(QLatin1String(key));
        if (!field)
            field = panel->borderAndFrame()->findChild<QDoubleSpinBox *>(QLatin1String(key));
        ASSERT_NE(field, nullptr) << key;
        EXPECT_DOUBLE_EQ(field->value(), item.value(QLatin1String(key)).toDouble()) << key << " as stored";
    }

    panel->wMKName()->setFocus();
    QTest::keyClick(panel->wMKName(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(panel->wMKName(), QStringLiteral("Renamed Logo"));
    editor->saveWatermarkNoClose();

    QVariantMap stored;
    QString name;
    for (const QVariant &entry : settings()->watermarkTemplateList()) {
        if (entry.toMap().value(QStringLiteral("ID")) == identifier) {
            name = entry.toMap().value(QStringLiteral("Name")).toString();
            stored = entry.toMap().value(QStringLiteral("WatermarkItems")).toList().value(0).toMap();
        }
    }
    EXPECT_EQ(name, QStringLiteral("Renamed Logo"));
    for (auto it = item.cbegin(); it != item.cend(); ++it)
        EXPECT_EQ(stored.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
    editor->window()->close();
}
