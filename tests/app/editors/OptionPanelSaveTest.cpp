// Saving and closing through the option panel base: what reaches the watermark list (and the
// preference file, read with plistlib) for each way of leaving an edited watermark, the prompts the
// window shows, and New and Duplicate.

#include "tests/app/editors/OptionPanelTestSupport.h"

#include "platform/plist/PropertyList.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

#include <functional>

using namespace qz;

using namespace qz::test;

namespace {

const QString kName = QStringLiteral("Name");
const QString kID = QStringLiteral("ID");
const QString kItems = QStringLiteral("WatermarkItems");
const QString kOpacity = QStringLiteral("opacity");

// Takes a QVariant, so a list entry can be passed as it is. A document without items gives an
// empty map, whose keys then read as invalid values in the checks.
QVariantMap firstItem(const QVariant &document)
{
    return document.toMap().value(kItems).toList().value(0).toMap();
}

struct SaveCloseCase : NamedCase
{
    // The parameter is the base fixture because SaveAndClose is built on this struct and is
    // defined after it. The actions cast back, which is valid because the test passes itself, a
    // SaveAndClose.
    std::function<void(OptionPanelFixture &)> act;
    // Each number is a button's place in the alert, so its meaning depends on the alert. For the
    // save question 0 saves, 1 does not save and 2 goes back to editing; for the empty name 0
    // closes unsaved and 1 returns to the name field.
    QList<int> answers;          // the buttons the user presses, in order
    const char *alert;           // the message of the one alert shown; null: none
    const char *logLine;         // a line the panel logs
    QStringList namesAfter;      // the names of the whole list afterwards
    bool windowOpen;
    bool windowEdited;
    // When this is false the test expects more than a change: the first entry must then hold the
    // 0.9 opacity and a clean header. A case that alters the entry in another way does not fit
    // this table.
    bool firstEntryUnchanged;    // the entry the editor was opened on is byte-equal to before
};

class SaveAndClose : public OptionPanelFixture, public ::testing::WithParamInterface<SaveCloseCase>
{
public:
    // The fixture's protected members, for the actions of the table.
    KindPanel *thePanel() { return panel; }
    TextEditor *theEditor() { return editor.get(); }
    void makeEdit() { edit(kOpacity, 0.9); }
};

// Each action starts on "Logo" (shared, read-only) opened in the editor.
void editThenClose(OptionPanelFixture &f)
{
    static_cast<SaveAndClose &>(f).makeEdit();
    static_cast<SaveAndClose &>(f).theEditor()->window()->close();
}

// Hiding the window sends no close event, so the usual question is never asked. The panel asks
// late, with another message, and even the cancel answer leaves the window hidden, with the edit
// not stored.
void editThenHide(OptionPanelFixture &f)
{
    static_cast<SaveAndClose &>(f).makeEdit();
    static_cast<SaveAndClose &>(f).theEditor()->window()->hide();
}

// The name is emptied before the edit, and the save then meets a watermark it cannot store. The
// panel asks about the name instead of saving.
void editWithoutNameThenSave(OptionPanelFixture &f)
{
    auto &s = static_cast<SaveAndClose &>(f);
    s.thePanel()->wMKName()->setText(QString());
    s.makeEdit();
    s.thePanel()->saveWatermark();
}

// The library's names before the action. Sharing this list states that no entry is added, lost or
// moved in the cases that use it unchanged.
const QStringList kThree{QStringLiteral("Logo"), QStringLiteral("Second"), QStringLiteral("Third")};

// The last three values of a row are window open, window edited and first entry unchanged. Saving
// in place is thus true, false, false: the window stays, its mark is cleared and the entry has the
// edit.
const SaveCloseCase kSaveCloseCases[] = {
    {{"EditedSharedReadOnlySavedInPlace"},
     [](OptionPanelFixture &f) {
         static_cast<SaveAndClose &>(f).makeEdit();
         static_cast<SaveAndClose &>(f).thePanel()->saveWatermarkNoClose();
     },
     {}, nullptr, "updated 'Logo'", kThree, true, false, false},
    {{"UneditedWindowClosesWithoutAsking"},
     [](OptionPanelFixture &f) { static_cast<SaveAndClose &>(f).theEditor()->window()->close(); },
     {}, nullptr, "Not Saved, no changes : Logo", kThree, false, false, true},
    {{"SaveAndCloseStoresAndCloses"}, editThenClose, {0}, "Save watermark: 'Logo'?", "Saved : Logo", kThree,
     false, false, false},
    {{"DontSaveClosesAndLeavesTheEntry"}, editThenClose, {1}, "Save watermark: 'Logo'?", "Not Saved : Logo", kThree,
     false, false, true},
    {{"ContinueEditingKeepsTheWindowEdited"}, editThenClose, {2}, "Save watermark: 'Logo'?",
     "Returned to Edit : Logo", kThree, true, true, true},
    {{"EditorSaveButtonStoresAndClosesWithoutAsking"},
     [](OptionPanelFixture &f) {
         // The editor's save stores and closes without a question. The panel's method of the same
         // name, in the next case, asks first, so the two cannot be swapped for each other.
         static_cast<SaveAndClose &>(f).makeEdit();
         static_cast<SaveAndClose &>(f).theEditor()->saveWatermark();
     },
     {}, nullptr, "updated 'Logo'", kThree, false, false, false},
    {{"PanelSaveOfANamedWatermarkAsksBeforeClosing"},
     [](OptionPanelFixture &f) {
         static_cast<SaveAndClose &>(f).makeEdit();
         static_cast<SaveAndClose &>(f).thePanel()->saveWatermark();
     },
     {2}, "Save watermark: 'Logo'?", "Returned to Edit : Logo", kThree, true, true, true},
    {{"HiddenWithoutCloseAsksLateAndSaves"}, editThenHide, {0}, "Closing, save Watermark: 'Logo'?", "updated 'Logo'",
     kThree, false, false, false},
    {{"HiddenWithoutCloseDontSave"}, editThenHide, {1}, "Closing, save Watermark: 'Logo'?",
     "windowWillClose Not Saved : Logo", kThree, false, false, true},
    {{"HiddenWithoutCloseCancel"}, editThenHide, {2}, "Closing, save Watermark: 'Logo'?",
     "windowWillClose NSCancelButton: Logo", kThree, false, false, true},
    {{"EmptyNameDontSaveClosesUnsaved"}, editWithoutNameThenSave, {0},
     "You must specifiy the name of the watermark to save the watermark.", "Not Saved : ", kThree, false, false, true},
    {{"EmptyNameSetNameReturnsToTheName"}, editWithoutNameThenSave, {1},
     "You must specifiy the name of the watermark to save the watermark.", "Returned to Edit : ", kThree, true, true,
     true},
    {{"NewThenSaveAppends"},
     [](OptionPanelFixture &f) {
         // The library's first entry must stay as it was: the new watermark has an identifier of
         // its own, and its save appends an entry instead of replacing "Logo".
         static_cast<SaveAndClose &>(f).thePanel()->newWatermark();
         static_cast<SaveAndClose &>(f).thePanel()->saveWatermarkNoClose();
     },
     {}, nullptr, "added new 'New Watermark'", kThree + QStringList{QStringLiteral("New Watermark")}, true, false, true},
    {{"NewSavedTwiceGivesOneEntry"},
     [](OptionPanelFixture &f) {
         auto &s = static_cast<SaveAndClose &>(f);
         s.thePanel()->newWatermark();
         s.thePanel()->saveWatermarkNoClose();
         s.makeEdit();
         // The second save must find the entry that the first one added, which is why the log says
         // "updated" and the name appears once in the list.
         s.thePanel()->saveWatermarkNoClose();
     },
     {}, nullptr, "updated 'New Watermark'", kThree + QStringList{QStringLiteral("New Watermark")}, true, false, true},
    {{"DuplicateThenSaveAppendsTheCopy"},
     [](OptionPanelFixture &f) {
         auto &s = static_cast<SaveAndClose &>(f);
         // The edit is made before duplicating, so it moves into the copy. "Logo" keeps its stored
         // values, and the save appends the copy as a fourth entry.
         s.makeEdit();
         s.thePanel()->duplicateWatermark();
         s.thePanel()->saveWatermarkNoClose();
     },
     {}, nullptr, "added new 'Logo Copy'", kThree + QStringList{QStringLiteral("Logo Copy")}, true, false, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, SaveAndClose, ::testing::ValuesIn(kSaveCloseCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_P(SaveAndClose, ListWindowAndPrompts)
{
    const SaveCloseCase &c = GetParam();
    // The XML form is taken before the action, so the later comparison covers the whole entry,
    // with its value types, and not just a few keys.
    const QByteArray before = entryXml(0);
    window()->activateWindow();
    // A widget has the keyboard focus only in an active window, so the focus check at the end
    // would fail without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    // The prompts come up while the action runs, so the answers have to be waiting before it
    // starts.
    user->queueAnswers(c.answers);

    c.act(*this);

    if (c.alert) {
        // Stops the test unless exactly one alert was shown, so the next line never reads from an
        // empty list. A second, unexpected question fails here too.
        ASSERT_EQ(user->alerts().size(), 1);
        EXPECT_EQ(user->alerts().first().message, QString::fromUtf8(c.alert));
    } else {
        // The message after the check is evaluated only when the check fails, that is, when there
        // is an alert to read.
        EXPECT_TRUE(user->alerts().isEmpty()) << user->alerts().first().message.toStdString();
    }
    EXPECT_TRUE(log->contains(QString::fromUtf8(c.logLine))) << log->lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(documentNames(list()), c.namesAfter);
    EXPECT_EQ(window()->isVisible(), c.windowOpen);
    EXPECT_EQ(window()->isWindowModified(), c.windowEdited);
    // The panel's own mark goes with the window's, except where only the window's is cleared.
    if (c.windowEdited)
        EXPECT_TRUE(panel->documentEdited());
    if (c.firstEntryUnchanged) {
        EXPECT_EQ(entryXml(0), before);
    } else {
        // A save stores the edit and a clean header: enabled, neither shared nor read-only.
        const QVariantMap stored = list().at(0).toMap();
        EXPECT_EQ(stored.value(kID).toString(), QStringLiteral("Logo-ID"));
        EXPECT_EQ(firstItem(stored).value(kOpacity), QVariant(0.9));
        EXPECT_EQ(stored.value(QStringLiteral("Enabled")), QVariant(true));
        EXPECT_EQ(stored.value(QStringLiteral("Shared")), QVariant(false));
        EXPECT_EQ(stored.value(QStringLiteral("ReadOnly")), QVariant(false));
    }
    // No save ever gives two entries the same "ID".
    QStringList identifiers;
    for (const QVariant &entry : list())
        identifiers << entry.toMap().value(kID).toString();
    // The return value is the number of entries removed, so 0 means that the identifiers were all
    // different.
    EXPECT_EQ(identifiers.removeDuplicates(), 0) << identifiers.join(QLatin1Char(' ')).toStdString();
    if (QString::fromUtf8(c.name) == QStringLiteral("EmptyNameSetNameReturnsToTheName"))
        EXPECT_TRUE(panel->wMKName()->hasFocus());
}

class OptionPanelSave : public OptionPanelFixture
{
};

TEST_F(OptionPanelSave, RenameStillBeingTypedIsAnEditClosingAsksAbout)
{
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    panel->wMKName()->setFocus();
    // No Return key or change of focus follows, so the field has not reported the end of editing
    // when the window closes. The close has to read the field's text itself to notice the change.
    panel->wMKName()->setText(QStringLiteral("Renamed"));
    user->queueAnswers({0});
    window()->close();

    ASSERT_EQ(user->alerts().size(), 1);
    EXPECT_EQ(user->alerts().first().message, QStringLiteral("Save watermark: 'Renamed'?"));
    // The renamed watermark takes the place of "Logo" at the front. Matching by name would have
    // found nothing and added a fourth entry.
    EXPECT_EQ(documentNames(list()), (QStringList{QStringLiteral("Renamed"), QStringLiteral("Second"), QStringLiteral("Third")}));
    EXPECT_FALSE(window()->isVisible());
}

TEST_F(OptionPanelSave, NewWatermarkHoldsOneItemOfThePanelKindWithItsTypes)
{
    panel->newWatermark();
    // The name field shows the new name, so the save stores it.
    EXPECT_EQ(panel->wMKName()->text(), QStringLiteral("New Watermark"));
    panel->saveWatermarkNoClose();

    // Three entries are in the library from the start, so the new one is the fourth and stands at
    // index 3.
    ASSERT_EQ(list().size(), 4);
    const QVariantMap stored = list().at(3).toMap();
    EXPECT_FALSE(stored.value(kID).toString().isEmpty());
    EXPECT_NE(stored.value(kID).toString(), QStringLiteral("Logo-ID"));
    ASSERT_EQ(stored.value(kItems).toList().size(), 1);
    // The stored form keeps the types other editions read.
    const QByteArray xml = qz::plist::toXml(firstItem(stored));
    // The text is matched literally, with the line break and the single tab that the writer puts
    // in front of a key's value in the outermost dictionary. Integer and real are told apart this
    // way: 32 must not become a real, nor 0.75 a string.
    for (const char *expected : {"<key>textFontSize</key>\n\t<integer>32</integer>",
                                 "<key>opacity</key>\n\t<real>0.75</real>",
                                 "<key>location</key>\n\t<integer>6</integer>",
                                 "<key>watermarkType_iOS</key>\n\t<integer>1</integer>",
                                 "<key>string_UTF8TEXT</key>\n\t<string>Your text </string>",
                                 "<string>RGBA:0.000000,0.000000,1.000000,1.000000</string>",
                                 "<string>RGBA:0.666667,0.666667,0.666667,1.000000</string>"}) {
        EXPECT_TRUE(xml.contains(expected)) << expected << "\n" << xml.constData();
    }
    const QVariantMap item = firstItem(stored);
    // The XML check above finds the blue text without saying which key holds it. Reading the keys
    // one by one ties each colour to its place.
    EXPECT_EQ(item.value(QStringLiteral("foregroundColorRGBA")).toString(),
              QStringLiteral("RGBA:0.000000,0.000000,1.000000,1.000000"));
    EXPECT_EQ(item.value(QStringLiteral("dropshadowColorRGBA")).toString(),
              QStringLiteral("RGBA:0.000000,0.000000,0.000000,1.000000"));
    // The kind's own clean-up keeps a text item's keys.
    EXPECT_EQ(item.value(QStringLiteral("textFontName")).toString(), QStringLiteral("Arial"));
    EXPECT_EQ(item.value(QStringLiteral("locationUnits")), QVariant(qint64(1)));
}

TEST_F(OptionPanelSave, DuplicateKeepsTheEditedItemAndChangesNothingElse)
{
    edit(kOpacity, 0.9);
    const QString title = window()->windowTitle();
    // The two marks are set to opposite values on purpose. Whether duplicating set both or cleared
    // both, one of the checks below would fail, so passing means that it touches neither.
    panel->setDocumentEdited(false);
    window()->setWindowModified(true);
    panel->duplicateWatermark();
    EXPECT_EQ(window()->windowTitle(), title);
    EXPECT_FALSE(panel->documentEdited());
    EXPECT_TRUE(window()->isWindowModified());
    EXPECT_EQ(panel->currentType(), 1);

    // Edits after the duplicate go into the copy: the same item is edited.
    edit(QStringLiteral("rotation"), qint64(30));
    panel->saveWatermarkNoClose();
    const QVariantMap copy = list().at(3).toMap();
    EXPECT_EQ(copy.value(kName).toString(), QStringLiteral("Logo Copy"));
    EXPECT_EQ(firstItem(copy).value(QStringLiteral("rotation")), QVariant(qint64(30)));
    EXPECT_EQ(firstItem(copy).value(QStringLiteral("string_UTF8TEXT")).toString(), QStringLiteral("Logo text"));
    // The later edit must not reach back into "Logo". If the copy took over the original's
    // identifier, the save would have replaced that entry, and the rotation would appear here.
    EXPECT_FALSE(firstItem(list().at(0)).contains(QStringLiteral("rotation")));
}

// What the preference file holds: the saved state only, one entry per "ID", a clean header.
TEST_F(OptionPanelSave, PreferenceFileHoldsTheSavedStateNotALaterEdit)
{
    edit(kOpacity, 0.9);
    panel->saveWatermarkNoClose();
    // This second edit is never saved. The stored entry has 0.9 and the editor 0.1, so the number
    // in the file shows which of them was written.
    edit(kOpacity, 0.1);
    // The application is deactivated: the preferences are written.
    ASSERT_TRUE(settings()->writePrefsAndSync());

    const QJsonArray stored = readPrefsWithPython().object().value(QStringLiteral("watermarkTemplateList")).toArray();
    ASSERT_EQ(stored.size(), 3);
    int withID = 0;
    // Counting the matches catches a save that added a second "Logo-ID" entry, which checking the
    // first entry alone would not show.
    for (const QJsonValue &entry : stored)
        withID += entry.toObject().value(kID).toString() == QStringLiteral("Logo-ID") ? 1 : 0;
    EXPECT_EQ(withID, 1);
    const QJsonObject logo = stored.at(0).toObject();
    EXPECT_EQ(logo.value(kName).toString(), QStringLiteral("Logo"));
    EXPECT_EQ(logo.value(kItems).toArray().at(0).toObject().value(kOpacity).toDouble(), 0.9);
    EXPECT_EQ(logo.value(QStringLiteral("Enabled")), QJsonValue(true));
    // The preference file keeps no "Shared" flag at all; the stored entry must not be marked shared.
    EXPECT_NE(logo.value(QStringLiteral("Shared")), QJsonValue(true));
    EXPECT_EQ(logo.value(QStringLiteral("ReadOnly")), QJsonValue(false));
    EXPECT_EQ(logo.value(QStringLiteral("version")).toString(), QStringLiteral("V4.2"));
}

TEST_F(OptionPanelSave, SaveWhileTheSearchHidesTheEntryReplacesIt)
{
    // The search hides "Logo", the watermark being edited. The save must look for it in the whole
    // list, because a search of the visible rows would find nothing and append a duplicate.
    controller->setSearchText(QStringLiteral("Third"));
    edit(kOpacity, 0.9);
    panel->saveWatermarkNoClose();
    EXPECT_EQ(documentNames(list()), (QStringList{QStringLiteral("Logo"), QStringLiteral("Second"), QStringLiteral("Third")}));
    EXPECT_EQ(firstItem(list().at(0)).value(kOpacity), QVariant(0.9));
}

TEST_F(OptionPanelSave, DocumentWithoutIdentifierGetsOneThatLaterSavesKeep)
{
    QVariantMap document = libraryWatermark(QStringLiteral("Loose"));
    // Without an "ID" the document matches no library entry, so the first save has to make one and
    // append: 3 + 1 = 4 entries.
    document.remove(kID);
    editor->setupWMK4ForEdit(document);
    panel->saveWatermarkNoClose();
    edit(kOpacity, 0.9);
    panel->saveWatermarkNoClose();
    // A count of 5 would mean that the second save did not recognise its own entry, because the
    // identifier made by the first save had not stayed with the edited document.
    ASSERT_EQ(list().size(), 4);
    const QString identifier = list().at(3).toMap().value(kID).toString();
    EXPECT_EQ(identifier.size(), 36);
    // The second save's 0.9 is in the same fourth entry, so that entry was replaced and not just
    // left in place.
    EXPECT_EQ(firstItem(list().at(3)).value(kOpacity), QVariant(0.9));
}

} // namespace
