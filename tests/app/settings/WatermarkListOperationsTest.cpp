// The watermark library's operations on the list: flags, deleting with confirmation, merging,
// duplicating and reading.

#include "app/settings/wmkImportExport.h"
#include "engine/settings/ApplicationObjects.h"
#include "engine/settings/DocumentKeys.h"
#include "platform/core/DebugLog.h"
#include "tests/app/settings/ImportExportTestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

using namespace qz;

using namespace qz::test;

namespace {

// Accepts only the plain form of 8-4-4-4-12 hexadecimal digits in upper case; braces or lower-case
// letters fail. The merge and duplicate tests use it to tell a newly made identifier from a
// missing one.
bool isUuid(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    return form.match(text).hasMatch();
}

// The item text comes from the name, so named("A") carries "A text". Items of different watermarks
// therefore differ, and a merged entry shows which ones it was built from.
QVariantMap named(const QString &name)
{
    return watermark(name, {textItem(name + QStringLiteral(" text"))});
}

} // namespace

// Holds the tests of the operations on existing entries. Toggling, deleting, duplicating and
// fetching take an index into the arranged list, meaning the entries the current search shows,
// whereas merging and the delete command work on the controller's selection. Tests therefore set
// the list first, then the search or selection, queue the answers, and read the result back by
// name or identifier.
class WatermarkListOperations : public ImportExportFixture
{
protected:
    // Seven watermarks W0 to W6.
    void useSeven()
    {
        QVariantList list;
        for (int i = 0; i < 7; ++i)
            list.append(named(QStringLiteral("W%1").arg(i)));
        useList(list);
    }
};

// Also fixes what a missing flag means: it counts as off, so the first toggle stores true and the
// second stores false.
TEST_F(WatermarkListOperations, ToggleSwitchesAFlagOfTheArrangedWatermarkInPlace)
{
    QVariantMap first = named(QStringLiteral("First"));
    first.remove(kWmkDocEnabled);
    QVariantMap second = named(QStringLiteral("Second"));
    second.remove(kWmkDocEnabled);
    useList({first, second});
    // The search hides the first watermark: arranged index 0 is the second.
    controller.setSearchText(QStringLiteral("Second"));

    wmkImportExport::toggleWatermark(0, kWmkDocEnabled);
    EXPECT_EQ(listEntry(idOf(QStringLiteral("Second"))).value(kWmkDocEnabled), QVariant(true));
    wmkImportExport::toggleWatermark(0, kWmkDocEnabled);
    EXPECT_EQ(listEntry(idOf(QStringLiteral("Second"))).value(kWmkDocEnabled), QVariant(false));
    wmkImportExport::toggleWatermark(0, kWmkDocShared);
    EXPECT_EQ(listEntry(idOf(QStringLiteral("Second"))).value(kWmkDocShared), QVariant(true));

    // Arranged index 0 is index 1 in the full list. Had the index been applied to the full list,
    // First would have gained the flag.
    EXPECT_FALSE(listEntry(idOf(QStringLiteral("First"))).contains(kWmkDocEnabled));
    EXPECT_EQ(listNames(), strings({"First", "Second"}));
}

// An unlocked watermark gets one question. A locked one gets an extra question before it, and
// Cancel at either leaves the entry as it was.
TEST_F(WatermarkListOperations, DeleteAsksOnceOrTwiceForALockedWatermark)
{
    struct Case {
        const char *name;
        bool readOnly;
        // Button indexes in the order of the questions: 0 is Cancel in both, 1 is Unlock & Delete
        // in the first and Remove in the second. A locked watermark with {1, 0} is asked twice and
        // stays.
        QList<int> answers;
        bool removed;
        int alerts;
    };
    const Case cases[] = {
        {"Remove", false, {1}, true, 1},
        {"Cancel", false, {0}, false, 1},
        {"locked, Cancel at the first question", true, {0}, false, 1},
        {"locked, Cancel at the second question", true, {1, 0}, false, 2},
        {"locked, Unlock & Delete then Remove", true, {1, 1}, true, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap logo = named(QStringLiteral("Logo"));
        logo.insert(kWmkDocReadOnly, c.readOnly);
        useList({named(QStringLiteral("Other")), logo});
        const qsizetype before = user.alerts().size();
        user.queueAnswers(c.answers);

        EXPECT_EQ(wmkImportExport::deleteWatermarkCheckReadOnly(1), c.removed);

        EXPECT_EQ(listNames(), c.removed ? strings({"Other"}) : strings({"Other", "Logo"}));
        const QList<qz::ui::AlertRequest> asked = user.alerts().mid(before);
        ASSERT_EQ(asked.size(), c.alerts);
        if (c.readOnly) {
            EXPECT_EQ(asked.first().message, QStringLiteral("Are you trying to remove the watermark 'Logo'!"));
            EXPECT_EQ(asked.first().buttons, strings({"Cancel", "Unlock & Delete"}));
        }
        // The final question comes at once for an unlocked watermark, but for a locked one only
        // after Unlock & Delete, which is the case when two alerts were raised.
        if (!c.readOnly || c.alerts == 2) {
            EXPECT_EQ(asked.last().message, QStringLiteral("Are you sure you wish to remove the watermark 'Logo'!"));
            EXPECT_EQ(asked.last().buttons, strings({"Cancel", "Remove"}));
            // Cancel is the default button, so confirming without choosing does not delete.
            EXPECT_EQ(asked.last().defaultButton, 0);
        }
        if (!c.removed) {
            // Matters most for {1, 0}: agreeing to unlock and then cancelling must not leave the
            // watermark unlocked.
            EXPECT_EQ(listEntry(idOf(QStringLiteral("Logo"))).value(kWmkDocReadOnly), QVariant(c.readOnly));
        }
    }
}

// The command goes from the highest selected index down. Removing index 5 leaves index 2 where it
// was; the other way round, removing W2 would move W5 to index 4 and index 5 would then mean W6.
// Keeping one watermark does not end the command, as the other is still asked about.
TEST_F(WatermarkListOperations, DeleteCommandRemovesExactlyTheSelectedWatermarks)
{
    struct Case {
        const char *name;
        QList<int> answers;   // to the watermark at 5, then to the one at 2
        QStringList remaining;
    };
    const Case cases[] = {
        {"both removed", {1, 1}, strings({"W0", "W1", "W3", "W4", "W6"})},
        {"the higher one kept", {0, 1}, strings({"W0", "W1", "W3", "W4", "W5", "W6"})},
        {"the lower one kept", {1, 0}, strings({"W0", "W1", "W2", "W3", "W4", "W6"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        useSeven();
        ASSERT_TRUE(controller.setSelectionIndexes({2, 5}));
        const qsizetype before = user.alerts().size();
        user.queueAnswers(c.answers);

        wmkImportExport().deleteWatermark();

        EXPECT_EQ(listNames(), c.remaining);
        const QList<qz::ui::AlertRequest> asked = user.alerts().mid(before);
        // Fatal, since the two lines below read both alerts by position.
        ASSERT_EQ(asked.size(), 2);
        EXPECT_TRUE(asked.at(0).message.contains(QStringLiteral("'W5'")));
        EXPECT_TRUE(asked.at(1).message.contains(QStringLiteral("'W2'")));
    }
}

// With a single watermark selected, merging acts as a copy: B keeps its identifier, and a fourth
// entry with the same items and a new identifier is added at the end.
TEST_F(WatermarkListOperations, MergingOneWatermarkKeepsEveryIdentifierUnique)
{
    useList({named(QStringLiteral("A")), named(QStringLiteral("B")), named(QStringLiteral("C"))});
    controller.setSelectionIndexes({1});

    const QString merged = wmkImportExport::mergeWatermarks();

    const QStringList identifiers = listIdentifiers();
    ASSERT_EQ(identifiers.size(), 4);
    // A set drops duplicates, so it reaches four only if no two entries share an identifier.
    EXPECT_EQ(QSet<QString>(identifiers.begin(), identifiers.end()).size(), 4);
    EXPECT_EQ(identifiers.last(), merged);
    EXPECT_TRUE(isUuid(merged));
    EXPECT_EQ(listEntry(merged).value(kWmkDocItems), listEntry(idOf(QStringLiteral("B"))).value(kWmkDocItems));
}

TEST_F(WatermarkListOperations, MergingSeveralMakesANewWatermarkOfTheirItems)
{
    useList({named(QStringLiteral("A")), named(QStringLiteral("B")), named(QStringLiteral("C"))});
    // A gap is left on purpose: B lies between the two selected entries, so its items would show
    // up in the result if the merge took a range.
    controller.setSelectionIndexes({0, 2});

    const QString merged = wmkImportExport::mergeWatermarks();

    const QVariantMap entry = listEntry(merged);
    EXPECT_EQ(entry.value(kWmkDocName), QStringLiteral("A, C"));
    // The items are joined in list order, A before C. The sources remain, which gives four entries
    // in all.
    EXPECT_EQ(entry.value(kWmkDocItems).toList(),
              listEntry(idOf(QStringLiteral("A"))).value(kWmkDocItems).toList()
                  + listEntry(idOf(QStringLiteral("C"))).value(kWmkDocItems).toList());
    EXPECT_EQ(listIdentifiers().size(), 4);
}

TEST_F(WatermarkListOperations, DuplicateIsANamedCopyWithANewIdentifierAndOnlyTheItems)
{
    QVariantMap logo = watermark(QStringLiteral("Logo"), {textItem(QStringLiteral("one")), textItem(QStringLiteral("two"))});
    logo.insert(kWmkDocReadOnly, true);
    logo.insert(kWmkDocShared, true);
    // This and the next entry, like the two flags above, are set only to show that the copy does
    // not take them over.
    logo.insert(kWmkDocImbedded, QVariantList{QStringLiteral("QRCODE"), pngBytes(9)});
    logo.insert(kWmkDocEmbeddedIPTCXMP, QVariantList{QVariantMap{{QStringLiteral("IPTCcoreKey"), QStringLiteral("City")}}});
    useList({named(QStringLiteral("Before")), logo});
    controller.setSelectionIndexes({0, 1});

    // The index decides what is copied, not the selection, which covers both entries here.
    // Afterwards the copy alone is selected, at index 2 behind the two originals.
    const QString copy = wmkImportExport::duplicateWatermark(1);

    ASSERT_TRUE(isUuid(copy));
    const QVariantMap entry = listEntry(copy);
    EXPECT_EQ(entry.value(kWmkDocName), QStringLiteral("Logo Copy"));
    EXPECT_EQ(entry.value(kWmkDocItems), logo.value(kWmkDocItems));
    EXPECT_EQ(entry.value(kWmkDocEnabled), QVariant(true));
    EXPECT_EQ(entry.value(kWmkDocShared), QVariant(false));
    EXPECT_EQ(entry.value(kWmkDocReadOnly), QVariant(false));
    EXPECT_EQ(entry.value(kWmkDocVersion), QStringLiteral("V4.2"));
    for (const QString &key : {kWmkDocSoftware, kWmkDocSoftwareOS, kWmkDocImbedded, kWmkDocEmbeddedIPTCXMP})
        EXPECT_FALSE(entry.contains(key)) << key.toStdString();
    EXPECT_EQ(controller.selectionIndexes(), QList<qsizetype>{2});
}

// The search for "one" leaves Plain one and Shared one arranged. Hidden is shared as well but
// filtered out, so the count is 2 instead of 3 and the shared list holds one entry instead of two.
TEST_F(WatermarkListOperations, CountFetchAndSharedReadTheArrangedWatermarks)
{
    QVariantMap shared = named(QStringLiteral("Shared one"));
    shared.insert(kWmkDocShared, true);
    QVariantMap hiddenShared = named(QStringLiteral("Hidden"));
    hiddenShared.insert(kWmkDocShared, true);
    useList({named(QStringLiteral("Plain one")), shared, hiddenShared});
    controller.setSearchText(QStringLiteral("one"));
    SettingsLog log;
    qz::setDebugLevel(qz::DebugGeneral);

    EXPECT_EQ(wmkImportExport::getWatermarkCnt(), 2);
    EXPECT_EQ(wmkImportExport::getWatermarkAt(1).value(kWmkDocName), QStringLiteral("Shared one"));
    const QVariantList sharedList = wmkImportExport::getSharedWatermarks();
    ASSERT_EQ(sharedList.size(), 1);
    EXPECT_EQ(sharedList.first().toMap().value(kWmkDocName), QStringLiteral("Shared one"));
    EXPECT_TRUE(log.contains(QStringLiteral("wmk shared 1")));
}

// Each operation has a quiet answer when no controller is set: a null identifier, false, or a
// count of 0 even though the settings still hold A. No question is asked either.
TEST_F(WatermarkListOperations, WithoutAListNothingChanges)
{
    useList({named(QStringLiteral("A"))});
    qz::ApplicationObjects::setMyWatermarksArrayCtrl(nullptr);

    EXPECT_TRUE(wmkImportExport::mergeWatermarks().isNull());
    EXPECT_TRUE(wmkImportExport::duplicateWatermark(0).isNull());
    EXPECT_FALSE(wmkImportExport::deleteWatermarkCheckReadOnly(0));
    wmkImportExport::toggleWatermark(0, kWmkDocEnabled);
    EXPECT_EQ(wmkImportExport::getWatermarkCnt(), 0);
    qz::ApplicationObjects::setMyWatermarksArrayCtrl(&controller);

    EXPECT_EQ(listNames(), strings({"A"}));
    // The entry starts out enabled, so a toggle that had got through would show as false here.
    EXPECT_EQ(listEntry(idOf(QStringLiteral("A"))).value(kWmkDocEnabled), QVariant(true));
    EXPECT_TRUE(user.alerts().isEmpty());
}
