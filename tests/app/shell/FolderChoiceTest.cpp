// Folder choice: the chooser routed by tag, the path controls (click, drop), bookmarks in the
// preference file, the same-as-input guard and revealing places in the file manager.

#include "app/metadata/FileManagerReveal.h"
#include "app/shell/FolderChoice.h"
#include "app/shell/PathBreadcrumb.h"
#include "platform/plist/PreferenceStore.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedInteraction.h"
#include "tests/support/ShownText.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <QLineEdit>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QMimeData>
#include <QToolButton>
#include <QUrl>

using namespace qz::test;
using namespace qz::shell;

namespace {

// Compared with captured log text, so it has to equal the logged message letter for letter. One
// test also uses it to check that the message is absent, and a changed wording would make that
// check pass for the wrong reason.
const QString kSameAsInput = QStringLiteral(
    "Output folder cannot be the same as input folder. This is for your safety to prevent altering original files.");

// A file manager on the test's private session bus that records what it is asked to show.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    // Local paths in the order they arrive, added up over calls. The reveal test empties it before
    // each case, because it waits for the list to become non-empty.
    QStringList shown;

public slots:
    // The object is registered with ExportScriptableSlots, so without Q_SCRIPTABLE this slot would
    // not be reachable over the bus. Its name and its argument types, a string list and a string,
    // form the D-Bus signature that callers address. Decoding goes through QUrl: a URI ending in
    // "with%20space" is recorded as "with space", and one ending in "name%2541" as "name%41".
    Q_SCRIPTABLE void ShowItems(const QStringList &uris, const QString &startupId)
    {
        Q_UNUSED(startupId)
        for (const QString &uri : uris)
            shown << QUrl(uri).toLocalFile();
    }
};

// Runs a real FolderChoice whose open panel and hooks are replaced by lambdas that record into the
// fields below, so doFolderSelect and setFolder can be driven without a dialog. The lambdas
// capture this, and choice is a member of the same object, so they are not kept past the fixture.
class FolderChoiceTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        choice.setOpenPanel([this](const FolderChoice::PanelRequest &request) {
            // Recorded before the answer is looked up, so a run that ends as cancelled still
            // counts. Tests that expect the chooser to be offered check requests and may queue no
            // answer.
            requests.append(request);
            // Answers are used up front to back, one per chooser run. Once they run out the
            // chooser returns an empty list, which stands for Cancel.
            return answers.isEmpty() ? QStringList() : answers.takeFirst();
        });
        FolderChoice::Hooks hooks;
        // One entry per call, which lets a test tell one call with two paths from two calls with
        // one path.
        hooks.openFiles = [this](const QStringList &paths) { opened.append(paths); };
        hooks.emptyInputList = [this] { ++emptied; };
        hooks.updateProcessStatusMessage = [this] { ++statusUpdates; };
        choice.setHooks(hooks);
    }

    // mkpath also makes missing parents and succeeds when the folder exists, so "work/out" works
    // at once and a loop may ask for "start" repeatedly. The returned path has no trailing slash,
    // which matters where settings are compared as text.
    QString folder(const QString &name)
    {
        const QString path = homePath() + QLatin1Char('/') + name;
        QDir().mkpath(path);
        return path;
    }
    // The content is a single letter, not a picture, since these tests need the file to exist and
    // do not read it. Callers that pass a name such as "thumbs/picture.jpg" make the folder first.
    QString file(const QString &name)
    {
        const QString path = homePath() + QLatin1Char('/') + name;
        writeFile(path, "x");
        return path;
    }

    FolderChoice choice;
    QList<FolderChoice::PanelRequest> requests;
    // The outer list holds chooser runs, the inner one the paths picked in that run: one inner
    // list with two paths is a multiple selection, an empty inner list a cancelled run.
    QList<QStringList> answers;
    QList<QStringList> opened;
    int emptied = 0;
    int statusUpdates = 0;
};

} // namespace

// Takes the whole preference file as a baseline after an output folder was chosen, then compares
// the whole file again after the thumbnail choice. Any other key written or changed on the way
// makes the comparison fail, not just a wrong bookmark.
TEST_F(FolderChoiceTest, ChoosingTheThumbnailFolderStoresOnlyItsBookmark)
{
    const QString out = folder(QStringLiteral("out"));
    answers = {{out}};
    choice.doFolderSelect(QString(), FolderChoice::TagOutputFolder);
    ASSERT_EQ(settings()->outputFolder(), out);
    const QJsonObject before = readPrefsWithPython().object();
    // The bookmark is stored as bytes holding the path. The Python reader hands bytes over in
    // their printed form, so /h/out is expected as b'/h/out'.
    ASSERT_EQ(before.value(FolderChoice::kOutputBookmarkKey).toString(), QStringLiteral("b'%1'").arg(out));

    const QString thumbs = folder(QStringLiteral("thumbs"));
    answers = {{thumbs}};
    choice.doFolderSelect(QStringLiteral("/start"), FolderChoice::TagThumbnailFolder);
    EXPECT_EQ(settings()->thumbnailsFolder(), thumbs);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.last().startPath, QStringLiteral("/start"));
    EXPECT_TRUE(requests.last().canCreateDirectories);
    EXPECT_FALSE(requests.last().canChooseFiles);
    EXPECT_FALSE(requests.last().allowsMultipleSelection);

    QJsonObject after = readPrefsWithPython().object();
    // take returns the bookmark and removes it from the object, so what is left can be compared
    // with the baseline, which had no thumbnail choice yet.
    EXPECT_EQ(after.take(FolderChoice::kThumbBookmarkKey).toString(), QStringLiteral("b'%1'").arg(thumbs));
    QJsonObject expected = before;
    expected.remove(FolderChoice::kThumbBookmarkKey);
    EXPECT_EQ(after, expected);

    // The watched folder has no bookmark; a cancelled chooser changes nothing.
    const QString watched = folder(QStringLiteral("watched"));
    // Two runs: the first picks the watched folder, the second is the cancelled one.
    answers = {{watched}, {}};
    choice.doFolderSelect(QString(), FolderChoice::TagWatchFolder);
    EXPECT_EQ(settings()->watchFolder(), watched);
    choice.doFolderSelect(QString(), FolderChoice::TagWatchFolder);
    EXPECT_EQ(settings()->watchFolder(), watched);
    QJsonObject last = readPrefsWithPython().object();
    last.remove(FolderChoice::kThumbBookmarkKey);
    EXPECT_EQ(last, expected);
}

// The number of chosen items decides the path taken. Two items go the way of a drop: the input
// list is emptied, the files are opened and the stored input folders stay. A single item replaces
// the stored input folders instead.
TEST_F(FolderChoiceTest, InputChooserTakesSeveralItemsAsADropAndOneAsTheWholeInput)
{
    const QString earlier = folder(QStringLiteral("earlier"));
    settings()->setInputFolderList({earlier});
    settings()->setInputDropped(false);
    const QStringList two = {file(QStringLiteral("a.jpg")), file(QStringLiteral("b.jpg"))};
    answers = {two};
    choice.doFolderSelect(QString(), FolderChoice::TagInput);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests.first().canChooseFiles);
    EXPECT_TRUE(requests.first().allowsMultipleSelection);
    EXPECT_FALSE(requests.first().canCreateDirectories);
    EXPECT_TRUE(settings()->inputDropped());
    EXPECT_EQ(emptied, 1);
    // A single call that carries both paths, not one call per file.
    EXPECT_EQ(opened, QList<QStringList>{two});
    EXPECT_EQ(settings()->inputFolderList(), QStringList{earlier});

    const QString one = folder(QStringLiteral("one"));
    answers = {{one}};
    choice.doFolderSelect(QString(), FolderChoice::TagInput);
    EXPECT_EQ(settings()->inputFolderList(), QStringList{one});
    // The counter is not reset between the two choices, so a value still at 1 shows that the
    // second choice did not empty the input list.
    EXPECT_EQ(emptied, 1);
    EXPECT_EQ(opened.last(), QStringList{one});
}

// The same folder can be reached under several spellings, so the guard has to see through a
// symbolic link and a trailing slash; comparing the texts would let both pass. Renaming with a
// counter lifts the guard, because the output then gets a name that differs from its source.
TEST_F(FolderChoiceTest, OutputFolderThatIsAnInputFolderIsRefusedUnlessRenamingKeepsOriginalsSafe)
{
    const QString input = folder(QStringLiteral("photos"));
    const QString other = folder(QStringLiteral("elsewhere"));
    const QString link = homePath() + QStringLiteral("/photos-link");
    ASSERT_TRUE(QFile::link(input, link));

    struct Case {
        const char *name;
        QString chosen;
        bool renamed;
        bool accepted;
    };
    // In the third case the pattern puts "-" and a counter between name and extension, so an
    // output does not take the name of the original even in the same folder. The first case
    // differs from it only in the pattern and the renaming switch, which pins the acceptance to
    // these.
    const Case cases[] = {
        {"symbolic link to the input", link, false, false},
        {"input with a trailing slash", input + QLatin1Char('/'), false, false},
        {"symbolic link, outputs renamed with a counter", link, true, true},
        {"another folder", other, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        settings()->setInputFolderList({input});
        settings()->setOutputStructure(0);
        settings()->setRenameFilesNumerically(c.renamed);
        settings()->setRenamePattern(c.renamed ? QStringList{QStringLiteral("File Name"), QStringLiteral("-"),
                                                             QStringLiteral("Counter"), QStringLiteral("."),
                                                             QStringLiteral("File Ext.")}
                                               : QStringList{QStringLiteral("File Name"), QStringLiteral("."),
                                                             QStringLiteral("File Ext.")});
        // The output folder is put back to a known place for each case. A refusal is then visible
        // as "still start", whatever an earlier case stored.
        const QString start = folder(QStringLiteral("start"));
        settings()->setOutputFolder(start);
        // An accepted case leaves a bookmark behind, and a refused one checks that none exists.
        // Removing it here keeps the cases independent of their order in the table.
        qz::PreferenceStore::application().remove(FolderChoice::kOutputBookmarkKey);
        // Made anew inside the loop, so beeps and log lines of one case do not count in the next.
        ScriptedInteraction user;
        LogCapture log;
        answers = {{c.chosen}};
        choice.doFolderSelect(QString(), FolderChoice::TagOutputFolder);
        if (c.accepted) {
            EXPECT_EQ(settings()->outputFolder(), c.chosen);
            // absoluteFilePath does not resolve links, so for the accepted link the bookmark holds
            // the link's own path and not the folder it points to.
            EXPECT_EQ(qz::PreferenceStore::application().value(FolderChoice::kOutputBookmarkKey).toByteArray(),
                      QFileInfo(c.chosen).absoluteFilePath().toUtf8());
            EXPECT_EQ(user.beeps(), 0);
        } else {
            EXPECT_EQ(settings()->outputFolder(), start);
            EXPECT_FALSE(qz::PreferenceStore::application().value(FolderChoice::kOutputBookmarkKey).isValid());
            EXPECT_TRUE(log.contains(kSameAsInput));
            EXPECT_EQ(user.beeps(), 1);
        }
    }
}

// A stored place may be a file URL or a plain path, and only the first may be percent-decoded. The
// fake file manager shows which folder finally reached the bus.
TEST_F(FolderChoiceTest, RevealDecodesOnlyFileURLTexts)
{
    FakeFileManager fileManager;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus neither the fake service nor the reveal request could work, so the
    // test stops here with a hint instead of running into the long wait below.
    ASSERT_TRUE(bus.isConnected()) << "the tests run on a private session bus (Debian package dbus-daemon)";
    ASSERT_TRUE(bus.registerService(qz::app::kFileManagerService));
    ASSERT_TRUE(bus.registerObject(qz::app::kFileManagerPath, &fileManager, QDBusConnection::ExportScriptableSlots));

    const QString spaced = folder(QStringLiteral("with space"));
    // The folder's real name contains "%41". Decoding the plain path by mistake would turn it into
    // "nameA", a different folder, and the second case would fail.
    const QString percent = folder(QStringLiteral("name%41"));
    struct Case {
        const char *name;
        QString stored;
        QString revealed;
    };
    const Case cases[] = {
        {"localhost URL text with an escape", QStringLiteral("file://localhost") + homePath() + QStringLiteral("/with%20space"),
         spaced},
        {"plain path holding an escape-like text", percent, percent},
        {"file URL without a host", QUrl::fromLocalFile(spaced).toString(), spaced},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fileManager.shown.clear();
        settings()->setWatchFolder(c.stored);
        choice.revealFolder(FolderChoice::TagWatchFolder);
        // The return of revealFolder does not tell that the file manager has been asked, so the
        // test waits for the record to appear before comparing it.
        ASSERT_TRUE(waitUntil([&] { return !fileManager.shown.isEmpty(); }, 60000));
        EXPECT_EQ(fileManager.shown, QStringList{c.revealed});
    }
    // fileManager lives on the stack and the bus connection outlives the test, so the object and
    // the service name are withdrawn before it goes out of scope.
    bus.unregisterObject(qz::app::kFileManagerPath);
    bus.unregisterService(qz::app::kFileManagerService);
}

// A file cannot be the thumbnail folder: the click is answered with a log line, a beep, a status
// update and a chooser that starts at the file. No answer is queued, so that chooser counts as
// cancelled and the setting has to survive.
TEST_F(FolderChoiceTest, ClickingAFileComponentComplainsAndOffersTheChooserAtIt)
{
    const QString thumbs = folder(QStringLiteral("thumbs"));
    const QString picture = file(QStringLiteral("thumbs/picture.jpg"));
    settings()->setThumbnailsFolder(thumbs);
    settings()->setOutputFolder(folder(QStringLiteral("out")));
    PathBreadcrumb control(FolderChoice::TagThumbnailFolder);
    control.setPath(picture);
    const QStringList components = control.componentPaths();
    ASSERT_EQ(components.last(), picture);

    ScriptedInteraction user;
    LogCapture log;
    // Buttons are counted from 0 among the components on display, so 2 is the last of three.
    control.componentButton(2)->click();   // <home> › thumbs › picture.jpg
    ASSERT_EQ(control.clickedPath(), picture);
    // The click has left its path in the control; setFolder reads it from there and gets the tag
    // separately.
    choice.setFolder(control.tag(), &control);

    EXPECT_TRUE(log.contains(QStringLiteral("Please specifiy a folder instead of a file.")));
    EXPECT_EQ(user.beeps(), 1);
    EXPECT_EQ(statusUpdates, 1);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().startPath, picture);
    EXPECT_EQ(requests.first().tag, FolderChoice::TagThumbnailFolder);
    // The control shows its own folder again, and the setting is unchanged.
    EXPECT_EQ(control.path(), thumbs);
    EXPECT_EQ(settings()->thumbnailsFolder(), thumbs);
}

// A clicked folder is stored at once, without the chooser, and passes the same-as-input guard
// first. In contrast to a choice made in the chooser, no bookmark is written.
TEST_F(FolderChoiceTest, ClickingAFolderComponentSetsThePlaceWithoutABookmark)
{
    const QString parent = folder(QStringLiteral("work"));
    const QString out = folder(QStringLiteral("work/out"));
    const QString input = folder(QStringLiteral("work/in"));
    settings()->setOutputFolder(out);
    PathBreadcrumb control(FolderChoice::TagOutputFolder);

    // Paths this deep show their last three components: <home> › work › <last>.
    struct Case {
        const char *name;
        QString shown;
        int clicked;        // index of the clicked component button
        QString expected;   // the output folder afterwards
        bool complains;
    };
    // The order matters, because the output folder is not reset between cases. The first moves it
    // from work/out to work, which is allowed although work contains the input folder. The second
    // is refused, so work is still expected.
    const Case cases[] = {
        {"parent folder", out, 1, parent, false},
        {"an input folder", input, 2, parent, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        settings()->setInputFolderList({input});
        control.setPath(c.shown);
        control.componentButton(c.clicked)->click();
        ScriptedInteraction user;
        LogCapture log;
        // Makes the count below belong to this case alone: 0 when the folder was taken, 1 when the
        // refusal offered the chooser.
        requests.clear();
        choice.setFolder(control.tag(), &control);
        EXPECT_EQ(settings()->outputFolder(), c.expected);
        EXPECT_EQ(log.contains(kSameAsInput), c.complains);
        EXPECT_EQ(requests.size(), c.complains ? 1 : 0);
        EXPECT_EQ(user.beeps(), c.complains ? 1 : 0);
    }
    EXPECT_FALSE(qz::PreferenceStore::application().value(FolderChoice::kOutputBookmarkKey).isValid());
}

// A drop stores the folder directly. The input folder is accepted as output here, which the
// chooser and a click would refuse, and no bookmark is written.
TEST_F(FolderChoiceTest, DropsOnPathControlsTakeFoldersUnchecked)
{
    const QString input = folder(QStringLiteral("in"));
    settings()->setInputFolderList({input});
    PathBreadcrumb output(FolderChoice::TagOutputFolder);
    PathBreadcrumb watched(FolderChoice::TagWatchFolder);
    // A control with a tag other than the two above: the drop still reports success, while the
    // thumbnails folder has to stay as it was.
    PathBreadcrumb other(7);
    QMimeData fileData;
    fileData.setUrls({QUrl::fromLocalFile(file(QStringLiteral("a.jpg")))});
    QMimeData folderData;
    // Two folders in one drop; the checks below expect the first of them, the input folder, to be
    // the one stored.
    folderData.setUrls({QUrl::fromLocalFile(input), QUrl::fromLocalFile(folder(QStringLiteral("second")))});

    EXPECT_FALSE(choice.pathControlAcceptDrop(&output, &fileData));
    EXPECT_TRUE(choice.pathControlAcceptDrop(&output, &folderData));
    EXPECT_EQ(settings()->outputFolder(), input);
    EXPECT_TRUE(choice.pathControlAcceptDrop(&watched, &folderData));
    EXPECT_EQ(settings()->watchFolder(), input);
    const QString thumbs = settings()->thumbnailsFolder();
    EXPECT_TRUE(choice.pathControlAcceptDrop(&other, &folderData));
    EXPECT_EQ(settings()->thumbnailsFolder(), thumbs);
    EXPECT_FALSE(qz::PreferenceStore::application().value(FolderChoice::kOutputBookmarkKey).isValid());
}

// Calls setDropBoxFolder twice, before and after a Dropbox folder exists in the home folder.
// Without it the output folder stays; with it the setting changes. Both times the chooser opens at
// the folder then in force, and the empty answer leaves that folder in place.
TEST_F(FolderChoiceTest, DropboxOutputNeedsTheFolderThenOffersTheChooser)
{
    const QString out = folder(QStringLiteral("out"));
    settings()->setOutputFolder(out);
    choice.setDropBoxFolder(FolderChoice::TagOutputFolder);
    EXPECT_EQ(settings()->outputFolder(), out);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().startPath, out);

    // The trailing slash is part of the expected text, since the setting and the chooser's start
    // path are compared as strings.
    const QString dropbox = folder(QStringLiteral("Dropbox")) + QLatin1Char('/');
    choice.setDropBoxFolder(FolderChoice::TagOutputFolder);
    EXPECT_EQ(settings()->outputFolder(), dropbox);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.last().startPath, dropbox);
}

// Runs the real file dialog through runFileDialog, not the fixture's scripted panel. It returns
// only after the dialog has closed, so the user's part is queued beforehand.
TEST_F(FolderChoiceTest, InputFileDialogAnswersFoldersAndFilesTogether)
{
    const QString base = folder(QStringLiteral("pick"));
    const QString sub = folder(QStringLiteral("pick/sub"));
    const QString picture = file(QStringLiteral("pick/a.jpg"));
    struct Case {
        const char *name;
        FolderChoice::PanelRequest request;
        // With several items the field holds every name in its own quotes, separated by spaces; a
        // single name may stand without them.
        QString selection;     // what the user selects, as the dialog's file name field shows it
        QStringList answer;
    };
    FolderChoice::PanelRequest input;
    input.tag = FolderChoice::TagInput;
    input.canChooseFiles = true;
    input.allowsMultipleSelection = true;
    input.canCreateDirectories = false;
    input.startPath = base;
    FolderChoice::PanelRequest output;
    output.tag = FolderChoice::TagOutputFolder;
    output.startPath = base;
    const Case cases[] = {
        {"input: a folder", input, QStringLiteral("\"sub\""), {sub}},
        {"input: a folder and a file", input, QStringLiteral("\"sub\" \"a.jpg\""), {picture, sub}},
        {"output: a folder", output, QStringLiteral("sub"), {sub}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bool accepted = false;
        // Queued before runFileDialog blocks, this runs inside the dialog's own event loop. The
        // dialog may not be up on the first try, so waitUntil repeats the attempt until it is the
        // active modal widget.
        QTimer::singleShot(0, [&] {
            waitUntil([&] {
                auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                if (!dialog)
                    return false;
                // The object name of the line edit in Qt's own file dialog. A native dialog of the
                // platform would offer no such child and the attempt would never succeed.
                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                if (!name)
                    return false;
                name->setText(c.selection);
                // Queued, so this callback can finish before the dialog closes and runFileDialog
                // returns.
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
                accepted = true;
                return true;
            }, 60000);
        });
        const QStringList chosen = FolderChoice::runFileDialog(c.request);
        ASSERT_TRUE(accepted);
        QStringList sorted = chosen;
        // The order in which the dialog returns the selection is not part of the check. Sorted,
        // "a.jpg" comes before "sub", which is the order used in the table.
        sorted.sort();
        EXPECT_EQ(sorted, c.answer);
    }
}


// In the folder chooser the user types a folder's path and clicks the button that chooses: the
// typed folder is the answer, as it is with Enter.
TEST_F(FolderChoiceTest, AFolderTypedInTheChooserIsChosenByItsButton)
{
    const QString base = folder(QStringLiteral("typed"));
    const QString sub = folder(QStringLiteral("typed/sub"));
    const QString elsewhere = folder(QStringLiteral("elsewhere/deep"));
    struct Case {
        const char *name;
        QString typed;
        QString answer;
    };
    // The last case expects the path without the slash that was typed, so the answer is normalised
    // and not simply the text of the field.
    const Case cases[] = {
        {"a sub-folder by name", QStringLiteral("sub"), sub},
        {"a folder elsewhere by its path", elsewhere, elsewhere},
        {"a folder elsewhere, path ending in a slash", elsewhere + QLatin1Char('/'), elsewhere},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FolderChoice::PanelRequest output;
        output.tag = FolderChoice::TagOutputFolder;
        output.startPath = base;
        bool clicked = false;
        QTimer::singleShot(0, [&] {
            waitUntil([&] {
                auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                if (!dialog)
                    return false;
                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
                // The button box can be found before its buttons are there, so an incomplete
                // dialog counts as not ready and is tried again.
                if (!name || !buttons || buttons->buttons().isEmpty())
                    return false;
                // Typed by the user: into the focused field of the active dialog, one key at a time.
                QApplication::setActiveWindow(dialog);
                name->setFocus();
                QTest::keyClicks(name, c.typed);
                // The file list catches up with the typed text before the user reaches the button.
                waitUntil([] { return false; }, 300);
                // Picked by role and not by caption, so the test does not depend on the wording of
                // the button.
                QPushButton *choose = nullptr;
                for (QAbstractButton *button : buttons->buttons())
                    if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                        choose = qobject_cast<QPushButton *>(button);
                if (!choose)
                    return false;
                // The click reaches the button as the window system delivers it, past any open popup.
                QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                                  choose->mapTo(dialog, choose->rect().center()));
                // Tells a dialog that was really clicked from one that never got that far. Whether
                // the click had an effect shows in the returned path.
                clicked = true;
                // A button that did nothing leaves the dialog open: end it for the next case.
                QTimer::singleShot(500, dialog, [dialog] { dialog->reject(); });
                return true;
            }, 60000);
        });
        const QStringList chosen = FolderChoice::runFileDialog(output);
        ASSERT_TRUE(clicked);
        EXPECT_EQ(chosen, QStringList{c.answer});
    }
}

#include "FolderChoiceTest.moc"

using namespace qz;

namespace {

// What a button shows of its text: "&&" is an ampersand, a single "&" marks the next letter.
QString shownButtonText(const QString &text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // At an ampersand the index moves on and the character after it is appended, whatever it
        // is. "Tom && Jerry" gives "Tom & Jerry" and "&Open" gives "Open"; a lone ampersand at the
        // end is dropped, and the bounds test stops a read past the text.
        if (text.at(i) == QLatin1Char('&') && ++i >= text.size())
            break;
        shown.append(text.at(i));
    }
    return shown;
}

} // namespace

// Button texts and tool tips treat some characters specially: "&" marks a shortcut and tags can be
// taken as markup. The checks therefore compare what a user would see and not the raw strings.
TEST(PathControl, FolderNamesAreShownAsTheyAre)
{
    // Folders from a shared card: an ampersand and markup in their names.
    const QString path = QStringLiteral("/media/card/<i>x/<b>Tom & Jerry");
    PathBreadcrumb control(FolderChoice::TagOutputFolder);
    control.setPath(path);
    // The root counts as a component: "/", "media", "card", "<i>x" and "<b>Tom & Jerry". Three of
    // them get buttons, so index 0 is "card" and index 2 the last.
    ASSERT_EQ(control.componentPaths().size(), 5);
    // The last three components, after an ellipsis that stands for the whole path.
    QToolButton *last = control.componentButton(2);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(shownButtonText(last->text()), QStringLiteral("<b>Tom & Jerry"));
    EXPECT_EQ(shownToolTip(last), path);
    EXPECT_EQ(shownButtonText(control.componentButton(1)->text()), QStringLiteral("<i>x"));
    // The ellipsis is a plain label without a known object name, so it is looked up by its text.
    QLabel *ellipsis = nullptr;
    for (QLabel *label : control.findChildren<QLabel *>()) {
        if (label->text() == QStringLiteral("…"))
            ellipsis = label;
    }
    ASSERT_NE(ellipsis, nullptr);
    EXPECT_EQ(shownToolTip(ellipsis), path);
}
