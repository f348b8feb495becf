// The library's actions by tag: edit, duplicate, delete, flags, unknown tags, export and import,
// the Dropbox copies through a stand-in client, embedded IPTC/XMP, the menus, and the new-watermark
// actions with the drawer's own editors.

#include "tests/app/library/LibraryDrawerFixture.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/app/library/WatermarkListTestSupport.h"

#include "app/editors/EditorOptionPanel.h"
#include "app/editors/OptionPanelFactory.h"
#include "app/editors/ViewTag.h"
#include "app/editors/WMK4EditorBorder.h"
#include "app/editors/WMK4EditorGraphic.h"
#include "app/editors/WMK4EditorMetadata.h"
#include "app/editors/WMK4EditorQRCode.h"
#include "app/editors/WMK4EditorText.h"
#include "app/editors/WMK4EditorVector.h"
#include "app/editors/WMK4EditorXLine.h"
#include "app/library/DropboxSession.h"
#include "platform/core/Paths.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NamedCase.h"
#include "tests/support/ScriptedInteraction.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>

using namespace qz;

using namespace qz::test;
using qz::shell::DrawerControllerWmk;
using qz::shell::DropboxError;
using qz::shell::DropboxFileClient;
using qz::shell::DropboxFileClientDelegate;
using qz::shell::DropboxSession;

namespace {

// Extra keys go in last and insert() replaces an existing key, so an extra such as "Enabled" false
// overrides whatever libraryDocument() put there.
QVariantMap named(const QString &name, std::initializer_list<std::pair<const char *, QVariant>> extra = {})
{
    QVariantMap document = libraryDocument(name);
    for (const auto &[key, value] : extra)
        document.insert(QString::fromLatin1(key), value);
    return document;
}

// Runs the drawer's actions by tag and keeps what they cause: the identifiers handed to the edit
// handler, the questions and beeps, and the log.
class LibraryActions : public LibraryDrawer
{
protected:
    void SetUp() override
    {
        LibraryDrawer::SetUp();
        // The handler is static and captures this fixture, so it must not outlive it;
        // LibraryDrawer::TearDown() replaces it with an empty one.
        DrawerControllerWmk::setEditWatermarkHandler([this](const QString &identifier) { opened.append(identifier); });
        user = std::make_unique<ScriptedInteraction>();
    }
    void TearDown() override
    {
        // The log and the scripted user go first, while the base class still holds the drawer and
        // the window.
        log.reset();
        user.reset();
        LibraryDrawer::TearDown();
    }
    // Five watermarks, "Locked" read-only.
    void startWithFive()
    {
        // The tests select by row: One is 0, Locked 1, Three 2, Four 3 and Five 4. No identifiers
        // are saved, and the width of -1 leaves the stored drawer width alone.
        start({}, -1,
              {named(QStringLiteral("One")), named(QStringLiteral("Locked"), {{"ReadOnly", true}}),
               named(QStringLiteral("Three"), {{"Enabled", false}}), named(QStringLiteral("Four")),
               named(QStringLiteral("Five"))});
        // The list and the map inside it are copies, so the changed map has to go back into the
        // list and the list back into the settings.
        QVariantList list = settings()->watermarkTemplateList();
        // "Five" has no "Enabled" at all.
        QVariantMap five = list.at(4).toMap();
        five.remove(QStringLiteral("Enabled"));
        list[4] = five;
        settings()->setWatermarkTemplateList(list);
        // The capture is created last, after the start and the edits to the list. It stays null
        // until then, so a test that calls start() directly makes its own.
        log = std::make_unique<LogCapture>();
    }
    // Returns the first watermark of that name. An unknown name gives an empty map, whose value()
    // is an invalid QVariant, so a comparison with true or false then fails.
    QVariantMap entry(const QString &name) const
    {
        for (const QVariant &document : settings()->watermarkTemplateList()) {
            if (document.toMap().value(QStringLiteral("Name")).toString() == name)
                return document.toMap();
        }
        return {};
    }
    // as_const picks the const overload; without it this function would call itself without end.
    QVariantMap entry(const QString &name) { return std::as_const(*this).entry(name); }
    QuazelGBSettings *settings() const { return QuazelGBSettings::sharedInstance(); }

    // Identifiers in the order in which the edit handler received them.
    QStringList opened;
    std::unique_ptr<ScriptedInteraction> user;
    std::unique_ptr<LogCapture> log;
};

// Tag 1 opens the selected watermark itself, unless it is read-only: then a copy with a new ID is
// added and the copy is opened.
TEST_F(LibraryActions, EditDuplicatesAReadOnlyWatermarkAndOpensTheCopy)
{
    startWithFive();
    select(1);
    drawer->myWatermarkActionsWithTag(1);
    const QVariantMap copy = entry(QStringLiteral("Locked Copy"));
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_NE(copy.value(QStringLiteral("ID")), QVariant(QStringLiteral("Locked-ID")));
    // The handler gets the copy's ID and nothing else, so the locked original is not opened along
    // the way.
    EXPECT_EQ(opened, QStringList{copy.value(QStringLiteral("ID")).toString()});
    EXPECT_TRUE(log->contains(QStringLiteral("Read only... duplicating to edit Locked")));

    opened.clear();
    select(0);
    drawer->myWatermarkActionsWithTag(1);
    EXPECT_EQ(opened, QStringList{QStringLiteral("One-ID")});
    // Five watermarks plus the one copy of "Locked"; editing the writable "One" added none.
    EXPECT_EQ(settings()->watermarkTemplateList().size(), 6);
}

// Tag 2 walks the selection from the highest index to the lowest and appends each copy at the end.
// Rows 0 and 3 therefore give "Four Copy" first and "One Copy" second.
TEST_F(LibraryActions, DuplicateCopiesEachSelectedOnceFromTheLowestRowUp)
{
    startWithFive();
    ASSERT_TRUE(list()->setSelectionIndexes({0, 3}));
    drawer->myWatermarkActionsWithTag(2);
    EXPECT_EQ(namesOf(settings()->watermarkTemplateList()),
              strings({"One", "Locked", "Three", "Four", "Five", "Four Copy", "One Copy"}));
    // Each copy is opened as well, in the order in which it was made.
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.at(0), entry(QStringLiteral("Four Copy")).value(QStringLiteral("ID")).toString());
    EXPECT_EQ(opened.at(1), entry(QStringLiteral("One Copy")).value(QStringLiteral("ID")).toString());
    // The selection moves to the copy made last, not to both copies.
    EXPECT_EQ(namesOf(list()->selectedObjects()), strings({"One Copy"}));
}

// Tag 3 deletes all of the selection or nothing: one locked watermark in it stops the whole
// deletion.
TEST_F(LibraryActions, DeleteNeedsTheOpenDrawerAndRefusesLockedWatermarks)
{
    startWithFive();
    // Row 1 is "Locked"; rows 0 and 3 could be deleted on their own.
    ASSERT_TRUE(list()->setSelectionIndexes({0, 1, 3}));
    drawer->upperRightDrawer()->hide();
    drawer->myWatermarkActionsWithTag(3);
    EXPECT_EQ(settings()->watermarkTemplateList().size(), 5) << "the drawer is closed";
    // With the drawer hidden the action ends before the check for locked rows, so there is no
    // beep.
    EXPECT_EQ(user->beeps(), 0);

    drawer->upperRightDrawer()->show();
    drawer->myWatermarkActionsWithTag(3);
    EXPECT_EQ(settings()->watermarkTemplateList().size(), 5);
    // The refusal narrows the selection from rows 0, 1 and 3 to row 1, which shows the user what
    // stood in the way. "One" and "Four" are kept too.
    EXPECT_EQ(list()->selectionIndexes(), QList<qsizetype>{1});
    EXPECT_EQ(user->beeps(), 1);
    EXPECT_TRUE(log->contains(QStringLiteral("Locked, Read only... can't delete Locked")));
    // The message is an open window of its own and is not among the scripted alerts, so it is
    // looked up among the visible top-level widgets.
    QMessageBox *sheet = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            sheet = box;
    }
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->text(), QStringLiteral("Error deleting watermark."));
    EXPECT_EQ(sheet->informativeText(), QStringLiteral("Selected watermarks are locked. You need to unlock them to delete them."));
    // Closed before the next deletion, so that the message is not left open for the rest of the
    // test.
    sheet->close();

    // The same selection without the locked row goes through: "One" and "Four" leave, and the
    // other three keep their order.
    ASSERT_TRUE(list()->setSelectionIndexes({0, 3}));
    drawer->myWatermarkActionsWithTag(3);
    EXPECT_EQ(namesOf(settings()->watermarkTemplateList()), strings({"Locked", "Three", "Five"}));
}

// Tag 6 flips "Shared", 7 "Enabled" and 8 "ReadOnly", each for every selected watermark.
TEST_F(LibraryActions, FlagTagsFlipTheirKeyAndAMissingEnabledBecomesTrue)
{
    startWithFive();
    // Row 2 has "Enabled" false and row 4 lacks the key; both must end up true.
    ASSERT_TRUE(list()->setSelectionIndexes({2, 4}));
    drawer->myWatermarkActionsWithTag(7);
    EXPECT_EQ(entry(QStringLiteral("Three")).value(QStringLiteral("Enabled")), QVariant(true));
    EXPECT_EQ(entry(QStringLiteral("Five")).value(QStringLiteral("Enabled")), QVariant(true));
    drawer->myWatermarkActionsWithTag(6);
    drawer->myWatermarkActionsWithTag(8);
    EXPECT_EQ(entry(QStringLiteral("Three")).value(QStringLiteral("Shared")), QVariant(true));
    EXPECT_EQ(entry(QStringLiteral("Five")).value(QStringLiteral("ReadOnly")), QVariant(true));
    // "Five" is read-only by now, yet the flag can still be flipped back. A lock that also blocked
    // this tag could not be undone from here.
    drawer->myWatermarkActionsWithTag(8);
    EXPECT_EQ(entry(QStringLiteral("Five")).value(QStringLiteral("ReadOnly")), QVariant(false));
}

// A tag without an action must leave the list untouched and open nothing. Tag 41 is known but
// switched off, so it logs a different line from the four unknown ones.
TEST_F(LibraryActions, UnknownAndDisabledTagsOnlyLog)
{
    startWithFive();
    select(0);
    // A copy by value, compared as a whole at the end, so a change to any key of any watermark
    // would show.
    const QVariantList before = settings()->watermarkTemplateList();
    for (const qint64 tag : {21, 25, 30, 42}) {
        drawer->myWatermarkActionsWithTag(tag);
        EXPECT_TRUE(log->contains(QStringLiteral("myWatermarkActions unknown %1").arg(tag))) << tag;
    }
    drawer->myWatermarkActionsWithTag(41);
    EXPECT_TRUE(log->contains(QStringLiteral("not enabled yet")));
    EXPECT_EQ(settings()->watermarkTemplateList(), before);
    EXPECT_TRUE(opened.isEmpty());
}

// The tag decides which action runs. A button or menu action carries its own, while a combo box
// stands for the item chosen in it.
TEST_F(LibraryActions, TheSendersTagIsItsOwnForButtonsAndActionsElseItsSelectedItems)
{
    QPushButton button;
    qz::editors::setTag(&button, 7);
    QAction action;
    qz::editors::setTag(&action, 9);
    QComboBox combo;
    combo.addItem(QStringLiteral("a"), qint64(31));
    combo.addItem(QStringLiteral("b"), qint64(33));
    // The combo box's own tag of 99 must be ignored: with index 1 current, the result is that
    // item's data, 33.
    qz::editors::setTag(&combo, 99);
    combo.setCurrentIndex(1);
    EXPECT_EQ(DrawerControllerWmk::actionTag(&button), 7);
    EXPECT_EQ(DrawerControllerWmk::actionTag(&action), 9);
    EXPECT_EQ(DrawerControllerWmk::actionTag(&combo), 33);
    // A missing sender gives 0 instead of a crash.
    EXPECT_EQ(DrawerControllerWmk::actionTag(nullptr), 0);
}

// Goes through myWatermarkActions(), which takes the tag from the sender. The hook must get the
// very object that was clicked, whether widget or menu action.
TEST_F(LibraryActions, PreviewHandsItsSenderToTheMainWindow)
{
    startWithFive();
    QList<QObject *> senders;
    DrawerControllerWmk::MainWindowHooks hooks;
    hooks.previewWatermark = [&senders](QObject *sender) { senders.append(sender); };
    drawer->setMainWindowHooks(hooks);
    QPushButton button;
    qz::editors::setTag(&button, 11);
    QAction action;
    qz::editors::setTag(&action, 11);
    drawer->myWatermarkActions(&button);
    drawer->myWatermarkActions(&action);
    EXPECT_EQ(senders, (QList<QObject *>{&button, &action}));
}

// Exports two watermarks with tag 9, cancels a second export, then imports both files with tag 10.
TEST_F(LibraryActions, ExportWritesCleanedNamesAndImportAddsTheFiles)
{
    ASSERT_TRUE(requireTool(QStringLiteral("python3"), QStringLiteral("python3")));
    start({}, -1, {named(QStringLiteral("A/B:C<D>E")), named(QStringLiteral("Plain"))});
    QTemporaryDir folder;
    // The first chooser gives the export folder, the second the files to import. The one not
    // needed stays empty.
    drawer->setFileChoosers({[&]() -> std::optional<QString> { return folder.path(); }, {}});
    ASSERT_TRUE(list()->setSelectionIndexes({0, 1}));
    drawer->myWatermarkActionsWithTag(9);
    // Each of the characters / : < > becomes a space in the file name, so "A/B:C<D>E" is written
    // as "A B C D E.qzk4".
    const QString exported = folder.filePath(QStringLiteral("A B C D E.qzk4"));
    ASSERT_TRUE(QFileInfo::exists(exported));
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("Plain.qzk4"))));
    // Python's plistlib reads the file, so the format is checked by a reader other than the
    // application's own. The name inside must still be the uncleaned one.
    const ProcessResult read = runPython(QStringLiteral("import plistlib, sys\n"
                                                        "print(plistlib.load(open(sys.argv[1], 'rb'))['Name'])\n"),
                                         {exported});
    EXPECT_EQ(read.exitCode, 0) << read.err.constData();
    EXPECT_EQ(QString::fromUtf8(read.out).trimmed(), QStringLiteral("A/B:C<D>E"));

    // A cancelled export writes nothing.
    QTemporaryDir empty;
    // An empty optional is how the chooser reports a cancelled dialog.
    drawer->setFileChoosers({[]() -> std::optional<QString> { return std::nullopt; }, {}});
    drawer->myWatermarkActionsWithTag(9);
    EXPECT_TRUE(QDir(empty.path()).isEmpty());

    // Both files come back in as new entries once the originals are gone.
    settings()->setWatermarkTemplateList({named(QStringLiteral("Other"))});
    drawer->setFileChoosers({{}, [&] { return QStringList{exported, folder.filePath(QStringLiteral("Plain.qzk4"))}; }});
    drawer->myWatermarkActionsWithTag(10);
    // Imports are appended after "Other", and their names come from inside the files: the cleaned
    // file name does not replace "A/B:C<D>E".
    EXPECT_EQ(namesOf(settings()->watermarkTemplateList()), strings({"Other", "A/B:C<D>E", "Plain"}));
}

// ---- Dropbox ---------------------------------------------------------------------------------------------

class LinkedSession : public DropboxSession
{
public:
    LinkedSession() : DropboxSession(QStringLiteral("key"), QStringLiteral("secret")) {}
    // Lets a test switch the linked state directly, with no login.
    void link(bool linked) { setLinked(linked); }
};

// Kept by the test and not by the client, so the record does not depend on how long the drawer
// keeps a client.
struct ClientCalls {
    QStringList uploads;   // "name|folder|source"
    QStringList deletions;
    // Whoever asked for the client. The test calls it to play the server's answer.
    DropboxFileClientDelegate *delegate = nullptr;
};

// Records each request and sends nothing. It never answers by itself, so a test can look at the
// local file before it reports success or failure.
class StandInDropbox : public DropboxFileClient
{
public:
    explicit StandInDropbox(ClientCalls *calls) : m_calls(calls) {}
    void uploadFile(const QString &name, const QString &folder, const QString &source) override
    {
        m_calls->uploads.append(name + QLatin1Char('|') + folder + QLatin1Char('|') + source);
    }
    void deletePath(const QString &path) override { m_calls->deletions.append(path); }
    void searchPath(const QString &, const QString &) override {}

private:
    // Not owned; the record must outlive the client's last call.
    ClientCalls *m_calls;
};

// Follows the temporary copy of an upload: written for the request, removed after success and also
// after failure. The name "../up/x" shows that a path inside a watermark's name cannot lead out of
// the folder.
TEST_F(LibraryActions, DropboxCopiesGoThroughTheClientFromThePrivateTemporaryFolder)
{
    auto owned = std::make_unique<LinkedSession>();
    // Kept because the unique_ptr is moved away on the next line. It is valid only while this
    // session is the shared one.
    LinkedSession *session = owned.get();
    DropboxSession::setSharedSession(std::move(owned));
    ClientCalls calls;
    DropboxFileClient::setMaker([&calls](DropboxSession *, DropboxFileClientDelegate *delegate) {
        calls.delegate = delegate;
        return std::make_unique<StandInDropbox>(&calls);
    });
    // The slashes become spaces as in an export, so "../up/x" turns into the single file name "..
    // up x.qzk4".
    start({}, -1, {named(QStringLiteral("../up/x"))});
    log = std::make_unique<LogCapture>();
    select(0);

    drawer->myWatermarkActionsWithTag(13);
    EXPECT_TRUE(log->contains(QStringLiteral("not logged in"))) << "the upload is asked all the same";
    const QString local = QDir(qz::paths::privateTempDir()).filePath(QStringLiteral("Quazel/dropbox/.. up x.qzk4"));
    ASSERT_EQ(calls.uploads.size(), 1);
    EXPECT_EQ(calls.uploads.first(), QStringLiteral(".. up x.qzk4|/Apps/Quazel/Watermarks|") + local);
    EXPECT_TRUE(QFileInfo::exists(local));
    ASSERT_TRUE(calls.delegate);
    // Plays a finished upload. The local copy has served its purpose and must go; the remote path
    // is logged.
    calls.delegate->uploadedFile(QStringLiteral("/Apps/Quazel/Watermarks/.. up x.qzk4"), local);
    EXPECT_FALSE(QFileInfo::exists(local));
    EXPECT_TRUE(log->contains(QStringLiteral("Dropbox uploaded: /Apps/Quazel/Watermarks/.. up x.qzk4")));

    session->link(true);
    drawer->myWatermarkActionsWithTag(13);
    ASSERT_TRUE(QFileInfo::exists(local));
    // A failure carries the local path under "sourcePath", which tells the drawer which copy to
    // remove. The code 401 also ends the link.
    calls.delegate->uploadFileFailed({401, QStringLiteral("refused"), {{QStringLiteral("sourcePath"), local}}});
    EXPECT_FALSE(QFileInfo::exists(local));
    EXPECT_FALSE(session->isLinked()) << "a refused authorisation unlinks";

    // Tag 14 builds the remote path from the same cleaned name, so it hits the file that tag 13
    // uploaded. The request is made although the session has just been unlinked.
    drawer->myWatermarkActionsWithTag(14);
    EXPECT_EQ(calls.deletions, QStringList{QStringLiteral("/Apps/Quazel/Watermarks/.. up x.qzk4")});
    // No watermark file anywhere in the home (which holds the private folder): the local copies
    // are gone and none was written outside the private folder; nor beside the shared one.
    QDirIterator files(homePath(), {QStringLiteral("*.qzk4")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        ADD_FAILURE() << "left behind: " << files.next().toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(QDir::tempPath()).filePath(QStringLiteral("up/x.qzk4"))));
    EXPECT_TRUE(qz::paths::privateTempDir().startsWith(homePath()));

    // The maker is static and refers to the local "calls", so it is cleared before the test
    // returns, as is the shared session.
    DropboxFileClient::setMaker({});
    DropboxSession::setSharedSession(nullptr);
}

// Without a maker no client can be built. The upload then ends with a log line and leaves no
// temporary copy behind.
TEST_F(LibraryActions, WithoutADropboxClientNothingIsCopied)
{
    DropboxFileClient::setMaker({});
    start({}, -1, {named(QStringLiteral("Solo"))});
    log = std::make_unique<LogCapture>();
    select(0);
    drawer->myWatermarkActionsWithTag(13);
    EXPECT_TRUE(log->contains(QStringLiteral("Dropbox: no client available")));
    EXPECT_FALSE(QFileInfo::exists(QDir(qz::paths::privateTempDir()).filePath(QStringLiteral("Quazel/dropbox/Solo.qzk4"))));
}

// ---- IPTC/XMP and menus ------------------------------------------------------------------------------------

TEST_F(LibraryActions, EmbeddedIPTCFollowsAltAndWhatTheWatermarkHolds)
{
    // Row 0 holds no IPTC/XMP, row 1 holds one entry.
    start({}, -1,
          {named(QStringLiteral("Bare")),
           named(QStringLiteral("Tagged"), {{"EmbeddedIPTCXMP", QVariantList{QVariantMap{{QStringLiteral("x"), 1}}}}})});
    // Without the IPTC/XMP panel nothing can be added; removing works.
    Qt::KeyboardModifiers held = Qt::NoModifier;
    // The drawer asks this reader for the pressed keys. It reads "held" by reference, so setting
    // the variable is enough to press or release Alt.
    drawer->setModifierReader([&held] { return held; });
    log = std::make_unique<LogCapture>();
    select(1);
    // Without Alt, tag 20 on a watermark that has the key removes the whole key and does not just
    // empty it.
    drawer->myWatermarkActionsWithTag(20);
    EXPECT_FALSE(entry(QStringLiteral("Tagged")).contains(QStringLiteral("EmbeddedIPTCXMP")));
    EXPECT_TRUE(log->contains(QStringLiteral("IPTC removed")));

    QMenu other;
    // menuNeedsUpdate() goes by the menu's object name and the tag of each item, so the "?" title
    // must be replaced.
    other.setObjectName(QStringLiteral("OtherViews"));
    QAction *item = other.addAction(QStringLiteral("?"));
    qz::editors::setTag(item, 20);
    // "Bare" lacks the key: the item offers to embed, and to update while Alt is held.
    select(0);
    drawer->menuNeedsUpdate(&other);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(item->text(), QStringLiteral("Embed IPTC/XMP into selected watermark"));
    held = Qt::AltModifier;
    drawer->menuNeedsUpdate(&other);
    EXPECT_EQ(item->text(), QStringLiteral("Update IPTC/XMP in selected watermark"));
    held = Qt::NoModifier;
    // "Bare" now has the key with an empty list. The title must still say "Remove", because the
    // presence of the key counts and not its content.
    settings()->setWatermarkTemplateList(
        {named(QStringLiteral("Bare"), {{"EmbeddedIPTCXMP", QVariantList{}}}), named(QStringLiteral("Tagged"))});
    select(0);
    drawer->menuNeedsUpdate(&other);
    EXPECT_EQ(item->text(), QStringLiteral("Remove IPTC/XMP from watermark"));
    // The item works on one watermark only, so a selection of two turns it off.
    ASSERT_TRUE(list()->setSelectionIndexes({0, 1}));
    drawer->menuNeedsUpdate(&other);
    EXPECT_FALSE(item->isEnabled());
}

TEST_F(LibraryActions, SharingItemsStayOffAndAShareReportsNoService)
{
    start({}, -1, {named(QStringLiteral("Shared one"))});
    // Each menu is found by its object name, and its item carries the tag used for that service.
    for (const auto &[name, tag] : {std::pair{"To Mac Using AirDrop", 12}, std::pair{"Via E-mail", 18},
                                    std::pair{"Via Messages", 19}, std::pair{"Dropbox", 17}}) {
        QMenu menu;
        menu.setObjectName(QString::fromLatin1(name));
        QAction *item = menu.addAction(QStringLiteral("share"));
        qz::editors::setTag(item, tag);
        drawer->menuNeedsUpdate(&menu);
        EXPECT_FALSE(item->isEnabled()) << name;
    }
    log = std::make_unique<LogCapture>();
    select(0);
    // Called directly by tag, the share gets past the disabled menu item. It must then fail with
    // one log line and one notification.
    drawer->myWatermarkActionsWithTag(19);
    EXPECT_TRUE(log->contains(QStringLiteral("Error: Sharing service (Messages) not configured.")));
    ASSERT_EQ(user->notifications().size(), 1);
    EXPECT_EQ(user->notifications().first().subtitle, QStringLiteral("Watermark Sharing failed."));
    // A share by Messages also puts its file into the "AirDrop" folder. The test removes it at the
    // end, since the drawer keeps it.
    const QString kept = QDir(qz::paths::privateTempDir()).filePath(QStringLiteral("Quazel/AirDrop/Shared one.qzk4"));
    EXPECT_TRUE(QFileInfo::exists(kept)) << "the files of a refused share stay";
    QFile::remove(kept);
}

// Login and upload exclude each other: unlinked, only the login can be chosen; linked, only the
// upload.
TEST_F(LibraryActions, TheDropboxMenuFollowsTheLink)
{
    auto owned = std::make_unique<LinkedSession>();
    LinkedSession *session = owned.get();
    DropboxSession::setSharedSession(std::move(owned));
    start();
    QMenu menu;
    menu.setObjectName(QStringLiteral("Dropbox"));
    QAction *login = menu.addAction(QStringLiteral("login"));
    qz::editors::setTag(login, -2000);
    QAction *upload = menu.addAction(QStringLiteral("upload"));
    qz::editors::setTag(upload, 13);
    drawer->menuNeedsUpdate(&menu);
    EXPECT_TRUE(login->isEnabled());
    EXPECT_FALSE(upload->isEnabled());
    session->link(true);
    // The link is read when the menu updates, so the items change only after this second call.
    drawer->menuNeedsUpdate(&menu);
    EXPECT_FALSE(login->isEnabled());
    EXPECT_TRUE(upload->isEnabled());
    DropboxSession::setSharedSession(nullptr);
}

// ---- New watermarks -----------------------------------------------------------------------------------------

TEST_F(LibraryActions, NewWatermarkTagsOpenTheDrawersOwnEditors)
{
    // Registered before the first New, so that the panels are known when an editor is built.
    qz::editors::registerStandardOptionPanels();
    start();
    int previewsClosed = 0;
    DrawerControllerWmk::MainWindowHooks hooks;
    hooks.closePreview = [&previewsClosed] { ++previewsClosed; };
    drawer->setMainWindowHooks(hooks);

    drawer->myWatermarkActionsWithTag(34);
    ASSERT_TRUE(drawer->wmkEditor());
    // This editor keeps the kind in the first entry of "WatermarkItems"; the line editor below has
    // it at the top level of its settings.
    QVariantMap item = drawer->wmkEditor()->currentSettings().value(QStringLiteral("WatermarkItems")).toList().value(0).toMap();
    EXPECT_EQ(item.value(QStringLiteral("watermarkType_iOS")).toInt(), 2);
    EXPECT_TRUE(drawer->wmkEditor()->window()->isVisible());

    drawer->myWatermarkActionsWithTag(5);
    ASSERT_TRUE(drawer->wmkEditorXLine());
    EXPECT_EQ(drawer->wmkEditorXLine()->currentSettings().value(QStringLiteral("watermarkType_iOS")).toInt(), 13);

    drawer->myWatermarkActionsWithTag(37);
    ASSERT_TRUE(drawer->wmkEditorMetadata());
    EXPECT_TRUE(drawer->wmkEditorMetadata()->previewImagePath().isEmpty()) << "no image for photo tags";

    drawer->myWatermarkActionsWithTag(40);
    ASSERT_TRUE(drawer->wmkEditorBorder());
    const QVariantMap borderDocument = drawer->wmkEditorBorder()->currentSettings();
    // A second New of a border shows the open editor again. Equal settings mean that no fresh
    // document has replaced the first.
    drawer->myWatermarkActionsWithTag(40);
    EXPECT_EQ(drawer->wmkEditorBorder()->currentSettings(), borderDocument) << "shown again as it was";
    // One for each New: tags 34, 5, 37 and 40 twice. The repeated border closes the preview as
    // well.
    EXPECT_EQ(previewsClosed, 5);
    EXPECT_TRUE(opened.isEmpty());
}

// Every New of the library opens a watermark that is not saved yet: its window is marked and asks
// before it closes.
TEST_F(LibraryActions, EveryNewWatermarkIsMarkedUnsavedAndAsksBeforeClosing)
{
    struct Case {
        const char *name;
        qint64 tag;
        std::function<qz::editors::WMK4Editor *(DrawerControllerWmk &)> editor;
        // An empty string stands for the usual save question.
        const char *question;
        // It differs because the two questions have different buttons: index 2 in the save
        // question, 1 in the one about missing text.
        int continueEditing;   // the index of "Continue Editing"
    };
    // The four text kinds, tags 33 to 36, share this one editor.
    const auto text = [](DrawerControllerWmk &d) -> qz::editors::WMK4Editor * { return d.wmkEditor(); };
    // The quotes are empty because a new watermark has no name yet.
    const QString save = QStringLiteral("Save watermark: ''?");
    const char *typeText = "Text needs to be typed into the content area to save this watermark.";
    const Case cases[] = {
        {"graphic", 31, [](DrawerControllerWmk &d) -> qz::editors::WMK4Editor * { return d.wmkEditorGraphic(); }, "", 2},
        {"vector art", 32, [](DrawerControllerWmk &d) -> qz::editors::WMK4Editor * { return d.wmkEditorVector(); }, "", 2},
        {"text", 33, text, typeText, 1},
        {"arc text", 34, text, typeText, 1},
        {"banner text", 35, text, typeText, 1},
        {"hidden text", 36, text, typeText, 1},
        {"photo tags", 37, [](DrawerControllerWmk &d) -> qz::editors::WMK4Editor * { return d.wmkEditorMetadata(); }, "", 2},
        {"QR code", 38, [](DrawerControllerWmk &d) -> qz::editors::WMK4Editor * { return d.wmkEditorQRCode(); }, "", 2},
        {"crossing lines", 39, [](DrawerControllerWmk &d) -> qz::editors::WMK4Editor * { return d.wmkEditorXLine(); }, "", 2},
        {"border", 40, [](DrawerControllerWmk &d) -> qz::editors::WMK4Editor * { return d.wmkEditorBorder(); }, "", 2},
    };
    qz::editors::registerStandardOptionPanels();
    start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Alerts add up over the cases, so each case compares with the count at its own start.
        const qsizetype before = user->alerts().size();
        drawer->myWatermarkActionsWithTag(c.tag);
        qz::editors::WMK4Editor *editor = c.editor(*drawer);
        ASSERT_TRUE(editor);
        QWidget *window = editor->window();
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->isWindowModified());
        EXPECT_EQ(user->alerts().size(), before) << "nothing to ask before a new watermark";

        // Queued beforehand because close() asks at once. The answer must keep the window open and
        // still marked as unsaved.
        user->queueAnswers({c.continueEditing});
        window->close();
        ASSERT_EQ(user->alerts().size(), before + 1);
        EXPECT_EQ(user->alerts().last().message, *c.question ? QString::fromUtf8(c.question) : save);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->isWindowModified());

        // Put away unsaved for the next case.
        window->setWindowModified(false);
        window->close();
        EXPECT_FALSE(window->isVisible());
    }
}

// The drawer's editors that a New of another kind reuses: typing in one is never replaced unasked.
struct NewOverTypingCase : NamedCase {
    qint64 firstTag;    // the New that opens the editor
    qint64 againTag;    // the New chosen while it holds typing
    // A plain function pointer, so the lambdas in the table below cannot capture anything.
    qz::editors::WMK4Editor *(*editor)(const DrawerControllerWmk &drawer);
    int kindBefore;     // the item's kind, before and after the second New
    int kindAfter;
};

class NewOverTyping : public LibraryActions, public ::testing::WithParamInterface<NewOverTypingCase>
{
};

// Chooses a New twice over typed text. The first answer keeps the old document, the second lets
// the new one replace it.
TEST_P(NewOverTyping, ANewWatermarkAsksFirstWhenTheDrawersEditorHoldsTyping)
{
    const NewOverTypingCase &row = GetParam();
    qz::editors::registerStandardOptionPanels();
    start();
    drawer->myWatermarkActionsWithTag(row.firstTag);
    qz::editors::WMK4Editor *editor = row.editor(*drawer);
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->window()->isWindowModified()) << "a new watermark is unsaved";
    auto *text = qobject_cast<QPlainTextEdit *>(editor->wmkTextViewOptions()->textOfWMK());
    ASSERT_TRUE(text);
    QTest::keyClicks(text, QStringLiteral("Typed"));
    // The ID tells the documents apart even where the kind stays the same, as with photo tags, 9
    // before and 9 after.
    const QString identifier = editor->currentSettings().value(QStringLiteral("ID")).toString();
    // Reads the settings afresh on each call, so it shows the kind at that moment.
    const auto kind = [editor] {
        return editor->currentSettings().value(QStringLiteral("WatermarkItems")).toList().value(0).toMap().value(
            QStringLiteral("watermarkType_iOS")).toInt();
    };

    // "Continue Editing" keeps the typing, "Don't Save" lets the new watermark in.
    user->queueAnswers({2, 1});
    drawer->myWatermarkActionsWithTag(row.againTag);
    ASSERT_EQ(user->alerts().size(), 1);
    EXPECT_EQ(user->alerts().first().buttons.value(2), QStringLiteral("Continue Editing"));
    EXPECT_EQ(kind(), row.kindBefore);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Typed"));
    // Kind, text and ID are all unchanged, so the refused New has not touched the editor even in
    // part.
    EXPECT_EQ(editor->currentSettings().value(QStringLiteral("ID")).toString(), identifier);
    EXPECT_TRUE(editor->window()->isWindowModified());

    drawer->myWatermarkActionsWithTag(row.againTag);
    // The editor asks again, because the first answer left it marked as unsaved.
    EXPECT_EQ(user->alerts().size(), 2);
    EXPECT_EQ(kind(), row.kindAfter);
    EXPECT_NE(editor->currentSettings().value(QStringLiteral("ID")).toString(), identifier);
    EXPECT_TRUE(editor->window()->isWindowModified()) << "the new watermark is unsaved";
}

// Text to arc text changes the kind from 1 to 2 in one shared editor; photo tags over photo tags
// changes only the ID. The names become part of the test names, so they must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Editors, NewOverTyping,
    ::testing::Values(
        NewOverTypingCase{{"textThenArcText"}, 33, 34,
                          [](const DrawerControllerWmk &d) -> qz::editors::WMK4Editor * { return d.wmkEditor(); }, 1, 2},
        NewOverTypingCase{{"photoTagsThenPhotoTags"}, 37, 37,
                          [](const DrawerControllerWmk &d) -> qz::editors::WMK4Editor * { return d.wmkEditorMetadata(); },
                          9, 9}),
    ::testing::PrintToStringParamName());

} // namespace
