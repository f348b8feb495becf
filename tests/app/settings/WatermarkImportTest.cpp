// Reading watermark files and importing documents into the list: replacement by identifier, the
// repairs, the rejected documents, missing graphics and unreadable files.

#include "app/settings/wmkImportExport.h"
#include "engine/settings/ApplicationObjects.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "engine/settings/WatermarkListController.h"
#include "engine/settings/wmkFormatUtils.h"
#include "platform/core/BoundedFile.h"
#include "platform/core/DebugLog.h"
#include "platform/core/Paths.h"
#include "platform/plist/PropertyList.h"
#include "tests/app/settings/ImportExportTestSupport.h"
#include "tests/support/NonRegularFiles.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

using namespace qz;

using namespace qz::test;

// Holds the import tests for watermark documents. Each test fills the list with useList, then
// hands a document map to processWmkForImport or a file path to importWmkAtPath, and reads the
// outcome back from the list, the controller's selection, the log and the recorded alerts. Answers
// to questions must be queued before the import runs. Alerts and beeps add up over a whole test,
// so looped cases compare against a count taken just before the call.
class WatermarkImport : public ImportExportFixture
{
protected:
    // Writes the document as a watermark file the way an older writer might have.
    static QString writeDocument(const QVariantMap &document, const QString &fileName)
    {
        const QString path = outputPath(fileName);
        EXPECT_TRUE(writeFile(path, qz::plist::toXml(document)));
        return path;
    }
};

// A full round trip: B is exported, altered in the list, and imported again from the file. The
// match is by identifier, so B returns to index 1 between A and C instead of being appended as a
// fourth entry.
TEST_F(WatermarkImport, ImportingAnExportAgainReplacesTheEntryInItsPlace)
{
    const QByteArray logo = pngBytes(7);
    const QString logoPath = placeFile(QStringLiteral("~/Pictures/logo.png"), logo);
    useList({watermark(QStringLiteral("A"), {textItem(QStringLiteral("a"))}),
             watermark(QStringLiteral("B"), {graphicItem(QStringLiteral("~/Pictures/logo.png")), textItem(QStringLiteral("b"))}),
             watermark(QStringLiteral("C"), {textItem(QStringLiteral("c"))})});
    const QString path = outputPath(QStringLiteral("B.qzk4"));
    ASSERT_TRUE(wmkImportExport::exportWatermarkData(listEntry(idOf(QStringLiteral("B"))), path, true, false, true));

    // The entry changes and its graphic goes away after the export.
    QVariantList list = settings()->watermarkTemplateList();
    // toMap gives a copy, so the edited map has to go back into the list, and the list back into
    // the settings, for the change to count. The identifier stays untouched; with another one the
    // import would not find this entry.
    QVariantMap changed = list[1].toMap();
    changed.insert(kWmkDocName, QStringLiteral("B changed"));
    list[1] = changed;
    settings()->setWatermarkTemplateList(list);
    // With the original gone, the only source for the graphic is what the export embedded. The
    // later comparison with the same PNG bytes therefore proves that the import wrote the file
    // back.
    ASSERT_TRUE(QFile::remove(logoPath));
    // Selecting A first makes the later expectation of {1} meaningful: the import itself must move
    // the selection to the entry it replaced.
    controller.setSelectionIndexes({0});

    wmkImportExport::importWmkAtPath(path);

    EXPECT_EQ(listIdentifiers(), QStringList({idOf(QStringLiteral("A")), idOf(QStringLiteral("B")), idOf(QStringLiteral("C"))}));
    EXPECT_EQ(listNames(), strings({"A", "B", "C"}));
    EXPECT_EQ(controller.selectionIndexes(), QList<qsizetype>{1});
    EXPECT_EQ(readFile(logoPath), logo);
    EXPECT_TRUE(user.alerts().isEmpty());
    EXPECT_EQ(wmkImportExport::uidOfWmkExists(idOf(QStringLiteral("B"))), 1);
}

// An unknown identifier adds the document at the end. The selection moves from {0} to {1}, so the
// old entry does not stay selected beside the new one.
TEST_F(WatermarkImport, NewIdentifierIsAppendedAndSelectedAlone)
{
    useList({watermark(QStringLiteral("A"), {textItem(QStringLiteral("a"))})});
    controller.setSelectionIndexes({0});

    // The return value is the identifier of the imported document; a null string is the answer
    // when nothing was imported.
    EXPECT_EQ(wmkImportExport::processWmkForImport(watermark(QStringLiteral("New"), {textItem(QStringLiteral("n"))})),
              idOf(QStringLiteral("New")));

    EXPECT_EQ(listNames(), strings({"A", "New"}));
    EXPECT_EQ(controller.selectionIndexes(), QList<qsizetype>{1});
}

// The search for an existing identifier must cover the whole list and not just the arranged
// entries. Here the search text hides Beta; a lookup among visible entries would miss it and leave
// two entries with one identifier.
TEST_F(WatermarkImport, EntryHiddenBySearchIsReplacedNotDuplicated)
{
    useList({watermark(QStringLiteral("Alpha"), {textItem(QStringLiteral("a"))}),
             watermark(QStringLiteral("Beta"), {textItem(QStringLiteral("b"))})});
    controller.setSearchText(QStringLiteral("Alpha"));
    // The same name yields the same identifier, while the item text differs (b2 instead of b).
    // That text later tells a replaced entry from one left as it was.
    QVariantMap again = watermark(QStringLiteral("Beta"), {textItem(QStringLiteral("b2"))});

    EXPECT_EQ(wmkImportExport::processWmkForImport(again), idOf(QStringLiteral("Beta")));

    EXPECT_EQ(listIdentifiers(), QStringList({idOf(QStringLiteral("Alpha")), idOf(QStringLiteral("Beta"))}));
    EXPECT_EQ(listEntry(idOf(QStringLiteral("Beta"))).value(kWmkDocItems).toList().first().toMap().value(kWmkItemTextUTF8),
              QStringLiteral("b2"));
}

TEST_F(WatermarkImport, SelfClosingEmptyDataElementsReadInAnyCase)
{
    const QVariantMap document = watermark(QStringLiteral("Empty data"), {textItem(QStringLiteral("t"))});
    for (const char *spelling : {"<data />", "<DATA />", "<Data />"}) {
        SCOPED_TRACE(spelling);
        // Emptying the list makes every spelling start alike: its import has to add the one entry
        // by itself, not replace the entry left by the spelling before.
        useList({});
        // An empty data element, written the short way by another writer.
        QVariantMap withData = document;
        // The marker is written as an ordinary string first and then swapped in the XML text for
        // the spelling under test, so the file holds exactly those characters whatever form the
        // plist writer would choose for empty data.
        withData.insert(QStringLiteral("Marker"), QStringLiteral("EMPTY-DATA"));
        QByteArray xml = qz::plist::toXml(withData);
        xml.replace(QByteArrayLiteral("<string>EMPTY-DATA</string>"), QByteArray(spelling));
        // Guards the swap. If the writer laid out the string element differently, replace would
        // change nothing and the test would pass without any data element in the file.
        ASSERT_TRUE(xml.contains(spelling));
        const QString path = outputPath(QStringLiteral("empty.qzk4"));
        ASSERT_TRUE(writeFile(path, xml));

        QString error;
        const std::optional<QVariantMap> loaded = wmkImportExport::loadWmkFile(path, &error);
        ASSERT_TRUE(loaded.has_value()) << error.toStdString();
        // The key must be present and hold empty bytes. A dropped key would give an invalid
        // QVariant, which does not compare equal to an empty QByteArray.
        EXPECT_EQ(loaded->value(QStringLiteral("Marker")), QVariant(QByteArray()));

        wmkImportExport::importWmkAtPath(path);
        EXPECT_EQ(listNames(), strings({"Empty data"}));
    }
    EXPECT_TRUE(user.alerts().isEmpty());
}

// Only the type of the first item decides the refusal: {crop, text} is turned away, while {text,
// crop} is imported with the crop item in second place. A document without items is refused too,
// with its own log line. Each refusal returns null, beeps once and leaves the list alone.
TEST_F(WatermarkImport, CropOrFilterFirstAndEmptyDocumentsAreRejected)
{
    struct Case {
        const char *name;
        QVariantList items;
        bool imported;
        // A fragment that the log has to contain, not a complete line.
        const char *logLine;
    };
    QVariantMap crop = textItem(QStringLiteral("c"));
    crop.insert(kWmkItemWatermarkType, qint64(WatermarkTypeCrop));
    QVariantMap filter = textItem(QStringLiteral("f"));
    filter.insert(kWmkItemWatermarkType, qint64(WatermarkTypeFilter));
    const Case cases[] = {
        {"crop item first", {crop, textItem(QStringLiteral("t"))}, false, "ios wartermark Format not supported in OS X yet: CROP, Filter"},
        {"filter item first", {filter}, false, "ios wartermark Format not supported in OS X yet: CROP, Filter"},
        {"no items", {}, false, "no object not exported. In Doc ("},
        {"crop item after the first", {textItem(QStringLiteral("t")), crop}, true, "Importing"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        useList({watermark(QStringLiteral("Kept"), {textItem(QStringLiteral("k"))})});
        SettingsLog log;
        qz::setDebugLevel(qz::DebugGeneral);
        const int beeps = user.beeps();

        const QString answer = wmkImportExport::processWmkForImport(watermark(QStringLiteral("Doc"), c.items));

        EXPECT_EQ(answer.isNull(), !c.imported);
        EXPECT_EQ(listNames(), c.imported ? strings({"Kept", "Doc"}) : strings({"Kept"}));
        EXPECT_EQ(user.beeps() - beeps, c.imported ? 0 : 1);
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.logLine)));
    }
}

// Each missing graphic gets its own question, in item order, and the first Discard ends the
// import. Nothing enters the list unless all questions are answered with Import Anyway.
TEST_F(WatermarkImport, MissingGraphicsAreAskedAboutOneByOneUntilDiscard)
{
    struct Case {
        const char *name;
        // Button indexes in the order of the questions: 0 is Import Anyway, 1 is Discard. With {0,
        // 1} the first graphic is accepted and the second refused, which makes two alerts and no
        // import.
        QList<int> answers;
        bool imported;
        int alerts;
    };
    const Case cases[] = {
        {"Import Anyway to both", {0, 0}, true, 2},
        {"Discard at the first", {1}, false, 1},
        {"Discard at the second", {0, 1}, false, 2},
    };
    const QVariantMap document = watermark(QStringLiteral("Two missing"), {graphicItem(QStringLiteral("~/Pictures/one.png")),
                                                                           graphicItem(QStringLiteral("~/Pictures/two.png"))});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves an entry behind. Without this reset the two Discard cases would
        // count 1 where they expect 0.
        useList({});
        const qsizetype before = user.alerts().size();
        user.queueAnswers(c.answers);

        const QString answer = wmkImportExport::processWmkForImport(document);

        EXPECT_EQ(!answer.isNull(), c.imported);
        EXPECT_EQ(listNames().size(), c.imported ? 1 : 0);
        EXPECT_EQ(user.alerts().size() - before, c.alerts);
    }
    // The first alert recorded belongs to the first case and its first graphic. The text names the
    // file alone, one.png, without the folder it was stored under.
    EXPECT_TRUE(user.alerts().first().informativeText.contains(QStringLiteral("Graphic named:\n\tone.png")));
}

// A received graphic is written only when its content is an image or vector art, as the export
// embeds them; its name says nothing of what the bytes are. One that is not written is missing, and
// the missing-graphic question follows.
TEST_F(WatermarkImport, ReceivedGraphicsAreWrittenOnlyWhenTheirContentIsAGraphic)
{
    const QByteArray svg = QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
                                             "<path fill=\"#000000\" d=\"M 0 0 L 10 0 L 10 10 Z\"/></svg>");
    struct Case {
        const char *name;
        QString storedPath;
        QByteArray content;
        bool written;
    };
    // Every case has its own path, so a file written by one case cannot make the existence check
    // of another succeed or fail.
    const Case cases[] = {
        {"a PNG named .png", QStringLiteral("~/Pictures/received/logo.png"), pngBytes(9), true},
        {"SVG art named .svg", QStringLiteral("~/Pictures/received/art.svg"), svg, true},
        {"text named .png", QStringLiteral("~/Pictures/received/notes.png"), QByteArrayLiteral("#!/bin/sh\nrm -rf ~\n"), false},
        {"text named .svg", QStringLiteral("~/Pictures/received/page.svg"), QByteArrayLiteral("<html>not art</html>"), false},
        {"an empty file named .jpg", QStringLiteral("~/Pictures/received/empty.jpg"), QByteArray(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        useList({});
        QVariantMap document = watermark(QStringLiteral("Received"), {graphicItem(c.storedPath)});
        // The embedded graphics form a flat list, with a stored path followed by the bytes for
        // that path. The path is the same one the graphic item refers to.
        document.insert(kWmkDocImbedded, QVariantList{c.storedPath, c.content});
        const QString local = qz::paths::expandTilde(c.storedPath);
        const qsizetype before = user.alerts().size();
        // The answer is queued even for graphics that are written and raise no question. Since all
        // cases queue 0, an answer left over would not change a later case.
        user.queueAnswers({0});   // Import Anyway
        SettingsLog log;

        // The import succeeds in all five cases: unusable content costs the graphic but not the
        // document, as long as the user accepts the missing file.
        EXPECT_FALSE(wmkImportExport::processWmkForImport(document).isNull());

        EXPECT_EQ(QFileInfo::exists(local), c.written);
        if (c.written) {
            EXPECT_EQ(readFile(local), c.content);
        }
        // Has to be fatal, because the code below reads the last alert, and that is this case's
        // own only if exactly one was added.
        ASSERT_EQ(user.alerts().size() - before, c.written ? 0 : 1);
        if (!c.written) {
            EXPECT_EQ(user.alerts().last().message, QStringLiteral("Graphics missing from watermark!"));
            EXPECT_TRUE(log.contains(QStringLiteral("is neither an image nor vector art")));
        }
        EXPECT_EQ(listNames(), strings({"Received"}));
    }
}

// Whatever makes a file unreadable, the user sees the same outcome: one alert with a reason, one
// beep, one log line with the path, and a list that still holds just its earlier entry.
TEST_F(WatermarkImport, UnreadableFilesAreReportedAndChangeNothing)
{
    // Tells the loop how to set up the path. Missing has no branch there, so nothing is created
    // and the import meets a path without a file.
    enum class Kind { Missing, File, Pipe, Huge };
    struct Case {
        const char *name;
        Kind kind;
        QByteArray content = {};
        const char *reason = "";   // what the alert's reason says, where it matters
    };
    const Case cases[] = {
        {"no such file", Kind::Missing},
        {"not a property list", Kind::File, QByteArrayLiteral("just some words")},
        {"a list instead of a document", Kind::File, qz::plist::toXml(QVariantList{QStringLiteral("a")})},
        {"not UTF-8 text", Kind::File, qz::plist::toBinary(QVariantMap{{QStringLiteral("Name"), QStringLiteral("binary")}})},
        // Neither waited on nor read whole into memory.
        {"a pipe no one writes to", Kind::Pipe, {}, "(Error:not a regular file)"},
        {"larger than any document", Kind::Huge, {}, "(Error:larger than 268435456 bytes)"},
    };
    // Lives outside the loop because it is asked after the last case whether the import waited on
    // the pipe.
    NonRegularFiles kinds;
    useList({watermark(QStringLiteral("Kept"), {textItem(QStringLiteral("k"))})});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case name becomes part of the file name, so no case finds a file left by another;
        // the missing file depends on that.
        const QString path = outputPath(QStringLiteral("broken %1.qzk4").arg(QString::fromLatin1(c.name)));
        if (c.kind == Kind::File) {
            ASSERT_TRUE(writeFile(path, c.content));
        } else if (c.kind == Kind::Pipe) {
            ASSERT_TRUE(kinds.pipeAt(path));
        } else if (c.kind == Kind::Huge) {
            QFile huge(path);
            // One byte above the cap is enough to be refused. Resizing sets the length without
            // this test having to build or write that much content.
            ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(qz::files::kDocumentCap + 1));
        }
        SettingsLog log;
        const qsizetype before = user.alerts().size();
        const int beeps = user.beeps();

        wmkImportExport::importWmkAtPath(path);

        // Fatal for the sake of the next line, which takes the last alert as the one raised by
        // this case.
        ASSERT_EQ(user.alerts().size() - before, 1);
        const qz::ui::AlertRequest &alert = user.alerts().last();
        EXPECT_EQ(alert.message, QStringLiteral("Unable to read watermark (%1)").arg(QFileInfo(path).fileName()));
        EXPECT_TRUE(alert.informativeText.startsWith(
            QStringLiteral("Sorry, Watermark may be corrupt or incompatible with this version.\n\n(Error:")));
        EXPECT_GT(alert.informativeText.size(), 70) << "the reason is shown";
        EXPECT_TRUE(alert.informativeText.endsWith(QString::fromLatin1(c.reason))) << alert.informativeText.toStdString();
        EXPECT_EQ(alert.buttons, strings({"ok"}));
        EXPECT_EQ(user.beeps() - beeps, 1);
        // The log carries the full path, while the alert shows only the file name.
        EXPECT_TRUE(log.contains(QStringLiteral("wkImport error reading: %1").arg(path)));
        EXPECT_EQ(listNames(), strings({"Kept"}));
    }
    EXPECT_FALSE(kinds.pipeWasWaitedOn()) << "the import waited for a writer on the pipe";
}

// A document with just a name, identifier, software, version and items is accepted. Missing flags
// are filled in as enabled, not shared and not read-only, the version goes from V4.0 to V4.2, and
// the software text becomes that of the running program.
TEST_F(WatermarkImport, HeaderIsCompletedAndOldWritersUpgraded)
{
    QVariantMap bare{{kWmkDocName, QStringLiteral("Bare")},
                     {kWmkDocID, QStringLiteral("BARE-ID")},
                     {kWmkDocSoftware, QStringLiteral("Quazel Pro V1.2")},
                     {kWmkDocVersion, QStringLiteral("V4.0")},
                     {kWmkDocItems, QVariantList{textItem(QStringLiteral("old"))}}};

    // The identifier is kept as it came, even though it is no UUID; the entry is looked up by it
    // below, so a mismatch stops the test here.
    ASSERT_EQ(wmkImportExport::processWmkForImport(bare), QStringLiteral("BARE-ID"));

    const QVariantMap entry = listEntry(QStringLiteral("BARE-ID"));
    EXPECT_EQ(entry.value(kWmkDocEnabled), QVariant(true));
    EXPECT_EQ(entry.value(kWmkDocShared), QVariant(false));
    EXPECT_EQ(entry.value(kWmkDocReadOnly), QVariant(false));
    EXPECT_EQ(entry.value(kWmkDocVersion), QStringLiteral("V4.2"));
    EXPECT_EQ(entry.value(kWmkDocSoftware), wmkFormatUtils::softwareText());
}

TEST_F(WatermarkImport, WithoutAWatermarkListNothingIsImportedOrWritten)
{
    qz::ApplicationObjects::setMyWatermarksArrayCtrl(nullptr);
    QVariantMap document = watermark(QStringLiteral("Orphan"), {graphicItem(QStringLiteral("~/Pictures/orphan.png"))});
    // The embedded bytes are a real PNG, which an import with a list would write to disk. That no
    // file appears shows that the missing list stops the import before any graphic is written.
    document.insert(kWmkDocImbedded, QVariantList{QStringLiteral("~/Pictures/orphan.png"), pngBytes(8)});

    const QString answer = wmkImportExport::processWmkForImport(document);
    // The controller is put back straight after the call, before any check, so the shared pointer
    // does not stay null for what follows.
    qz::ApplicationObjects::setMyWatermarksArrayCtrl(&controller);

    EXPECT_TRUE(answer.isNull());
    EXPECT_FALSE(QFileInfo::exists(qz::paths::expandTilde(QStringLiteral("~/Pictures/orphan.png"))));
    EXPECT_TRUE(listNames().isEmpty());
}
