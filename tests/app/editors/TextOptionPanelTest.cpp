// The text option panel in its editor window: changes of kind, saves, insertions, fonts, the
// shadow direction menu and the save and close prompts.

#include "tests/app/editors/TextPanelTestSupport.h"

#include "app/editors/EditedWatermark.h"
#include "app/editors/EditorMainWindowHooks.h"
#include "app/editors/TextFontChoice.h"
#include "app/editors/TextInsertMenus.h"
#include "app/editors/ViewTag.h"
#include "engine/drawing/arcTextDraw.h"
#include "engine/settings/ObservableItem.h"
#include "platform/fonts/FontResolver.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <cctype>
#include <functional>
#include <string>

using namespace qz;

using namespace qz::test;
using qz::editors::ovkTextWatermarkViewCtrl;

namespace {

// A key of a watermark item with a value to set or to expect. The C++ type of the value counts,
// because expectEntries compares types too: 4 is an int, qint64(25) a 64-bit integer and 40.0 a
// double, and they are three different expectations.
struct Entry
{
    const char *key;
    QVariant value; // invalid: absent
};

// Builds the item map in list order, so a key given twice keeps its last value. An invalid value
// would still be inserted as a present key; reading it as "absent" is a convention of
// expectEntries alone.
QVariantMap itemOf(const QList<Entry> &entries)
{
    QVariantMap item;
    for (const Entry &entry : entries)
        item.insert(QString::fromLatin1(entry.key), entry.value);
    return item;
}

// Checks just the listed keys and ignores others in the item, so a case names only what it is
// about. The ASSERT returns from this helper, not from the test: after a missing key the remaining
// entries are skipped and the caller goes on.
void expectEntries(const QVariantMap &item, const QList<Entry> &expected, const std::string &where)
{
    for (const Entry &entry : expected) {
        const QString key = QString::fromLatin1(entry.key);
        if (!entry.value.isValid()) {
            EXPECT_FALSE(item.contains(key)) << where << ": " << entry.key << " should be absent";
            continue;
        }
        ASSERT_TRUE(item.contains(key)) << where << ": " << entry.key << " missing";
        // QVariant equality converts between number types, so an int 4 equals a double 4.0.
        // Comparing the type separately is what catches a value written back in another number
        // type.
        EXPECT_EQ(item.value(key).metaType(), entry.value.metaType()) << where << ": " << entry.key;
        EXPECT_EQ(item.value(key), entry.value) << where << ": " << entry.key;
    }
}

// Turns the readable case name into one that googletest accepts, where letters, digits and
// underscores are allowed: "shadow on" becomes "shadow_on". Names in one suite must still differ
// after this replacement. It is a template so that the kind, save and insert suites can share it.
template<class Info>
std::string caseName(const Info &info)
{
    std::string name = info.param.name;
    // The cast to unsigned char is needed because isalnum is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// ---- changes of kind ----------------------------------------------------------------------------------------

struct Step
{
    qint64 kind;
    // Checked right after this kind is chosen and before the next step changes the item again.
    QList<Entry> expected;
};

// An aggregate with a base class, so the first inner braces of each case, such as {"pixel sizes
// stay"}, fill NamedCase and the lists after them fill the fields below.
struct KindCase : NamedCase
{
    QList<Entry> start; // the item opened; its "watermarkType_iOS" is the first kind
    QList<Step> steps;  // kinds chosen in the pop-up, in order
};

class TextPanelKinds : public TextPanelFixture, public ::testing::WithParamInterface<KindCase>
{};

TEST_P(TextPanelKinds, FillTheItemForEachKindChosen)
{
    // The item is opened once and carried through the steps, so a later step starts from what the
    // earlier ones wrote. That is how the first case can go from 12 to 1 and back to 12.
    open(itemOf(GetParam().start));
    for (const Step &step : GetParam().steps) {
        chooseKind(step.kind);
        EXPECT_EQ(panel->currentType(), step.kind);
        EXPECT_EQ(panel->textWMKType()->currentData().toLongLong(), step.kind);
        expectEntries(item(), step.expected, "after kind " + std::to_string(step.kind));
        // step.kind is a qint64, so this also requires the kind to be stored as a 64-bit integer,
        // even though the cases open their items with a plain int.
        expectEntries(item(), {{"watermarkType_iOS", step.kind}}, "kind");
    }
}

// The text an item without text receives when its kind is changed, as the hidden-to-text case and
// the unsupported kind both show.
const QString kCopyrightText = QStringLiteral("\u00A9 <year> <me>");

// In the first case a size of 4 becomes 40.0 for kind 1 and 4.0 again for kind 12, a factor of ten
// each way, stored as a double. With locationUnits 1 the same changes leave the int 4 untouched.
// Choosing kind 12 overwrites effect, blend mode, rotation, scale, scaleType and repeat, but keeps
// a padding of 5 and fills in 32 only when there is none. Going to kind 1, a scale without a
// scaleType gets scaleType 1, while an item with neither gets 25 and 0.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TextPanelKinds,
    ::testing::Values(
        KindCase{{"relative banner size to text and back"},
                 {{"watermarkType_iOS", 12}, {"string_UTF8TEXT", QStringLiteral("Banner")}, {"textFontSize", 4}},
                 {{1, {{"textFontSize", 40.0}}}, {12, {{"textFontSize", 4.0}}}}},
        KindCase{{"pixel sizes stay"},
                 {{"watermarkType_iOS", 12}, {"string_UTF8TEXT", QStringLiteral("Banner")}, {"textFontSize", 4}, {"locationUnits", 1}},
                 {{1, {{"textFontSize", 4}}}, {12, {{"textFontSize", 4}}}}},
        KindCase{{"hidden text without text to text"},
                 {{"watermarkType_iOS", 8}},
                 {{1, {{"string_UTF8TEXT", kCopyrightText}, {"scale", qint64(25)}, {"scaleType", qint64(0)}}}}},
        KindCase{{"banner overrides"},
                 {{"watermarkType_iOS", 1}, {"string_UTF8TEXT", QStringLiteral("Hi")}, {"effect", 4}, {"CGBlendMode", 1006},
                  {"rotation", 30}, {"scale", 20}, {"scaleType", 2}, {"repeat", true}, {"textboxPadding", 5}},
                 {{12, {{"effect", qint64(1)}, {"CGBlendMode", qint64(1000)}, {"rotation", qint64(0)}, {"scale", qint64(0)},
                        {"scaleType", qint64(0)}, {"repeat", false}, {"textboxPadding", 5}}}}},
        KindCase{{"banner padding when missing"},
                 {{"watermarkType_iOS", 1}, {"string_UTF8TEXT", QStringLiteral("Hi")}},
                 {{12, {{"textboxPadding", qint64(32)}}}}},
        KindCase{{"text with a scale"},
                 {{"watermarkType_iOS", 2}, {"string_UTF8TEXT", QStringLiteral("Hi")}, {"scale", 30}},
                 {{1, {{"scale", 30}, {"scaleType", qint64(1)}}}}},
        KindCase{{"text with neither scale"},
                 {{"watermarkType_iOS", 2}, {"string_UTF8TEXT", QStringLiteral("Hi")}},
                 {{1, {{"scale", qint64(25)}, {"scaleType", qint64(0)}}}}}),
    caseName<::testing::TestParamInfo<KindCase>>);

// The counterpart of the hidden-text case above: defaults are filled in by a change of kind, not
// by opening, so looking at an item does not alter it by adding a text or a colour.
TEST_F(TextPanelFixture, AnItemWithoutTextOpenedAsHiddenTextGetsNoText)
{
    open(itemOf({{"watermarkType_iOS", 8}}));
    EXPECT_FALSE(item().contains(QStringLiteral("string_UTF8TEXT")));
    EXPECT_FALSE(item().contains(QStringLiteral("foregroundColorRGBA")));
}

TEST_F(TextPanelFixture, EachKindShowsItsBoxes)
{
    open(itemOf({{"watermarkType_iOS", 1}, {"string_UTF8TEXT", QStringLiteral("Hi")}}));
    // Getters rather than pointers, so the widget is asked for anew after each change of kind. The
    // order of this list is the column order of the table below, and the two must be changed
    // together.
    const QList<std::pair<const char *, std::function<QWidget *()>>> boxes{
        {"border", [&] { return static_cast<QWidget *>(panel->borderButton()); }},
        {"arc", [&] { return panel->ArcOptions(); }},
        {"banner", [&] { return panel->barOptions(); }},
        {"position", [&] { return panel->locationBox(); }},
        {"text", [&] { return panel->textOptions(); }},
        {"opacity", [&] { return panel->opacityOptions(); }},
        {"rotation", [&] { return panel->rotationOptions(); }},
        {"size", [&] { return panel->scaleOptions(); }},
        {"hidden", [&] { return panel->hiddenOptions(); }},
        {"entry", [&] { return panel->textBoxArea(); }},
    };
    // Each row holds one flag per box and is indexed by the box's position, so a shorter row would
    // be read past its end. The window opens with kind 1 and the rows run 2, 12, 1, 8, so each row
    // is a real change and has to undo what the previous kind showed.
    const QList<std::pair<qint64, QList<bool>>> table{
        //      border arc    banner position text  opacity rotation size   hidden entry
        {2, {false, true, false, true, true, false, false, true, false, true}},
        {12, {false, false, true, true, true, false, false, false, false, true}},
        {1, {true, false, false, true, true, true, true, true, false, true}},
        {8, {true, false, false, false, false, false, false, false, true, true}},
    };
    for (const auto &[kind, visible] : table) {
        chooseKind(kind);
        for (qsizetype i = 0; i < boxes.size(); ++i)
            EXPECT_EQ(boxes[i].second()->isVisible(), visible[i]) << "kind " << kind << " box " << boxes[i].first;
    }
}

TEST_F(TextPanelFixture, UnitLabelsFollowTheKindAndTheUnits)
{
    open(itemOf({{"watermarkType_iOS", 12}, {"string_UTF8TEXT", QStringLiteral("Hi")}}));
    // The tag -72 is used by a label in the text box and by another in the bar box. Searching
    // inside one box keeps the two apart.
    const auto textUnit = [&] { return qz::editors::findByTag<QLabel>(panel->textOptions(), -72)->text(); };
    const auto barUnit = [&] { return qz::editors::findByTag<QLabel>(panel->barOptions(), -72)->text(); };
    EXPECT_EQ(textUnit(), QStringLiteral("%"));
    EXPECT_EQ(barUnit(), QStringLiteral("%"));
    chooseKind(1);
    EXPECT_EQ(textUnit(), QStringLiteral("px")) << "text sizes are in pixels whatever the units";
    // The units are set straight on the edited object. The labels are read again only after the
    // following change of kind, so this does not require them to follow the value at once.
    panel->selectedWMKObject()->setValue(QStringLiteral("locationUnits"), 1);
    chooseKind(12);
    EXPECT_EQ(textUnit(), QStringLiteral("px"));
    // The two labels word the same unit differently: with locationUnits 1 the text box says "px"
    // and the bar box "pixels".
    EXPECT_EQ(barUnit(), QStringLiteral("pixels"));
}

TEST_F(TextPanelFixture, AnUnsupportedKindIsLoggedAfterTheCommonValues)
{
    // Starts from kind 8 because that kind shows the hidden-text box. Finding the box invisible at
    // the end therefore proves that changeToType hid it before it reached the unsupported kind.
    open(itemOf({{"watermarkType_iOS", 8}}));
    const bool arcShown = panel->ArcOptions()->isVisible();
    panel->changeToType(5);
    EXPECT_TRUE(log->contains(QStringLiteral("Text Editor debug - tag 5 not supported")));
    // The default text is filled in although the kind is refused, so a caller must not take the
    // log line to mean that the item was left alone.
    EXPECT_EQ(item().value(QStringLiteral("string_UTF8TEXT")).toString(), kCopyrightText);
    // The per-kind part did not run, so the arc box keeps whatever state it had.
    EXPECT_EQ(panel->ArcOptions()->isVisible(), arcShown);
    EXPECT_FALSE(panel->hiddenOptions()->isVisible());
}

// Needs no window, because the frame is worked out by a static function from the rectangles passed
// in.
TEST(TextPanelLayout, BannersMoveThePositionBoxToTheRotationViewsTop)
{
    const QRectF recorded(10, 300, 200, 80);
    const QRectF current(10, 310, 200, 80);
    const QRectF rotation(220, 120, 100, 40);
    // Only the top changes for kind 12: it comes from the rotation rectangle (120), while x 10,
    // width 200 and height 80 stay.
    EXPECT_EQ(ovkTextWatermarkViewCtrl::locationFrameForKind(12, recorded, current, rotation), QRectF(10, 120, 200, 80));
    // The other kinds go back to the recorded frame with top 300, not to the current one with top
    // 310. Using the current frame would leave the box wherever the last banner had moved it.
    for (const qint64 kind : {1, 2, 8})
        EXPECT_EQ(ovkTextWatermarkViewCtrl::locationFrameForKind(kind, recorded, current, rotation), recorded);
}

TEST_F(TextPanelFixture, ThePositionBoxFrameIsRecordedOnce)
{
    open(itemOf({{"watermarkType_iOS", 1}, {"string_UTF8TEXT", QStringLiteral("Hi")}}));
    const QRectF first = panel->locationRect();
    // Two empty rectangles would compare equal below, so the recorded frame must first be shown to
    // have a width.
    EXPECT_GT(first.width(), 0);
    // A banner moves the box and kind 2 moves it back. Recording the frame again on either change
    // could pick up the moved position and lose the original one.
    chooseKind(12);
    chooseKind(2);
    EXPECT_EQ(panel->locationRect(), first);
}

// ---- saving ---------------------------------------------------------------------------------------------------

struct SaveCase : NamedCase
{
    QList<Entry> start;
    QList<Entry> expected;
};

class TextPanelSave : public TextPanelFixture, public ::testing::WithParamInterface<SaveCase>
{};

TEST_P(TextPanelSave, ReadsTheControlsIntoTheItem)
{
    // Nothing is edited between opening and saving, so the differences in the expected entries
    // come from saveSettings reading the controls back.
    open(itemOf(GetParam().start));
    panel->saveSettings(nullptr);
    expectEntries(item(), GetParam().expected, GetParam().name);
    // The editor's document follows.
    const QVariantMap written = editor->currentSettings().value(QStringLiteral("WatermarkItems")).toList().value(0).toMap();
    // The same expectations hold for the first item in the editor's own document, which shows that
    // the save reached beyond the panel's object. If the document had no items, value(0) would
    // give an empty map and the expected keys would be reported missing.
    expectEntries(written, GetParam().expected, std::string(GetParam().name) + " (written back)");
    EXPECT_TRUE(window()->isWindowModified());
    EXPECT_TRUE(panel->documentEdited());
}

// The shadow switch becomes a number: 2.4 when on and 0.0 when off. A scale of 0 is replaced by 5
// for scaleType 2 and by 25 for scaleType 1, but kept for scaleType 0. The replacements are 64-bit
// integers, while the kept 0 is still the int it was opened with. In the last case the empty
// braces make an invalid value, so string_RTF must be gone while the plain text stays.
INSTANTIATE_TEST_SUITE_P(
    Save, TextPanelSave,
    ::testing::Values(
        SaveCase{{"shadow on"}, {{"watermarkType_iOS", 1}, {"string_UTF8TEXT", QStringLiteral("a")}, {"dropshadowText", true}},
                 {{"dropshadow", 2.4}}},
        SaveCase{{"shadow off"}, {{"watermarkType_iOS", 1}, {"string_UTF8TEXT", QStringLiteral("a")}, {"dropshadowText", false}},
                 {{"dropshadow", 0.0}}},
        SaveCase{{"height share 0"}, {{"watermarkType_iOS", 1}, {"string_UTF8TEXT", QStringLiteral("a")}, {"scaleType", 2}, {"scale", 0}},
                 {{"scale", qint64(5)}}},
        SaveCase{{"width share 0"}, {{"watermarkType_iOS", 1}, {"string_UTF8TEXT", QStringLiteral("a")}, {"scaleType", 1}, {"scale", 0}},
                 {{"scale", qint64(25)}}},
        SaveCase{{"natural 0"}, {{"watermarkType_iOS", 1}, {"string_UTF8TEXT", QStringLiteral("a")}, {"scaleType", 0}, {"scale", 0}},
                 {{"scale", 0}}},
        SaveCase{{"old text forms go"},
                 {{"watermarkType_iOS", 12}, {"string_UTF8TEXT", QStringLiteral("new")}, {"string_RTF", QStringLiteral("{\\rtf1 old}")}},
                 {{"string_RTF", {}}, {"string_UTF8TEXT", QStringLiteral("new")}}}),
    caseName<::testing::TestParamInfo<SaveCase>>);

TEST_F(TextPanelFixture, ArcTextGetsTwiceTheDrawersAutomaticRadiusOnlyWhenFittedAndZero)
{
    // Both conditions for the automatic radius hold here: the fit flag is set and the radius is 0.
    // The second half of the test changes the flag alone, so a difference in the result can only
    // come from it.
    const QVariantMap arc = itemOf({{"watermarkType_iOS", 2},
                                    {"string_UTF8TEXT", QStringLiteral("Quazel round the rim")},
                                    {"textFontName", QStringLiteral("DejaVuSans")},
                                    {"textFontSize", 48},
                                    {"textArcSizeToFit_iOS", true},
                                    {"textArcRadius_iOS", 0}});
    open(arc);
    panel->saveSettings(nullptr);

    // A separate drawer loads the saved item and lays out the same text at 1024 by 1024, so the
    // expected radius follows the fonts on the machine instead of being a fixed number.
    arcTextDraw reference;
    ASSERT_TRUE(reference.wmk4LoadObject(item()));
    reference.Update(std::make_shared<const qz::AttributedString>(QStringLiteral("Quazel round the rim")), 1024, 1024);
    // Guards the comparison below: with an automatic radius of 0, twice the radius would also be 0
    // and an unchanged item would pass.
    ASSERT_GT(reference.GetAutoRadius(), 10.0f);
    const QVariant radius = item().value(QStringLiteral("textArcRadius_iOS"));
    EXPECT_EQ(radius.metaType(), QMetaType::fromType<double>());
    EXPECT_DOUBLE_EQ(radius.toDouble(), 2.0 * double(reference.GetAutoRadius()));

    QVariantMap unfitted = arc;
    unfitted.insert(QStringLiteral("textArcSizeToFit_iOS"), false);
    open(unfitted);
    panel->saveSettings(nullptr);
    // Without the fit flag a radius of 0 is kept as it is, even though the text is the same.
    EXPECT_EQ(item().value(QStringLiteral("textArcRadius_iOS")), QVariant(0));
}

TEST_F(TextPanelFixture, CleanUpKeepsOnlyWhatTheKindStores)
{
    open(itemOf({{"watermarkType_iOS", 8}, {"string_UTF8TEXT", QStringLiteral("secret")}, {"opacity", 0.5}}));
    const QVariantMap hidden = panel->cleanedupWMKDictionary();
    // The whole list is compared, not selected keys, so anything else left in a hidden-text item
    // fails here. The opacity of 0.5 given above must have been dropped.
    EXPECT_EQ(hidden.value(QStringLiteral("WatermarkItems")).toList(),
              (QVariantList{QVariantMap{{QStringLiteral("string_UTF8TEXT"), QStringLiteral("secret")},
                                        {QStringLiteral("watermarkType_iOS"), qint64(8)}}}));

    open(itemOf({{"watermarkType_iOS", 12}, {"string_UTF8TEXT", QStringLiteral("b")}, {"rotation", 0}, {"graphicsPath", QStringLiteral("/g")},
                 {"textArcRadius_iOS", 4.0}, {"authorTag_iOS", QStringLiteral("me")}}));
    const QVariantMap banner = panel->cleanedupWMKDictionary();
    const QVariantMap stored = banner.value(QStringLiteral("WatermarkItems")).toList().value(0).toMap();
    // rotation, graphicsPath, textArcRadius_iOS and authorTag_iOS are in the item as opened.
    // scale, scaleType and repeat are not, but choosing kind 12 writes them, so they are checked
    // as well.
    for (const char *gone : {"rotation", "scale", "scaleType", "repeat", "graphicsPath", "textArcRadius_iOS", "authorTag_iOS"})
        EXPECT_FALSE(stored.contains(QString::fromLatin1(gone))) << gone;
    EXPECT_EQ(stored.value(QStringLiteral("string_UTF8TEXT")), QStringLiteral("b"));
    // The clean-up works on the live item, not on a copy. After calling it, code cannot expect to
    // find the removed keys in the item any more.
    EXPECT_EQ(stored, item()) << "the edited item itself is pruned";
}

// ---- inserting ---------------------------------------------------------------------------------------------------

QAction *tagItem(QMenu *menu, const QString &name)
{
    // Searches depth first and returns the first match, or null when there is none. An entry that
    // opens a submenu is searched but cannot match itself. The match is on the action's data, so
    // the visible label plays no part.
    for (QAction *action : menu->actions()) {
        if (action->menu()) {
            if (QAction *found = tagItem(action->menu(), name))
                return found;
        } else if (action->data().toString() == name) {
            return action;
        }
    }
    return nullptr;
}

struct InsertCase : NamedCase
{
    bool focused;  // the text view is being edited, its caret after "Hello"
    // Whether Alt counts as held when the entry is triggered; the test passes it on through
    // optionHeld, without a real key press.
    bool option;
    // Looks the action up on the panel at hand. It has to be a function because the cases are
    // built before a panel and its menus exist.
    std::function<QAction *(ovkTextWatermarkViewCtrl *)> item;
    const char *text;
    int caret;
};

class TextPanelInsert : public TextPanelFixture, public ::testing::WithParamInterface<InsertCase>
{};

TEST_P(TextPanelInsert, PutsTheTextAtTheCaretAndWritesItBack)
{
    open(itemOf({{"watermarkType_iOS", 1}, {"string_UTF8TEXT", QStringLiteral("Hello World")}}));
    // A widget has keyboard focus only while its window is active, so the window is activated
    // before focus is given to the text view or the name field.
    QApplication::setActiveWindow(window());
    QPlainTextEdit *view = panel->textView();
    if (GetParam().focused) {
        view->setFocus();
        QTextCursor cursor = view->textCursor();
        cursor.setPosition(5);
        view->setTextCursor(cursor);
    } else {
        // With the focus in the name field the text view is not being edited, which is the case
        // where the insertion goes to the end of the text.
        panel->wMKName()->setFocus();
    }
    panel->optionHeld = GetParam().option;
    QAction *action = GetParam().item(panel);
    ASSERT_NE(action, nullptr);
    action->trigger();

    const QString expected = QString::fromUtf8(GetParam().text);
    EXPECT_EQ(view->toPlainText(), expected);
    // Checked without waiting, unlike typed text: an insertion from a menu reaches the item and
    // the document at once.
    EXPECT_EQ(item().value(QStringLiteral("string_UTF8TEXT")).toString(), expected);
    const QVariantMap written = editor->currentSettings().value(QStringLiteral("WatermarkItems")).toList().value(0).toMap();
    EXPECT_EQ(written.value(QStringLiteral("string_UTF8TEXT")).toString(), expected) << "written back";
    EXPECT_TRUE(window()->isWindowModified());
    // Holds for the unfocused case too, so inserting moves the focus from the name field into the
    // text view and the user can type on.
    EXPECT_EQ(window()->focusWidget(), view);
    EXPECT_EQ(view->textCursor().position(), GetParam().caret);
}

QAction *cityTag(ovkTextWatermarkViewCtrl *p)
{
    return tagItem(p->tagMenu(), QStringLiteral("City"));
}

QAction *lineBreak(ovkTextWatermarkViewCtrl *p)
{
    for (QAction *action : p->characterMenu()->actions())
        if (qz::editors::tagOf(action) == qz::editors::TextInsertMenus::kLineFeedTag)
            return action;
    return nullptr;
}

QAction *copyrightSign(ovkTextWatermarkViewCtrl *p)
{
    for (QAction *action : p->characterMenu()->actions())
        if (action->text() == QStringLiteral("\u00A9"))
            return action;
    return nullptr;
}

// The caret ends right behind the inserted text. From position 5, "<City>" adds 6 and gives 11,
// and "<Label+City>" adds 12 and gives 17. At the end of "Hello World", 11 plus 6 is 17 as well.
INSTANTIATE_TEST_SUITE_P(
    Insert, TextPanelInsert,
    ::testing::Values(InsertCase{{"tag at the caret"}, true, false, cityTag, "Hello<City> World", 11},
                      InsertCase{{"labelled tag with Alt"}, true, true, cityTag, "Hello<Label+City> World", 17},
                      InsertCase{{"tag at the end when not editing"}, false, false, cityTag, "Hello World<City>", 17},
                      InsertCase{{"line feed"}, true, false, lineBreak, "Hello\n World", 6},
                      InsertCase{{"Alt does not label a character"}, true, true, copyrightSign, "Hello\u00A9 World", 6}),
    caseName<::testing::TestParamInfo<InsertCase>>);

TEST_F(TextPanelFixture, TheSelectionIsReplaced)
{
    open(itemOf({{"watermarkType_iOS", 1}, {"string_UTF8TEXT", QStringLiteral("Hello World")}}));
    QApplication::setActiveWindow(window());
    QPlainTextEdit *view = panel->textView();
    view->setFocus();
    QTextCursor cursor = view->textCursor();
    // Positions 6 to 11 select "World", the anchor staying at 6. The tag must take its place,
    // leaving "Hello " in front of it.
    cursor.setPosition(6);
    cursor.setPosition(11, QTextCursor::KeepAnchor);
    view->setTextCursor(cursor);
    cityTag(panel)->trigger();
    EXPECT_EQ(item().value(QStringLiteral("string_UTF8TEXT")).toString(), QStringLiteral("Hello <City>"));
}

TEST_F(TextPanelFixture, TypingReachesTheItemAfterAPauseOrWhenTheViewIsLeft)
{
    open(itemOf({{"watermarkType_iOS", 1}, {"string_UTF8TEXT", QStringLiteral("A")}}));
    QApplication::setActiveWindow(window());
    panel->textView()->setFocus();
    // The typed letters have to follow the "A", so the caret is put at the end first.
    panel->textView()->moveCursor(QTextCursor::End);
    QTest::keyClicks(panel->textView(), QStringLiteral("bc"));
    // Keystrokes are held back until a pause, so the item still has the old text here. Code that
    // needs the current text must make the panel take it over first.
    EXPECT_EQ(item().value(QStringLiteral("string_UTF8TEXT")).toString(), QStringLiteral("A"));
    // qWaitFor keeps the event loop running, which lets the pause run out, and returns as soon as
    // the text has arrived or its time limit is reached.
    EXPECT_TRUE(QTest::qWaitFor([&] { return item().value(QStringLiteral("string_UTF8TEXT")).toString() == QStringLiteral("Abc"); }));
    EXPECT_TRUE(window()->isWindowModified());

    QTest::keyClicks(panel->textView(), QStringLiteral("d"));
    panel->wMKName()->setFocus();
    // No waiting here: leaving the view must hand over the pending "d" at once instead of leaving
    // it to the pause.
    EXPECT_EQ(item().value(QStringLiteral("string_UTF8TEXT")).toString(), QStringLiteral("Abcd"));
}

// ---- fonts -------------------------------------------------------------------------------------------------------

TEST_F(TextPanelFixture, AFontPanelChangeStartsFromTimes32WhenTheSizeIsMissing)
{
    // The item names a font but has no textFontSize. That missing size is what makes the change
    // start from Times 32 instead of DejaVuSans.
    open(itemOf({{"watermarkType_iOS", 1}, {"string_UTF8TEXT", QStringLiteral("a")}, {"textFontName", QStringLiteral("DejaVuSans")}}));
    // The font panel shows some font; the user picks 48 points in it.
    const QFont shown = *qz::fonts::fontWithName(QStringLiteral("LiberationSans"), 12);
    // The font shown and the one chosen differ in size alone, so the size is the one thing the
    // user changed. Neither the family shown in the font panel nor the item's own may end up in
    // the result.
    qz::editors::TextFontChoice::setSelectedFont(shown);
    QFont chosen = shown;
    chosen.setPointSizeF(48);
    editor->changeFont(chosen);

    // Which font "Times" leads to depends on the fonts installed, so the expected name is obtained
    // through the same lookup instead of being written out.
    const QString times = qz::editors::TextFontChoice::fontName(*qz::fonts::fontWithName(QStringLiteral("Times"), 32));
    EXPECT_EQ(item().value(QStringLiteral("textFontName")).toString(), times);
    const QVariant size = item().value(QStringLiteral("textFontSize"));
    // A font panel change stores the size as text with six decimals, not as a number, so code
    // reading textFontSize has to accept both forms.
    EXPECT_EQ(size.metaType(), QMetaType::fromType<QString>());
    EXPECT_EQ(size.toString(), QStringLiteral("48.000000"));
    EXPECT_TRUE(log->contains(QStringLiteral("changeFont: font changed")));

    // A family from the font menu keeps the size and shows the font in the font panel.
    const int row = panel->fontPopUp()->findText(QStringLiteral("DejaVu Serif"));
    // findText returns -1 when the family is not in the menu, and the test cannot go on without a
    // real row.
    ASSERT_GE(row, 0) << "fonts-dejavu-core provides DejaVu Serif";
    panel->setFontName(panel->fontPopUp()->itemText(row));
    EXPECT_EQ(item().value(QStringLiteral("textFontName")).toString(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(panel->fontPopUp()->currentText(), QStringLiteral("DejaVu Serif"));
    ASSERT_TRUE(qz::editors::TextFontChoice::selectedFont().has_value());
    // The 48 set through the font panel survives the change of family, so the size stored as text
    // was read back as a number.
    EXPECT_DOUBLE_EQ(qz::editors::TextFontChoice::selectedFont()->pointSizeF(), 48.0);
}

// ---- the shadow direction menu ----------------------------------------------------------------------------------

std::optional<QPointF> centroid(const QImage &image, const std::function<bool(const QColor &)> &pick)
{
    // Averages the positions of the picked pixels, in image coordinates with y growing downwards.
    // The caller has to allow for that when comparing with directions whose y points up.
    double x = 0, y = 0;
    int n = 0;
    for (int row = 0; row < image.height(); ++row)
        for (int col = 0; col < image.width(); ++col) {
            // An image with premultiplied alpha hands out colour values already scaled by alpha.
            // Yellow at half opacity would read as about (128, 128, 0) and miss a threshold of red
            // above 150; undoing the scaling gives (255, 255, 0) again.
            const QColor c = QColor::fromRgba(qUnpremultiply(image.pixel(col, row)));
            if (pick(c)) {
                x += col;
                y += row;
                ++n;
            }
        }
    // Avoids dividing by zero and lets the caller tell "no such pixels" from a centre at (0, 0).
    if (n == 0)
        return std::nullopt;
    return QPointF(x / n, y / n);
}

TEST_F(TextPanelFixture, DirectionEntriesShowTheShadowOnTheSideTheEngineDrawsIt)
{
    // Black letters and a yellow shadow are far enough apart for the two to be told by colour in
    // the icons. A radius of 1 keeps the shadow from spreading widely.
    open(itemOf({{"watermarkType_iOS", 1},
                 {"string_UTF8TEXT", QStringLiteral("a")},
                 {"textFontName", QStringLiteral("DejaVuSans-Bold")},
                 {"foregroundColorRGBA", QStringLiteral("RGBA:0,0,0,1")},
                 {"dropshadowColorRGBA", QStringLiteral("RGBA:1,1,0,1")},
                 {"dropshadowText", true},
                 {"dropshadowRadius", 1},
                 {"dropshadowDirection", 45}}));
    panel->saveSettings(nullptr);
    // The icons show eight different directions, but producing them must not leave one of those
    // directions in the item.
    EXPECT_EQ(item().value(QStringLiteral("dropshadowDirection")), QVariant(45)) << "the item's own direction stays";

    auto *button = qz::editors::findByTag<QToolButton>(panel->textOptions(), -80);
    ASSERT_NE(button, nullptr);
    // The directions are a submenu under the first entry of the button's menu, not entries of the
    // button's menu itself.
    QMenu *directions = button->menu()->actions().constFirst()->menu();
    ASSERT_NE(directions, nullptr);
    int checked = 0;
    for (QAction *entry : directions->actions()) {
        const qint64 degrees = qz::editors::tagOf(entry);
        ASSERT_FALSE(entry->icon().isNull()) << entry->text().toStdString();
        EXPECT_FALSE(entry->text().isEmpty());
        const QImage image = entry->icon().pixmap(entry->icon().availableSizes().constFirst()).toImage();
        // Letters are nearly opaque and dark. The shadow may be fainter, so it passes from alpha
        // 60 up, but must be strong in red and weak in blue, which is yellow. Pixels blended
        // between the two fall outside both ranges.
        const auto letters = centroid(image, [](const QColor &c) { return c.alpha() > 200 && c.red() < 60; });
        const auto shadow = centroid(image, [](const QColor &c) { return c.alpha() > 60 && c.red() > 150 && c.blue() < 100; });
        ASSERT_TRUE(letters && shadow) << degrees;
        const QPointF delta = *shadow - *letters;
        // The engine offsets a shadow by (sin d, cos d) with y up: right for 0 < d < 180, down for
        // 90 < d < 270.
        const double radians = qDegreesToRadians(double(degrees));
        // An axis is checked only where the offset along it is clear. At 0 degrees the sine is 0
        // and just the vertical side counts. At 135 degrees the sine is about 0.71 and the cosine
        // about -0.71, so the shadow must lie to the right of the letters and below them.
        if (std::abs(std::sin(radians)) > 0.5)
            EXPECT_EQ(delta.x() > 0, std::sin(radians) > 0) << degrees << " dx " << delta.x();
        // The image's y grows downwards, so a shadow above the letters, where the cosine is
        // positive, has a negative dy.
        if (std::abs(std::cos(radians)) > 0.5)
            EXPECT_EQ(delta.y() < 0, std::cos(radians) > 0) << degrees << " dy " << delta.y();
        ++checked;
    }
    // Without this count an empty menu would pass, since the loop would have nothing to check.
    EXPECT_EQ(checked, 8);

    // Choosing a direction writes it and redraws without marking the window edited.
    window()->setWindowModified(false);
    // The fourth entry stands for 135 degrees, which differs from the 45 in the item, so the write
    // can be seen.
    directions->actions().at(3)->trigger();
    EXPECT_EQ(item().value(QStringLiteral("dropshadowDirection")), QVariant(qint64(135)));
    EXPECT_FALSE(window()->isWindowModified());
}

TEST_F(TextPanelFixture, TheDirectionMenuMissingIsLogged)
{
    open(itemOf({{"watermarkType_iOS", 1}, {"string_UTF8TEXT", QStringLiteral("a")}}));
    // With its tag set to 0 the button can no longer be found under -80, which makes the menu
    // missing for the panel although the widget still exists.
    qz::editors::setTag(qz::editors::findByTag<QToolButton>(panel->textOptions(), -80), 0);
    panel->saveSettings(nullptr);
    EXPECT_TRUE(log->contains(QStringLiteral("ERROR can't find direction of DropShadow")));
    // The item was opened without a shadow radius, so finding one shows that the save still stored
    // shadow values despite the missing menu.
    EXPECT_EQ(item().value(QStringLiteral("dropshadowRadius")), QVariant(qint64(2))) << "the save goes on";
}

TEST_F(TextPanelFixture, EffectsShowTheShadowControlsTheyUse)
{
    open(itemOf({{"watermarkType_iOS", 1}, {"string_UTF8TEXT", QStringLiteral("a")}}));
    // Both widgets are looked up once and used again after the second open, so opening another
    // item must reuse the panel's controls and not rebuild them.
    QWidget *direction = qz::editors::findByTag<QWidget>(panel->textOptions(), -80);
    QWidget *color = qz::editors::findByTag<QWidget>(panel->textOptions(), -85);
    // Columns are the effect, whether the direction control shows and whether the colour control
    // shows. Effects that need both controls stand between ones that need fewer, so the controls
    // must appear again as well as disappear.
    const QList<std::tuple<qint64, bool, bool>> table{{21, false, false}, {2, false, true}, {1, true, true},
                                                      {22, false, false}, {6, false, true}, {4, true, true}};
    for (const auto &[effect, directionShown, colorShown] : table) {
        // EffetChanged takes the effect from the tag of the action passed to it, so a temporary
        // action carrying the tag is enough to choose one.
        QAction entry;
        qz::editors::setTag(&entry, effect);
        panel->EffetChanged(&entry);
        EXPECT_EQ(item().value(QStringLiteral("effect")).toLongLong(), effect);
        EXPECT_EQ(direction->isVisible(), directionShown) << effect;
        EXPECT_EQ(color->isVisible(), colorShown) << effect;
    }
    // Opening an item shows the controls of its own effect.
    open(itemOf({{"watermarkType_iOS", 2}, {"string_UTF8TEXT", QStringLiteral("a")}, {"effect", 22}}));
    EXPECT_FALSE(direction->isVisible());
}

// ---- prompts -----------------------------------------------------------------------------------------------------

TEST_F(TextPanelFixture, SavingWithoutANameOffersToSetIt)
{
    open(itemOf({{"watermarkType_iOS", 1}, {"string_UTF8TEXT", QStringLiteral("a")}}));
    panel->wMKName()->setText(QString());
    // Answers are button positions and must be queued before the call that asks. Here 1 is the
    // second button, "Set name", which returns to the window.
    user->queueAnswers({1});
    panel->saveWatermark();
    ASSERT_EQ(user->alerts().size(), 1);
    EXPECT_EQ(user->alerts().at(0).message, QStringLiteral("You must specifiy the name of the watermark to save the watermark."));
    EXPECT_EQ(user->alerts().at(0).buttons, (QStringList{QStringLiteral("Don't Save"), QStringLiteral("Set name")}));
    EXPECT_TRUE(log->contains(QStringLiteral("saveWatermark checking Metadata AddressBook")));
    EXPECT_TRUE(log->contains(QStringLiteral("Returned to Edit : ")));
    EXPECT_TRUE(window()->isVisible());
}

TEST_F(TextPanelFixture, SavingWithoutTextIsRefused)
{
    open(itemOf({{"watermarkType_iOS", 1}, {"string_UTF8TEXT", QStringLiteral("a")}}));
    panel->textView()->setPlainText(QString());
    // The emptied text is put into the item first and the list is noted afterwards, so the
    // comparison at the end covers only what saveWatermark does.
    panel->saveSettings(nullptr);
    const QVariantList before = list();
    // Button 0 is "Don't Save" in this prompt. It discards the edits and closes the window, which
    // is why the edited flag must be clear although nothing was stored.
    user->queueAnswers({0});
    panel->saveWatermark();
    ASSERT_EQ(user->alerts().size(), 1);
    EXPECT_EQ(user->alerts().at(0).message,
              QStringLiteral("Text needs to be typed in the Name and Content area before saving this watermark."));
    EXPECT_EQ(user->alerts().at(0).buttons, (QStringList{QStringLiteral("Don't Save"), QStringLiteral("Continue Editing")}));
    EXPECT_FALSE(window()->isVisible()) << "Don't Save closes the window";
    EXPECT_FALSE(window()->isWindowModified());
    EXPECT_EQ(list(), before) << "nothing stored";
}

TEST_F(TextPanelFixture, AContactCardMissingTheTagsDataCanBeOpenedAndTheEditorStays)
{
    // The card has a name but no telephone number, while the text uses the ab.phone1 tag, so the
    // data for that tag is missing.
    writeCard("FN:Ada Example\nN:Example;Ada;;;\n");
    open(itemOf({{"watermarkType_iOS", 1}, {"string_UTF8TEXT", QStringLiteral("\u00A9 <me> <ab.phone1>")}}));
    panel->saveSettings(nullptr);
    // Button 0 opens the card. The save is abandoned at that point, so the window stays open and
    // still counts as edited.
    user->queueAnswers({0});
    panel->saveWatermark();
    ASSERT_EQ(user->alerts().size(), 1) << "the card check asks, nothing else";
    EXPECT_EQ(openedCards.size(), 1);
    EXPECT_TRUE(window()->isVisible());
    EXPECT_TRUE(window()->isWindowModified());

    // Going on instead: the window is asked to close, which offers to save.
    user->queueAnswers({1, 0});
    panel->saveWatermark();
    ASSERT_EQ(user->alerts().size(), 3);
    EXPECT_EQ(user->alerts().at(2).message, QStringLiteral("Save watermark: 'Caption'?"));
    EXPECT_EQ(user->alerts().at(2).informativeText, QStringLiteral("Text: '\u00A9 <me> <ab.phone1>'"));
    EXPECT_FALSE(window()->isVisible());
    EXPECT_EQ(list().value(0).toMap().value(QStringLiteral("WatermarkItems")).toList().value(0).toMap().value(QStringLiteral("string_UTF8TEXT")),
              QStringLiteral("\u00A9 <me> <ab.phone1>"));
}

TEST_F(TextPanelFixture, ClosingAnEditedWindowWithoutTextOffersOnlyToDiscard)
{
    open(itemOf({{"watermarkType_iOS", 1}, {"string_UTF8TEXT", QStringLiteral("a")}}));
    panel->textView()->setPlainText(QString());
    panel->saveSettings(nullptr);
    const QVariantList before = list();

    // Button 1 is "Continue Editing", which has to stop the window from closing.
    user->queueAnswers({1});
    window()->close();
    ASSERT_EQ(user->alerts().size(), 1);
    EXPECT_EQ(user->alerts().at(0).message, QStringLiteral("Text needs to be typed into the content area to save this watermark."));
    EXPECT_EQ(user->alerts().at(0).buttons, (QStringList{QStringLiteral("Don't Save"), QStringLiteral("Continue Editing")}));
    EXPECT_EQ(user->alerts().at(0).informativeText, QStringLiteral("Text: ''"));
    EXPECT_TRUE(window()->isVisible()) << "Continue Editing";

    // The edits are still there after the refusal, so a second close asks again, and button 0 now
    // discards them.
    user->queueAnswers({0});
    window()->close();
    EXPECT_FALSE(window()->isVisible());
    EXPECT_EQ(list(), before);
}

TEST_F(TextPanelFixture, TextTypedJustBeforeClosingIsAskedAboutAndSaved)
{
    open(itemOf({{"watermarkType_iOS", 1}, {"string_UTF8TEXT", QStringLiteral("A")}}));
    QApplication::setActiveWindow(window());
    panel->textView()->setFocus();
    panel->textView()->moveCursor(QTextCursor::End);
    QTest::keyClicks(panel->textView(), QStringLiteral("bc"));
    // Confirms the starting point: the window does not yet know about the typing. Closing must
    // therefore take over the pending text before it decides whether to ask, or "bc" would be lost
    // without a prompt.
    ASSERT_FALSE(window()->isWindowModified()) << "still within the typing pause";
    user->queueAnswers({0});
    window()->close();
    ASSERT_EQ(user->alerts().size(), 1);
    EXPECT_EQ(user->alerts().at(0).informativeText, QStringLiteral("Text: 'Abc'"));
    EXPECT_FALSE(window()->isVisible());
    EXPECT_EQ(list().value(0).toMap().value(QStringLiteral("WatermarkItems")).toList().value(0).toMap().value(QStringLiteral("string_UTF8TEXT")),
              QStringLiteral("Abc"));
}

TEST_F(TextPanelFixture, TheLatePromptWithoutTextShowsOKAndDontSaveAndStoresNothing)
{
    open(itemOf({{"watermarkType_iOS", 1}, {"string_UTF8TEXT", QStringLiteral("a")}}));
    panel->textView()->setPlainText(QString());
    panel->saveSettings(nullptr);
    const QVariantList before = list();
    // OK runs the save, whose text check refuses; its Don't Save discards.
    user->queueAnswers({0, 0});
    // Hiding the window goes round the prompt that close() would show, and so brings up the late
    // one. Its first button is OK, so answer 0 means save here, whereas in the other prompts about
    // missing text it means "Don't Save".
    window()->hide();
    // The content of the first prompt is checked before the exact count, so a wrong number of
    // alerts does not hide a wrong first prompt.
    ASSERT_GE(user->alerts().size(), 1);
    EXPECT_EQ(user->alerts().at(0).buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Don't Save")}));
    EXPECT_EQ(user->alerts().at(0).informativeText, QString());
    ASSERT_EQ(user->alerts().size(), 2);
    EXPECT_EQ(user->alerts().at(1).message,
              QStringLiteral("Text needs to be typed in the Name and Content area before saving this watermark."));
    EXPECT_FALSE(window()->isWindowModified());
    EXPECT_EQ(list(), before);
}

TEST_F(TextPanelFixture, TheLatePromptSavesAWatermarkWithText)
{
    open(itemOf({{"watermarkType_iOS", 1}, {"string_UTF8TEXT", QStringLiteral("a")}}));
    // The text is set in the view and then saved into the item, which marks the window edited.
    // That state is what makes hiding it ask.
    panel->textView()->setPlainText(QStringLiteral("Late"));
    panel->saveSettings(nullptr);
    user->queueAnswers({0});
    window()->hide();
    ASSERT_EQ(user->alerts().size(), 1) << "the window closing already is not asked again";
    EXPECT_EQ(user->alerts().at(0).message, QStringLiteral("Closing, save Watermark: 'Caption'?"));
    // The list holds documents, and each has its items under "WatermarkItems". An index that does
    // not exist gives an empty value, so a lost save shows up as a failed comparison and not as a
    // crash.
    EXPECT_EQ(list().value(0).toMap().value(QStringLiteral("WatermarkItems")).toList().value(0).toMap().value(QStringLiteral("string_UTF8TEXT")),
              QStringLiteral("Late"));
    EXPECT_FALSE(window()->isWindowModified());
}

TEST_F(TextPanelFixture, NewShowsTheNewTextReadyForTyping)
{
    open(itemOf({{"watermarkType_iOS", 12}, {"string_UTF8TEXT", QStringLiteral("Old banner")}}));
    QApplication::setActiveWindow(window());
    // The focus starts in the name field, so finding it in the text view afterwards shows that
    // newWatermark moved it.
    panel->wMKName()->setFocus();
    panel->newWatermark(nullptr);
    EXPECT_EQ(panel->textView()->toPlainText(), QStringLiteral("Your text "));
    EXPECT_EQ(window()->focusWidget(), panel->textView());
    // The new watermark takes over the kind of the one that was open, here 12, while its text and
    // name are replaced.
    EXPECT_EQ(item().value(QStringLiteral("watermarkType_iOS")).toLongLong(), 12);
    EXPECT_EQ(panel->wMKName()->text(), QStringLiteral("New Watermark"));
}

TEST_F(TextPanelFixture, SuggestColorOnlyLogsTheMainWindowsImage)
{
    open(itemOf({{"watermarkType_iOS", 1}, {"string_UTF8TEXT", QStringLiteral("a")}}));
    qz::editors::EditorMainWindowHooks hooks;
    hooks.currentImagePath = [] { return QStringLiteral("/photos/IMG_0001.JPG"); };
    // The hooks are shared beyond this test. The previous ones are kept and put back before the
    // checks, so that later tests do not see this image path.
    const qz::editors::EditorMainWindowHooks previous = qz::editors::setEditorMainWindowHooks(hooks);
    const QVariantMap before = item();
    panel->suggestColor();
    qz::editors::setEditorMainWindowHooks(previous);
    EXPECT_TRUE(log->contains(QStringLiteral("imagePath /photos/IMG_0001.JPG")));
    // The colour suggestion changes neither the item nor the edited flag; its visible effect here
    // is the log line.
    EXPECT_EQ(item(), before);
    EXPECT_FALSE(window()->isWindowModified());
}

// ---- the panel as the user sees it -----------------------------------------------------------------------------

TEST_F(TextPanelFixture, EveryKindLaysOutItsBoxesInsideThePanel)
{
    // Names a folder for pictures of the panel. When the variable is not set the string is empty,
    // no pictures are written and the test checks the layout alone.
    const QString shots = qEnvironmentVariable("QZ_TEXT_PANEL_SHOTS");
    for (const qint64 kind : {1, 2, 8, 12}) {
        open(itemOf({{"watermarkType_iOS", kind}, {"string_UTF8TEXT", QStringLiteral("\u00A9 2026 Quazel")}, {"dropshadowText", true}}));
        // Lets pending layout and show events run, so the frames read below belong to this kind
        // and not to the previous one.
        QApplication::processEvents();
        const QRect inside = panel->rect();
        for (QGroupBox *box : panel->findChildren<QGroupBox *>()) {
            // A hidden box takes no part in the layout, so its frame says nothing about what the
            // user sees.
            if (!box->isVisible())
                continue;
            // A box's own geometry is relative to its parent, and a group box may lie inside
            // another one. Mapping its corner to the panel makes the frame comparable with the
            // panel's rectangle.
            const QRect frame(box->mapTo(panel, QPoint(0, 0)), box->size());
            EXPECT_TRUE(inside.contains(frame)) << "kind " << kind << " " << box->title().toStdString();
        }
        if (!shots.isEmpty())
            panel->grab().save(QDir(shots).filePath(QStringLiteral("text-panel-kind-%1.png").arg(kind)));
    }
    if (!shots.isEmpty()) {
        panel->saveSettings(nullptr);
        QMenu *directions = qz::editors::findByTag<QToolButton>(panel->textOptions(), -80)->menu()->actions().constFirst()->menu();
        // popup returns at once, unlike exec, so the menu can be drawn by processing events,
        // captured and hidden again from the same code.
        directions->popup(QPoint(0, 0));
        QApplication::processEvents();
        directions->grab().save(QDir(shots).filePath(QStringLiteral("text-panel-directions.png")));
        directions->hide();
    }
}

} // namespace
