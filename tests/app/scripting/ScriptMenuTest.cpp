// The Scripts menu: built from the scripts folder, its scripts run (text scripts and programs that
// call back over D-Bus), their failures shown as sheets, Alt opening instead of running, and the
// settings saved as a script and run back from the menu.

#include "tests/support/TestFiles.h"
#include "app/scripting/ImageWatermarkAppScripting.h"
#include "app/scripting/ImageWatermarkAppScripts.h"
#include "platform/core/Paths.h"
#include "tests/app/scripting/ScriptingSupport.h"
#include "tests/support/NamedCase.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace qz;

using qz::scripting::Key;
using qz::shell::ImageWatermarkAppScripting;
using qz::shell::ImageWatermarkAppScripts;

namespace qz::test {
namespace {

// Works the Scripts menu from files on disk to changed settings. The fixture empties the scripts
// folder, sets up a window with three plain menus and the scripts object that adds its own, and
// keeps a separate scripting facade on the same controller, through which tests see what a script
// did. Files are written first, then the menu is built or updated, then an item is triggered.
// Success shows as the scriptFinished signal and a failure as a visible message box, so tests
// count both. The folder has a fixed path and is therefore cleared before and after a test.
class ScriptMenu : public ScriptingFixture
{
protected:
    void SetUp() override
    {
        ScriptingFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        folder = ImageWatermarkAppScripts::scriptFolder();
        // Files left from an earlier run would turn up as menu items and upset the counts.
        EXPECT_TRUE(qz::test::removeTestFolder(folder));
        ASSERT_TRUE(QDir().mkpath(folder));
        window = std::make_unique<QMainWindow>();
        // Several menus are needed to tell "just before the last" from "at the end" or "at the
        // start".
        for (const char *title : {"File", "View", "Help"})
            window->menuBar()->addMenu(QString::fromLatin1(title));
        scripts = std::make_unique<ImageWatermarkAppScripts>(window->menuBar(), window.get(), controller.get());
        // Shares the controller with the scripts object, so a value set by a script can be read
        // here.
        properties = std::make_unique<ImageWatermarkAppScripting>(controller.get());
    }

    void TearDown() override
    {
        // A sheet left open would be counted by the next test, because sheets() looks through the
        // whole application.
        closeSheets();
        // The query is static and outlives the fixture; without this, a test that pretends Alt is
        // held would change how later tests run their scripts.
        ImageWatermarkAppScripts::setModifierQuery({});
        // The scripts object was given the window and its menu bar, so it goes before them.
        scripts.reset();
        window.reset();
        properties.reset();
        // The path is still empty when SetUp returned early; there is nothing to remove then.
        if (!folder.isEmpty()) {
            EXPECT_TRUE(qz::test::removeTestFolder(folder));
        }
        ScriptingFixture::TearDown();
    }

    // Takes a name relative to the scripts folder; a subfolder in it must exist already. An
    // existing file is overwritten, and false means that opening, writing or setting the
    // permissions failed.
    bool write(const QString &name, const QByteArray &text, bool executable = false)
    {
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return false;
        // Closing writes out what is still buffered, so the script is complete before it is run.
        file.close();
        if (executable)
            return file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeUser);
        return true;
    }

    // The script items: the items between the two separators.
    QStringList scriptTitles() const
    {
        QStringList titles;
        const QList<QAction *> items = scripts->scriptMenu()->actions();
        // Three fixed items and a separator come first, a separator and one more item last. With
        // ten items the loop takes 4 to 7; with the six of an empty folder it takes none.
        for (qsizetype i = 4; i < items.size() - 2; ++i)
            titles.append(items.at(i)->text());
        // Sorted so that tests don't depend on the order in the menu. Capitals sort before small
        // letters, which puts Notes ahead of one.
        titles.sort();
        return titles;
    }

    // Gives the first item with exactly this title, fixed items included, or null when there is
    // none. Tests look an item up again when they need it and don't keep it over a rebuild.
    QAction *item(const QString &title) const
    {
        for (QAction *action : scripts->scriptMenu()->actions()) {
            if (action->text() == title)
                return action;
        }
        return nullptr;
    }

    static QList<QMessageBox *> sheets()
    {
        QList<QMessageBox *> found;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            // A box that was closed but not yet destroyed is still a top-level widget, so only
            // visible ones count.
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                found.append(box);
        }
        return found;
    }

    static void closeSheets()
    {
        // Works on the list that sheets() returned, so closing a box doesn't disturb the loop.
        for (QMessageBox *box : sheets())
            box->done(0);
        QCoreApplication::processEvents();
    }

    QString folder;
    std::unique_ptr<QMainWindow> window;
    std::unique_ptr<ImageWatermarkAppScripts> scripts;
    std::unique_ptr<ImageWatermarkAppScripting> properties;
};

// Four of the entries are scripts: the extensions applescript, script, text and txt count,
// whatever their case. Other extensions, names without one, hidden files, folders and files in
// subfolders stay out. A title loses only its last extension, so three.v2.text is listed as
// three.v2.
TEST_F(ScriptMenu, ListsScriptFilesJustBeforeTheLastMainMenuItem)
{
    ASSERT_TRUE(write(QStringLiteral("one.applescript"), "-- one\n"));
    ASSERT_TRUE(write(QStringLiteral("two.script"), "-- two\n"));
    ASSERT_TRUE(write(QStringLiteral("three.v2.text"), "-- three\n"));
    ASSERT_TRUE(write(QStringLiteral("Notes.TXT"), "-- notes\n"));
    ASSERT_TRUE(write(QStringLiteral("photo.jpg"), "not a script"));
    ASSERT_TRUE(write(QStringLiteral("README"), "no extension"));
    ASSERT_TRUE(write(QStringLiteral(".hidden.txt"), "-- hidden\n"));
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("bundle.scptd")));
    ASSERT_TRUE(write(QStringLiteral("sub/inner.txt"), "-- inner\n"));

    scripts->makeScriptMenu();
    const QList<QAction *> main = window->menuBar()->actions();
    ASSERT_EQ(main.size(), 4);
    EXPECT_EQ(main.at(2)->menu(), scripts->scriptMenu());
    EXPECT_EQ(main.at(2)->data().toInt(), -99);
    EXPECT_EQ(main.at(3)->text(), QStringLiteral("Help"));

    const QStringList expected{QStringLiteral("Notes"), QStringLiteral("one"), QStringLiteral("three.v2"),
                               QStringLiteral("two")};
    // The first pass checks the menu as built, the second as left by updateScriptMenu(), which has
    // to replace the items and not add to them.
    for (int rebuild = 0; rebuild < 2; ++rebuild) {
        const QList<QAction *> items = scripts->scriptMenu()->actions();
        // Four entries in front, four scripts and two behind make ten, which puts the second
        // separator at 8 and the disabled last item at 9.
        ASSERT_EQ(items.size(), 4 + 4 + 2) << "rebuild " << rebuild;
        EXPECT_EQ(items.at(0)->data().toInt(), -1);
        EXPECT_EQ(items.at(1)->data().toInt(), -2);
        EXPECT_EQ(items.at(2)->data().toInt(), -3);
        EXPECT_TRUE(items.at(3)->isSeparator());
        EXPECT_EQ(scriptTitles(), expected);
        EXPECT_TRUE(items.at(8)->isSeparator());
        EXPECT_FALSE(items.at(9)->isEnabled());
        // The item keeps the full path with the extension and its case, which the title has lost;
        // this is what finds the file again.
        EXPECT_EQ(item(QStringLiteral("Notes"))->data().toString(), folder + QStringLiteral("/Notes.TXT"));
        scripts->updateScriptMenu();
        QCoreApplication::processEvents();
    }

    // A file added later shows up at the next rebuild.
    ASSERT_TRUE(write(QStringLiteral("later.txt"), "-- later\n"));
    scripts->updateScriptMenu();
    EXPECT_TRUE(scriptTitles().contains(QStringLiteral("later")));
}

TEST_F(ScriptMenu, ScriptFolderLivesUnderTheDataFolder)
{
    EXPECT_EQ(folder, qz::paths::dataHome() + QStringLiteral("/Application Scripts/com.corvanta.quazelpro"));
    EXPECT_FALSE(ImageWatermarkAppScripts::isSandboxed());
    // The folder made in SetUp has to go first, or no file could take its path.
    ASSERT_TRUE(qz::test::removeTestFolder(folder));
    // A plain file where the folder goes: the setup sheet and no script items.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).path()));
    QFile blocker(folder);
    // Opening for writing creates the empty file that stands in the folder's way.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(scripts->makeScriptFolder());
    ASSERT_EQ(sheets().size(), 1);
    EXPECT_EQ(sheets().first()->text(), QStringLiteral("AppleScript Folder Setup:"));
    closeSheets();
    scripts->makeScriptMenu();
    // The menu is still built when its folder can't be read: the fixed entries are there and no
    // scripts between them.
    EXPECT_EQ(scripts->scriptMenu()->actions().size(), 4 + 2);
    ASSERT_TRUE(QFile::remove(folder));
    // Once the file is gone, the same call creates the folder and reports success, so the earlier
    // failure has left nothing behind that blocks it.
    EXPECT_TRUE(scripts->makeScriptFolder());
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST_F(ScriptMenu, TextScriptRunsFromItsItem)
{
    ASSERT_TRUE(write(QStringLiteral("quality.applescript"),
                      "tell application \"Quazel Pro\"\n  set jpg quality to 61\n  set rename Prefix to \"\u00e9t\u00e9 \\\"x\\\"\"\nend tell\n"));
    scripts->makeScriptMenu();
    QSignalSpy finished(scripts.get(), &ImageWatermarkAppScripts::scriptFinished);
    // The checks follow without a wait, so a text script has to be finished by the time trigger()
    // returns.
    item(QStringLiteral("quality"))->trigger();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(sheets().isEmpty());
    EXPECT_EQ(properties->value(Key::quality).toInt(), 61);
    EXPECT_EQ(properties->value(Key::renamePrefix).toString(), QStringLiteral("\u00e9t\u00e9 \"x\""));
}

struct FailureCase : NamedCase {
    const char *file;
    const char *text;
    // Also sets the kind of script in these cases: those marked executable are run as programs,
    // the others are read as text.
    bool executable;
    // Compared as a whole. Its beginning names the stage that failed: compiling, loading or
    // executing.
    const char *message;
    const char *detail;   // a part of the informative text
};

class ScriptFailures : public ScriptMenu, public ::testing::WithParamInterface<FailureCase>
{};

// Runs one failing script from its menu item and checks that exactly one sheet says so, with the
// error shown letter for letter.
TEST_P(ScriptFailures, ShowTheirSheetAsPlainText)
{
    const FailureCase &c = GetParam();
    ASSERT_TRUE(write(QString::fromUtf8(c.file), c.text, c.executable));
    // Has to be set before the run: the case that sleeps for 30 seconds is meant to be stopped by
    // this limit and not waited out.
    scripts->setRunTimeLimit(1500);
    scripts->makeScriptMenu();
    QAction *script = nullptr;
    for (QAction *action : scripts->scriptMenu()->actions()) {
        // Found by the path in the item's data, because the title no longer holds the extension
        // that the case gives.
        if (action->data().toString().endsWith(QString::fromUtf8(c.file)))
            script = action;
    }
    ASSERT_NE(script, nullptr);
    QSignalSpy finished(scripts.get(), &ImageWatermarkAppScripts::scriptFinished);
    script->trigger();
    // The signal stands for success only; a script that fails reports through its sheet.
    EXPECT_EQ(finished.count(), 0);
    const QList<QMessageBox *> shown = sheets();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first()->text(), QString::fromUtf8(c.message));
    EXPECT_TRUE(shown.first()->informativeText().contains(QString::fromUtf8(c.detail)))
        << qPrintable(shown.first()->informativeText());
    // Qt's own internal name for the label with the informative text. Another Qt that names it
    // differently would fail at the next check, not in the app's code.
    auto *label = shown.first()->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(label, nullptr);
    // Error text can quote the script or a program's output. In the label's default mode Qt would
    // turn <b>x</b> into bold type; as plain text it is shown as written.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    ASSERT_EQ(shown.first()->buttons().size(), 1);
    EXPECT_EQ(shown.first()->buttons().first()->text(), QStringLiteral("ok"));
    EXPECT_NE(properties->value(Key::quality).toInt(), 33) << "nothing after the error ran";
}

// The cases cover the three stages for both kinds of script. The failing program must have its
// exit status and its error output shown. The slow one uses exec, so the sleep takes the shell's
// place and is itself the process that gets stopped. The last one names an interpreter that
// doesn't exist, so it can't start and counts as a loading error.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptFailures,
    ::testing::Values(
        FailureCase{{"SyntaxError"}, "bad.applescript", "tell application \"Quazel Pro\"\nset jpg quality 33\nend tell\n",
                    false, "Error compiling script: bad.applescript", "line 2: "},
        FailureCase{{"CompiledScript"}, "old.scpt", "FasdUAS 1.101.10", false, "Error loading script: old.scpt",
                    "Compiled scripts"},
        FailureCase{{"OtherApplication"}, "finder.txt",
                    "tell application \"Finder\"\nset jpg quality to 33\nend tell\n", false,
                    "Error executing script: finder.txt", "line 1: "},
        FailureCase{{"MarkupInError"}, "markup.txt", "tell application \"<b>x</b>\"\nend tell\n", false,
                    "Error executing script: markup.txt", "\"<b>x</b>\""},
        FailureCase{{"ProgramFails"}, "fails.script", "#!/bin/sh\necho '<b>boom</b>' >&2\nexit 3\n", true,
                    "Error executing script: fails.script", "exit status 3.\n<b>boom</b>"},
        FailureCase{{"ProgramTakesTooLong"}, "slow.script", "#!/bin/sh\nexec sleep 30\n", true,
                    "Error executing script: slow.script", "was stopped"},
        FailureCase{{"ProgramCannotStart"}, "broken.script", "#!/nonexistent/interpreter\n", true,
                    "Error loading script: broken.script", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// The program changes a setting of the app that is waiting for it. This works only if the app goes
// on answering D-Bus calls during the run; otherwise the client would get no reply.
TEST_F(ScriptMenu, ProgramCallsBackOverDBusAndTheWindowAnswersAgain)
{
    const QByteArray client = QByteArray(QZ_SCRIPT_EXECUTABLE);
    // With "set -e" a failing pwd ends the script, and the client's own exit status becomes the
    // script's because it comes last. The single quotes keep a client path with spaces in one
    // piece.
    ASSERT_TRUE(write(QStringLiteral("set quality.script"),
                      "#!/bin/sh\nset -e\npwd > ran-in\n'" + client + "' set \"jpg quality\" 55\n", true));
    ASSERT_TRUE(write(QStringLiteral("after.txt"), "tell application \"Quazel Pro\"\nset thumbnail Quality to 44\nend tell\n"));
    scripts->makeScriptMenu();
    QSignalSpy finished(scripts.get(), &ImageWatermarkAppScripts::scriptFinished);
    item(QStringLiteral("set quality"))->trigger();
    // The streamed part is evaluated only when the check fails, so first() is not called on an
    // empty list.
    ASSERT_TRUE(sheets().isEmpty()) << qPrintable(sheets().first()->informativeText());
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(properties->value(Key::quality).toInt(), 55);
    QFile ranIn(folder + QStringLiteral("/ran-in"));
    ASSERT_TRUE(ranIn.open(QIODevice::ReadOnly));
    // Both the place of this file and the folder named in it show where the program ran. The
    // canonical path is used because pwd may print one with links resolved, and trimmed() drops
    // its line feed.
    EXPECT_EQ(QString::fromUtf8(ranIn.readAll()).trimmed(), QFileInfo(folder).canonicalFilePath());
    // The runner is free again: the next script runs.
    item(QStringLiteral("after"))->trigger();
    // The same spy goes on counting, so 2 means one success from the program and one from the text
    // script.
    EXPECT_EQ(finished.count(), 2);
    EXPECT_EQ(properties->value(Key::thumbnailQuality).toInt(), 44);
}

// Three ways out of the folder: a plain path elsewhere, a link inside the folder that points out,
// and a path that begins with the folder's own but climbs out through "..". Comparing only the
// start of the path would let the last two through.
TEST_F(ScriptMenu, OnlyScriptsInsideTheFolderRun)
{
    const QString outside = dir(QStringLiteral("elsewhere")) + QStringLiteral("/evil.txt");
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("tell application \"Quazel Pro\"\nset jpg quality to 33\nend tell\n");
    file.close();
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/linked.txt")));
    // The outside script would set 33, so a quality still at 80 at the end shows that it didn't
    // run by any of the paths.
    ASSERT_EQ(properties->setValue(Key::quality, 80), ImageWatermarkAppScripting::SetResult::Stored);
    for (const QString &path : QStringList{outside, folder + QStringLiteral("/linked.txt"),
                                folder + QStringLiteral("/../com.corvanta.quazelpro/../x.txt")}) {
        // Called directly, because the menu would not offer these paths as such; the check has to
        // sit in the run itself.
        scripts->runScript(path);
        const QList<QMessageBox *> shown = sheets();
        ASSERT_EQ(shown.size(), 1) << qPrintable(path);
        EXPECT_TRUE(shown.first()->text().startsWith(QStringLiteral("Error loading script: ")));
        // Closed in every round, so that the count of one belongs to the current path.
        closeSheets();
    }
    EXPECT_EQ(properties->value(Key::quality).toInt(), 80);
}

TEST_F(ScriptMenu, AltOpensTheScriptInstead)
{
    // A stand-in opener on PATH records what it was handed.
    const QString bin = dir(QStringLiteral("bin"));
    const QString record = tmp.path() + QStringLiteral("/opened");
    QFile opener(bin + QStringLiteral("/xdg-open"));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    // printf writes the path without a line feed, so the record can be compared with the item's
    // path as it is.
    opener.write("#!/bin/sh\nprintf '%s' \"$1\" > '" + record.toUtf8() + "'\n");
    opener.close();
    ASSERT_TRUE(opener.setPermissions(opener.permissions() | QFile::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    // In front of the old PATH, this opener is found before the system's, while sh and the other
    // tools are still found behind it.
    qputenv("PATH", QFile::encodeName(bin) + ':' + path);

    ASSERT_TRUE(write(QStringLiteral("run me.applescript"), "tell application \"Quazel Pro\"\nset jpg quality to 33\nend tell\n"));
    // Programs run in the scripts folder, so this one would leave a file named ran there; its
    // absence is checked at the end.
    ASSERT_TRUE(write(QStringLiteral("program.script"), "#!/bin/sh\ntouch ran\n", true));
    ASSERT_EQ(properties->setValue(Key::quality, 80), ImageWatermarkAppScripting::SetResult::Stored);
    scripts->makeScriptMenu();
    // Stands in for the real keyboard, so the test doesn't depend on keys being held.
    ImageWatermarkAppScripts::setModifierQuery([] { return Qt::KeyboardModifiers(Qt::AltModifier); });
    for (const QString &title : {QStringLiteral("run me"), QStringLiteral("program")}) {
        // Without this, the record of the first script would end the wait for the second one at
        // once.
        QFile::remove(record);
        item(title)->trigger();
        // The opener is a separate process, and its shell creates the record empty before printf
        // fills it. Waiting for a size above 0 and not just for the file avoids reading it too
        // early.
        EXPECT_TRUE(waitUntil([&] { return QFileInfo(record).size() > 0; }, 60000)) << qPrintable(title);
        QFile opened(record);
        ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(opened.readAll()), item(title)->data().toString());
    }
    qputenv("PATH", path);
    EXPECT_EQ(properties->value(Key::quality).toInt(), 80);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/ran")));
}

// Saves the settings as a script, changes them, and brings them back by running that script from
// the menu. The values are then looked up in the written preferences as well.
TEST_F(ScriptMenu, SavedSettingsRunBackFromTheMenu)
{
    ASSERT_EQ(properties->setValue(Key::renamePrefix, QStringLiteral("a\"b\\c")), ImageWatermarkAppScripting::SetResult::Stored);
    ASSERT_EQ(properties->setValue(Key::outputpath, QStringLiteral("/tmp/with spaces/out")),
              ImageWatermarkAppScripting::SetResult::Stored);
    ASSERT_EQ(properties->setValue(Key::quality, 72), ImageWatermarkAppScripting::SetResult::Stored);
    ASSERT_EQ(properties->setValue(Key::filterFormatJPEG, true), ImageWatermarkAppScripting::SetResult::Stored);
    const QString saved = folder + QStringLiteral("/settings.applescript");
    ASSERT_TRUE(scripts->saveScriptToURL(QUrl::fromLocalFile(saved)));
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The saved file must be exactly the generated text in UTF-8.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), scripts->getSettingAsAppleScript());

    // Each of the four saved values is replaced, so finding the old ones later can only be the
    // work of the script.
    ASSERT_EQ(properties->setValue(Key::renamePrefix, QStringLiteral("other")), ImageWatermarkAppScripting::SetResult::Stored);
    ASSERT_EQ(properties->setValue(Key::outputpath, QStringLiteral("/tmp/other")), ImageWatermarkAppScripting::SetResult::Stored);
    ASSERT_EQ(properties->setValue(Key::quality, 20), ImageWatermarkAppScripting::SetResult::Stored);
    ASSERT_EQ(properties->setValue(Key::filterFormatJPEG, false), ImageWatermarkAppScripting::SetResult::Stored);
    // Built after saving, so that the new file is among the items.
    scripts->makeScriptMenu();
    item(QStringLiteral("settings"))->trigger();
    ASSERT_TRUE(sheets().isEmpty()) << qPrintable(sheets().first()->informativeText());
    EXPECT_EQ(properties->value(Key::renamePrefix).toString(), QStringLiteral("a\"b\\c"));
    EXPECT_EQ(properties->value(Key::outputpath).toString(), QStringLiteral("/tmp/with spaces/out"));
    EXPECT_EQ(properties->value(Key::quality).toInt(), 72);
    EXPECT_EQ(properties->value(Key::filterFormatJPEG).toInt(), 1);

    // The written preferences hold the values brought back.
    ASSERT_TRUE(settings()->writePrefsAndSync());
    // Stored names can differ from the script keys: the quality is found under imageQuality.
    const ProcessResult found = storedPreferenceValues({QStringLiteral("renamePrefix"), QStringLiteral("outputFolder"),
                                                        QStringLiteral("imageQuality"),
                                                        QStringLiteral("filterFormatJPEG")});
    ASSERT_EQ(found.exitCode, 0) << found.err.constData();
    const QString out = QString::fromUtf8(found.out);
    EXPECT_TRUE(out.contains(QStringLiteral("imageQuality 72"))) << qPrintable(out);
    // The reader prints text in single quotes with backslashes doubled, so a"b\c shows up with two
    // backslashes although one is stored.
    EXPECT_TRUE(out.contains(QStringLiteral("renamePrefix 'a\"b\\\\c'"))) << qPrintable(out);
    EXPECT_TRUE(out.contains(QStringLiteral("filterFormatJPEG True"))) << qPrintable(out);

    // A location that cannot be written: false and a beep.
    const int beeps = user.beeps();
    // The folder "missing" was not created, so the file can't be opened. Counting from the number
    // of beeps before the call leaves earlier ones out.
    EXPECT_FALSE(scripts->saveScriptToURL(QUrl::fromLocalFile(tmp.path() + QStringLiteral("/missing/x.applescript"))));
    EXPECT_EQ(user.beeps(), beeps + 1);
}

TEST_F(ScriptMenu, SavePanelStartsInTheLinkedScriptsFolderAndRebuildsTheMenu)
{
    scripts->makeScriptMenu();
    const QString link = qz::paths::picturesDir() + QStringLiteral("/Quazel Scripts");
    // Clears a link left from before, so that the one checked below was made by this save.
    QFile::remove(link);
    scripts->savePrefsAsAppleScript();
    QFileDialog *panel = scripts->browsePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), folder);
    // The panel may show the folder through the link; canonical paths make both ways of naming it
    // equal.
    EXPECT_EQ(QFileInfo(panel->directory().absolutePath()).canonicalFilePath(), QFileInfo(folder).canonicalFilePath());
    EXPECT_TRUE(panel->nameFilters().join(QLatin1Char(' ')).contains(QStringLiteral("*.applescript")));

    panel->selectFile(folder + QStringLiteral("/my settings.applescript"));
    // QFileDialog makes accept() protected, while it is public in QDialog; the call through the
    // base still reaches the dialog's own version.
    static_cast<QDialog *>(panel)->accept();
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/my settings.applescript")));
    // The file is there as soon as the panel is accepted, but the menu may be rebuilt later, so
    // the item is waited for.
    EXPECT_TRUE(waitUntil([this] { return item(QStringLiteral("my settings")) != nullptr; }, 60000));

    // A second save keeps an existing link as it is and replaces the panel.
    QFile::remove(link);
    // A real folder now takes the link's place. The save has to leave it alone, since replacing it
    // could cost a user the files inside.
    ASSERT_TRUE(QDir().mkpath(link));
    scripts->savePrefsAsAppleScript();
    EXPECT_NE(scripts->browsePanel(), nullptr);
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    // Ends the second panel without saving; it was only needed to see that it opens.
    scripts->browsePanel()->reject();
    // It is a folder by now and not a link, so QFile::remove(), used for the link above, would not
    // do.
    EXPECT_TRUE(qz::test::removeTestFolder(link));
}

} // namespace
} // namespace qz::test
