// The scripting commands through the command-line client: exporting the saved watermarks, starting
// a run with a results text, clearing the input during a scan; the client's answers and exit status,
// and the term file written from the same table.

#include "tests/app/scripting/ScriptingSupport.h"

#include "app/metadata/FileManagerReveal.h"
#include "app/sharing/FloatingPreviewPanel.h"
#include "app/shell/MainWindow.h"
#include "app/scripting/exportCommand.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/core/Paths.h"
#include "platform/plist/PropertyList.h"
#include "platform/ui/OuputProgressPanel.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NamedCase.h"
#include "tests/support/QtPrinters.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSet>
#include <QXmlStreamReader>

using namespace qz;

using namespace qz::test;

namespace {

// Builds the smallest watermark document these tests need: an identifier and one text item. It is
// only a map in memory; a test decides whether it goes into the settings or on to the preference
// file through storeWatermarks.
QVariantMap textWatermark(const QString &name, const QString &identifier)
{
    const QVariantMap item{{QStringLiteral("watermarkType_iOS"), 1},
                           {QStringLiteral("string_UTF8TEXT"), QStringLiteral("MARK")},
                           {QStringLiteral("textFontSize"), 36.0}};
    QVariantMap document{{QStringLiteral("ID"), identifier}, {QStringLiteral("WatermarkItems"), QVariantList{item}}};
    // The test is for null, not empty: textWatermark(QString(), ...) gives a document with no
    // "Name" key at all, while an empty literal would store an empty name. The export test needs
    // the missing key to see the file named after the identifier.
    if (!name.isNull())
        document.insert(QStringLiteral("Name"), name);
    return document;
}

// The "Name" of a watermark file, read with Python's plistlib.
QString nameInFile(const QString &path)
{
    // The path travels as a program argument, not inside the Python text, so spaces or quotes in
    // it need no escaping. Reading with plistlib also checks the file independently of the
    // application's own property list code.
    const ProcessResult read = runPython(
        QStringLiteral("import plistlib, sys\nprint(plistlib.load(open(sys.argv[1], 'rb'))['Name'])"), {path});
    // A failed read comes back as text holding Python's error. The comparison in the test then
    // fails and shows the cause, where an empty string would hide it.
    return read.exitCode == 0 ? QString::fromUtf8(read.out).trimmed() : QStringLiteral("<unreadable: %1>").arg(QString::fromUtf8(read.err));
}

} // namespace

// Fixture for the export command. It swaps the hook that reveals a folder for one that records the
// path, so that a test can check what would be revealed without a file manager opening.
class ScriptingExport : public ScriptingFixture
{
protected:
    void SetUp() override
    {
        ScriptingFixture::SetUp();
        // A fatal assertion in the base SetUp leaves only that function. Without this check the
        // code below would go on with a half-built fixture.
        if (HasFatalFailure())
            return;
        // The call returns the hook that was installed before, which TearDown puts back. The
        // lambda holds this fixture's pointer, so it must not stay installed after the test ends.
        m_previousRevealer = qz::app::setFileRevealer([this](const QString &path) {
            revealed.append(path);
            return true;
        });
        exportFolder = qz::paths::desktopDir() + QStringLiteral("/qzk4");
    }
    void TearDown() override
    {
        qz::app::setFileRevealer(m_previousRevealer);
        ScriptingFixture::TearDown();
    }

    // Stores the list in the preference file, then puts another one in memory: the export reads
    // the file.
    void storeWatermarks(const QVariantList &documents)
    {
        settings()->setWatermarkTemplateList(documents);
        ASSERT_TRUE(settings()->writePrefsAndSync());
        // This entry is a decoy. An export that took the list from memory would write "only in
        // memory.qzk4" and fail the checks on file names, and the test with no saved watermarks
        // would see a success.
        settings()->setWatermarkTemplateList({textWatermark(QStringLiteral("only in memory"), QStringLiteral("M"))});
    }
    // Waits up to 60 seconds for an alert and returns its detail text. It takes the last alert
    // recorded and returns at once if one is there already, so it suits a test in which the
    // export's sheet is the first.
    QString sheetText()
    {
        if (!waitUntil([this] { return !user.alerts().isEmpty(); }, 60000))
            return QStringLiteral("<no sheet>");
        // The headline is the same whether the export succeeded, failed or wrote some of the
        // files. The outcome stands in the informative text alone, which is why that is what the
        // tests compare.
        EXPECT_EQ(user.alerts().last().message, QStringLiteral("Exported all watermarks"));
        return user.alerts().last().informativeText;
    }

    QStringList revealed;
    QString exportFolder;

private:
    qz::app::FileRevealer m_previousRevealer;
};

TEST_F(ScriptingExport, WithoutAFolderWritesCleanedNamesIntoTheDesktopFolder)
{
    // Three naming cases: "a/b<c>d" has its slash and angle brackets each turned into a space and
    // becomes "a b c d", "x:y" becomes "x y", and the document without a name falls back to its
    // identifier.
    storeWatermarks({textWatermark(QStringLiteral("a/b<c>d"), QStringLiteral("1")),
                     textWatermark(QString(), QStringLiteral("no-name-ID")),
                     textWatermark(QStringLiteral("x:y"), QStringLiteral("2"))});
    LogCapture log;
    const ProcessResult run = client({QStringLiteral("export")});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(run.out.trimmed(), QByteArray("0"));
    // The log shows the default folder as it is spelled before expansion, with a lower-case
    // "desktop". The files are then looked for in the real desktop folder, so both halves of the
    // expansion are covered.
    EXPECT_TRUE(log.contains(QStringLiteral("exporting watermarks to ~/desktop/qzk4")));

    QStringList files = QDir(exportFolder).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files, (QStringList{QStringLiteral("a b c d.qzk4"), QStringLiteral("no-name-ID.qzk4"),
                                  QStringLiteral("x y.qzk4")}));
    // Cleaning touches the file name only. The name stored inside the document must keep its slash
    // and brackets, or importing the file again would rename the watermark.
    EXPECT_EQ(nameInFile(exportFolder + QStringLiteral("/a b c d.qzk4")), QStringLiteral("a/b<c>d"));
    EXPECT_EQ(sheetText(), QStringLiteral("Exported watermarks to:\n\t %1").arg(qz::paths::abbreviateWithTilde(exportFolder)));
    // Comparing with a one-element list checks two things: the folder itself is revealed rather
    // than a file in it, and it is revealed once, not once per watermark.
    EXPECT_EQ(revealed, QStringList{exportFolder});
}

TEST_F(ScriptingExport, NoSavedWatermarksGiveTheFailureSheet)
{
    storeWatermarks({});
    const QString folder = homePath() + QStringLiteral("/exports");
    const ProcessResult run = client({QStringLiteral("export"), folder});
    // An empty library is not an error to the script: the command is accepted with status 0 and
    // the failure is told in the sheet. A folder that cannot be made is treated the other way
    // round, as the next test shows.
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    // The strings are compared exactly, and they differ in spacing: this failure text has no space
    // after the tab, while the success text has one.
    EXPECT_EQ(sheetText(), QStringLiteral("Failed to export watermarks to:\n\t~/exports"));
}

TEST_F(ScriptingExport, AFolderThatCannotBeMadeIsTheScriptsError)
{
    storeWatermarks({textWatermark(QStringLiteral("a"), QStringLiteral("1"))});
    const QString blocker = homePath() + QStringLiteral("/plain file");
    ASSERT_TRUE(writeFile(blocker, "not a folder"));
    // Two ways for making the folder to fail: the path is itself a plain file, or a plain file
    // stands where one of its parent folders should be.
    for (const QString &folder : QStringList{blocker, blocker + QStringLiteral("/below")}) {
        // A new capture for each folder, so that the line logged for the first one cannot satisfy
        // the check for the second.
        LogCapture log;
        const ProcessResult run = client({QStringLiteral("export"), folder});
        EXPECT_EQ(run.exitCode, 1) << folder.toStdString();
        EXPECT_TRUE(run.err.startsWith("quazel-script: ")) << run.err.constData();
        // The prefix must be followed by a reason. The prefix with its final space is 15
        // characters; an error without a reason trims to 14 and fails, while a single letter of
        // reason would already give 16.
        EXPECT_GT(run.err.trimmed().size(), QByteArray("quazel-script: ").size()) << run.err.constData();
        EXPECT_TRUE(log.contains(QStringLiteral("showScriptFolder, createDirectoryAtPath %1, error :").arg(folder)));
    }
    EXPECT_TRUE(user.alerts().isEmpty());
}

// A folder path with a control character in it is refused by name before anything is made or
// logged with it: it would show and log as two lines, or as another path.
TEST_F(ScriptingExport, APathWithAControlCharacterIsRefused)
{
    storeWatermarks({textWatermark(QStringLiteral("a"), QStringLiteral("1"))});
    struct Case : NamedCase {
        QString folder;
        const char *shown;   // as the refusal quotes it
    };
    // The last case starts with "~/", so a path that still has to be expanded is covered as well
    // as absolute ones. All of them would create something beginning with "ctl-out" directly in
    // the home folder, which the check after the loop relies on.
    const Case cases[] = {
        {{"a line break"}, homePath() + QStringLiteral("/ctl-out\nfake log line"), "\\n"},
        {{"a carriage return"}, homePath() + QStringLiteral("/ctl-out\rback"), "\\r"},
        {{"an escape"}, homePath() + QStringLiteral("/ctl-out\x1b[2Jx"), "\\u001b"},
        {{"a tab in a folder from ~/"}, QStringLiteral("~/ctl-out\tx"), "\\t"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult run = client({QStringLiteral("export"), c.folder});
        EXPECT_EQ(run.exitCode, 1) << run.out.constData();
        EXPECT_TRUE(run.err.startsWith("quazel-script: ")) << run.err.constData();
        EXPECT_TRUE(run.err.contains("takes no control characters")) << run.err.constData();
        EXPECT_TRUE(run.err.contains(c.shown)) << run.err.constData();
    }
    // The pattern catches a folder made under a shortened or altered name too, for example a plain
    // "ctl-out" cut off at the line break.
    EXPECT_EQ(QDir(homePath()).entryList({QStringLiteral("ctl-out*")}, QDir::AllEntries), QStringList());
    EXPECT_TRUE(user.alerts().isEmpty());
}

TEST_F(ScriptingExport, APartlyFailedExportSaysHowManyWereNotWritten)
{
    storeWatermarks({textWatermark(QStringLiteral("one"), QStringLiteral("1")),
                     textWatermark(QStringLiteral("two"), QStringLiteral("2")),
                     textWatermark(QStringLiteral("three"), QStringLiteral("3"))});
    const QString folder = homePath() + QStringLiteral("/out");
    // A folder named "two.qzk4" blocks the writing of the second watermark's file. This makes
    // exactly one of three fail, also when the tests run as root, which ignores file permissions.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/two.qzk4")));
    // The upper-case spelling is deliberate: commands are matched without regard to case.
    const ProcessResult run = client({QStringLiteral("EXPORT"), folder});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(sheetText(), QStringLiteral("Exported watermarks to:\n\t ~/out\n1 of 3 watermarks could not be written."));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/one.qzk4")).isFile());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/three.qzk4")).isFile());
}

// Expansion is decided by the whole first folder name after "~/". "desktop" in any case means the
// desktop folder, "desktops" is an ordinary folder in the home folder, and a "~" further inside an
// absolute path is left alone.
TEST(ScriptingExportFolder, DesktopIsFoundWhateverTheCaseOfItsName)
{
    const QString desktop = qz::paths::desktopDir();
    EXPECT_EQ(qz::shell::exportCommand::expandedFolder(QStringLiteral("~/desktop/qzk4")), desktop + QStringLiteral("/qzk4"));
    EXPECT_EQ(qz::shell::exportCommand::expandedFolder(QStringLiteral("~/DESKTOP")), desktop);
    EXPECT_EQ(qz::shell::exportCommand::expandedFolder(QStringLiteral("~/desktops/x")),
              qz::paths::homeDir() + QStringLiteral("/desktops/x"));
    EXPECT_EQ(qz::shell::exportCommand::expandedFolder(QStringLiteral("/abs/~/desktop")), QStringLiteral("/abs/~/desktop"));
}

namespace {

// A progress panel whose Cancel poll runs a callback inside the run, as the real panel hands over
// the events that arrive meanwhile.
class PollingPanel final : public HeadlessProgressPanel
{
public:
    // Constructing the panel makes it the shared one and destroying it leaves none, so it has to
    // stay alive until the run has ended. The test that uses it waits for that before it returns.
    PollingPanel() { setOuputProgressPanelShared(this); }
    ~PollingPanel() override { setOuputProgressPanelShared(nullptr); }
    void processPendingEvents() override
    {
        // Calling an empty std::function throws, so the callback is optional by this check.
        if (onPoll)
            onPoll();
    }
    std::function<void()> onPoll;
};

} // namespace

// Adds nothing to the base fixture; it gives these tests a suite name of their own and serves as
// the base of the rescan tests.
class ScriptingRun : public ScriptingFixture
{
};

TEST_F(ScriptingRun, StartProcessingShowsItsTextRunsAndRefusesASecondStart)
{
    selectWatermark(redTextWatermark());
    const QString in = dir(QStringLiteral("in"));
    ASSERT_TRUE(copiesOfOnePicture(in, {QStringLiteral("one.jpg"), QStringLiteral("two.jpg"), QStringLiteral("three.jpg")}));
    controller->openFiles({in});
    ASSERT_TRUE(waitForScanEnd());
    ASSERT_EQ(controller->tableRecords().size(), 3);

    QStringList shown;
    QObject::connect(controller.get(), &qz::shell::MainViewController::imagesFoundStrChanged,
                     [&shown](const QString &text) { shown.append(text); });
    LogCapture log;
    PollingPanel panel;
    ProcessResult second;
    bool asked = false;
    // The second start is sent from inside the first run's poll, which places it in the middle of
    // the run without depending on timing.
    panel.onPoll = [&] {
        if (asked)
            return;
        // Set before the client is called, not after: a poll that arrives while the client is
        // running then returns at once instead of sending a further start.
        asked = true;
        second = client({QStringLiteral("start"), QStringLiteral("processing"), QStringLiteral("<b>second</b>")});
    };

    const ProcessResult first = client({QStringLiteral("start"), QStringLiteral("Processing"), QStringLiteral("from script")});
    ASSERT_EQ(first.exitCode, 0) << first.err.constData();
    EXPECT_EQ(first.out.trimmed(), QByteArray("0"));
    // The client's answer means that the run was accepted, not that it is over. Both conditions
    // are needed, since the third output can exist a little before the run has finished.
    ASSERT_TRUE(waitUntil([&] { return outputs().size() == 3 && !controller->isProcessing(); }));

    // The second start is refused with its reason, and its text is not shown.
    EXPECT_TRUE(asked);
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(second.err.contains("No run started: a run is already in progress.")) << second.err.constData();
    // The count is exactly one: the refusal is logged, and it is not logged again on its way back
    // to the client.
    EXPECT_EQ(log.count(QStringLiteral("No run started: a run is already in progress.")), 1);
    ASSERT_FALSE(shown.isEmpty());
    // The script's text must come first, before any text of the run itself. By the end the line
    // has moved on to the summary checked below.
    EXPECT_EQ(shown.first(), QStringLiteral("from script"));
    EXPECT_FALSE(shown.contains(QStringLiteral("<b>second</b>")));
    // Texts from scripts show as they are, never as markup.
    EXPECT_EQ(controller->mainWin()->resultsLine()->textFormat(), Qt::PlainText);
    // The refused second start must not disturb the summary of the first run, which still reports
    // three files.
    EXPECT_EQ(controller->mainWin()->resultsLine()->text(),
              QStringLiteral("Finished processing 3 files.\nGenerated watermarked images."));
}

TEST_F(ScriptingRun, SetStatusShowsItsTextAndNothingWithout)
{
    ASSERT_EQ(client({QStringLiteral("set status"), QStringLiteral("from a script")}).exitCode, 0);
    EXPECT_EQ(controller->imagesFoundStr(), QStringLiteral("from a script"));
    // The command also works as two separate words in another case. With no text given, the
    // earlier line stays instead of being emptied.
    ASSERT_EQ(client({QStringLiteral("Set"), QStringLiteral("Status")}).exitCode, 0);
    EXPECT_EQ(controller->imagesFoundStr(), QStringLiteral("from a script"));
}

TEST_F(ScriptingRun, TextsPastTheScriptingBoundAreRefusedAndChangeNothing)
{
    const QString longest(qz::scripting::kMaxTextLength, QLatin1Char('s'));
    // One character past the bound, so that together with the last part of the test both sides of
    // the limit are checked: kMaxTextLength is taken and kMaxTextLength + 1 is refused.
    const QString tooLong = longest + QLatin1Char('!');
    // Known values are set first. Without them, a refused call that cleared or shortened a text
    // could not be told from one that changed nothing.
    ASSERT_EQ(client({QStringLiteral("set status"), QStringLiteral("before")}).exitCode, 0);
    ASSERT_EQ(client({QStringLiteral("set"), QStringLiteral("rename prefix"), QStringLiteral("pre")}).exitCode, 0);

    struct Case {
        const char *name;
        QStringList arguments;
    };
    // The bound has to hold on each route: a command's parameter, a start that must then not run,
    // an ordinary text property, and a property whose value the application works out.
    const Case refused[] = {
        {"a status line", {QStringLiteral("set status"), tooLong}},
        {"a processing text", {QStringLiteral("start processing"), tooLong}},
        {"a text property", {QStringLiteral("set"), QStringLiteral("rename prefix"), tooLong}},
        {"a text the application works out", {QStringLiteral("set"), QStringLiteral("input path"), tooLong}},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        const ProcessResult run = client(c.arguments);
        EXPECT_EQ(run.exitCode, 1) << run.err.constData();
        EXPECT_TRUE(run.err.contains(QByteArray(QByteArray("longer than ") + QByteArray::number(qz::scripting::kMaxTextLength))))
            << run.err.constData();
    }
    EXPECT_EQ(controller->imagesFoundStr(), QStringLiteral("before"));
    EXPECT_EQ(settings()->renamePrefix(), QStringLiteral("pre"));
    EXPECT_FALSE(controller->isProcessing());

    // The bound itself is taken.
    ASSERT_EQ(client({QStringLiteral("set status"), longest}).exitCode, 0);
    EXPECT_EQ(controller->imagesFoundStr(), longest);
    ASSERT_EQ(client({QStringLiteral("set"), QStringLiteral("rename prefix"), longest}).exitCode, 0);
    EXPECT_EQ(settings()->renamePrefix(), longest);
}

TEST_F(ScriptingRun, ClearInputDuringAScanLeavesAnEmptyList)
{
    // Large enough that the scan is still running when the command arrives.
    const QString root = dir(QStringLiteral("wide"));
    QStringList names;
    for (int i = 0; i < 100; ++i)
        names.append(QStringLiteral("img%1.jpg").arg(i));
    // This makes 20 folders of 100 pictures, 2000 in all.
    for (int folder = 0; folder < 20; ++folder)
        ASSERT_TRUE(copiesOfOnePicture(root + QStringLiteral("/f%1").arg(folder), names));
    controller->openFiles({root});
    // Waiting for the first record shows that the scan has begun to deliver, and the next line
    // that it has not finished. Without both, the test could pass without clearing anything during
    // a scan.
    ASSERT_TRUE(waitUntil([this] { return !controller->tableRecords().isEmpty(); }));
    ASSERT_TRUE(controller->isScanning());

    const ProcessResult clear = client({QStringLiteral("clear"), QStringLiteral("input")});
    ASSERT_EQ(clear.exitCode, 0) << clear.err.constData();
    // The condition is never true, so this just lets events run for three seconds. Results that
    // the scan had already queued would arrive in that time and refill the list if they were not
    // dropped.
    waitUntil([] { return false; }, 3000);
    EXPECT_TRUE(controller->tableRecords().isEmpty());
    EXPECT_TRUE(settings()->inputFolderList().isEmpty());
    // The count is asked through the client as well, so the scripting side and the window's table
    // are both seen to be empty.
    EXPECT_EQ(client({QStringLiteral("get"), QStringLiteral("input"), QStringLiteral("count")}).out.trimmed(), QByteArray("0"));
}

TEST_F(ScriptingRun, ClientReadsAndWritesByTermOrKeyIgnoringCase)
{
    // One property is reached by its term "jpg quality", in any case and as one or several
    // arguments, and by its key "quality". The number is stored as a float and printed without
    // decimals, as "77".
    ProcessResult set = client({QStringLiteral("set"), QStringLiteral("JPG QUALITY"), QStringLiteral("77")});
    ASSERT_EQ(set.exitCode, 0) << set.err.constData();
    EXPECT_FLOAT_EQ(settings()->imageQuality(), 77.0f);
    EXPECT_EQ(client({QStringLiteral("get"), QStringLiteral("jpg"), QStringLiteral("quality")}).out, QByteArray("77\n"));
    EXPECT_EQ(client({QStringLiteral("get"), QStringLiteral("quality")}).out, QByteArray("77\n"));

    ASSERT_EQ(client({QStringLiteral("set"), QStringLiteral("filter comments"), QStringLiteral("true")}).exitCode, 0);
    EXPECT_TRUE(settings()->filterComments());
    // The text looks like a shell command on purpose. It must arrive and be stored character for
    // character, which shows that no shell expands it between the client and the setting.
    ASSERT_EQ(client({QStringLiteral("set"), QStringLiteral("rename prefix"), QStringLiteral("$(rm -rf ~) 12")}).exitCode, 0);
    EXPECT_EQ(settings()->renamePrefix(), QStringLiteral("$(rm -rf ~) 12"));

    // Out of range: the reason, nothing changed.
    const ProcessResult refused = client({QStringLiteral("set"), QStringLiteral("jpg quality"), QStringLiteral("101")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, QByteArray("quazel-script: \"jpg quality\" takes 1 to 100, not 101\n"));
    EXPECT_FLOAT_EQ(settings()->imageQuality(), 77.0f);

    struct Refused {
        QStringList arguments;
        const char *says;
    };
    // One example for each kind of refusal: a value of the wrong type, a read-only property, an
    // unknown property, an unknown command, and a parameter given to a command that takes none.
    for (const Refused &r : {Refused{{QStringLiteral("set"), QStringLiteral("jpg quality"), QStringLiteral("high")}, "takes a number"},
                             Refused{{QStringLiteral("set"), QStringLiteral("input count"), QStringLiteral("3")}, "read-only"},
                             Refused{{QStringLiteral("get"), QStringLiteral("no such term")}, "no property"},
                             Refused{{QStringLiteral("frobnicate")}, "no command"},
                             Refused{{QStringLiteral("clear"), QStringLiteral("input"), QStringLiteral("now")}, "takes no parameter"}}) {
        const ProcessResult run = client(r.arguments);
        EXPECT_EQ(run.exitCode, 1) << r.arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(r.says)) << run.err.constData();
    }

    const ProcessResult listed = client({QStringLiteral("list")});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.constData();
    // The line break is part of the expected text, so that the value must end there: 770 would not
    // pass for 77.
    EXPECT_TRUE(listed.out.contains("jpg quality (quality) = 77\n")) << listed.out.constData();
    EXPECT_TRUE(listed.out.contains("input count (inputCount, read only) = 0\n")) << listed.out.constData();
    EXPECT_TRUE(listed.out.contains("command: start Processing [text]\n")) << listed.out.constData();
}

// A list property is listed by its number of entries, however many lines each entry holds: a
// watermark is a whole property list, and a name may hold a line break.
TEST_F(ScriptingRun, ClientListCountsTheEntriesOfEachList)
{
    struct Case {
        const char *name;
        QStringList watermarkNames;
    };
    // In the last case a count of lines would give three for the two names, where the count of
    // entries gives two.
    const QList<Case> cases{
        {"empty library", {}},
        {"one watermark", {QStringLiteral("only")}},
        {"five watermarks", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                             QStringLiteral("e")}},
        {"a name of two lines", {QStringLiteral("first line\nsecond line"), QStringLiteral("plain")}},
    };
    for (const Case &c : cases) {
        QVariantList documents;
        for (const QString &name : c.watermarkNames)
            documents.append(textWatermark(name, name + QStringLiteral("-ID")));
        // The list is set in memory without being stored: unlike the export, the listed properties
        // follow the running settings.
        settings()->setWatermarkTemplateList(documents);
        const ProcessResult listed = client({QStringLiteral("list")});
        ASSERT_EQ(listed.exitCode, 0) << c.name << ": " << listed.err.constData();
        for (const char *property : {"watermarks (watermarks, read only)",
                                     "watermark Name List (watermarkNameList, read only)"}) {
            // The form is fixed, with no singular: one watermark is listed as "(1 entries)". The
            // opening bracket keeps 5 from matching 15.
            const QByteArray line =
                QStringLiteral("%1 = (%2 entries)\n").arg(QLatin1String(property)).arg(c.watermarkNames.size()).toUtf8();
            EXPECT_TRUE(listed.out.contains(line)) << c.name << ":\n" << listed.out.constData();
        }
        // The input list is never filled here and must stay at 0 in each case, which shows that
        // the counts are not mixed up between lists.
        EXPECT_TRUE(listed.out.contains("input paths (inputPaths, read only) = (0 entries)\n"))
            << c.name << ":\n" << listed.out.constData();
    }
}

// Each name the client prints stays one line: a file name with a line break is printed quoted, its
// breaks and backslashes escaped, so that a list of paths reads back one entry a line.
TEST_F(ScriptingRun, ClientQuotesNamesThatWouldNotStayOneLine)
{
    const QString in = dir(QStringLiteral("in"));
    // One name needs no quoting, one has a line break, and one has a backslash as well. The last
    // shows that backslashes are doubled; otherwise a real backslash followed by an n would read
    // back as a line break.
    ASSERT_TRUE(copiesOfOnePicture(in, {QStringLiteral("plain.jpg"), QStringLiteral("two\nlines.jpg"),
                                        QStringLiteral("back\\slash\nbreak.jpg")}));
    controller->openFiles({in});
    ASSERT_TRUE(waitForScanEnd());
    ASSERT_EQ(controller->tableRecords().size(), 3);

    const ProcessResult paths = client({QStringLiteral("get"), QStringLiteral("input"), QStringLiteral("paths")});
    ASSERT_EQ(paths.exitCode, 0) << paths.err.constData();
    QStringList lines = QString::fromUtf8(paths.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Sorted so that the test does not depend on the order of the paths. The quoted lines come
    // first, because a quotation mark sorts before the slash that begins the plain path.
    lines.sort();
    EXPECT_EQ(lines, (QStringList{QStringLiteral("\"%1/back\\\\slash\\nbreak.jpg\"").arg(in),
                                  QStringLiteral("\"%1/two\\nlines.jpg\"").arg(in), in + QStringLiteral("/plain.jpg")}))
        << paths.out.constData();

    // A single name too.
    settings()->setOutputFolder(in + QStringLiteral("/out\rput"));
    EXPECT_EQ(client({QStringLiteral("get"), QStringLiteral("output"), QStringLiteral("path")}).out,
              QStringLiteral("\"%1/out\\rput\"\n").arg(in).toUtf8());
}

TEST_F(ScriptingRun, ClientWithoutTheApplicationSaysSoAndStartsNothing)
{
    // The service lives in the test's own process, so the object is removed first and then its bus
    // name. With the name still registered, the client would find an owner to call.
    scripting.reset();
    QDBusConnection::sessionBus().interface()->unregisterService(qz::scripting::kServiceName);
    const ProcessResult run = client({QStringLiteral("get"), QStringLiteral("jpg quality")});
    // Status 2 means that there was no application to ask, so a script can tell it from a request
    // that was refused, which gives 1.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("Quazel Pro is not running")) << run.err.constData();
    // The name must still be free afterwards: the client may not have the bus launch the
    // application for it.
    EXPECT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(qz::scripting::kServiceName).value());
}

TEST(ScriptingTerms, TheTermFileBindsEveryPropertyAndCommandOnce)
{
    QFile file(qz::paths::resourcesDir() + QStringLiteral("/QuazelScripting.sdef"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();

    // Each element's name, code and the binding of its "cocoa" child.
    QSet<QString> codes;
    int properties = 0;
    QMap<QString, QString> keyByTerm;
    QMap<QString, QString> classByCommand;
    QString element;
    QString term;
    QXmlStreamReader xml(&file);
    // The binding is in a "cocoa" child, so the loop remembers the last property or command it
    // entered and applies the next "cocoa" element to it. It therefore depends on document order:
    // term first, binding after.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == QLatin1String("property") || xml.name() == QLatin1String("command")) {
            element = xml.name().toString();
            term = attributes.value(QStringLiteral("name")).toString();
            if (element == QLatin1String("property")) {
                ++properties;
                codes.insert(attributes.value(QStringLiteral("code")).toString());
            }
        } else if (xml.name() == QLatin1String("cocoa") && element == QLatin1String("property")) {
            // Keys are lower-cased because the client ignores case. Two terms that differ in case
            // alone would fall into one entry, and the size check below would then find fewer
            // terms than properties.
            keyByTerm.insert(term.toLower(), attributes.value(QStringLiteral("key")).toString());
        } else if (xml.name() == QLatin1String("cocoa") && element == QLatin1String("command")) {
            classByCommand.insert(term, attributes.value(QStringLiteral("class")).toString());
        }
    }
    // The loop also ends when the file is malformed, so the error has to be checked before the
    // counts mean anything.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // The number is pinned on purpose: adding or removing a property has to be matched here.
    EXPECT_EQ(properties, 56);
    EXPECT_EQ(codes.size(), properties) << "four-letter codes are unique";
    ASSERT_EQ(keyByTerm.size(), properties) << "terms are unique ignoring case";
    // A sample of terms whose key cannot be derived from the wording, such as "create history
    // file", bound to "loggingOn". The terms are written in lower case because the map was filled
    // that way.
    for (const auto &[t, key] : {std::pair{"jpg quality", "quality"}, std::pair{"input path", "inputpath"},
                                 std::pair{"create history file", "loggingOn"}, std::pair{"current status", "getCurrentStatus"},
                                 std::pair{"input count", "inputCount"}, std::pair{"filter other", "filterFormatOther"}})
        EXPECT_EQ(keyByTerm.value(QString::fromLatin1(t)), QString::fromLatin1(key)) << t;

    EXPECT_EQ(classByCommand.value(QStringLiteral("start Processing")), QStringLiteral("startProcessingCommand"));
    EXPECT_EQ(classByCommand.value(QStringLiteral("clear Input")), QStringLiteral("clearInputCommand"));
    EXPECT_EQ(classByCommand.value(QStringLiteral("export")), QStringLiteral("exportCommand"));
    EXPECT_EQ(classByCommand.value(QStringLiteral("get URL")), QStringLiteral("URLHandlerCommand"));
}

TEST_F(ScriptingRun, MethodsAnswerAVariantZeroAndFailuresTheScriptingError)
{
    const auto callMethod = [](const QString &method, const QStringList &arguments) {
        // The methods are called with gdbus instead of the client, so what is checked is the raw
        // D-Bus answer that any other caller would get.
        return runServed(QStringLiteral("gdbus"),
                         QStringList{QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                                     qz::scripting::kServiceName, QStringLiteral("--object-path"),
                                     qz::scripting::kObjectPath, QStringLiteral("--method"),
                                     qz::scripting::kInterfaceName + QLatin1Char('.') + method}
                             + arguments);
    };
    const ProcessResult status = callMethod(QStringLiteral("setStatus"), {QStringLiteral("busy")});
    ASSERT_EQ(status.exitCode, 0) << status.err.constData();
    // This is how gdbus prints a reply of one value: the brackets and comma are the tuple, the
    // angle brackets a variant, and inside it is the number 0.
    EXPECT_EQ(status.out.trimmed(), QByteArray("(<0>,)"));
    EXPECT_EQ(controller->imagesFoundStr(), QStringLiteral("busy"));

    const QString blocker = homePath() + QStringLiteral("/file");
    ASSERT_TRUE(writeFile(blocker, "x"));
    // A folder below a plain file cannot be made, so the call fails in the command itself and not
    // because of its arguments. The error name checked next lets a caller recognise it.
    const ProcessResult failed = callMethod(QStringLiteral("exportWatermarks"), {blocker + QStringLiteral("/sub")});
    EXPECT_NE(failed.exitCode, 0);
    EXPECT_TRUE(failed.err.contains("com.corvanta.quazelpro.Scripting.Error")) << failed.err.constData();

    // A surplus argument is an error, not something to be ignored.
    const ProcessResult extra = callMethod(QStringLiteral("clearInput"), {QStringLiteral("now")});
    EXPECT_NE(extra.exitCode, 0);
}

// Needs settings but no window or service, because the tests call the export function directly.
class ScriptingIptcExport : public SettingsFixture
{
};

TEST_F(ScriptingIptcExport, WritesTheStoredListAsASetFile)
{
    writePrefsWithPython(R"({"IPTCItemsList": [{"Title": "Caption", "Value": "Harbour"}, {"Title": "City", "Value": "Nice"}]})");
    const QString folder = homePath() + QStringLiteral("/sets");
    ASSERT_TRUE(QDir().mkpath(folder));

    // The keys are sorted so that the printed text is the same however the file orders them, and
    // can be compared as bytes.
    const QString readBack = QStringLiteral("import plistlib, sys, json\nprint(json.dumps(plistlib.load(open(sys.argv[1], 'rb')), sort_keys=True))");
    const QByteArray expected = R"([{"Title": "Caption", "Value": "Harbour"}, {"Title": "City", "Value": "Nice"}])";
    // A folder gets "IPTC Set"; a file path keeps its name with the set's extension, beside it.
    using Case = std::pair<QString, QString>;
    // Only the last extension is replaced: "trip.v2.jpg" becomes "trip.v2.qzlkMetaSet", keeping
    // the ".v2" that belongs to the name. The given file does not exist, so the path alone
    // decides.
    for (const auto &[given, written] : {Case{folder, folder + QStringLiteral("/IPTC Set.qzlkMetaSet")},
                                         Case{folder + QStringLiteral("/trip.v2.jpg"), folder + QStringLiteral("/trip.v2.qzlkMetaSet")}}) {
        ASSERT_TRUE(qz::shell::exportCommand::exportIPTC(given)) << given.toStdString();
        const ProcessResult read = runPython(readBack, QStringList{written});
        ASSERT_EQ(read.exitCode, 0) << read.err.constData();
        EXPECT_EQ(read.out.trimmed(), expected);
    }

    LogCapture log;
    // Missing parent folders are not created for this export; the write fails, the function
    // answers false and the log says so.
    EXPECT_FALSE(qz::shell::exportCommand::exportIPTC(homePath() + QStringLiteral("/missing/folder/set")));
    EXPECT_TRUE(log.contains(QStringLiteral("Export IPTC failed, writing to file")));

    // The preferences now hold no IPTC list. The folder is the one that worked above, so the
    // missing items are the sole cause of the failure.
    writePrefsWithPython(R"({"debugLevel": 0})");
    EXPECT_FALSE(qz::shell::exportCommand::exportIPTC(folder));
    EXPECT_TRUE(log.contains(QStringLiteral("no IPTC items to save.")));
}

TEST_F(ScriptingRun, RescanFindsNewFilesAndShowPreviewTogglesThePanel)
{
    selectWatermark(redTextWatermark());
    const QString folder = dir(QStringLiteral("in"));
    ASSERT_TRUE(copiesOfOnePicture(folder, {QStringLiteral("a.jpg")}));
    controller->openFiles({folder});
    ASSERT_TRUE(waitForScanEnd());
    ASSERT_EQ(controller->tableRecords().size(), 1);

    ASSERT_TRUE(copiesOfOnePicture(folder, {QStringLiteral("b.jpg")}));
    const ProcessResult rescan = client({QStringLiteral("rescan input")});
    ASSERT_EQ(rescan.exitCode, 0) << rescan.err.constData();
    // Two records alone could be seen while the rescan is still running; waiting for its end as
    // well keeps the preview that follows from overlapping it.
    ASSERT_TRUE(waitUntil([this] { return controller->tableRecords().size() == 2 && !controller->isScanning(); }));

    ASSERT_EQ(client({QStringLiteral("show"), QStringLiteral("preview")}).exitCode, 0);
    // The panel opens at once; the picture is decoded and drawn on a worker.
    ASSERT_TRUE(waitUntil([this] { return !controller->getExistingPreviewImage().isNull(); }));
    EXPECT_TRUE(controller->previewAttachedWindow()->isVisible());
    EXPECT_FALSE(controller->getExistingPreviewImage().isNull());
    ASSERT_EQ(client({QStringLiteral("Show Preview")}).exitCode, 0);
    // Closing may either destroy the panel or hide it, and both count as closed.
    EXPECT_TRUE(controller->previewAttachedWindow() == nullptr || !controller->previewAttachedWindow()->isVisible());
}

namespace {

// One rescan case. The index counts from 0 in the list a.jpg to h.jpg, so 2 is c.jpg and 5 is
// f.jpg.
struct RescanCase : NamedCase {
    int current;            // the index of the image shown before the rescan
    const char *deleted;
    const char *shownAfter; // the image shown after it
};

class ScriptingRescan : public ScriptingRun, public ::testing::WithParamInterface<RescanCase>
{
};

} // namespace

TEST_P(ScriptingRescan, AfterFilesWereDeletedAndAddedListsTheFolderAsItIsNow)
{
    const RescanCase &c = GetParam();
    const QString folder = dir(QStringLiteral("in"));
    QStringList names;
    for (const char *name : {"a", "b", "c", "d", "e", "f", "g", "h"})
        names.append(QString::fromLatin1(name) + QStringLiteral(".jpg"));
    ASSERT_TRUE(copiesOfOnePicture(folder, names));
    controller->openFiles({folder});
    ASSERT_TRUE(waitForScanEnd());
    ASSERT_EQ(controller->tableRecords().size(), 8);
    controller->setImageIndex(c.current);
    // Setting the index is followed by this call before the path is read. The assertion below
    // makes sure that the starting image is the intended one.
    controller->inputImageUpdated();
    ASSERT_TRUE(controller->currentImagePath().endsWith(QLatin1Char('/') + names.at(c.current)));

    ASSERT_TRUE(QFile::remove(folder + QLatin1Char('/') + QString::fromLatin1(c.deleted)));
    // One file fewer and three more: 8 - 1 + 3 = 10 images after the rescan. The new names sort
    // after the old ones, so the positions around the current image are moved by the deletion
    // alone.
    ASSERT_TRUE(copiesOfOnePicture(folder, {QStringLiteral("i.jpg"), QStringLiteral("j.jpg"), QStringLiteral("k.jpg")}));
    LogCapture log;
    const ProcessResult rescan = client({QStringLiteral("rescan"), QStringLiteral("Input")});
    ASSERT_EQ(rescan.exitCode, 0) << rescan.err.constData();
    ASSERT_TRUE(waitForScanEnd());

    QStringList onDisk;
    // The expected list is read from the disk, sorted by name. The records must match it in order
    // as well as in content, so an addition appended twice or a deleted file left behind both
    // show.
    for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Name))
        onDisk.append(folder + QLatin1Char('/') + name);
    const ProcessResult count = client({QStringLiteral("get"), QStringLiteral("input count")});
    EXPECT_EQ(count.out.trimmed(), QByteArray::number(onDisk.size())) << count.err.constData();
    EXPECT_EQ(recordPaths().join(u'\n').toStdString(), onDisk.join(u'\n').toStdString());
    // With c.jpg deleted at index 2, d.jpg moves up to index 2 and is shown. With b.jpg deleted
    // while f.jpg is shown at index 5, the index has to become 4 for f.jpg to stay.
    EXPECT_EQ(controller->currentImagePath().toStdString(),
              QString(folder + QLatin1Char('/') + QString::fromLatin1(c.shownAfter)).toStdString());
    // Next visits every image once and comes back to the first, each one there to be shown.
    QStringList visited;
    // The loop runs once more than there are images: 10 images give 11 visits, and the last must
    // equal the first. The walk starts in the middle of the list, so the first ten are sorted
    // before they are compared.
    for (qsizetype step = 0; step <= onDisk.size(); ++step) {
        visited.append(controller->currentImagePath());
        controller->nextImputImage();
    }
    QStringList shown = visited.mid(0, onDisk.size());
    shown.sort();
    EXPECT_EQ(shown.join(u'\n').toStdString(), onDisk.join(u'\n').toStdString());
    EXPECT_EQ(visited.last().toStdString(), visited.first().toStdString());
    EXPECT_FALSE(log.contains(QStringLiteral("Sandboxed or server not mounted")))
        << log.lines().join(u'\n').toStdString();
}

// The case names become part of the test names, which may hold only letters, digits and
// underscores; that is why they are written without spaces.
INSTANTIATE_TEST_SUITE_P(
    Rescans, ScriptingRescan,
    ::testing::Values(
        // The image after the deleted current one takes its place.
        RescanCase{{"TheCurrentImageDeleted"}, 2, "c.jpg", "d.jpg"},
        // The list shrinks before the current image, which stays the one shown.
        RescanCase{{"AnImageBeforeTheCurrentOneDeleted"}, 5, "b.jpg", "f.jpg"}),
    ::testing::PrintToStringParamName());

TEST_F(ScriptingRun, WatermarksAnswerEachDocumentAsPropertyListText)
{
    // The first name holds characters that XML must escape. Reading the text back and getting the
    // same name shows that they were escaped once, and not left raw or escaped twice.
    settings()->setWatermarkTemplateList({textWatermark(QStringLiteral("a <&> b"), QStringLiteral("1")),
                                          textWatermark(QStringLiteral("second"), QStringLiteral("2"))});
    const QStringList documents = scripting->properties().value(QStringLiteral("watermarks"))->toStringList();
    ASSERT_EQ(documents.size(), 2);
    const std::optional<QVariant> first = qz::plist::read(documents.first().toUtf8());
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->toMap().value(QStringLiteral("Name")), QVariant(QStringLiteral("a <&> b")));
    EXPECT_EQ(first->toMap().value(QStringLiteral("WatermarkItems")).toList().size(), 1);
}
