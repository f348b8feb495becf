// The option panel base beyond saving: the clean-up of each kind, export to a watermark file (read
// back with plistlib), the unit labels, the kind pop-up, the effect menu and the border and
// background window.

#include "tests/app/editors/OptionPanelTestSupport.h"

#include "app/editors/ViewTag.h"
#include "platform/plist/PropertyList.h"
#include "tests/support/NamedCase.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QToolButton>

using namespace qz;

using namespace qz::test;
using qz::editors::findByTag;
using qz::editors::tagOf;

namespace {

const QString kItems = QStringLiteral("WatermarkItems");

// A document without items gives an empty map, because value(0) on an empty list returns an
// invalid QVariant. A comparison then fails in the test instead of reading past the list.
QVariantMap firstItem(const QVariantMap &document)
{
    return document.value(kItems).toList().value(0).toMap();
}

// ---- Clean-up by kind -----------------------------------------------------------------------------------

// An item carrying the keys of every kind, so each kind's clean-up shows what it drops.
QVariantMap everyKey()
{
    // The values are all the same "v", since the clean-up is checked by which keys remain. The
    // kind's own key is left out because the test sets it through changeToType.
    QVariantMap item;
    for (const char *key : {"string_UTF8TEXT", "textFontName", "textFontSize", "textAlignment", "textAlignment_iOS",
                            "graphicsPath", "graphicsHeight", "graphicsWidth", "embedded-vector-art",
                            "textArcSizeToFit_iOS", "textArcAngle0_iOS", "textArcRadius_iOS", "authorTag_iOS",
                            "copyrightTag_iOS", "keywordsTag_iOS", "commentsTag_iOS", "nameTag_iOS", "opacity"})
        item.insert(QString::fromUtf8(key), QStringLiteral("v"));
    return item;
}

struct CleanUpCase : NamedCase
{
    qint64 kind;
    QStringList kept;   // the item's keys after the clean-up, watermarkType_iOS aside
};

// Text and border items keep exactly these six keys, and arc text adds its three. The constant
// must stay above the table, which reads it while the file's globals are initialised in order.
const QStringList kText = strings({"opacity", "string_UTF8TEXT", "textAlignment", "textAlignment_iOS", "textFontName", "textFontSize"});

// Each row lists what is left of the 18 keys that everyKey puts in. Arc text, for example, keeps 6
// + 3 = 9. The opacity survives for the kinds that draw something here, but not for 8 and 9, which
// keep just their own text or tags.
const CleanUpCase kCleanUpCases[] = {
    {{"TextDropsGraphicArcAndTagKeys"}, 1, kText},
    {{"ArcTextKeepsItsArc"}, 2,
     kText + strings({"textArcAngle0_iOS", "textArcRadius_iOS", "textArcSizeToFit_iOS"})},
    {{"GraphicKeepsItsPathDropsTextAndVectorArt"}, 3, strings({"graphicsHeight", "graphicsPath", "graphicsWidth", "opacity"})},
    {{"VectorKeepsItsArtDropsTextAndPath"}, 4,
     strings({"embedded-vector-art", "graphicsHeight", "graphicsWidth", "opacity"})},
    {{"BorderDropsGraphicKeys"}, 5, kText},
    {{"HiddenTextKeepsOnlyItsText"}, 8, strings({"string_UTF8TEXT"})},
    {{"PhotoTagsKeepOnlyTheTags"}, 9,
     strings({"authorTag_iOS", "commentsTag_iOS", "copyrightTag_iOS", "keywordsTag_iOS", "nameTag_iOS"})},
};

class CleanUp : public OptionPanelFixture, public ::testing::WithParamInterface<CleanUpCase>
{
};

// The case name becomes part of the test name, and GoogleTest accepts only letters, digits and
// underscores there. Names must also be unique within the table.
INSTANTIATE_TEST_SUITE_P(Kinds, CleanUp, ::testing::ValuesIn(kCleanUpCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_P(CleanUp, HeaderStepsThenTheKindsItemSteps)
{
    const CleanUpCase &c = GetParam();
    QVariantMap document{{QStringLiteral("Name"), QStringLiteral("Old")},
                         {QStringLiteral("Shared"), true},
                         {QStringLiteral("ReadOnly"), true},
                         {QStringLiteral("Enabled"), false},
                         {kItems, QVariantList{everyKey()}}};
    // The header starts with the opposite of what the clean-up must produce: shared, read-only and
    // disabled. It also has no "ID", so the identifier checked below has to be made by the panel.
    editor->setupWMK4ForEdit(document);
    panel->changeToType(c.kind);
    // The new name exists only in the field. Finding "Typed" and not "Old" in the result shows
    // that the clean-up takes the name from the field.
    panel->wMKName()->setText(QStringLiteral("Typed"));

    const QVariantMap cleaned = panel->cleanedupWMKDictionary();

    EXPECT_EQ(cleaned.value(QStringLiteral("Name")).toString(), QStringLiteral("Typed"));
    EXPECT_EQ(cleaned.value(QStringLiteral("Enabled")), QVariant(true));
    EXPECT_EQ(cleaned.value(QStringLiteral("Shared")), QVariant(false));
    EXPECT_EQ(cleaned.value(QStringLiteral("ReadOnly")), QVariant(false));
    EXPECT_EQ(cleaned.value(QStringLiteral("version")).toString(), QStringLiteral("V4.2"));
    EXPECT_EQ(cleaned.value(QStringLiteral("LastModified")).typeId(), QMetaType::QDateTime);
    const QString identifier = cleaned.value(QStringLiteral("ID")).toString();
    EXPECT_EQ(identifier.size(), 36);
    // The identifier stays with the document: the next clean-up keeps it.
    EXPECT_EQ(panel->cleanedupWMKDictionary().value(QStringLiteral("ID")).toString(), identifier);

    QVariantMap item = firstItem(cleaned);
    // The kind is taken out and checked by value here, which leaves just the keys that the table
    // lists.
    EXPECT_EQ(item.take(QStringLiteral("watermarkType_iOS")), QVariant(c.kind));
    QStringList kept = c.kept;
    // QVariantMap returns its keys sorted, so the expected list must be sorted too. For arc text
    // the appended "textArc" keys belong between "textAlignment_iOS" and "textFontName", not at
    // the end.
    kept.sort();
    EXPECT_EQ(item.keys(), kept);
}

// ---- Export ---------------------------------------------------------------------------------------------

class Export : public OptionPanelFixture
{
protected:
    // The base class has to run first, because edit needs its panel and editor. The edit sets
    // opacity to 0.9, against 0.5 in the library, and marks both panel and window, so each test
    // can tell which mark an export clears.
    void SetUp() override
    {
        OptionPanelFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        edit(QStringLiteral("opacity"), 0.9);
        ASSERT_TRUE(panel->documentEdited());
        ASSERT_TRUE(window()->isWindowModified());
    }
    QTemporaryDir folder;
};

TEST_F(Export, WritesTheCleanedDocumentAsAnXmlPropertyList)
{
    const QString path = folder.filePath(QStringLiteral("Logo.qzk4"));
    // The choice is set before the call and acts as the user's answer to the export question: a
    // path means that file, an empty optional means cancel.
    panel->exportChoice = path;
    panel->exportWatermark();
    EXPECT_EQ(panel->suggestedExportName, QStringLiteral("Logo"));

    // Python's reader sees the document the panel cleaned: a date, the clean header, the edit.
    const ProcessResult read = runPython(QStringLiteral("import datetime, json, plistlib, sys\n"
                                                        "with open(sys.argv[1], 'rb') as f:\n"
                                                        "    d = plistlib.load(f)\n"
                                                        "assert isinstance(d.pop('LastModified'), datetime.datetime)\n"
                                                        "print(json.dumps(d))\n"),
                                         {path});
    // The script asserts that "LastModified" is a date, so a value stored as text ends Python with
    // an error and is caught here along with an unreadable file.
    ASSERT_EQ(read.exitCode, 0) << read.err.constData();
    QVariantMap expected = panel->currentWMK4()->panelDocument();
    // JSON has no date type, so the script removed this key before printing. It has to go from the
    // expected side as well, or the documents could never be equal.
    expected.remove(QStringLiteral("LastModified"));
    EXPECT_EQ(QJsonDocument::fromJson(read.out), QJsonDocument::fromVariant(expected)) << read.out.constData();
    EXPECT_EQ(expected.value(QStringLiteral("Shared")), QVariant(false));
    EXPECT_EQ(firstItem(expected).value(QStringLiteral("opacity")), QVariant(0.9));
    EXPECT_TRUE(QFile(path).open(QIODevice::ReadOnly));
    EXPECT_TRUE(qz::plist::readFile(path).has_value());

    // Only the panel's mark is cleared; the list is not touched.
    EXPECT_FALSE(panel->documentEdited());
    EXPECT_TRUE(window()->isWindowModified());
    // The exported file holds 0.9 while the library entry still has 0.5. That is why the window
    // stays marked: the edit has left the panel as a file but has not been saved to the list.
    EXPECT_EQ(firstItem(list().at(0).toMap()).value(QStringLiteral("opacity")), QVariant(0.5));
}

TEST_F(Export, CancelWritesNothingAndKeepsBothMarks)
{
    panel->exportChoice.reset();
    panel->exportWatermark();
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    EXPECT_TRUE(panel->documentEdited());
    EXPECT_TRUE(window()->isWindowModified());
    // Cancelling is a normal choice and not an error, so there is no beep, unlike the failed write
    // in the next test.
    EXPECT_EQ(user->beeps(), 0);
}

TEST_F(Export, UnwritableTargetLogsThePathAndBeeps)
{
    // A folder standing at the chosen path: no one can replace it with a file.
    const QString path = folder.filePath(QStringLiteral("Taken.qzk4"));
    ASSERT_TRUE(QDir().mkpath(path));
    panel->exportChoice = path;
    panel->exportWatermark();
    EXPECT_TRUE(log->contains(QStringLiteral("wmk4 error writting file: %1").arg(path)))
        << log->lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(user->beeps(), 1);
    // A failed export must not count as a saved state, so the panel's mark stays set and the edit
    // can still be exported or saved.
    EXPECT_TRUE(panel->documentEdited());
    EXPECT_TRUE(QFileInfo(path).isDir());
}

// ---- Unit labels and the kind pop-up ----------------------------------------------------------------------

struct UnitsCase : NamedCase
{
    QVariant locationUnits;   // invalid: the item has none
    qint64 kind;
    const char *unit;
    bool repeatShown;
};

// The unit depends on locationUnits alone: absent or 0 shows "%", 1 shows "pixels". The repeat
// control depends on the kind alone: it is shown for 1, 2, 3 and 6 and hidden for 5, 12 and 13.
const UnitsCase kUnitsCases[] = {
    {{"NoUnitsIsPercent"}, QVariant(), 1, "%", true},
    {{"ZeroIsPercent"}, QVariant(qint64(0)), 2, "%", true},
    {{"OneIsPixels"}, QVariant(qint64(1)), 3, "pixels", true},
    {{"QRCodeTiles"}, QVariant(qint64(1)), 6, "pixels", true},
    {{"BannerHasNoRepeat"}, QVariant(qint64(1)), 12, "pixels", false},
    {{"BorderHasNoRepeat"}, QVariant(qint64(0)), 5, "%", false},
    {{"CrossingLinesHaveNoRepeat"}, QVariant(qint64(0)), 13, "%", false},
};

class UnitLabels : public OptionPanelFixture, public ::testing::WithParamInterface<UnitsCase>
{
};

INSTANTIATE_TEST_SUITE_P(Cases, UnitLabels, ::testing::ValuesIn(kUnitsCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_P(UnitLabels, FollowTheItemAndTheKind)
{
    const UnitsCase &c = GetParam();
    panel->selectedWMKObject()->setValue(QStringLiteral("locationUnits"), c.locationUnits);
    panel->changeToType(c.kind);
    // The unit is shown by two labels, found by their tags, and both must follow the item. A
    // change that updates one of them fails here with the tag in the message.
    for (const qint64 tag : {-72, -73}) {
        auto *label = findByTag<QLabel>(panel->locationBox(), tag);
        ASSERT_NE(label, nullptr) << tag;
        EXPECT_EQ(label->text(), QString::fromUtf8(c.unit)) << tag;
    }
    auto *repeat = findByTag<QWidget>(panel->locationBox(), 9);
    ASSERT_NE(repeat, nullptr);
    // In Qt isVisible is true only when the parents are shown too, so the rows that expect the
    // repeat control rely on the panel being in a window that is on screen.
    EXPECT_EQ(repeat->isVisible(), c.repeatShown);
}

TEST_F(OptionPanelFixture, HidingTextKindsLeavesTheOthersAndComesBack)
{
    // A pop-up without the photo-tags entry.
    panel->setKindEntries({{1, QStringLiteral("Text")},
                           {2, QStringLiteral("Arc")},
                           {3, QStringLiteral("Graphic")},
                           {12, QStringLiteral("Banner")},
                           {8, QStringLiteral("Hidden")},
                           {6, QStringLiteral("QR")}});
    // The combo box itself cannot hide a row, so hiding is done in the list view of its pop-up. If
    // that view were of another class, the cast would give null and the test would stop.
    auto *view = qobject_cast<QListView *>(panel->textWMKType()->view());
    ASSERT_NE(view, nullptr);
    auto hiddenKinds = [&] {
        QList<qint64> hidden;
        // The kinds are collected in row order, not by number. That is why the expected list reads
        // 1, 2, 12, 8, as the entries were set, with 3 and 6 left out because they stay visible.
        for (int row = 0; row < panel->textWMKType()->count(); ++row) {
            if (view->isRowHidden(row))
                hidden << panel->textWMKType()->itemData(row).toLongLong();
        }
        return hidden;
    };
    panel->hideTextTypes(true);
    EXPECT_EQ(hiddenKinds(), (QList<qint64>{1, 2, 12, 8}));
    panel->hideTextTypes(false);
    EXPECT_TRUE(hiddenKinds().isEmpty());
}

TEST_F(OptionPanelFixture, KindPopUpChangesTheKindAndReportsTheEdit)
{
    QComboBox *kinds = panel->textWMKType();
    // The pop-up shows the kind the editor set up.
    EXPECT_EQ(kinds->currentData().toLongLong(), 1);
    const int banner = kinds->findData(qint64(12));
    // The search gives -1 when the pop-up has no such kind. Stopping here keeps that value from
    // being used as a row below.
    ASSERT_GE(banner, 0);
    kinds->setCurrentIndex(banner);
    // Changing the index in code does not emit activated, the signal for a user's choice, so it is
    // emitted by hand to reach the panel's handler.
    emit kinds->activated(banner);
    EXPECT_EQ(panel->currentType(), 12);
    EXPECT_TRUE(panel->documentEdited());
    EXPECT_TRUE(window()->isWindowModified());
}

TEST_F(OptionPanelFixture, CommonControlsFollowTheItemAndWriteIt)
{
    // The units pop-up is picked as the second combo box in the group, in child order, so another
    // one added before it would shift the index. With fewer than two, value gives null and the
    // next check stops the test.
    auto *units = panel->locationBox()->findChildren<QComboBox *>().value(1);
    ASSERT_NE(units, nullptr);
    // The item changes: the controls show it.
    panel->selectedWMKObject()->setValue(QStringLiteral("locationUnits"), qint64(1));
    EXPECT_EQ(units->currentData().toLongLong(), 1);
    // The user changes a control: the item gets the value with the key's type, the editor hears of it.
    units->setCurrentIndex(0);
    emit units->activated(0);
    EXPECT_EQ(panel->selectedWMKObject()->value(QStringLiteral("locationUnits")), QVariant(qint64(0)));
    // The editor's own settings are read as well as the item, since an edit that reached just the
    // item would be lost to whatever works from the editor's document.
    EXPECT_EQ(firstItem(editor->currentSettings()).value(QStringLiteral("locationUnits")), QVariant(qint64(0)));
    EXPECT_EQ(findByTag<QLabel>(panel->locationBox(), -72)->text(), QStringLiteral("%"));
    EXPECT_TRUE(window()->isWindowModified());
}

// ---- Effect menu and the border window --------------------------------------------------------------------

TEST_F(OptionPanelFixture, EffectMenuEntryWritesItsLookAndMarksBothEdited)
{
    QMenu *menu = panel->effectButton()->menu();
    ASSERT_NE(menu, nullptr);
    QAction *texture = nullptr;
    // The search goes through the menu's whole object tree, so an action that belongs to a submenu
    // is found too. The action is recognised by its tag, 12, and not by its title.
    for (QAction *action : menu->findChildren<QAction *>()) {
        if (tagOf(action) == 12)
            texture = action;
    }
    ASSERT_NE(texture, nullptr);
    texture->trigger();

    const QVariantMap item = firstItem(editor->currentSettings());
    // One menu entry writes several keys. The effect takes the value of the entry's tag, 12, and
    // the frame thickness of 20 and the opaque white background come with it.
    EXPECT_EQ(item.value(QStringLiteral("effect")), QVariant(qint64(12)));
    EXPECT_EQ(item.value(QStringLiteral("frameThickness")), QVariant(qint64(20)));
    EXPECT_EQ(item.value(QStringLiteral("backgroundColorRGBA")).toString(),
              QStringLiteral("RGBA:1.000000,1.000000,1.000000,1.000000"));
    EXPECT_TRUE(panel->documentEdited());
    EXPECT_TRUE(window()->isWindowModified());
}

TEST_F(OptionPanelFixture, BorderWindowIsMadeOnceAndShownAgain)
{
    QWidget *button = qobject_cast<QWidget *>(panel->borderButton());
    ASSERT_NE(button, nullptr);
    panel->borderAndBackgroundDetails(button);
    QWidget *first = panel->detachedWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->isWindow());
    // The border controls must be inside the detached window itself, and not merely open beside
    // it.
    EXPECT_EQ(panel->borderAndFrame()->window(), first);
    // The position is noted before closing, so that the second call can be seen to bring the
    // window back where it was instead of placing it afresh beside the button.
    const QPoint placed = first->pos();
    first->close();
    panel->borderAndBackgroundDetails(button);
    // The same pointer must come back, so closing has to hide the window and not delete it.
    // Otherwise the comparisons here would use a dangling pointer.
    EXPECT_EQ(panel->detachedWindow(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->pos(), placed);
}

} // namespace
