// The editor windows of the item kinds: the new documents each class makes (read back by Python's
// plistlib with their types), the set-up of a given document per class, the wake-ups with their
// art browsers, and the trackpad gestures.

#include "tests/app/editors/PerKindEditorsTestSupport.h"

#include "app/editors/ArtBrowserSource.h"
#include "app/editors/EditorImage.h"
#include "app/editors/OptionPanelFactory.h"
#include "app/editors/WMK4EditorBorder.h"
#include "app/editors/WMK4EditorCrop.h"
#include "app/editors/WMK4EditorGraphic.h"
#include "app/editors/WMK4EditorMetadata.h"
#include "app/editors/WMK4EditorQRCode.h"
#include "app/editors/WMK4EditorText.h"
#include "app/editors/WMK4EditorVector.h"
#include "app/editors/WMK4EditorXLine.h"
#include "engine/settings/ObservableItem.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/plist/PropertyList.h"
#include "tests/engine/settings/SettingsTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptedInteraction.h"
#include "tests/support/TestFiles.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <typeinfo>

using namespace qz;

using namespace qz::editors;
using qz::test::LogCapture;
using qz::test::RecordingKindPanel;
using qz::test::ScopedArtSources;
using qz::test::ScopedRecordingPanels;
using qz::test::ScriptedInteraction;

namespace {

const QString kItems = QStringLiteral("WatermarkItems");
// Read from two places, the document's header and its items, which need not both hold it: a new
// text document has the kind in its item alone, a new QR document in both.
const QString kKind = QStringLiteral("watermarkType_iOS");

using TypedValues = QMap<QString, QString>;

// The document as Python's plistlib reads it from an exported file: per key "type:value" (int,
// float, bool, str), for the header (without the items) and for item 0.
struct ReadBack {
    TypedValues header;
    TypedValues item;
};

// Each document through an exported file, all read by one run of Python.
QList<ReadBack> readWithPlistlib(const QList<QVariantMap> &documents)
{
    // Lives until the function returns, so the files are still there when Python opens them and
    // are deleted afterwards.
    QTemporaryDir dir;
    QStringList paths;
    for (const QVariantMap &document : documents) {
        // The argument is worked out before the append, so the names run new0.wmk, new1.wmk and so
        // on. The paths keep the order of the documents, and callers match the results to them by
        // index.
        paths.append(dir.filePath(QStringLiteral("new%1.wmk").arg(paths.size())));
        QString error;
        EXPECT_TRUE(qz::plist::writeXmlFile(paths.last(), document, &error)) << error.toStdString();
    }
    // The Python type name keeps apart what a comparison of numbers would not: True gives
    // bool:True, 1 gives int:1 and 1.0 gives float:1.0. A document without WatermarkItems, or with
    // an empty list, raises an exception in the script and so shows as a non-zero exit code below.
    const qz::test::ProcessResult result = qz::test::runPython(
        QStringLiteral("import json, plistlib, sys\n"
                       "typed = lambda m: {k: type(v).__name__ + ':' + str(v) for k, v in m.items()}\n"
                       "out = []\n"
                       "for path in sys.argv[1:]:\n"
                       "    with open(path, 'rb') as f:\n"
                       "        d = plistlib.load(f)\n"
                       "    items = d.pop('WatermarkItems')\n"
                       "    out.append({'header': typed(d), 'item': typed(items[0])})\n"
                       "print(json.dumps(out))\n"),
        paths);
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    QList<ReadBack> backs;
    // Output that is not JSON parses to an empty array, so a failed run ends in the size check and
    // not in a crash.
    const QJsonArray read = QJsonDocument::fromJson(result.out).array();
    for (const QJsonValue &entry : read) {
        ReadBack back;
        for (const char *part : {"header", "item"}) {
            const QJsonObject values = entry.toObject().value(QLatin1String(part)).toObject();
            // Bound by the name of the part, so the same loop fills the header on the first pass
            // and the item on the second.
            TypedValues &into = qstrcmp(part, "header") == 0 ? back.header : back.item;
            for (auto it = values.begin(); it != values.end(); ++it)
                into.insert(it.key(), it.value().toString());
        }
        backs.append(back);
    }
    // ASSERT cannot be used in a function that returns a value, so a list of the wrong length
    // still goes back after the failure. A caller that indexes it has to check the size first.
    EXPECT_EQ(backs.size(), documents.size());
    return backs;
}

ReadBack readWithPlistlib(const QVariantMap &document)
{
    // value(0) gives an empty ReadBack when the list came back empty, so the caller's comparisons
    // fail instead of reading out of range.
    return readWithPlistlib(QList<QVariantMap>{document}).value(0);
}

QString rgba(const char *components)
{
    // Two prefixes meet in the result: str: is the Python type, and RGBA: begins the stored text
    // itself. The components need their six decimals, since the comparison is of text and not of
    // numbers.
    return QStringLiteral("str:RGBA:") + QLatin1String(components);
}

// The keys every class but the border writes, as the graphic class writes them in pixel units.
TypedValues placedDefaults(int kind)
{
    // The types are part of the expectation: opacity is a real and scale an integer, although both
    // are numbers. locationUnits 1 goes with a textboxPadding of 16; the percent cases below
    // replace the two by 0 and 2.
    return {{kKind, QStringLiteral("int:%1").arg(kind)},
            {QStringLiteral("CGBlendMode"), QStringLiteral("int:1000")},
            {QStringLiteral("effect"), QStringLiteral("int:1")},
            {QStringLiteral("locationUnits"), QStringLiteral("int:1")},
            {QStringLiteral("location"), QStringLiteral("int:7")},
            {QStringLiteral("offsetX"), QStringLiteral("int:0")},
            {QStringLiteral("offsetY"), QStringLiteral("int:0")},
            {QStringLiteral("textboxPadding"), QStringLiteral("int:16")},
            {QStringLiteral("rotation"), QStringLiteral("int:0")},
            {QStringLiteral("scale"), QStringLiteral("int:25")},
            {QStringLiteral("scaleType"), QStringLiteral("int:0")},
            {QStringLiteral("repeat"), QStringLiteral("bool:False")},
            {QStringLiteral("outlineThickness"), QStringLiteral("float:2.0")},
            {QStringLiteral("opacity"), QStringLiteral("float:1.0")},
            {QStringLiteral("dropshadow"), QStringLiteral("int:3")},
            {QStringLiteral("dropshadowText"), QStringLiteral("int:3")},
            {QStringLiteral("outlineColorRGBA"), rgba("1.000000,1.000000,1.000000,1.000000")},
            {QStringLiteral("foregroundColorRGBA"), rgba("0.000000,0.000000,0.000000,1.000000")},
            {QStringLiteral("dropshadowColorRGBA"), rgba("1.000000,1.000000,1.000000,1.000000")},
            {QStringLiteral("backgroundColorRGBA"), rgba("0.666667,0.666667,0.666667,0.000000")}};
}

// The text column: the placed keys with the text's own.
TypedValues textDefaults(int kind, int fontSize)
{
    // Inserting an existing key replaces it, which turns dropshadowText from int:3 into bool:True.
    // The font size is a parameter because it can depend on the units: banner and hidden text
    // expect 48 in pixels and 6 in percent, plain text 60 in both.
    TypedValues values = placedDefaults(kind);
    values.insert(QStringLiteral("string_UTF8TEXT"), QStringLiteral("str:Caption text"));
    values.insert(QStringLiteral("dropshadowText"), QStringLiteral("bool:True"));
    values.insert(QStringLiteral("textAlignment_iOS"), QStringLiteral("int:1"));
    values.insert(QStringLiteral("textAlignment"), QStringLiteral("int:1"));
    values.insert(QStringLiteral("textFontSize"), QStringLiteral("int:%1").arg(fontSize));
    values.insert(QStringLiteral("textFontName"), QStringLiteral("str:Helvetica"));
    return values;
}

// The base map comes by value and the changed copy is returned, so a call can stand right inside a
// table of cases. A change replaces type and value together, such as float:1.0 by int:1 for
// opacity.
TypedValues with(TypedValues values, const TypedValues &changes, const QStringList &removed = {})
{
    for (auto it = changes.begin(); it != changes.end(); ++it)
        values.insert(it.key(), it.value());
    for (const QString &key : removed)
        values.remove(key);
    return values;
}

class PerKindEditors : public qz::test::SettingsFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, as settings() is used right after it. The standard panels
        // are registered before the test body runs, where recording panels or an empty maker then
        // take the place of some of them.
        SettingsFixture::SetUp();
        settings()->loadPrefs();
        registerStandardOptionPanels();
        user = std::make_unique<ScriptedInteraction>();
    }
    void TearDown() override
    {
        // The log goes first and the base fixture last, the reverse of the order they were made
        // in. In a test that made no log the pointer is null and the reset does nothing.
        log.reset();
        user.reset();
        SettingsFixture::TearDown();
    }

    std::unique_ptr<ScriptedInteraction> user;
    // Made by the tests that look for messages, shortly before the calls concerned; it stays null
    // in the others.
    std::unique_ptr<LogCapture> log;
};

// ---- New documents ---------------------------------------------------------------------------------------

TEST_F(PerKindEditors, NewDocumentsHoldEachClassesDefaultsWithTheirTypes)
{
    // Declared before the editors, so it outlives them. None of the editors is woken up in this
    // test: newTextSettings() alone has to give the whole document.
    ScopedRecordingPanels panels({WatermarkTypeGraphic, WatermarkTypeVectorClipArt, WatermarkTypeQRCode,
                                  WatermarkTypeBorder});
    struct Case {
        const char *name;
        WMK4Editor *editor;
        int kind;
        // Put into the settings before the document is made: 1 for the pixel cases, 0 for the
        // percent cases.
        int units;
        TypedValues item;
        TypedValues header;   // beyond the seven header keys every document has
    };
    // One object makes all seven text documents, so a value left over from one call would show up
    // in a later case.
    WMK4EditorText textEditor;
    WMK4EditorGraphic graphic;
    WMK4EditorVector vector;
    WMK4EditorQRCode qrCode;
    WMK4EditorBorder border;
    WMK4Editor *const text = &textEditor;
    // Each item is listed in full, because whole maps are compared: an extra key, a missing key or
    // another type fails the case. That is why the int opacity of the banner and QR kinds is
    // spelled out against the real one of the defaults. The border shares too few keys with the
    // placed kinds to start from them, having no location, offsets, rotation or scale. The QR code
    // is the one case that expects its kind in the header as well.
    const Case cases[] = {
        {"banner text", text, WatermarkTypeBannerText, 1,
         with(textDefaults(12, 48),
              {{QStringLiteral("opacity"), QStringLiteral("int:1")},
               {QStringLiteral("dropshadow"), QStringLiteral("int:1")},
               {QStringLiteral("dropshadowColorRGBA"), rgba("0.333333,0.333333,0.333333,1.000000")},
               {QStringLiteral("backgroundColorRGBA"), rgba("1.000000,1.000000,1.000000,0.250000")},
               {QStringLiteral("backgroundOnOff"), QStringLiteral("bool:True")}}),
         {}},
        {"banner text in percent", text, WatermarkTypeBannerText, 0,
         with(textDefaults(12, 6),
              {{QStringLiteral("opacity"), QStringLiteral("int:1")},
               {QStringLiteral("locationUnits"), QStringLiteral("int:0")},
               {QStringLiteral("textboxPadding"), QStringLiteral("int:2")},
               {QStringLiteral("dropshadow"), QStringLiteral("int:1")},
               {QStringLiteral("dropshadowColorRGBA"), rgba("0.333333,0.333333,0.333333,1.000000")},
               {QStringLiteral("backgroundColorRGBA"), rgba("1.000000,1.000000,1.000000,0.250000")},
               {QStringLiteral("backgroundOnOff"), QStringLiteral("bool:True")}}),
         {}},
        {"arc text", text, WatermarkTypeArcText, 1,
         with(textDefaults(2, 48),
              {{QStringLiteral("rotation"), QStringLiteral("int:90")},
               {QStringLiteral("dropshadow"), QStringLiteral("int:1")},
               {QStringLiteral("backgroundColorRGBA"), rgba("1.000000,1.000000,0.000000,0.450000")},
               {QStringLiteral("backgroundOnOff"), QStringLiteral("bool:True")},
               {QStringLiteral("textArcSizeToFit_iOS"), QStringLiteral("bool:True")}}),
         {}},
        {"text in pixels", text, WatermarkTypeText, 1, textDefaults(1, 60), {}},
        {"text in percent", text, WatermarkTypeText, 0,
         with(textDefaults(1, 60), {{QStringLiteral("locationUnits"), QStringLiteral("int:0")},
                                    {QStringLiteral("textboxPadding"), QStringLiteral("int:2")}}),
         {}},
        {"hidden text in pixels", text, WatermarkTypeHiddenText, 1, textDefaults(8, 48), {}},
        {"hidden text in percent", text, WatermarkTypeHiddenText, 0,
         with(textDefaults(8, 6), {{QStringLiteral("locationUnits"), QStringLiteral("int:0")},
                                   {QStringLiteral("textboxPadding"), QStringLiteral("int:2")}}),
         {}},
        {"graphic", &graphic, WatermarkTypeGraphic, 1, placedDefaults(3), {}},
        {"vector", &vector, WatermarkTypeVectorClipArt, 1,
         with(placedDefaults(4), {{QStringLiteral("dropshadowText"), QStringLiteral("bool:True")}}), {}},
        {"QR code", &qrCode, WatermarkTypeQRCode, 1,
         with(placedDefaults(6), {{QStringLiteral("string_UTF8TEXT"), QStringLiteral("str:Caption text")},
                                  {QStringLiteral("opacity"), QStringLiteral("int:1")},
                                  {QStringLiteral("QRCodeError"), QStringLiteral("int:0")},
                                  {QStringLiteral("QRCodeMode"), QStringLiteral("str:L")}}),
         {{kKind, QStringLiteral("int:6")}}},
        {"border", &border, WatermarkTypeBorder, 1,
         {{kKind, QStringLiteral("int:5")},
          {QStringLiteral("CGBlendMode"), QStringLiteral("int:1000")},
          {QStringLiteral("effect"), QStringLiteral("int:1")},
          {QStringLiteral("locationUnits"), QStringLiteral("int:1")},
          {QStringLiteral("textboxPadding"), QStringLiteral("int:16")},
          {QStringLiteral("opacity"), QStringLiteral("float:1.0")},
          {QStringLiteral("lineWidth"), QStringLiteral("int:5")},
          {QStringLiteral("cornerAcent"), QStringLiteral("int:0")},
          {QStringLiteral("acentWidth"), QStringLiteral("int:7")},
          {QStringLiteral("borderTypeInd"), QStringLiteral("int:0")},
          {QStringLiteral("lineColorStartRGBA"), rgba("0.333333,0.333333,0.333333,1.000000")},
          {QStringLiteral("lineColorEndRGBA"), rgba("0.000000,0.000000,0.000000,1.000000")},
          {QStringLiteral("cornerAcentColorRGBA"), rgba("0.666667,0.666667,0.666667,1.000000")}},
         {}},
    };
    QList<QVariantMap> documents;
    for (const Case &c : cases) {
        // The units are a setting and not an argument, so they are set before each call; a case
        // would otherwise take those of the one before it.
        settings()->setLocationUnits(c.units);
        const std::optional<QVariantMap> document =
            c.editor->newTextSettings(QStringLiteral("Caption"), QStringLiteral("Caption text"), c.kind);
        // Ends the test before the optional is dereferenced below; the name tells which case gave
        // no document.
        ASSERT_TRUE(document) << c.name;
        documents.append(*document);
    }
    const QList<ReadBack> backs = readWithPlistlib(documents);
    // Ends the test when an entry is missing, because the loop below reads the list by the index
    // of the case.
    ASSERT_EQ(backs.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        const QVariantMap &document = documents.at(qsizetype(i));
        const ReadBack &back = backs.at(qsizetype(i));
        SCOPED_TRACE(c.name);
        EXPECT_EQ(back.item, c.item);
        EXPECT_EQ(back.header.value(QStringLiteral("Name")), QStringLiteral("str:Caption"));
        // The prefix str: takes 4 characters, and 36 is the length of a UUID written with hyphens
        // and without braces.
        EXPECT_EQ(back.header.value(QStringLiteral("ID")).size(), 4 + 36);
        // A missing key reads as an empty string on both sides. For the classes that expect no
        // header kind, this line therefore checks that the header really has none.
        EXPECT_EQ(back.header.value(kKind), c.header.value(kKind));
        // Counted in the document itself, since the Python side passes on item 0 alone and would
        // not notice a second item.
        EXPECT_EQ(document.value(kItems).toList().size(), 1);
    }
}

TEST_F(PerKindEditors, NewDocumentsGetANewIdentifierEachTime)
{
    WMK4EditorText editor;
    const QString first = editor.newTextSettings(QString(), QString(), 1)->value(QStringLiteral("ID")).toString();
    const QString second = editor.newTextSettings(QString(), QString(), 1)->value(QStringLiteral("ID")).toString();
    // Needed beside the comparison below, which one empty and one filled identifier would pass.
    EXPECT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);
}

TEST_F(PerKindEditors, TheTextEditorsOwnNewWatermarkIsABannerReadingSampleText)
{
    // A panel that leaves the item as the editor made it (the text panel's banner kind then turns
    // the scale off).
    ScopedRecordingPanels panels({WatermarkTypeText});
    settings()->setLocationUnits(1);
    WMK4EditorText editor;
    // The test asks for no document itself: the wake-up makes it and hands it to the panel.
    editor.awakeFromNib();
    // The panel is registered for the text kind, 1, but receives 12, the banner. The kind a panel
    // is looked up by and the kind of the item it shows are thus two separate things.
    EXPECT_EQ(panels.panel(WatermarkTypeText)->kinds.last(), 12);
    const ReadBack back = readWithPlistlib(editor.currentSettings());
    EXPECT_EQ(back.item.value(kKind), QStringLiteral("int:12"));
    EXPECT_EQ(back.item.value(QStringLiteral("string_UTF8TEXT")), QStringLiteral("str:sample text"));
    EXPECT_EQ(back.item.value(QStringLiteral("backgroundColorRGBA")),
              QStringLiteral("str:RGBA:1.000000,1.000000,1.000000,0.250000"));
    EXPECT_EQ(back.item.value(QStringLiteral("location")), QStringLiteral("int:7"));
    EXPECT_EQ(back.item.value(QStringLiteral("scale")), QStringLiteral("int:25"));
    // A name that is present but empty reads back as the bare type prefix. A missing key would
    // give an empty string without the prefix and fail.
    EXPECT_EQ(back.header.value(QStringLiteral("Name")), QStringLiteral("str:"));
    EXPECT_TRUE(editor.window()->isWindowModified()) << "a new watermark is unsaved";
    // The text editor wakes up as the base does: its window is loaded, not shown.
    EXPECT_FALSE(editor.window()->isVisible());
}

TEST_F(PerKindEditors, ThePhotoTagsAndCrossingLinesEditorsBuildTheirOwnNewDocuments)
{
    ScopedRecordingPanels panels({WatermarkTypePhotoTags, WatermarkTypeCrossingLines});
    settings()->setLocationUnits(1);
    // In place before the first call, whose message it has to catch.
    log = std::make_unique<LogCapture>();

    WMK4EditorMetadata metadata;
    // This class gives no document through newTextSettings() and logs a message instead. The
    // document found after the wake-up below must therefore come from another path.
    EXPECT_FALSE(metadata.newTextSettings(QStringLiteral("x"), QStringLiteral("y"), 9));
    EXPECT_TRUE(log->contains(QStringLiteral("sub-class should implement this")));
    metadata.awakeFromNib();
    QVariantMap document = metadata.currentSettings();
    EXPECT_EQ(document.value(QStringLiteral("Name")), QVariant(QStringLiteral("")));
    EXPECT_FALSE(document.value(QStringLiteral("ID")).toString().isEmpty());
    // The whole list is compared, so there must be exactly one item, and it must hold its kind and
    // nothing else.
    EXPECT_EQ(document.value(kItems).toList(), (QVariantList{QVariantMap{{kKind, qint64(9)}}}));
    EXPECT_EQ(panels.panel(WatermarkTypePhotoTags)->kinds.last(), 9);

    WMK4EditorXLine xline;
    xline.awakeFromNib();
    document = xline.currentSettings();
    // The crossing lines document has its kind in the header as well as in the item. The set-up of
    // this class looks at the header, as the cases of the next test show.
    EXPECT_EQ(document.value(kKind), QVariant(qint64(13)));
    // The complete item: unlike the placed kinds it gets no location, scale, opacity or colours.
    const QVariantMap expectedItem{{kKind, qint64(13)},
                                   {QStringLiteral("CGBlendMode"), qint64(1000)},
                                   {QStringLiteral("effect"), qint64(1)},
                                   {QStringLiteral("locationUnits"), qint64(1)}};
    EXPECT_EQ(document.value(kItems).toList(), QVariantList{expectedItem});
    EXPECT_EQ(panels.panel(WatermarkTypeCrossingLines)->kinds.last(), 13);
}

// ---- Set-up of a given document ------------------------------------------------------------------------------

TEST_F(PerKindEditors, EachClassCleansUpItemZeroAndHandsItsKindToThePanel)
{
    // The kinds the panels are looked up by, one for each panelKind in the table below. Kinds 7
    // and 10 occur in the documents but need no panel of their own here.
    const QList<qint64> kinds{1, 3, 4, 5, 6, 9, 13};
    ScopedRecordingPanels panels(kinds);
    log = std::make_unique<LogCapture>();

    // The two differ in the last component alone. The repair that the graphic and vector classes
    // make turns a fully transparent colour opaque and keeps its red, green and blue; the border
    // and QR classes leave the colour transparent.
    const QString clearRed = QStringLiteral("RGBA:1.000000,0.000000,0.000000,0.000000");
    const QString opaqueRed = QStringLiteral("RGBA:1.000000,0.000000,0.000000,1.000000");
    // An item carrying every key some class removes or repairs.
    const QVariantMap loaded{{QStringLiteral("string"), QStringLiteral("archived")},
                             {QStringLiteral("string_RTF"), QStringLiteral("{\\rtf1 x}")},
                             {QStringLiteral("string_HTML"), QStringLiteral("<p>x</p>")},
                             {QStringLiteral("string_NNCoder"), QByteArray("x")},
                             {QStringLiteral("string_UTF8TEXT"), QStringLiteral("Plain")},
                             {QStringLiteral("mode"), qint64(2)},
                             {QStringLiteral("cornerRadius"), 12.0},
                             {QStringLiteral("dropshadow"), qint64(4)},
                             {QStringLiteral("foregroundColorRGBA"), clearRed},
                             {QStringLiteral("dropshadowColorRGBA"), clearRed}};
    // The classes differ in how much text they drop. A text item without a kind loses these four
    // keys and keeps its plain text, while graphic, vector and border items lose the plain text
    // too. The QR code keeps both string and string_UTF8TEXT and loses the other three.
    const QStringList archived{QStringLiteral("string"), QStringLiteral("string_RTF"), QStringLiteral("string_HTML"),
                               QStringLiteral("string_NNCoder")};
    const QStringList allText = archived + QStringList{QStringLiteral("string_UTF8TEXT")};

    struct Case {
        const char *name;
        std::function<std::unique_ptr<WMK4Editor>()> make;
        qint64 panelKind;           // the kind of the panel the class asks for
        QVariantMap item;           // changes to the loaded item (invalid: key removed)
        QVariantMap header;         // header keys of the document
        // This need not be the kind in the item. A signature keeps 7 in its item while the panel
        // gets 3, photo tags hand over 9 although the item says 1, and crossing lines prefer the
        // 10 of the header to the 13 of the item.
        qint64 expectedKind;        // handed to changeToType
        QStringList removed;        // keys gone after the set-up
        // For graphic, vector and QR items this includes a dropshadowText of 4, which the loaded
        // item did not have. It is copied from dropshadow and not moved: dropshadow is not named
        // in these cases, so it has to stay 4.
        QVariantMap expected;       // values after the set-up
    };
    const auto textEditor = [] { return std::make_unique<WMK4EditorText>(); };
    // An invalid variant marks a key to take out of the loaded item, as a map of changes has no
    // other way to say so.
    const QVariant gone;
    // The loaded item has no kind, so a case without kKind tests how the class copes with that.
    // The text class then goes by the content: a graphicsPath gives 3 even with text beside it,
    // text alone gives 1, and neither gives -1. The border does not look at the content and hands
    // over -1. The crossing lines class falls back to 13 when the header has no kind.
    const Case cases[] = {
        {"text with a kind keeps everything", textEditor, 1, {{kKind, 1}}, {}, 1, {},
         {{QStringLiteral("string_RTF"), QStringLiteral("{\\rtf1 x}")}, {QStringLiteral("foregroundColorRGBA"), clearRed}}},
        {"text without a kind and a picture counts as graphic", textEditor, 1,
         {{QStringLiteral("graphicsPath"), QStringLiteral("/x.png")}}, {}, 3, archived,
         {{QStringLiteral("string_UTF8TEXT"), QStringLiteral("Plain")}, {QStringLiteral("foregroundColorRGBA"), clearRed}}},
        {"text without a kind with text", textEditor, 1, {}, {}, 1, archived, {}},
        {"text without a kind, picture or text", textEditor, 1, {{QStringLiteral("string_UTF8TEXT"), gone}}, {}, -1,
         archived, {}},
        {"graphic", [] { return std::make_unique<WMK4EditorGraphic>(); }, 3, {{kKind, 3}}, {}, 3, allText,
         {{QStringLiteral("cornerRadius"), 12.0}, {QStringLiteral("foregroundColorRGBA"), opaqueRed},
          {QStringLiteral("dropshadowColorRGBA"), opaqueRed}, {QStringLiteral("dropshadowText"), qint64(4)}}},
        {"signature in the graphic editor", [] { return std::make_unique<WMK4EditorGraphic>(); }, 3, {{kKind, 7}}, {}, 3,
         allText,
         {{QStringLiteral("cornerRadius"), 12.0}, {kKind, 7}, {QStringLiteral("foregroundColorRGBA"), opaqueRed},
          {QStringLiteral("dropshadowColorRGBA"), opaqueRed}, {QStringLiteral("dropshadowText"), qint64(4)}}},
        {"vector", [] { return std::make_unique<WMK4EditorVector>(); }, 4, {{kKind, 4}}, {}, 4,
         allText + QStringList{QStringLiteral("mode")},
         {{QStringLiteral("foregroundColorRGBA"), opaqueRed}, {QStringLiteral("dropshadowColorRGBA"), opaqueRed},
          {QStringLiteral("dropshadowText"), qint64(4)}, {QStringLiteral("cornerRadius"), 12.0}}},
        {"border with a kind", [] { return std::make_unique<WMK4EditorBorder>(); }, 5, {{kKind, 5}}, {}, 5, allText,
         {{QStringLiteral("foregroundColorRGBA"), clearRed}, {QStringLiteral("mode"), qint64(2)}}},
        {"border without a kind", [] { return std::make_unique<WMK4EditorBorder>(); }, 5, {}, {}, -1, allText, {}},
        {"QR code keeps its text", [] { return std::make_unique<WMK4EditorQRCode>(); }, 6, {{kKind, 6}}, {}, 6,
         {QStringLiteral("string_RTF"), QStringLiteral("string_HTML"), QStringLiteral("string_NNCoder")},
         {{QStringLiteral("string"), QStringLiteral("archived")},
          {QStringLiteral("string_UTF8TEXT"), QStringLiteral("Plain")},
          {QStringLiteral("dropshadowText"), qint64(4)},
          {QStringLiteral("foregroundColorRGBA"), clearRed}}},
        {"photo tags taken as they are", [] { return std::make_unique<WMK4EditorMetadata>(); }, 9, {{kKind, 1}}, {}, 9,
         {}, {{QStringLiteral("string_RTF"), QStringLiteral("{\\rtf1 x}")}, {kKind, 1}}},
        {"crossing lines without a header kind", [] { return std::make_unique<WMK4EditorXLine>(); }, 13, {{kKind, 13}},
         {}, 13, {}, {{QStringLiteral("string"), QStringLiteral("archived")}}},
        {"crossing lines with a header kind", [] { return std::make_unique<WMK4EditorXLine>(); }, 13, {{kKind, 13}},
         {{kKind, 10}}, 10, {}, {}},
        {"the crop class sets up as crossing lines", [] { return std::make_unique<WMK4EditorCrop>(); }, 13, {},
         {}, 13, {}, {{QStringLiteral("dropshadow"), qint64(4)}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new editor for each case, so the modified flag and the title checked below cannot come
        // from an earlier one.
        const std::unique_ptr<WMK4Editor> editor = c.make();
        editor->awakeFromNib();
        RecordingKindPanel *panel = panels.panel(c.panelKind);
        // Both checks end the test, since the panel is dereferenced below and has to be the one
        // this editor uses.
        ASSERT_TRUE(panel);
        ASSERT_EQ(editor->wmkTextViewOptions(), panel);
        // The new document of the kind it woke with is unsaved.
        EXPECT_TRUE(editor->window()->isWindowModified());

        // Starts again from the full loaded item, so the changes of one case do not reach the
        // next.
        QVariantMap item = loaded;
        for (auto it = c.item.begin(); it != c.item.end(); ++it) {
            if (it.value().isValid())
                item.insert(it.key(), it.value());
            else
                item.remove(it.key());
        }
        QVariantMap document = c.header;
        document.insert(QStringLiteral("Name"), QStringLiteral("Loaded"));
        document.insert(QStringLiteral("ID"), QStringLiteral("Loaded-ID"));
        document.insert(kItems, QVariantList{item});
        // The old capture is ended before the new one begins. With the assignment alone the new
        // one would be built first and the two would overlap. Starting afresh at this point also
        // keeps messages from the wake-up out of the check below.
        log.reset();
        log = std::make_unique<LogCapture>();
        editor->setupWMK4ForEdit(document);

        // The panel keeps a list of the kinds it was given, and the wake-up has added to it
        // already, so the last entry is the one from this set-up.
        EXPECT_EQ(panel->kinds.last(), c.expectedKind);
        ASSERT_TRUE(panel->selectedWMKObject());
        const QVariantMap after = panel->selectedWMKObject()->values();
        // contains() is asked because value() gives an invalid variant for a missing key and for a
        // key stored with one, and could not tell them apart.
        for (const QString &key : c.removed) {
            EXPECT_FALSE(after.contains(key)) << key.toStdString();
        }
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it) {
            EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
        }
        // Every key not named stays as loaded.
        for (auto it = item.begin(); it != item.end(); ++it) {
            // The loop runs over the loaded keys, so a key that the set-up adds is not noticed
            // here; it has to be named in the expected values to be checked.
            if (!c.removed.contains(it.key()) && !c.expected.contains(it.key())) {
                EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
            }
        }
        // The [*] is Qt's placeholder for the modified mark. windowTitle() returns it unreplaced,
        // whether or not the window is modified.
        EXPECT_EQ(editor->window()->windowTitle(), QStringLiteral("Loaded[*]"));
        // A given document does not mark the window edited.
        EXPECT_FALSE(editor->window()->isWindowModified());
        // Panel kind 13 covers both the crossing lines and the crop class. Comparing for equality
        // also demands that the message is absent in the other cases, including the one whose
        // header has kind 10.
        const bool headerless = c.panelKind == 13 && !c.header.contains(kKind);
        EXPECT_EQ(log->contains(QStringLiteral("has no kind in its header")), headerless);
    }
}

TEST_F(PerKindEditors, TheQRCodeEditorRendersTheCodeAgainAtTheEndOfEverySetUp)
{
    ScopedRecordingPanels panels({WatermarkTypeQRCode});
    WMK4EditorQRCode editor;
    editor.awakeFromNib();
    RecordingKindPanel *panel = panels.panel(WatermarkTypeQRCode);
    ASSERT_TRUE(panel);
    // The wake-up counts as a set-up of its own: its new document has rendered the code once
    // before the test hands over another one.
    EXPECT_EQ(panel->qrUpdates, QList<WMK4Editor *>{&editor});
    EXPECT_EQ(editor.currentSettings().value(QStringLiteral("watermarkType_iOS")), QVariant(qint64(6)))
        << "the new QR document made at the wake-up carries its kind in the header";
    const QVariantMap item{{kKind, 6}, {QStringLiteral("string_UTF8TEXT"), QStringLiteral("https://example.org")}};
    // This document has items but no name, identifier or header kind, and the code must still be
    // rendered a second time.
    editor.setupWMK4ForEdit(QVariantMap{{kItems, QVariantList{item}}});
    EXPECT_EQ(panel->qrUpdates.size(), 2);
}

TEST_F(PerKindEditors, ADocumentWithoutItemsGivesThePanelNoItem)
{
    ScopedRecordingPanels panels({WatermarkTypeGraphic});
    WMK4EditorGraphic editor;
    editor.awakeFromNib();
    RecordingKindPanel *panel = panels.panel(WatermarkTypeGraphic);
    // The two ways to have no items: an empty list and no list at all. Both go through the same
    // editor, one after the other.
    for (const QVariantMap &document :
         {QVariantMap{{QStringLiteral("Name"), QStringLiteral("Empty")}, {kItems, QVariantList{}}},
          QVariantMap{{QStringLiteral("Name"), QStringLiteral("None")}}}) {
        editor.setupWMK4ForEdit(document);
        EXPECT_EQ(panel->selectedWMKObject(), nullptr);
        // Nothing to write back.
        editor.WMK4UpdateSelectedObject();
        // Writing back without a selected item must not add one. A missing list converts to an
        // empty one, so both documents expect a size of 0.
        EXPECT_EQ(editor.currentSettings().value(kItems).toList().size(),
                  document.value(kItems).toList().size());
    }
}

// ---- Wake-ups and art browsers -------------------------------------------------------------------------------

TEST_F(PerKindEditors, TheVectorAndBorderEditorsPrepareTheirArtBrowsersAtWakeUp)
{
    ScopedRecordingPanels panels({WatermarkTypeVectorClipArt, WatermarkTypeBorder});
    // Registered before an editor is made, because the editor gets its source on construction: the
    // loop below finds it before the wake-up.
    ScopedArtSources sources({WatermarkTypeVectorClipArt, WatermarkTypeBorder});
    struct Case {
        const char *name;
        std::function<std::unique_ptr<WMK4Editor>()> make;
        qint64 kind;
        QSize cell;
        QSize spacing;
        // The vector editor alone scrolls its browser to the end and logs the spacing and the
        // frame; for the border both messages must be absent.
        bool scrolledAndLogged;
    };
    const Case cases[] = {
        {"vector", [] { return std::make_unique<WMK4EditorVector>(); }, 4, QSize(96, 48), QSize(4, 4), true},
        {"border", [] { return std::make_unique<WMK4EditorBorder>(); }, 5, QSize(128, 64), QSize(8, 4), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<WMK4Editor> editor = c.make();
        ASSERT_FALSE(sources.made.isEmpty());
        // Each editor made adds a source to the list, so the last one belongs to the editor of
        // this case.
        qz::test::StandInArtSource *source = sources.made.last();
        // Making the editor must not load the art yet; the count goes from 0 to 1 during the
        // wake-up.
        EXPECT_EQ(source->loads, 0);
        log.reset();
        log = std::make_unique<LogCapture>();
        editor->awakeFromNib();
        EXPECT_EQ(source->loads, 1);
        QListView *view = source->browserImage();
        ASSERT_TRUE(view);
        EXPECT_EQ(view->window(), editor->window()) << "the browser sits in the editor's window";
        EXPECT_EQ(view->iconSize(), c.cell);
        // Cell size and spacing are kept as properties on the view, beside Qt's own icon and grid
        // sizes.
        EXPECT_EQ(view->property("cellSize").toSize(), c.cell);
        EXPECT_EQ(view->property("intercellSpacing").toSize(), c.spacing);
        // Qt's grid has no separate gap, so the spacing is part of the grid width: 96 + 4 = 100
        // for the vector and 128 + 8 = 136 for the border.
        EXPECT_EQ(view->gridSize().width(), c.cell.width() + c.spacing.width());
        EXPECT_EQ(view->viewMode(), QListView::IconMode);
        // Comparing with a list of one checks two things: the source is given the panel of the
        // editor's own kind, and it is given it once.
        EXPECT_EQ(source->panels, QList<ovkBasesWatermarkViewCtrl *>{panels.panel(c.kind)});
        EXPECT_EQ(log->contains(QStringLiteral("s = QSize(%1, %2)").arg(c.spacing.width()).arg(c.spacing.height())),
                  c.scrolledAndLogged);
        EXPECT_EQ(log->contains(QStringLiteral("f = QRect(")), c.scrolledAndLogged);
        // The own wake-up brings the window to the front.
        EXPECT_TRUE(editor->window()->isVisible());
        if (c.scrolledAndLogged) {
            QScrollBar *bar = view->verticalScrollBar();
            // Without an overflow the maximum would be 0, and the check of the position below
            // would hold even if nothing had scrolled.
            EXPECT_GT(bar->maximum(), 0) << "forty entries overflow the browser";
            EXPECT_EQ(bar->value(), bar->maximum());
        }
    }
}

TEST_F(PerKindEditors, WithoutAnArtSourceTheEditorsWorkWithoutABrowser)
{
    ScopedRecordingPanels panels({WatermarkTypeVectorClipArt});
    // The clip-art browser is registered with the standard panels: take it away for this case.
    const ArtBrowserSourceMaker registered = artBrowserSourceMaker(WatermarkTypeVectorClipArt);
    // Registering an empty maker takes the source away.
    registerArtBrowserSource(WatermarkTypeVectorClipArt, {});
    // Puts the maker back however the test ends. The guard is declared after the maker it refers
    // to and before the editor, so it runs once the editor is gone and while the maker still
    // exists.
    const auto restore = qScopeGuard([&registered] { registerArtBrowserSource(WatermarkTypeVectorClipArt, registered); });
    WMK4EditorVector editor;
    editor.awakeFromNib();
    EXPECT_EQ(editor.clipart(), nullptr);
    EXPECT_EQ(editor.browserImage(), nullptr);
    // The wake-up still has to run to its end: the panel gets its kind and an item although there
    // is no browser to fill.
    EXPECT_EQ(panels.panel(WatermarkTypeVectorClipArt)->kinds.last(), 4);
    EXPECT_TRUE(panels.panel(WatermarkTypeVectorClipArt)->selectedWMKObject());
}

TEST_F(PerKindEditors, AKindWithoutARegisteredPanelGetsTheBasePanel)
{
    const OptionPanelMaker previous = optionPanelMaker(WatermarkTypeBorder);
    // An empty maker takes the registration away; the previous one is kept for the end of the
    // test.
    registerOptionPanel(WatermarkTypeBorder, {});
    {
        // The inner block destroys the editor before the registration is put back. The checks
        // inside are EXPECT and not ASSERT, so a failed one does not skip that last step.
        WMK4EditorBorder editor;
        editor.awakeFromNib();
        // Compares the exact class of the object. A cast on its own would also accept a panel
        // derived from the base, which is what this test has to rule out.
        EXPECT_EQ(typeid(*dynamic_cast<ovkBasesWatermarkViewCtrl *>(editor.wmkTextViewOptions())),
                  typeid(ovkBasesWatermarkViewCtrl));
        EXPECT_TRUE(editor.hasCurrentSettings());
    }
    registerOptionPanel(WatermarkTypeBorder, previous);
}

// ---- Gestures --------------------------------------------------------------------------------------------------

struct Gesture {
    // The first three are sent as native trackpad events, the last as an ordinary wheel event with
    // Ctrl held.
    enum Kind { Rotate, SmartZoom, Zoom, CtrlWheel };
    Kind kind;
    double value = 0;   // Qt's value: clockwise degrees, the magnification, or wheel eighths of a degree
};

void deliver(QWidget *target, const Gesture &gesture)
{
    // Aimed at the middle of the target, in its own coordinates and on the screen, as Qt's events
    // carry both.
    const QPointF middle(target->width() / 2.0, target->height() / 2.0);
    const QPointF global = target->mapToGlobal(middle);
    if (gesture.kind == Gesture::CtrlWheel) {
        // The value goes into the vertical angle delta, in eighths of a degree: 120 is 15 degrees,
        // one notch of a usual wheel. The pixel delta stays null.
        QWheelEvent wheel(middle, global, QPoint(), QPoint(0, int(gesture.value)), Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
        return;
    }
    const Qt::NativeGestureType type = gesture.kind == Gesture::Rotate      ? Qt::RotateNativeGesture
                                       : gesture.kind == Gesture::SmartZoom ? Qt::SmartZoomNativeGesture
                                                                            : Qt::ZoomNativeGesture;
    // Two fingers, with the same point given as local and as scene position, which is right for a
    // target that is itself a window. A smart zoom leaves the value at 0.
    QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, middle, middle, global, gesture.value,
                              QPointF());
    // sendEvent() delivers at once and returns after the handling, so the tests can check the
    // result without running the event loop.
    QApplication::sendEvent(target, &event);
}

TEST_F(PerKindEditors, GesturesTurnAndSizeTheItemInTheTextGraphicAndVectorEditors)
{
    ScopedRecordingPanels panels({1, 3, 4});
    struct Case {
        const char *name;
        QVariantMap start;
        QList<Gesture> gestures;
        QString key;
        // Its type is checked as well: a real after a pinch that acts, even one of 0, a plain int
        // where nothing was written, and qint64 for a changed scaleType.
        QVariant expected;
    };
    // A pinch moves the scale by three times double its magnification: 0.2 gives 25 + 1.2 = 26.2.
    // From 99, 0.5 would reach 102 and stops at 100; from 2, -0.5 would reach -1 and stops at 0. A
    // wheel notch counts as 0.1, so 25 becomes 25.6 or 24.4. Qt's rotation value is added as it
    // comes, 10 - 15 = -5. Smart taps go round three values, so three of them lead back to the
    // start, while a 5 outside that round goes to 0.
    const Case cases[] = {
        {"pinch open 0.2 from 25", {{QStringLiteral("scaleType"), 1}, {QStringLiteral("scale"), 25}},
         {{Gesture::Zoom, 0.2}}, QStringLiteral("scale"), double(25.0f + float(3 * 0.4))},
        {"pinch open 0.5 from 99 stops at 100", {{QStringLiteral("scaleType"), 2}, {QStringLiteral("scale"), 99}},
         {{Gesture::Zoom, 0.5}}, QStringLiteral("scale"), 100.0},
        {"pinch closed below 0 stops at 0", {{QStringLiteral("scaleType"), 1}, {QStringLiteral("scale"), 2}},
         {{Gesture::Zoom, -0.5}}, QStringLiteral("scale"), 0.0},
        {"pinch of 0 keeps the scale as a real", {{QStringLiteral("scaleType"), 1}, {QStringLiteral("scale"), 30}},
         {{Gesture::Zoom, 0.0}}, QStringLiteral("scale"), 30.0},
        {"pinch with scaleType 0 changes nothing", {{QStringLiteral("scaleType"), 0}, {QStringLiteral("scale"), 25}},
         {{Gesture::Zoom, 0.2}, {Gesture::CtrlWheel, 120}}, QStringLiteral("scale"), 25},
        {"Ctrl and one wheel notch forward pinch open by 0.1",
         {{QStringLiteral("scaleType"), 1}, {QStringLiteral("scale"), 25}}, {{Gesture::CtrlWheel, 120}},
         QStringLiteral("scale"), double(25.0f + float(3 * 0.2))},
        {"Ctrl and one wheel notch backward pinch closed by 0.1",
         {{QStringLiteral("scaleType"), 1}, {QStringLiteral("scale"), 25}}, {{Gesture::CtrlWheel, -120}},
         QStringLiteral("scale"), double(25.0f - float(3 * 0.2))},
        {"rotation of 15 degrees from 10", {{QStringLiteral("rotation"), 10}}, {{Gesture::Rotate, -15}},
         QStringLiteral("rotation"), -5.0},
        {"three smart taps from 0", {{QStringLiteral("scaleType"), 0}},
         {{Gesture::SmartZoom}, {Gesture::SmartZoom}, {Gesture::SmartZoom}}, QStringLiteral("scaleType"), qint64(0)},
        {"three smart taps from 1", {{QStringLiteral("scaleType"), 1}},
         {{Gesture::SmartZoom}, {Gesture::SmartZoom}, {Gesture::SmartZoom}}, QStringLiteral("scaleType"), qint64(1)},
        {"three smart taps from 2", {{QStringLiteral("scaleType"), 2}},
         {{Gesture::SmartZoom}, {Gesture::SmartZoom}, {Gesture::SmartZoom}}, QStringLiteral("scaleType"), qint64(2)},
        {"one smart tap from 5", {{QStringLiteral("scaleType"), 5}}, {{Gesture::SmartZoom}}, QStringLiteral("scaleType"),
         qint64(0)},
    };
    struct EditorCase {
        const char *name;
        std::function<std::unique_ptr<WMK4GestureEditor>()> make;
        int kind;
    };
    // The kind is put into each item and also picks the recording panel that the result is read
    // from.
    const EditorCase editors[] = {
        {"text", [] { return std::make_unique<WMK4EditorText>(); }, 1},
        {"graphic", [] { return std::make_unique<WMK4EditorGraphic>(); }, 3},
        {"vector", [] { return std::make_unique<WMK4EditorVector>(); }, 4},
    };
    for (const EditorCase &e : editors) {
        const std::unique_ptr<WMK4GestureEditor> editor = e.make();
        editor->awakeFromNib();
        // The wake-up of the text editor leaves its window hidden, so it is shown here to have all
        // three take the gestures in a visible window.
        editor->window()->show();
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(e.name) + ": " + c.name);
            QVariantMap item = c.start;
            item.insert(kKind, e.kind);
            // The same editor runs through all the cases; each set-up replaces the item, so the
            // scale left by one gesture does not count in the next.
            editor->setupWMK4ForEdit(QVariantMap{{kItems, QVariantList{item}}});
            // Cleared before the gestures, so that the check of the flag further down answers for
            // them alone.
            editor->window()->setWindowModified(false);
            // The wheel event goes to the image view and the native gestures to the window, the
            // two places where these editors take them.
            for (const Gesture &gesture : c.gestures)
                deliver(gesture.kind == Gesture::CtrlWheel ? editor->imageView() : editor->window(), gesture);
            const QVariant value = panels.panel(e.kind)->selectedWMKObject()->value(c.key);
            // Checked on its own because QVariant compares numbers by value: an int of 25 equals a
            // real of 25.0, and a wrong type would pass the comparison below.
            EXPECT_EQ(value.typeId(), c.expected.typeId());
            // Reals are compared as floats with a small tolerance, since the expected sums are
            // worked out in float and then widened to double.
            if (c.expected.typeId() == QMetaType::Double)
                EXPECT_FLOAT_EQ(value.toFloat(), c.expected.toFloat());
            else
                EXPECT_EQ(value, c.expected);
            // Told by the wording of the case's name: a new case in which nothing acts needs these
            // words in its name, and renaming the present one changes what is expected.
            const bool ignored = QString::fromLatin1(c.name).contains(QLatin1String("changes nothing"));
            // Every gesture that acts writes the item back, which marks the window edited.
            EXPECT_EQ(editor->window()->isWindowModified(), !ignored);
            // The panel's item and the editor's document are separate places, so this shows that
            // the change was written back and not just made in the panel.
            EXPECT_EQ(editor->currentSettings().value(kItems).toList().value(0).toMap().value(c.key), value);
        }
    }
}

TEST_F(PerKindEditors, TheOtherEditorsIgnoreGestures)
{
    ScopedRecordingPanels panels({WatermarkTypeBorder});
    WMK4EditorBorder editor;
    editor.awakeFromNib();
    // scaleType 1 lets a pinch act in the gesture editors, so a scale that stays at 25 is due to
    // the class and not to the item.
    editor.setupWMK4ForEdit(QVariantMap{
        {kItems, QVariantList{QVariantMap{{kKind, 5}, {QStringLiteral("scaleType"), 1}, {QStringLiteral("scale"), 25}}}}});
    // Both routes are tried, the native gesture on the window and Ctrl with the wheel on the image
    // view.
    deliver(editor.window(), {Gesture::Zoom, 0.5});
    deliver(editor.imageView(), {Gesture::CtrlWheel, 120});
    EXPECT_EQ(panels.panel(WatermarkTypeBorder)->selectedWMKObject()->value(QStringLiteral("scale")), QVariant(25));
}

} // namespace
