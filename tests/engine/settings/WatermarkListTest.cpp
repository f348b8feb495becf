// The watermark list: loading and saving it with the preferences, the remembered selection, the
// watermark of a run composed from the selection, the selection's names and the identifier lookups.

#include "engine/settings/ApplicationObjects.h"
#include "engine/settings/PrefsKeys.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/WatermarkListController.h"
#include "engine/settings/wmkDemoCreate.h"
#include "platform/core/DebugLog.h"
#include "platform/plist/PreferenceStore.h"
#include "tests/engine/settings/PlainWatermarkListController.h"
#include "tests/engine/settings/SettingsTestSupport.h"
#include "tests/support/ScriptedInteraction.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

using namespace qz;

using qz::test::PlainWatermarkListController;
using qz::test::SettingsFixture;
using qz::test::SettingsLog;
using qz::test::strings;

namespace {

// Each test builds watermark documents as plain QVariantMap values, puts them in the shared
// settings, marks some as selected through a list controller and compares what the
// QuazelGBSettings functions return with hand-written expectations. The selection belongs to the
// controller and not to the documents, so the order is always list first, then selection, then the
// call under test. Documents are matched by their ID, which the helpers derive from the name.
// Tests of the stored form write or read the preferences file through Python, so that form is
// judged separately from the store's own reading and writing.
const QString kName = QStringLiteral("Name");
const QString kID = QStringLiteral("ID");
const QString kItems = QStringLiteral("WatermarkItems");
const QString kKind = QStringLiteral("watermarkType_iOS");

// The map is taken by value, so the caller's extras stay untouched. The text is inserted last and
// therefore replaces a "string_UTF8TEXT" already among the extras.
QVariantMap item(const QString &text, QVariantMap more = {})
{
    more.insert(QStringLiteral("string_UTF8TEXT"), text);
    return more;
}

// A document with items; kind, when given, is stored at document level as older writers did.
QVariantMap document(const QString &name, const QVariantList &items, const QVariant &kind = QVariant())
{
    // The ID follows from the name, so "A" gets "A-ID". useList() and the expected values in the
    // tests rely on this rule; change it in all of them together.
    QVariantMap doc{{kName, QVariant(name)}, {kID, QVariant(name + QStringLiteral("-ID"))}, {kItems, items}};
    // A default-constructed QVariant is invalid, so a document made without a kind has no such key
    // at all. Testing validity rather than the number means that a kind of 0 would still be
    // stored.
    if (kind.isValid())
        doc.insert(kKind, kind);
    return doc;
}

// The only item's text comes from the name, so single("B") holds "B text". Expected item lists can
// thus show which document an item came from after a merge.
QVariantMap single(const QString &name, const QVariant &kind = QVariant())
{
    return document(name, {item(name + QStringLiteral(" text"))}, kind);
}

QStringList names(const QVariantList &list)
{
    // An entry that is no map, or has no name, still contributes an empty string, so positions
    // stay aligned with the list and a bad entry shows up in the comparison.
    QStringList result;
    for (const QVariant &entry : list)
        result.append(entry.toMap().value(kName).toString());
    return result;
}

QStringList itemTexts(const QVariantMap &doc)
{
    // Texts keep the order of the items. A document without items gives an empty list, the same
    // result as one whose item list is empty.
    QStringList result;
    for (const QVariant &entry : doc.value(kItems).toList())
        result.append(entry.toMap().value(QStringLiteral("string_UTF8TEXT")).toString());
    return result;
}

bool isUuid(const QString &text)
{
    // The pattern accepts upper-case hexadecimal digits only and no braces, so the default output
    // of QUuid::toString(), which is lower case and in braces, would not match. It is static so
    // that the expression is built once.
    static const QRegularExpression form(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    return form.match(text).hasMatch();
}

// Markers of a domain that has been through every upgrade, as JSON members.
const char *const kUpgraded = R"("v2.00": false, "v1.17": false, "1st Time": false, "v1.29": false)";

} // namespace

// Ties a fresh controller to the settings of SettingsFixture for each test. As a member of the
// derived class the controller is created after the fixture base and destroyed before it, so it
// can depend on what the base sets up in its constructor.
class WatermarkList : public SettingsFixture
{
protected:
    // The list of the shared settings, and a controller over it with the given documents selected.
    void useList(const QVariantList &list, const QStringList &selectedNames = {})
    {
        // The list is replaced as a whole before anything is selected, because the identifiers
        // refer to documents in it. Table-driven tests call this once per case and so start each
        // case from that case's list and selection alone.
        settings()->setWatermarkTemplateList(list);
        QStringList identifiers;
        // Identifiers are formed from the given names and not read from the documents. A document
        // whose Name was removed after it was built can therefore still be selected by its former
        // name.
        for (const QString &name : selectedNames)
            identifiers.append(name + QStringLiteral("-ID"));
        controller.selectIdentifiers(identifiers);
    }

    PlainWatermarkListController controller;
};

// ---- The watermark of a run ----------------------------------------------------------------------------

TEST_F(WatermarkList, OneSelectedWatermarkIsHandedOutAsACopy)
{
    // The selected document is second in the list, so code that simply took the first one would
    // return "A-ID" and fail.
    useList({single(QStringLiteral("A")), single(QStringLiteral("B"))}, strings({"B"}));

    QVariantMap current = QuazelGBSettings::currentSettings();
    EXPECT_EQ(current.value(kID), QVariant(QStringLiteral("B-ID")));
    EXPECT_EQ(itemTexts(current), strings({"B text"}));

    // A run that changes what it was handed changes nothing in the list.
    current.insert(kName, QStringLiteral("Changed"));
    // Qt containers are values, so the nested change has to be written back level by level: item
    // into list, list into map. Without these steps the change would stay in a local copy and the
    // check of the stored document would prove nothing.
    QVariantList items = current.value(kItems).toList();
    QVariantMap first = items.first().toMap();
    first.insert(QStringLiteral("opacity"), 0.1);
    items[0] = first;
    current.insert(kItems, items);
    // Reads the list afresh and checks both depths: the name at the top and the opacity inside the
    // first item. A copy that shared its nested items with the list would pass the first check and
    // fail the second.
    const QVariantMap stored = settings()->watermarkTemplateList().at(1).toMap();
    EXPECT_EQ(stored.value(kName), QVariant(QStringLiteral("B")));
    EXPECT_FALSE(stored.value(kItems).toList().first().toMap().contains(QStringLiteral("opacity")));
}

TEST_F(WatermarkList, SeveralSelectedWatermarksMergeIntoANewOne)
{
    // The unselected document stands between the two selected ones, so the merge has to follow the
    // selection and not a range of the list. Items are expected in list order: both of A, then the
    // one of B.
    useList({document(QStringLiteral("A"), {item(QStringLiteral("a1")), item(QStringLiteral("a2"))}),
             single(QStringLiteral("Unselected")), single(QStringLiteral("B"))},
            strings({"A", "B"}));

    // Two calls with an unchanged selection must yield different identifiers. A merged watermark
    // is composed anew each time, so its ID cannot be used to recognise the same selection later.
    const QVariantMap first = QuazelGBSettings::currentSettings();
    const QVariantMap second = QuazelGBSettings::currentSettings();
    EXPECT_EQ(first.value(kName), QVariant(QStringLiteral("A, B")));
    EXPECT_EQ(itemTexts(first), strings({"a1", "a2", "B text"}));
    const QString identifier = first.value(kID).toString();
    EXPECT_TRUE(isUuid(identifier)) << identifier.toStdString();
    EXPECT_NE(second.value(kID), first.value(kID));
    // None of the source documents has a version or an Enabled key, so both values must be set by
    // the merge itself.
    EXPECT_EQ(first.value(QStringLiteral("version")), QVariant(QStringLiteral("V4.2")));
    EXPECT_EQ(first.value(QStringLiteral("Enabled")), QVariant(true));
}

TEST_F(WatermarkList, NothingSelectedGivesAnEmptyWatermark)
{
    useList({single(QStringLiteral("A"))});
    const QVariantMap current = QuazelGBSettings::currentSettings();
    // A missing key would also read as an empty string through toString(), so its presence is
    // asserted separately.
    ASSERT_TRUE(current.contains(kName));
    EXPECT_EQ(current.value(kName), QVariant(QString()));
    EXPECT_TRUE(current.value(kItems).toList().isEmpty());
    EXPECT_TRUE(isUuid(current.value(kID).toString()));
}

TEST_F(WatermarkList, ASecondHiddenTextOrPhotoTagsWatermarkIsLeftOut)
{
    // In these cases 8 marks hidden text and 9 photo tags. Only the first single-item document of
    // each kind is taken, and a document left out loses its name as well as its items: H1, H2 and
    // T give the items "H1 text" and "T text" and the name "H1, T". The kinds are counted apart,
    // so one 8 and one 9 both stay. The limit does not reach documents of several items, even when
    // an item in them has kind 8.
    const struct {
        const char *name;
        QVariantList list;
        QStringList selected;
        QStringList expectedItems;
        QString expectedName;
    } cases[] = {
        {"hidden text stored at document level",
         {single(QStringLiteral("H1"), 8), single(QStringLiteral("H2"), 8), single(QStringLiteral("T"))},
         strings({"H1", "H2", "T"}), strings({"H1 text", "T text"}), QStringLiteral("H1, T")},
        {"photo tags stored at document level",
         {single(QStringLiteral("P1"), 9), single(QStringLiteral("P2"), 9)},
         strings({"P1", "P2"}), strings({"P1 text"}), QStringLiteral("P1")},
        {"one of each is kept",
         {single(QStringLiteral("H"), 8), single(QStringLiteral("P"), 9)},
         strings({"H", "P"}), strings({"H text", "P text"}), QStringLiteral("H, P")},
        // After the load-side clean-up the kind lives in the only item.
        {"hidden text in the only item",
         {document(QStringLiteral("H1"), {item(QStringLiteral("h1"), {{kKind, 8}})}),
          document(QStringLiteral("H2"), {item(QStringLiteral("h2"), {{kKind, 8}})})},
         strings({"H1", "H2"}), strings({"h1"}), QStringLiteral("H1")},
        {"documents of several items are always taken",
         {document(QStringLiteral("M1"), {item(QStringLiteral("m1"), {{kKind, 8}}), item(QStringLiteral("x"))}),
          document(QStringLiteral("M2"), {item(QStringLiteral("m2"), {{kKind, 8}}), item(QStringLiteral("y"))})},
         strings({"M1", "M2"}), strings({"m1", "x", "m2", "y"}), QStringLiteral("M1, M2")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        useList(c.list, c.selected);
        const QVariantMap current = QuazelGBSettings::currentSettings();
        EXPECT_EQ(itemTexts(current), c.expectedItems);
        EXPECT_EQ(current.value(kName).toString(), c.expectedName);
    }
}

TEST_F(WatermarkList, SelectedWatermarksWithoutANameAreLeftOutOfTheNames)
{
    // Only the name is removed; the ID remains "X-ID", so the document can still be selected. Its
    // item joins the merge while the name becomes "A, B", without an empty place between the
    // commas.
    QVariantMap unnamed = single(QStringLiteral("X"));
    unnamed.remove(kName);
    useList({single(QStringLiteral("A")), unnamed, single(QStringLiteral("B"))}, strings({"A", "X", "B"}));
    EXPECT_EQ(QuazelGBSettings::currentSettings().value(kName), QVariant(QStringLiteral("A, B")));
    EXPECT_EQ(itemTexts(QuazelGBSettings::currentSettings()), strings({"A text", "X text", "B text"}));
    EXPECT_EQ(settings()->selectionNames(), QStringLiteral("A, B"));
}

// ---- The names of the selection ------------------------------------------------------------------------

TEST_F(WatermarkList, SelectionNamesWarnOnceSeveralHiddenTextOrPhotoTagsAreSelected)
{
    // Different tag keys count as the same kind: an author tag in one watermark and a keywords tag
    // in another make two photo-tags items. Both documents have a second, untagged item, so the
    // count must look inside documents of several items, unlike the choice made for a run.
    const QVariantMap tagsA = document(QStringLiteral("TagsA"), {item(QStringLiteral("a"), {{QStringLiteral("authorTag_iOS"), true}}),
                                                                 item(QStringLiteral("b"))});
    const QVariantMap tagsB = document(QStringLiteral("TagsB"), {item(QStringLiteral("c"), {{QStringLiteral("keywordsTag_iOS"), true}}),
                                                                 item(QStringLiteral("d"))});
    // Two tagged items in a single watermark are enough for the warning, so items are counted and
    // not documents. Here the expected name is empty, although one watermark is selected.
    const QVariantMap twoTags = document(QStringLiteral("TwoTags"), {item(QStringLiteral("e"), {{QStringLiteral("copyrightTag_iOS"), 1}}),
                                                                     item(QStringLiteral("f"), {{QStringLiteral("commentsTag_iOS"), 1}})});
    // The names differ from those of a run once the warning applies. For H1, H2 and T a run is
    // called "H1, T", whereas selectionNames() returns just "H1", so neither text can stand in for
    // the other.
    const struct {
        const char *name;
        QVariantList list;
        QStringList selected;
        QString expected;
        int beeps;
        const char *logLine;   // or null
    } cases[] = {
        {"plain watermarks", {single(QStringLiteral("A")), single(QStringLiteral("B"))}, strings({"A", "B"}),
         QStringLiteral("A, B"), 0, nullptr},
        {"two hidden-text watermarks",
         {single(QStringLiteral("H1"), 8), single(QStringLiteral("H2"), 8), single(QStringLiteral("T"))},
         strings({"H1", "H2", "T"}), QStringLiteral("H1"), 1, "found 2 hiddenText, 1st used"},
        {"photo tags in items of two watermarks", {tagsA, tagsB, single(QStringLiteral("T"))},
         strings({"TagsA", "TagsB", "T"}), QStringLiteral("TagsA"), 1, "found 2 metaData, 1st used"},
        {"two photo-tags items in one watermark", {twoTags}, strings({"TwoTags"}), QString(), 1,
         "found 2 metaData, 1st used"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        useList(c.list, c.selected);
        qz::test::ScriptedInteraction user;
        SettingsLog log;
        EXPECT_EQ(settings()->selectionNames(), c.expected);
        EXPECT_EQ(user.beeps(), c.beeps);
        if (c.logLine) {
            EXPECT_TRUE(log.contains(QString::fromUtf8(c.logLine)));
        }
    }
}

// ---- Lookups by identifier, with and without a controller ------------------------------------------------

TEST_F(WatermarkList, IdentifierLookups)
{
    useList({single(QStringLiteral("Alpha")), single(QStringLiteral("Beta")), single(QStringLiteral("Gamma"))});
    controller.setSearchText(QStringLiteral("mm"));   // only "Gamma" is shown

    // The two lookups count in different lists: "arranged" is the position among the documents the
    // controller currently shows, "inList" the position in the full list. With the search "mm"
    // Gamma is 0 in the one and 2 in the other, while Alpha is found only in the full list. An
    // index from one lookup must not be used with the other.
    const struct {
        const char *name;
        QString identifier;
        qsizetype arranged;
        qsizetype inList;
    } cases[] = {
        {"shown", QStringLiteral("Gamma-ID"), 0, 2},
        {"hidden by the search", QStringLiteral("Alpha-ID"), qz::kWatermarkNotFound, 0},
        {"unknown", QStringLiteral("nobody"), qz::kWatermarkNotFound, qz::kWatermarkNotFound},
        {"null identifier", QString(), qz::kWatermarkNotFound, qz::kWatermarkNotFound},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuazelGBSettings::findWktIndex(c.identifier), c.arranged);
        EXPECT_EQ(QuazelGBSettings::findWktListIndex(c.identifier), c.inList);
    }
}

TEST_F(WatermarkList, WithoutAControllerNothingIsSelectedOrFound)
{
    // The document is selected before the controller is taken away, so the empty results below
    // come from the missing controller and not from an empty selection.
    useList({single(QStringLiteral("A"))}, strings({"A"}));
    qz::ApplicationObjects::setMyWatermarksArrayCtrl(nullptr);   // as in the preview plug-in
    SettingsLog log;

    // A missing controller has its own return value, apart from kWatermarkNotFound. Even the
    // lookup in the full list returns it, although A is in that list, so callers have to handle
    // both values before using the result as an index.
    EXPECT_EQ(QuazelGBSettings::findWktIndex(QStringLiteral("A-ID")), qz::kNoWatermarkListController);
    EXPECT_EQ(QuazelGBSettings::findWktListIndex(QStringLiteral("A-ID")), qz::kNoWatermarkListController);
    EXPECT_TRUE(QuazelGBSettings::selectedObjectsList().isEmpty());
    EXPECT_TRUE(QuazelGBSettings::currentSettings().value(kItems).toList().isEmpty());
    EXPECT_EQ(settings()->selectionNames(), QString());
    EXPECT_TRUE(log.contains(QStringLiteral("no selection Name")));
}

// ---- The remembered selection ----------------------------------------------------------------------------

TEST_F(WatermarkList, TheSelectionIsRememberedAsIdentifiers)
{
    // B is skipped, so the remembered identifiers and the restored indexes both have a gap that a
    // contiguous range would not reproduce.
    useList({single(QStringLiteral("A")), single(QStringLiteral("B")), single(QStringLiteral("C"))}, strings({"A", "C"}));
    QuazelGBSettings::saveUIDofSelectedWmks(QuazelGBSettings::selectedObjectsList());
    EXPECT_EQ(QuazelGBSettings::getSavedUIDofSelectedWmks(), strings({"A-ID", "C-ID"}));

    // Written with the next synchronisation, as an array.
    ASSERT_TRUE(qz::PreferenceStore::application().synchronize());
    // Python reads the file itself, so this checks what reached the disk. The getter above had the
    // value before synchronize() was called and says nothing about the file.
    EXPECT_EQ(qz::test::readPrefsWithPython().object().value(kPrefsCurrentWatermark),
              QJsonValue(QJsonArray{QStringLiteral("A-ID"), QStringLiteral("C-ID")}));

    // The library restores it through the arranged indexes.
    QList<qsizetype> indexes;
    // No search is set here, so arranged and full positions agree and A and C give 0 and 2. With a
    // search active, a remembered watermark that is hidden would give kWatermarkNotFound instead.
    for (const QString &identifier : QuazelGBSettings::getSavedUIDofSelectedWmks())
        indexes.append(QuazelGBSettings::findWktIndex(identifier));
    EXPECT_EQ(indexes, (QList<qsizetype>{0, 2}));
}

TEST_F(WatermarkList, StoredSelectionForms)
{
    // A lone string is read as a list of one identifier, so callers of the getter deal with a
    // single form. A value that is neither string nor array gives an empty selection and a log
    // line naming the value and its type.
    const struct {
        const char *name;
        const char *stored;   // JSON member, or empty
        QStringList expected;
        const char *logLine;   // or null
    } cases[] = {
        {"a single identifier of an older version", R"("CurrentWatermark": "OLD-ID")", strings({"OLD-ID"}), nullptr},
        {"an array", R"("CurrentWatermark": ["A-ID", "B-ID"])", strings({"A-ID", "B-ID"}), nullptr},
        {"nothing stored", "", QStringList(), nullptr},
        {"a number", R"("CurrentWatermark": 5)", QStringList(), "Unknown item 5 (qlonglong)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray json = "{";
        json += kUpgraded;
        // The comma is added only together with a member; after the upgrade markers alone it would
        // make the JSON invalid.
        if (*c.stored)
            json += QByteArray(", ") + c.stored;
        qz::test::writePrefsWithPython(json + "}");
        // The file was replaced without the store's involvement, so the store is reset before the
        // read; otherwise values from the preceding case could be returned.
        qz::PreferenceStore::application().reset();
        SettingsLog log;
        EXPECT_EQ(QuazelGBSettings::getSavedUIDofSelectedWmks(), c.expected);
        if (c.logLine) {
            EXPECT_TRUE(log.contains(QString::fromUtf8(c.logLine))) << log.lines().join(u'\n').toStdString();
        }
    }
}

// ---- Loading and saving with the preferences -----------------------------------------------------------

TEST_F(WatermarkList, LoadedDocumentsAreCleanedUpAndGetIdentifiers)
{
    // Four stored entries cover the possibilities: A without an ID, a string that is no document,
    // B with an ID and a document-level kind, and C with neither ID nor items. The string is
    // dropped and reported by its zero-based place in the stored array, 1, after which B moves up
    // to index 1 and C to index 2.
    qz::test::writePrefsWithPython(QByteArray("{") + kUpgraded + R"(, "debugLevel": 8, "watermarkTemplateList": [
        {"Name": "A", "WatermarkItems": [{"string": "a", "location": 4, "offsetX": 9}]},
        "not a watermark",
        {"Name": "B", "ID": "B-ID", "watermarkType_iOS": 8, "kWmkEmbeddedPreview": "x",
         "WatermarkItems": [{"string": "b"}]},
        {"Name": "C"}]})");
    SettingsLog log;
    settings()->loadPrefs();

    const QVariantList list = settings()->watermarkTemplateList();
    ASSERT_EQ(names(list), strings({"A", "B", "C"}));
    EXPECT_TRUE(log.contains(QStringLiteral("dropped entry 1")));
    const QVariantMap a = list.at(0).toMap();
    const QVariantMap b = list.at(1).toMap();
    const QVariantMap c = list.at(2).toMap();
    EXPECT_TRUE(isUuid(a.value(kID).toString()));
    EXPECT_TRUE(isUuid(c.value(kID).toString()));
    // Each document lacking an ID gets its own; a shared one would make lookups by identifier
    // ambiguous.
    EXPECT_NE(a.value(kID), c.value(kID));
    EXPECT_EQ(b.value(kID), QVariant(QStringLiteral("B-ID")));
    // The load-side clean-up: the kind moves into the items, the preview leaves, a centred item keeps
    // its offsets as stored.
    EXPECT_FALSE(b.contains(kKind));
    EXPECT_FALSE(b.contains(QStringLiteral("kWmkEmbeddedPreview")));
    EXPECT_EQ(b.value(kItems).toList().first().toMap().value(kKind).toLongLong(), 8);
    EXPECT_EQ(a.value(kItems).toList().first().toMap().value(QStringLiteral("offsetX")).toLongLong(), 9);
    EXPECT_TRUE(log.contains(QStringLiteral("tmpList = QVariantMap - A - 1")));
}

TEST_F(WatermarkList, AnEmptyOrUnreadableStoredListIsFilledAsANewOne)
{
    const struct {
        const char *name;
        const char *python;   // the value of "watermarkTemplateList" as Python
    } cases[] = {
        {"empty array", "[]"},
        {"archive of an earlier version", "b'\\x04\\x0bstreamtyped'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The file is written by Python code and not from JSON because the second case needs a
        // bytes value, which JSON cannot express. The doubled backslashes in the table leave the
        // escapes for Python to interpret.
        const qz::test::ProcessResult written = qz::test::runPython(
            QStringLiteral("import plistlib, sys\n"
                           "d = {'v2.00': False, 'v1.17': False, '1st Time': False, 'v1.29': False,\n"
                           "     'saving': {'imageFormat': 'PNG', 'watermarkImages': False},\n"
                           "     'watermarkTemplateList': %1}\n"
                           "plistlib.dump(d, open(sys.argv[1], 'wb'))\n")
                .arg(QString::fromUtf8(c.python)),
            {qz::test::prefsPath()});
        ASSERT_EQ(written.exitCode, 0) << written.err.constData();
        QuazelGBSettings::WatermarkListHooks hooks;
        // The hook replaces the scan for demo watermarks with one known document. Since "Demo" is
        // expected first, the hook has to run before the three built-in watermarks are appended.
        hooks.scanAndAddDemoWatermarks = [](QuazelGBSettings &s) {
            s.setWatermarkTemplateList(s.watermarkTemplateList() << single(QStringLiteral("Demo")));
        };
        // The hooks are set through a static function before relaunch(), so they are in place when
        // the returned settings object loads its preferences.
        QuazelGBSettings::setWatermarkListHooks(hooks);
        QuazelGBSettings *s = relaunch();
        SettingsLog log;
        s->loadPrefs();

        EXPECT_EQ(names(s->watermarkTemplateList()),
                  strings({"Demo", "© + Camera Model", "© (centered)", "Photo Info"}));
        // The file holds PNG and false for these two settings, so finding jpegStr and true shows
        // that loading replaced stored values and did not merely fall back to defaults for absent
        // ones.
        EXPECT_EQ(s->imageFormat(), jpegStr);   // the output essentials are restored
        EXPECT_TRUE(s->watermarkImages());
        EXPECT_FALSE(log.contains(QStringLiteral("ignored")));   // an archive is dropped silently
    }
}

TEST_F(WatermarkList, TheSavedListHoldsNoSharedFlagPreviewOrSummary)
{
    settings()->loadPrefs();
    wmkDemoCreate::addDefaultWatermarksForce();
    // This document carries all three keys that must not reach the file, next to the built-in
    // watermarks, so the check covers keys that were certainly there before saving.
    QVariantMap mine = single(QStringLiteral("Mine"));
    mine.insert(QStringLiteral("Shared"), true);
    mine.insert(QStringLiteral("kWmkEmbeddedPreview"), QByteArray("jpeg"));
    mine.insert(QStringLiteral("EmbeddedHTMLSummary"), QStringLiteral("<html/>"));
    settings()->setWatermarkTemplateList(settings()->watermarkTemplateList() << mine);
    ASSERT_TRUE(settings()->writePrefs());

    // For each watermark the script prints its name and whichever of the three keys it still has,
    // so "Mine []" means that none was written. Comparing whole lines also checks the number and
    // order of the saved documents.
    const qz::test::ProcessResult judged = qz::test::runPython(
        QStringLiteral("import plistlib, sys\n"
                       "d = plistlib.load(open(sys.argv[1], 'rb'))\n"
                       "for w in d['watermarkTemplateList']:\n"
                       "    print(w['Name'], sorted(k for k in ('Shared', 'kWmkEmbeddedPreview', 'EmbeddedHTMLSummary') if k in w))\n"),
        {qz::test::prefsPath()});
    ASSERT_EQ(judged.exitCode, 0) << judged.err.constData();
    EXPECT_EQ(QString::fromUtf8(judged.out).split(u'\n', Qt::SkipEmptyParts),
              strings({"© + Camera Model []", "© (centered) []", "Photo Info []", "Mine []"}));

    // The list itself keeps them; the stored form without "Shared" is only the OSX one.
    const QVariantMap inMemory = settings()->watermarkTemplateList().last().toMap();
    // Saving must work on a copy: the flag is still in the list after writePrefs(), so the running
    // program does not lose it.
    EXPECT_EQ(inMemory.value(QStringLiteral("Shared")), QVariant(true));
    // This conversion removes the preview and the summary but keeps "Shared", so code that uses it
    // on its own must still expect that flag in the result.
    const QVariantMap plain = QuazelGBSettings::makeMutableTemplateList({mine}).first().toMap();
    EXPECT_EQ(plain.value(QStringLiteral("Shared")), QVariant(true));
    EXPECT_FALSE(plain.contains(QStringLiteral("kWmkEmbeddedPreview")));
    EXPECT_FALSE(plain.contains(QStringLiteral("EmbeddedHTMLSummary")));
}
