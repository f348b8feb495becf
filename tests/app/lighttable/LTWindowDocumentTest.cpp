// The light-table window's document: loading a saved watermark, saving it back into the list (read
// back from the preference file by Python's plistlib), the close and delete questions, duplicates
// and the saves of hidden and new watermarks.

#include "LTWindowFixture.h"

#include "app/lighttable/LTView.h"
#include "app/lighttable/SlidesArrayController.h"
#include "engine/settings/ObservableItem.h"
#include "platform/text/ArchivedText.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QDropEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMimeData>
#include <QStandardPaths>
#include <QTextBrowser>

using namespace qz;

namespace qz::lighttable::test {
namespace {

using qz::test::homePath;

const QString kFourID = QStringLiteral("FOUR-ID");

// Each test starts with two stored entries, the four-item watermark at index 0 and the empty
// "Other" at index 1. The tests rely on this order: they read the edited entry with first(), and
// an added entry is looked for at index 2.
class LTWindowDocument : public LTWindowFixture
{
protected:
    void SetUp() override
    {
        LTWindowFixture::SetUp();
        QImage logo(120, 60, QImage::Format_RGB32);
        logo.fill(Qt::blue);
        // The items name their pictures as "~/logo.png" and "~/qr.png", so the files go into the
        // test's home folder. A failed assertion in the set-up keeps the test body from running
        // without them.
        ASSERT_TRUE(logo.save(QDir(homePath()).filePath(QStringLiteral("logo.png"))));
        QImage code(80, 80, QImage::Format_RGB32);
        code.fill(Qt::black);
        ASSERT_TRUE(code.save(QDir(homePath()).filePath(QStringLiteral("qr.png"))));
        seed({fourItems(), QVariantMap{{QStringLiteral("Name"), QStringLiteral("Other")},
                                       {QStringLiteral("ID"), QStringLiteral("OTHER-ID")},
                                       {QStringLiteral("version"), QStringLiteral("V4.2")},
                                       {QStringLiteral("WatermarkItems"), QVariantList()}}});
    }

    // A watermark of a text, a graphic, a QR code (picture and text) and a border (neither).
    static QVariantMap fourItems()
    {
        // The text is stored as an archived attributed string, so loading it has to go through the
        // archive format and not just read a plain string.
        qz::TextAttributes look;
        look.font = qz::TextFont{QStringLiteral("Helvetica"), 36};
        const QVariantMap text{{QStringLiteral("watermarkType_iOS"), qint64(1)},
                               {QStringLiteral("string"),
                                qz::typedstream::archiveAttributedString(qz::AttributedString(QStringLiteral("Hello text"), look))},
                               {QStringLiteral("opacity"), 0.8},
                               {QStringLiteral("location"), qint64(4)}};
        const QVariantMap graphic{{QStringLiteral("watermarkType_iOS"), qint64(3)},
                                  {QStringLiteral("graphicsPath"), QStringLiteral("~/logo.png")},
                                  {QStringLiteral("graphicsWidth"), qint64(120)},
                                  {QStringLiteral("graphicsHeight"), qint64(60)},
                                  {QStringLiteral("opacity"), 1.0},
                                  {QStringLiteral("location"), qint64(8)}};
        // This item has both a picture path and a text. It must stay one slide and one saved item,
        // and not be split into a graphic and a text.
        const QVariantMap qr{{QStringLiteral("watermarkType_iOS"), qint64(6)},
                             {QStringLiteral("graphicsPath"), QStringLiteral("~/qr.png")},
                             {QStringLiteral("graphicsWidth"), qint64(80)},
                             {QStringLiteral("graphicsHeight"), qint64(80)},
                             {QStringLiteral("string_UTF8TEXT"), QStringLiteral("https://example.org/q")},
                             {QStringLiteral("location"), qint64(6)}};
        // The border gets no slide in the window, so a save that wrote only the slides would lose
        // it.
        const QVariantMap border{{QStringLiteral("watermarkType_iOS"), qint64(5)},
                                 {QStringLiteral("borderName"), QStringLiteral("Thin frame")},
                                 {QStringLiteral("opacity"), 1.0}};
        // Nothing in these tests edits this key. It is here to show that a save carries over what
        // the entry holds besides its items.
        const QVariantList iptc{QVariantMap{{QStringLiteral("IPTCTitle"), QStringLiteral("Headline")},
                                            {QStringLiteral("IPTCvalue"), QStringLiteral("Kept")}}};
        return {{QStringLiteral("Name"), QStringLiteral("Four")},
                {QStringLiteral("ID"), kFourID},
                {QStringLiteral("version"), QStringLiteral("V4.2")},
                {QStringLiteral("Enabled"), true},
                {QStringLiteral("EmbeddedIPTCXMP"), iptc},
                {QStringLiteral("WatermarkItems"), QVariantList{text, graphic, qr, border}}};
    }

    // The window of the four-item watermark, edited, after its delete command got the answer.
    QPointer<LTWindowController> deleteEdited(int answer)
    {
        QPointer<LTWindowController> window = openWatermark(kFourID);
        window->show();
        // Changing a value of an item marks the window as modified, so a close would now have
        // something to ask about.
        itemAt(window, 0)->setValue(QStringLiteral("opacity"), 0.3);
        // An answer is the index of a button. It has to be queued before the command, which takes
        // it while it runs.
        user->queueAnswers({answer});
        window->deleteWatermark();
        // A closed window is deleted through a deferred event. Without the event loop that event
        // must be sent by hand, or the returned pointer would still be set after a confirmed
        // delete.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window;
    }

    // The index counts the items the window shows, not the stored ones: 0 is the text, 1 the
    // graphic and 2 the QR code, while the border has none. An index out of range gives a default
    // ItemRef, so check the count first where it is in doubt.
    static ItemRef itemAt(LTWindowController *window, qsizetype index)
    {
        return window->slidesArrayController()->arrangedObjects().value(index);
    }

    // Writes the preferences and answers the document with the "ID" as Python's plistlib reads it,
    // with the Python type names of its items' values under "types".
    static QJsonObject storedWithPython(const QString &identifier)
    {
        // The script reads the file and not the settings in memory, so they have to be written out
        // first.
        EXPECT_TRUE(QuazelGBSettings::sharedInstance()->writePrefs());
        // The script fails unless exactly one entry has the identifier, which catches lost and
        // doubled entries alike. It notes the type names before the JSON step, because Qt's JSON
        // values do not keep an integer apart from a float of the same value. The default=str
        // turns dates and binary data, which JSON cannot hold, into strings.
        const qz::test::ProcessResult read = qz::test::runPython(
            QStringLiteral("import json, plistlib, sys\n"
                           "with open(sys.argv[1], 'rb') as f:\n"
                           "    prefs = plistlib.load(f)\n"
                           "found = [d for d in prefs['watermarkTemplateList'] if d.get('ID') == sys.argv[2]]\n"
                           "assert len(found) == 1, len(found)\n"
                           "doc = found[0]\n"
                           "doc['types'] = [{k: type(v).__name__ for k, v in item.items()} for item in doc['WatermarkItems']]\n"
                           "print(json.dumps(doc, default=str))\n"),
            {qz::test::prefsPath(), identifier});
        EXPECT_EQ(read.exitCode, 0) << read.err.constData();
        // After a failed script this is an empty object, so the caller's checks fail without a
        // crash.
        return QJsonDocument::fromJson(read.out).object();
    }
};

// Opens the watermark, changes one item and saves, then reads the result from the file. The four
// items must come back once each and in their old order, although only three of them were slides,
// and the keys outside the item list must survive.
TEST_F(LTWindowDocument, SavesEachStoredItemOnceInItsPlaceWithTheEntrysOtherKeys)
{
    LTWindowController *window = openWatermark(kFourID);
    // The "[*]" is Qt's placeholder for the modified mark; windowTitle() returns it as it was set,
    // whether or not the mark is shown.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Watermark Editor: Four[*]"));
    EXPECT_EQ(window->activeWkUID(), kFourID);
    EXPECT_FALSE(window->isWindowModified());
    // The border has neither picture nor text: it is not shown.
    ASSERT_EQ(window->slidesArrayController()->count(), 3);
    EXPECT_EQ(window->lightTableView()->countOfSlides(), 3);

    // Index 1 is the graphic, whose opacity goes from 1.0 to 0.5. The same index serves in the
    // saved list, as the border that has no slide comes last.
    itemAt(window, 1)->setValue(QStringLiteral("opacity"), 0.5);
    ASSERT_TRUE(window->isWindowModified());
    ASSERT_TRUE(window->saveWatermarkNoClose());
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(previewRefreshes, 1);
    EXPECT_EQ(list->selectionIndexes(), QList<qsizetype>{0}) << "the saved entry is selected";

    const QJsonObject doc = storedWithPython(kFourID);
    const QJsonArray items = doc.value(QStringLiteral("WatermarkItems")).toArray();
    ASSERT_EQ(items.size(), 4) << QJsonDocument(doc).toJson().constData();
    QList<int> kinds;
    for (const QJsonValue &item : items)
        kinds.append(item.toObject().value(QStringLiteral("watermarkType_iOS")).toInt());
    // Text, graphic, QR code and border, in the order of fourItems(). A border moved to the front
    // or a QR code saved twice would change this list.
    EXPECT_EQ(kinds, (QList<int>{1, 3, 6, 5}));
    EXPECT_EQ(items.at(1).toObject().value(QStringLiteral("opacity")).toDouble(), 0.5);
    EXPECT_EQ(items.at(1).toObject().value(QStringLiteral("graphicsPath")).toString(), QStringLiteral("~/logo.png"));
    const QJsonObject qr = items.at(2).toObject();
    EXPECT_EQ(qr.value(QStringLiteral("string_UTF8TEXT")).toString(), QStringLiteral("https://example.org/q"));
    EXPECT_FALSE(qr.contains(QStringLiteral("string"))) << "the QR code comes back as one picture item";
    EXPECT_EQ(items.at(3).toObject().value(QStringLiteral("borderName")).toString(), QStringLiteral("Thin frame"));

    // The preference file's form of the list leaves "Shared" out; the list holds it.
    for (const char *header : {"Name", "LastModified", "Enabled", "ReadOnly", "version", "ID"})
        EXPECT_TRUE(doc.contains(QLatin1String(header))) << header;
    EXPECT_EQ(storedList().first().toMap().value(QStringLiteral("Shared")), QVariant(false));
    EXPECT_EQ(doc.value(QStringLiteral("EmbeddedIPTCXMP")).toArray().first().toObject().value(QStringLiteral("IPTCvalue")),
              QJsonValue(QStringLiteral("Kept")));

    // The text's RTF form, read by another program.
    const QString rtfPath = QDir(homePath()).filePath(QStringLiteral("text.rtf"));
    // The saved text has an RTF form and a plain form beside each other. The RTF goes into a file
    // of its own, so that a reader that shares no code with the writer can confirm it.
    ASSERT_TRUE(qz::test::writeFile(rtfPath, items.at(0).toObject().value(QStringLiteral("string_RTF")).toString().toUtf8()));
    QByteArray plain;
    ASSERT_TRUE(qz::test::runTool(QStringLiteral("unrtf"), QStringLiteral("unrtf"), {QStringLiteral("--text"), rtfPath}, &plain));
    EXPECT_TRUE(plain.contains("Hello text")) << plain.constData();
    EXPECT_EQ(items.at(0).toObject().value(QStringLiteral("string_UTF8TEXT")).toString(), QStringLiteral("Hello text"));
}

// Fills a new window by two drops and one item made of nothing but the defaults, then checks what
// reaches the file. The first drop gives two items, the second one and the defaults one, so four
// are expected, in that order.
TEST_F(LTWindowDocument, DroppedItemsAndADefaultsOnlyItemSaveWithTheirNumberKinds)
{
    LTWindowController *window = openWindow();
    window->setWatermarkName(QStringLiteral("Dropped"));
    LTView *canvas = window->lightTableView();
    // The upper-case ending checks that a text file is recognised however its ending is written.
    ASSERT_TRUE(qz::test::writeFile(QDir(homePath()).filePath(QStringLiteral("Notes.TXT")), "From the notes"));

    for (int step = 0; step < 2; ++step) {
        // Made anew in each round, so that the second drop carries no file URLs from the first.
        // The events only point to the data, which must therefore outlive both of them.
        QMimeData data;
        if (step == 0)
            data.setUrls({QUrl::fromLocalFile(QDir(homePath()).filePath(QStringLiteral("Notes.TXT"))),
                          QUrl::fromLocalFile(QDir(homePath()).filePath(QStringLiteral("logo.png")))});
        else
            data.setText(QStringLiteral("A plain text dropped on the canvas, far wider than the canvas is at 32 points"));
        // A drop ends a drag that has entered the canvas, so the enter event is sent first.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &drop);
    }
    SlidesArrayController *slides = window->slidesArrayController();
    // A new object is filled before it is added, so the controller gets it with all the defaults
    // in place.
    ItemRef defaultsOnly = slides->newObject();
    defaultsOnly->setValuesForKeys(LTWindowController::settingsDefaults());
    slides->addObject(defaultsOnly);
    ASSERT_EQ(slides->count(), 4);
    ASSERT_TRUE(window->isWindowModified());

    ASSERT_TRUE(window->saveWatermarkNoClose());
    // Read after the save, since a new watermark has no identifier before it.
    const QString identifier = window->activeWkUID();
    ASSERT_FALSE(identifier.isEmpty()) << "a new watermark gets its identifier at its first save";
    const QJsonObject doc = storedWithPython(identifier);
    const QJsonArray items = doc.value(QStringLiteral("WatermarkItems")).toArray();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items.at(0).toObject().value(QStringLiteral("string_UTF8TEXT")).toString(), QStringLiteral("From the notes"));
    EXPECT_EQ(items.at(1).toObject().value(QStringLiteral("graphicsPath")).toString(), QStringLiteral("~/logo.png"));
    // The dropped text says of itself that it is too wide at 32 points; the size saved for it is
    // 20.
    EXPECT_EQ(items.at(2).toObject().value(QStringLiteral("textFontSize")).toDouble(), 20.0);

    // The "types" list runs parallel to the items, so index 3 is the item made of the defaults. A
    // property list keeps booleans, integers and floats apart, and a value saved as the wrong kind
    // would still look right if only its number were compared.
    const QJsonObject types = doc.value(QStringLiteral("types")).toArray().at(3).toObject();
    const QJsonObject values = items.at(3).toObject();
    EXPECT_EQ(types.value(QStringLiteral("dropshadow")).toString(), QStringLiteral("float"));
    EXPECT_EQ(types.value(QStringLiteral("repeat")).toString(), QStringLiteral("bool"));
    EXPECT_EQ(values.value(QStringLiteral("repeat")), QJsonValue(false));
    EXPECT_EQ(types.value(QStringLiteral("location")).toString(), QStringLiteral("int"));
    EXPECT_EQ(types.value(QStringLiteral("scaleType")).toString(), QStringLiteral("int"));
    EXPECT_EQ(types.value(QStringLiteral("scale")).toString(), QStringLiteral("float"));
}

// ---- closing ----

struct CloseCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores: "DontSave" has no apostrophe.
    const char *name;
    int answer;                 // -1: no question expected
    bool edited;
    // Whether the window object is gone afterwards, not merely hidden.
    bool closes;
    // Whether the edit reached the list: the text's opacity is then 0.3, otherwise still 0.8.
    bool saved;
    // Text the log must contain; when empty, the log is not checked.
    const char *logLine;
};

// Deriving from LTWindowDocument gives each case a freshly seeded list.
class CloseQuestion : public LTWindowDocument, public ::testing::WithParamInterface<CloseCase>
{
};

// Closes the window once for each case and compares the question, the window and the stored entry
// with the table. For "Cancel" the answer is 2: one question is asked, the window stays modified,
// and the stored opacity remains 0.8.
TEST_P(CloseQuestion, ActsOnTheAnswer)
{
    const CloseCase &c = GetParam();
    QPointer<LTWindowController> window = openWatermark(kFourID);
    window->show();
    if (c.edited)
        itemAt(window, 0)->setValue(QStringLiteral("opacity"), 0.3);
    // Queued before the close, which takes the answer while it runs. The unedited case queues
    // none, as no question should come.
    if (c.answer >= 0)
        user->queueAnswers({c.answer});

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(user->alerts().size(), c.answer >= 0 ? 1 : 0);
    if (c.answer >= 0) {
        EXPECT_EQ(user->alerts().first().message, QStringLiteral("Watermark unsaved"));
        // The order matters as well as the titles, since the answers in the table are indexes into
        // this list.
        EXPECT_EQ(user->alerts().first().buttons, (QStringList{QStringLiteral("Save"), QStringLiteral("Don't Save"), QStringLiteral("Cancel")}));
    }
    EXPECT_EQ(window.isNull(), c.closes);
    // The window may be used only in this branch; in the others the pointer is expected to be
    // null.
    if (!c.closes) {
        EXPECT_TRUE(window->isWindowModified());
    }
    const QVariantList items = storedList().first().toMap().value(QStringLiteral("WatermarkItems")).toList();
    EXPECT_EQ(items.first().toMap().value(QStringLiteral("opacity")), QVariant(c.saved ? 0.3 : 0.8));
    // Tests for an empty string, not for a null pointer, so each case has to give a string.
    if (*c.logLine) {
        EXPECT_TRUE(log->contains(QString::fromLatin1(c.logLine)));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseQuestion,
                         ::testing::Values(CloseCase{"Unedited", -1, false, true, false, ""},
                                           CloseCase{"Save", 0, true, true, true, ""},
                                           CloseCase{"DontSave", 1, true, true, false,
                                                     "Closed and not saved : Watermark Editor: Four"},
                                           CloseCase{"Cancel", 2, true, false, false,
                                                     "Canceled, Not Saved : Watermark Editor: Four"}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- deleting ----

TEST_F(LTWindowDocument, CancelledDeleteKeepsTheWindowOpenAndEdited)
{
    // Here 0 means "Cancel", while in the close question 0 means "Save": the two questions list
    // their buttons in a different order.
    const QPointer<LTWindowController> window = deleteEdited(0);   // "Cancel"
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_EQ(countWithID(kFourID), 1);
}

// The window still has an unsaved edit when the delete is confirmed. Closing it the usual way
// would ask about that edit and could save the removed entry again, so the one alert counted here
// must be the delete question.
TEST_F(LTWindowDocument, ConfirmedDeleteRemovesTheEntryAndClosesWithoutAsking)
{
    const QPointer<LTWindowController> window = deleteEdited(1);   // "Remove"
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(countWithID(kFourID), 0);
    EXPECT_EQ(user->alerts().size(), 1) << "no close question after the delete";
}

// A window that was never saved has no entry to remove, so there is nothing to confirm. The two
// seeded entries must both remain.
TEST_F(LTWindowDocument, DeletingANeverSavedWatermarkOnlyCloses)
{
    QPointer<LTWindowController> window = openWindow();
    window->show();
    window->lightTableView()->addMark({QStringLiteral("new")}, LTWindowController::settingsDefaults());
    // Marked as modified so that an ordinary close would ask; the missing alert then shows that
    // the delete skips that question too.
    window->setWindowModified(true);

    window->deleteWatermark();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(user->alerts().isEmpty());
    EXPECT_EQ(storedList().size(), 2);
}

// ---- saving ----

TEST_F(LTWindowDocument, SavingWhileTheSearchHidesTheEntryReplacesIt)
{
    LTWindowController *window = openWatermark(kFourID);
    // The search matches only the other entry and hides the one being edited. A save that looked
    // for its entry among the visible ones would miss it and add a second.
    list->setSearchText(QStringLiteral("Other"));
    itemAt(window, 0)->setValue(QStringLiteral("opacity"), 0.3);

    ASSERT_TRUE(window->saveWatermarkNoClose());

    EXPECT_EQ(countWithID(kFourID), 1);
    EXPECT_EQ(storedList().size(), 2);
    // Still the first entry: the save replaced it where it was and did not move it to the end.
    const QVariantMap entry = storedList().first().toMap();
    EXPECT_EQ(entry.value(QStringLiteral("WatermarkItems")).toList().first().toMap().value(QStringLiteral("opacity")),
              QVariant(0.3));
}

// After duplicating, the window stands for a new watermark with its own name and identifier.
// Saving it must add a third entry and leave the first alone.
TEST_F(LTWindowDocument, DuplicateThenSaveAddsACopyAndKeepsTheFirst)
{
    LTWindowController *window = openWatermark(kFourID);
    window->duplicateWatermark();
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Watermark Editor: Four copy[*]"));

    ASSERT_TRUE(window->saveWatermarkNoClose());

    ASSERT_EQ(storedList().size(), 3);
    EXPECT_EQ(storedList().at(0).toMap().value(QStringLiteral("Name")), QVariant(QStringLiteral("Four")));
    const QVariantMap copy = storedList().at(2).toMap();
    EXPECT_EQ(copy.value(QStringLiteral("Name")), QVariant(QStringLiteral("Four copy")));
    EXPECT_NE(copy.value(QStringLiteral("ID")), QVariant(kFourID));
    // Four and not three: the border, which has no slide, is copied as well.
    EXPECT_EQ(copy.value(QStringLiteral("WatermarkItems")).toList().size(), 4);
}

// The first save gives the watermark its identifier, and the second must find the entry by it. Two
// seeded entries and one new one make three, and the new one holds both marks after the second
// save.
TEST_F(LTWindowDocument, ANewWatermarkSavedTwiceIsOneEntryNamedUntitled)
{
    LTWindowController *window = openWindow();
    window->lightTableView()->addMark({QStringLiteral("one")}, LTWindowController::settingsDefaults());
    // Set by hand, because a save of an unmodified window leaves the list as it is.
    window->setWindowModified(true);
    ASSERT_TRUE(window->saveWatermarkNoClose());
    const QString identifier = window->activeWkUID();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Watermark Editor: Untitled[*]"));

    window->lightTableView()->addMark({QStringLiteral("two")}, LTWindowController::settingsDefaults());
    window->setWindowModified(true);
    ASSERT_TRUE(window->saveWatermarkNoClose());

    EXPECT_EQ(window->activeWkUID(), identifier);
    EXPECT_EQ(countWithID(identifier), 1);
    EXPECT_EQ(storedList().size(), 3);
    EXPECT_EQ(storedList().at(2).toMap().value(QStringLiteral("WatermarkItems")).toList().size(), 2);
}

// Saving without changes still counts as a success, so callers cannot take true to mean that
// something was stored.
TEST_F(LTWindowDocument, AnUneditedSaveChangesNothingButRefreshesThePreview)
{
    LTWindowController *window = openWatermark(kFourID);
    const QVariantList before = storedList();
    ASSERT_TRUE(window->saveWatermarkNoClose());
    EXPECT_EQ(storedList(), before);
    EXPECT_EQ(previewRefreshes, 1);
}

// The stored item has neither a type nor an archived text, only plain text and an opacity. Loading
// has to build the attributed string from the plain text.
TEST_F(LTWindowDocument, ItemsWithFewerThanTwoKeysAreLeftOutAndAPlainUTF8TextLoads)
{
    seed({QVariantMap{{QStringLiteral("Name"), QStringLiteral("Plain")},
                      {QStringLiteral("ID"), QStringLiteral("PLAIN-ID")},
                      {QStringLiteral("version"), QStringLiteral("V4.2")},
                      {QStringLiteral("WatermarkItems"),
                       QVariantList{QVariantMap{{QStringLiteral("string_UTF8TEXT"), QStringLiteral("only plain")},
                                                {QStringLiteral("opacity"), 1.0}}}}}});
    LTWindowController *window = openWatermark(QStringLiteral("PLAIN-ID"));
    ASSERT_EQ(window->slidesArrayController()->count(), 1);
    EXPECT_EQ(itemAt(window, 0)->value(QStringLiteral("string")).value<qz::AttributedString>().string(),
              QStringLiteral("only plain"));
    // One item with no key set and one with a single key go in beside the loaded one. Both become
    // slides, but neither may appear in the watermark that is built from them.
    window->slidesArrayController()->addObject(window->slidesArrayController()->newObject());
    window->slidesArrayController()->addObject(
        std::make_shared<qz::ObservableItem>(QVariantMap{{QStringLiteral("opacity"), 1.0}}));

    const QVariantList items = window->getCurrentEditorWatermark().value(QStringLiteral("WatermarkItems")).toList();
    ASSERT_EQ(items.size(), 1);
    // The item was stored without a type, so the 1 for a text was added on the way.
    EXPECT_EQ(items.first().toMap().value(QStringLiteral("watermarkType_iOS")), QVariant(qint64(1)));
}

// Opening still gives a window in both cases, but one without an identifier or items, so a failed
// load must be told from the empty identifier and not from a null window.
TEST_F(LTWindowDocument, UnknownAndOldFormatIdentifiersAlertAndLoadNothing)
{
    // The entry has no version and no item list, which is what makes it count as the old format.
    seed({QVariantMap{{QStringLiteral("Name"), QStringLiteral("Old")}, {QStringLiteral("ID"), QStringLiteral("OLD-ID")}}});
    LTWindowController *unknown = openWatermark(QStringLiteral("NOT-THERE"));
    LTWindowController *old = openWatermark(QStringLiteral("OLD-ID"));

    // The alerts come in the order of opening, the unknown identifier first. The indexed checks
    // below need both of them, hence the assertion.
    ASSERT_EQ(user->alerts().size(), 2);
    EXPECT_EQ(user->alerts().at(0).message, QStringLiteral("Error: Editor watermark not found"));
    EXPECT_EQ(user->alerts().at(0).informativeText, QStringLiteral("Need to delete watermark file"));
    EXPECT_EQ(user->alerts().at(1).message, QStringLiteral("old version editor issue"));
    EXPECT_EQ(user->beeps(), 2);
    EXPECT_TRUE(log->contains(QStringLiteral("Error: Editor NOT-THERE not found")));
    EXPECT_TRUE(unknown->activeWkUID().isEmpty());
    EXPECT_TRUE(old->activeWkUID().isEmpty());
    EXPECT_EQ(old->slidesArrayController()->count(), 0);
}

// A graphic of the support folder is stored in the form documents keep ("~/Library/Application
// Support/..."); the item information shows the file it stands for on this machine.
TEST_F(LTWindowDocument, ItemInformationShowsTheLocalPathOfASupportFolderGraphic)
{
    const QString stored = QStringLiteral("~/Library/Application Support/Corvanta/Quazel Pro/Images/Proof Stamp.png");
    // Only the front part differs from the stored path: the generic data folder of the platform
    // takes the place of "~/Library/Application Support".
    const QString local = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Corvanta/Quazel Pro/Images/Proof Stamp.png");
    // QImage::save does not create missing folders, so the path has to exist first.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(local).absolutePath()));
    QImage stamp(90, 40, QImage::Format_RGB32);
    stamp.fill(Qt::darkRed);
    ASSERT_TRUE(stamp.save(local));
    seed({QVariantMap{{QStringLiteral("Name"), QStringLiteral("Stamp")},
                      {QStringLiteral("ID"), QStringLiteral("STAMP-ID")},
                      {QStringLiteral("version"), QStringLiteral("V4.2")},
                      {QStringLiteral("WatermarkItems"),
                       QVariantList{QVariantMap{{QStringLiteral("watermarkType_iOS"), qint64(3)},
                                                {QStringLiteral("graphicsPath"), stored},
                                                {QStringLiteral("opacity"), 1.0},
                                                {QStringLiteral("location"), qint64(4)}}}}}});
    LTWindowController *window = openWatermark(QStringLiteral("STAMP-ID"));
    window->show();
    ASSERT_EQ(window->lightTableView()->countOfSlides(), 1);

    // The action is found by its command and not by its title, so the test does not depend on the
    // wording of the menu.
    QAction *selectAll = nullptr;
    for (QAction *action : window->arrangeMenu()->actions())
        if (LTWindowController::commandOf(action) == QStringLiteral("selectAllWaterMark:"))
            selectAll = action;
    ASSERT_NE(selectAll, nullptr);
    // Selects the only item, so that the information shown is about it.
    selectAll->trigger();
    // The canvas is drawn and the waiting events are handled before the text is read, so that the
    // details have caught up with the selection.
    window->lightTableView()->renderCanvas();
    QCoreApplication::processEvents();

    const QString shown = window->wmkPreviewDetails()->toPlainText();
    // A picture of the window is written only when the variable names a folder; the checks do not
    // depend on it.
    if (!qEnvironmentVariableIsEmpty("QZ_SCREENSHOT_DIR"))
        window->grab().save(qEnvironmentVariable("QZ_SCREENSHOT_DIR") + QStringLiteral("/lighttable-item-information.png"));
    EXPECT_TRUE(shown.contains(QStringLiteral("File: ") + local)) << shown.toStdString();
    // The stored form must not show through anywhere in the text, not even beside the local path.
    EXPECT_FALSE(shown.contains(QStringLiteral("Library/Application Support"))) << shown.toStdString();
    // The document keeps its portable form.
    EXPECT_EQ(itemAt(window, 0)->value(QStringLiteral("graphicsPath")).toString(), stored);
}

} // namespace
} // namespace qz::lighttable::test
