// Quitting: the settings are written first, then each edited watermark window is asked about. Ended
// by a signal, the application program quits the same way without asking: a watermark saved in its
// editor is on disk when the save returns, and the settings are written at the end. A signal during
// a run cancels the run first, as its Cancel does: the outputs written stay, nothing partial is
// left, and the program quits with its settings written. A picture still decoded on a worker is
// waited for before the application's objects go.

#include "app/editors/EditedWatermarkWindow.h"
#include "app/editors/EditorOptionPanel.h"
#include "app/editors/EditorWindowsRegistry.h"
#include "app/editors/OptionPanelFactory.h"
#include "app/editors/WMK4EditorText.h"
#include "app/metadata/PictureRefusal.h"
#include "app/pipeline/OuputProgressPanelWindow.h"
#include "app/shell/MainWindow.h"
#include "engine/pipeline/RunWorkers.h"
#include "engine/pipeline/wkmLogging.h"
#include "app/shell/MainViewController.h"
#include "engine/settings/ApplicationObjects.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImageSource.h"
#include "platform/types/TypeIdentifiers.h"
#include "tests/app/shell/InputRunSupport.h"
#include "tests/app/shell/LaunchedApplication.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/NamedCase.h"
#include "tests/support/ScriptedInteraction.h"
#include "tests/support/ScriptedProgressPanel.h"
#include "tests/support/GrainPicture.h"
#include "tests/support/HeldRunWorker.h"
#include "tests/support/NonRegularFiles.h"
#include "tests/support/SolidJpeg.h"
#include "tests/support/TestFiles.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/ZeroPng.h"
#include "tests/support/ZeroTiff.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QPoint>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <csignal>

#include <sys/stat.h>

using namespace qz;

using namespace qz::test;
using qz::shell::MainViewController;

namespace {

// An editor window with unsaved changes to one watermark; saving appends it to the list.
class StandInEditor final : public QWidget, public qz::editors::EditedWatermarkWindow
{
public:
    explicit StandInEditor(const QString &name)
        : m_name(name)
    {
        setWindowTitle(QStringLiteral("Watermark Editor: %1[*]").arg(name));
        setWindowModified(true);
        show();
    }
    void commitEditing() override {}
    QString editedWatermarkName() const override { return m_name; }
    void saveWatermark() override
    {
        qz::ApplicationObjects::myWatermarksArrayCtrl()->addObject(namedDocument(m_name));
        setWindowModified(false);
    }

private:
    QString m_name;
};

QStringList storedWatermarkNames()
{
    QStringList names;
    const QJsonArray list = readPrefsWithPython().object().value(QStringLiteral("watermarkTemplateList")).toArray();
    for (const QJsonValue &document : list)
        names.append(document.toObject().value(QStringLiteral("Name")).toString());
    return names;
}

} // namespace

class Quit : public ShellFixture
{
};

TEST_F(Quit, SaveForEveryEditedWindowEndsWithTheSavedWatermarksWritten)
{
    ScriptedInteraction user;
    user.queueAnswers({0, 0});
    MainViewController controller;
    StandInEditor first(QStringLiteral("First Mark"));
    StandInEditor second(QStringLiteral("Second Mark"));

    EXPECT_TRUE(controller.applicationShouldTerminate());

    ASSERT_EQ(user.alerts().size(), 2);
    EXPECT_EQ(user.alerts().at(0).message, QStringLiteral("Watermark 'First Mark' unsized"));
    EXPECT_EQ(user.alerts().at(0).buttons,
              QStringList({QStringLiteral("Save"), QStringLiteral("Don't Save"), QStringLiteral("Cancel")}));
    const QStringList stored = storedWatermarkNames();
    EXPECT_TRUE(stored.contains(QStringLiteral("First Mark"))) << stored.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(stored.contains(QStringLiteral("Second Mark"))) << stored.join(QStringLiteral(", ")).toStdString();
}

TEST_F(Quit, DontSaveClosesThenCancelKeepsRunningWithTheSettingsWritten)
{
    ScriptedInteraction user;
    user.queueAnswers({1, 2});
    MainViewController controller;
    StandInEditor first(QStringLiteral("First Mark"));
    StandInEditor second(QStringLiteral("Second Mark"));
    settings()->setRenamePrefix(QStringLiteral("Quit-"));

    EXPECT_FALSE(controller.applicationShouldTerminate());

    EXPECT_EQ(user.alerts().size(), 2);
    EXPECT_FALSE(first.isVisible());
    EXPECT_TRUE(second.isVisible());
    EXPECT_TRUE(second.isWindowModified());
    EXPECT_FALSE(storedWatermarkNames().contains(QStringLiteral("First Mark")));
    EXPECT_TRUE(readPrefsWithPython().toJson().contains("Quit-"));
}

TEST_F(Quit, UnresolvableBookmarksAreDroppedWhenTheScopesEnd)
{
    QMap<QString, QByteArray> bookmarks{{QStringLiteral("/photos"), QByteArray("/photos")},
                                        {QStringLiteral("/broken"), QByteArray("\xff\xfe", 2)},
                                        {QStringLiteral("/relative"), QByteArray("photos")}};
    MainViewController controller;
    controller.setInputBookmarks(&bookmarks);
    controller.cleanupSANDBOXScope();
    EXPECT_EQ(bookmarks.keys(), QStringList{QStringLiteral("/photos")});
}

TEST_F(Quit, DeactivationWritesTheSettings)
{
    MainViewController controller;
    settings()->setRenameSuffix(QStringLiteral("-inactive"));
    controller.applicationDidResignActive();
    EXPECT_TRUE(readPrefsWithPython().toJson().contains("-inactive"));
}

// ---- Ended from outside ------------------------------------------------------------------------

namespace {

struct SignalCase : NamedCase
{
    int number;
    const char *name;
};

const SignalCase kSignals[] = {
    {{"SIGTERM"}, SIGTERM, "SIGTERM"},
    {{"SIGINT"}, SIGINT, "SIGINT"},
    {{"SIGHUP"}, SIGHUP, "SIGHUP"},
};

// A command of the scripting client to the running application, which must succeed.
void scriptCommand(const QProcessEnvironment &environment, const QStringList &arguments)
{
    RunOptions options;
    options.environment = environment;
    options.timeoutMs = 30000;
    const ProcessResult result = runProgram(QStringLiteral(QZ_SCRIPT_EXECUTABLE), arguments, options);
    ASSERT_EQ(result.exitCode, 0) << arguments.join(u' ').toStdString() << ": " << result.err.constData();
}

// A scripted run set up: its output folder, the sample watermark, a rename prefix (a setting that
// only the quit path writes), then its input folder. True once the folder's scan has found `count`
// pictures.
bool setUpScriptedRun(const QProcessEnvironment &environment, const QString &outputs, const QString &prefix,
                      const QString &pictures, int count)
{
    const QStringList commands[] = {
        {QStringLiteral("set"), QStringLiteral("Output Path"), outputs},
        {QStringLiteral("set"), QStringLiteral("watermark Name"), QStringLiteral("Sample Copyright")},
        {QStringLiteral("set"), QStringLiteral("rename Prefix"), prefix},
        {QStringLiteral("set"), QStringLiteral("Input Path"), pictures},
    };
    for (const QStringList &command : commands) {
        scriptCommand(environment, command);
        if (::testing::Test::HasFatalFailure())
            return false;
    }
    RunOptions options;
    options.environment = environment;
    return waitUntil([&] {
        return runProgram(QStringLiteral(QZ_SCRIPT_EXECUTABLE), {QStringLiteral("get"), QStringLiteral("input count")}, options)
                   .out.trimmed() == QByteArray::number(count);
    }, 120000);
}

// The stored watermark of that name, or none.
QJsonObject storedWatermark(const QString &name)
{
    const QJsonArray list = readPrefsWithPython().object().value(QStringLiteral("watermarkTemplateList")).toArray();
    for (const QJsonValue &document : list) {
        if (document.toObject().value(QStringLiteral("Name")).toString() == name)
            return document.toObject();
    }
    return QJsonObject();
}

} // namespace

// The application program as the user runs it, on a virtual display of the test's own and on the
// test's private session bus, driven by xdotool and the scripting client.
class OnADisplay : public LaunchedApplicationFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(requireTool(QStringLiteral("xdotool"), QStringLiteral("xdotool")));
        ASSERT_TRUE(display.start(QSize(1600, 1000)));
        LaunchedApplicationFixture::SetUp();
    }
    QProcessEnvironment applicationEnvironment() const override { return display.environment(); }

    ProcessResult xdotool(const QStringList &arguments)
    {
        RunOptions options;
        options.environment = display.environment();
        options.timeoutMs = 30000;
        return runProgram(QStringLiteral("xdotool"), arguments, options);
    }

    // The program's visible windows.
    QStringList visibleWindows()
    {
        const ProcessResult found = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                             QString::number(first.processId())});
        return QString::fromLatin1(found.out).split(u'\n', Qt::SkipEmptyParts);
    }

    // Where the user clicks in a new text watermark's editor window (from its top left corner).
    static constexpr QPoint kNameField{750, 30};
    static constexpr QPoint kTextView{765, 160};

    void clickAt(const QString &window, QPoint at)
    {
        ASSERT_EQ(xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(at.x()),
                           QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")})
                      .exitCode,
                  0);
    }
    void typeText(const QString &text)
    {
        ASSERT_EQ(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("150"), text}).exitCode, 0);
    }

    // Gives the window the keyboard and presses the keys (separated by spaces) at a typing pace.
    void keysTo(const QString &window, const QString &keys)
    {
        ASSERT_EQ(xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}).exitCode, 0);
        ASSERT_EQ(xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150")}
                          + keys.split(u' '))
                      .exitCode,
                  0);
    }

    VirtualDisplay display;
};

class QuitFromOutside : public OnADisplay, public ::testing::WithParamInterface<SignalCase>
{
};

INSTANTIATE_TEST_SUITE_P(Signals, QuitFromOutside, ::testing::ValuesIn(kSignals));

TEST_P(QuitFromOutside, ASavedWatermarkIsOnDiskAndTheSignalQuitsWithoutAskingWithTheSettingsWritten)
{
    const SignalCase &c = GetParam();
    const QString name = QStringLiteral("Signal Mark");
    // File > New Watermark in the main window; in the editor it opens, a name, then Ctrl+S.
    QStringList windows;
    ASSERT_TRUE(waitUntil([&] { return !(windows = visibleWindows()).isEmpty(); })) << "no window shown";
    const QString mainWindow = windows.first();
    keysTo(mainWindow, QStringLiteral("ctrl+n"));
    QString editor;
    ASSERT_TRUE(waitUntil([&] {
        for (const QString &window : visibleWindows()) {
            if (window != mainWindow)
                editor = window;
        }
        return !editor.isEmpty();
    })) << "File > New Watermark opened no editor window\n" << log().constData();
    clickAt(editor, kNameField);
    typeText(name);
    keysTo(editor, QStringLiteral("ctrl+s"));
    ASSERT_TRUE(waitUntil([&] { return log().contains("added new 'Signal Mark'"); }))
        << "Ctrl+S saved nothing\n" << log().constData();
    const QJsonObject atSave = storedWatermark(name);
    ASSERT_FALSE(atSave.isEmpty()) << "the saved watermark is not on disk when the save returned";
    const QString savedText = atSave.value(QStringLiteral("WatermarkItems")).toArray().at(0).toObject()
                                  .value(QStringLiteral("string_UTF8TEXT")).toString();

    // A setting that only the quit path writes, and a change in the editor that no one saves.
    RunOptions script;
    script.environment = display.environment();
    const ProcessResult set = runProgram(QStringLiteral(QZ_SCRIPT_EXECUTABLE),
                                         {QStringLiteral("set"), QStringLiteral("rename"), QStringLiteral("Prefix"),
                                          QStringLiteral("Signal-")},
                                         script);
    ASSERT_EQ(set.exitCode, 0) << set.err.constData();
    clickAt(editor, kTextView);
    keysTo(editor, QStringLiteral("End"));
    typeText(QStringLiteral(" zz"));
    ASSERT_TRUE(waitUntil([&] {
        return xdotool({QStringLiteral("getwindowname"), editor}).out.startsWith("Signal Mark*");
    }, 60000)) << "the editor window was not marked edited";

    ASSERT_EQ(::kill(pid_t(first.processId()), c.number), 0);
    ASSERT_TRUE(first.waitForFinished(60000)) << "still running, a question open?\n" << log().constData();
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit) << log().constData();
    EXPECT_EQ(first.exitCode(), 0);

    const QString ended = QString::fromUtf8(log());
    EXPECT_TRUE(ended.contains(QStringLiteral("Quitting on %1").arg(QLatin1String(c.name)))) << log().constData();
    EXPECT_TRUE(ended.contains(QStringLiteral("Watermark '%1' has unsaved changes; they are not saved").arg(name)))
        << log().constData();
    EXPECT_TRUE(readPrefsWithPython().toJson().contains("Signal-")) << "the settings were not written at the end";
    const QJsonObject atEnd = storedWatermark(name);
    ASSERT_FALSE(atEnd.isEmpty());
    EXPECT_EQ(atEnd.value(QStringLiteral("WatermarkItems")).toArray().at(0).toObject()
                  .value(QStringLiteral("string_UTF8TEXT")).toString(),
              savedText)
        << "the unsaved change was stored";
}

// ---- Quit during a run ------------------------------------------------------------------------------

namespace {

struct RunQuitCase : NamedCase
{
    bool bySignal;
    bool whileScanning;   // the quit comes while the run waits for the input scan to end
};

const RunQuitCase kRunQuits[] = {
    {{"Quit"}, false, false},
    {{"SIGTERM"}, true, false},
    {{"QuitWhileTheScanIsWaitedFor"}, false, true},
    {{"SIGTERMWhileTheScanIsWaitedFor"}, true, true},
};

} // namespace

class QuitDuringARun : public InputRunFixture, public ::testing::WithParamInterface<RunQuitCase>
{
protected:
    void quit(bool bySignal)
    {
        if (bySignal)
            controller->terminateUnasked(QStringLiteral("SIGTERM"));
        else
            controller->terminate();
    }
};

INSTANTIATE_TEST_SUITE_P(Ways, QuitDuringARun, ::testing::ValuesIn(kRunQuits));

// Quit, or a signal, while a run polls its panel or waits for the input scan: the run is cancelled
// as its Cancel does (one that has not begun never begins), and the quit comes once the run has
// returned (Quit asking about an edited window as ever, a signal not).
TEST_P(QuitDuringARun, TheRunIsCancelledAndTheQuitFollowsItsEnd)
{
    const RunQuitCase &c = GetParam();
    selectWatermark(redTextWatermark());
    const QString in = dir(QStringLiteral("in"));
    QStringList names{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")};
    for (int i = 0; c.whileScanning && i < 30; ++i)
        names.append(QStringLiteral("more%1.jpg").arg(i));
    ASSERT_TRUE(copiesOfOnePicture(in, names));
    controller->openFiles({in});
    if (!c.whileScanning)
        ASSERT_TRUE(waitForScanEnd());
    ScriptedProgressPanel panel;
    StandInEditor edited(QStringLiteral("Edited Mark"));
    user.queueAnswers({1});   // Don't Save
    int approved = 0;
    QObject::connect(controller.get(), &MainViewController::quitApproved, controller.get(), [&] { ++approved; });
    bool ran = false;
    bool cancelledInRun = false;
    int approvedInRun = -1;
    qsizetype alertsInRun = -1;
    controller->setBatchRunner([&](DrawWatermark &, const QVariantList &, QVariantMap *, const QVariantMap &, qint64,
                                   qint64) {
        ran = true;
        if (!c.whileScanning)
            quit(c.bySignal);
        cancelledInRun = panel.canceled();
        approvedInRun = approved;
        alertsInRun = user.alerts().size();
        return false;
    });
    // The run's first wait for the scan takes the quit.
    bool scanUnderWay = false;
    if (c.whileScanning) {
        QTimer::singleShot(0, controller.get(), [&] {
            scanUnderWay = !controller->isScanIdle() || controller->isScanning();
            quit(c.bySignal);
        });
    }

    controller->startProcessing();

    if (c.whileScanning) {
        EXPECT_TRUE(scanUnderWay) << "the scan had ended before the quit came";
        EXPECT_FALSE(ran) << "the run began after the quit";
        EXPECT_TRUE(outputs().isEmpty()) << outputs().join(u' ').toStdString();
    } else {
        EXPECT_TRUE(cancelledInRun) << "the run was not cancelled";
        EXPECT_EQ(approvedInRun, 0) << "the program quit inside the run";
        EXPECT_EQ(alertsInRun, 0) << "a question was asked inside the run";
    }
    EXPECT_TRUE(waitUntil([&] { return approved == 1; })) << "no quit after the run";
    EXPECT_EQ(user.alerts().size(), c.bySignal ? 0 : 1);
}

// Ctrl+Q while a run waits for a busy worker, in the main window or in the progress panel, or the
// main window closed (its close button, the window manager's close): the
// run is cancelled as its Cancel does, and the quit follows the run's end, with its question about
// an edited window.
class QuitWhileARunWaits : public InputRunFixture
{
protected:
    void SetUp() override
    {
        InputRunFixture::SetUp();
        qz::editors::registerStandardOptionPanels();
    }
};

TEST_F(QuitWhileARunWaits, CtrlQOrTheMainWindowsCloseCancelsTheRunAndQuitsAfterIt)
{
    constexpr int kInputs = 4;
    selectWatermark(redTextWatermark());
    const QString in = dir(QStringLiteral("in"));
    for (int i = 1; i <= kInputs; ++i)
        ASSERT_TRUE(writeSolidJpeg(in + QStringLiteral("/big%1.jpg").arg(i), 3000, 2000, QColor(50 * i, 90, 160)));
    controller->openFiles({in});
    ASSERT_TRUE(waitForScanEnd());
    settings()->setAutoOpenProgress(true);
    OuputProgressPanelWindow panel;
    MainWindow *window = controller->mainWin();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The main window's Quit and its close, as the application connects them.
    QObject::connect(window->quitAction(), &QAction::triggered, controller.get(), [this] { controller->terminate(); });
    window->setCloseHandler([this] { return controller->terminate(); });
    int approved = 0;
    QObject::connect(controller.get(), &MainViewController::quitApproved, controller.get(), [&] { ++approved; });

    enum class Way { KeyInMainWindow, KeyInPanel, MainWindowClose };
    struct Case {
        const char *name;
        Way way;
    };
    int n = 0;
    for (const Case &c : {Case{"Ctrl+Q in the main window", Way::KeyInMainWindow},
                          Case{"Ctrl+Q in the progress panel", Way::KeyInPanel},
                          Case{"the main window's close", Way::MainWindowClose}}) {
        SCOPED_TRACE(c.name);
        settings()->setOutputFolder(dir(QStringLiteral("out%1").arg(++n)));
        // The watermark of the run, open in the application's own editor, with typing in it.
        qz::editors::EditorWindowsRegistry editors;
        editors.editWatermarkByUID(QStringLiteral("Red-ID"));
        ASSERT_TRUE(editors.wmkEditor()) << "the watermark did not open in its editor";
        QWidget *editedWindow = editors.wmkEditor()->window();
        typeOver(qobject_cast<QPlainTextEdit *>(editors.wmkEditor()->wmkTextViewOptions()->textOfWMK()),
                 QStringLiteral("Typed before the run"));
        ASSERT_TRUE(waitUntil([editedWindow] { return editedWindow->isWindowModified(); })) << "the typing did not edit";
        user.queueAnswers({1});   // Don't Save
        const qsizetype alertsBefore = user.alerts().size();
        HeldRunWorker worker(2);
        qz::pipeline::setRunWorkerCount(2);
        bool quitAsked = false;
        QTimer asker;
        asker.setInterval(5);
        QObject::connect(&asker, &QTimer::timeout, [&] {
            if (quitAsked || !worker.held())
                return;
            quitAsked = true;
            switch (c.way) {
            case Way::KeyInMainWindow:
                QTest::keyClick(window->processButton(), Qt::Key_Q, Qt::ControlModifier);
                break;
            case Way::KeyInPanel:
                QTest::keyClick(panel.cancelButton(), Qt::Key_Q, Qt::ControlModifier);
                break;
            case Way::MainWindowClose:
                // As its close button and the window manager send it: through the window system.
                window->windowHandle()->close();
                break;
            }
        });
        asker.start();
        const int approvedBefore = approved;
        window->processButton()->click();
        asker.stop();
        const int approvedInRun = approved - approvedBefore;
        const qsizetype alertsInRun = user.alerts().size() - alertsBefore;
        const bool heldAtTheEnd = worker.held();
        EXPECT_TRUE(waitUntil([&] { return approved == approvedBefore + 1; })) << "no quit after the run";
        worker.letGo();
        qz::pipeline::finishLeftoverWorkers();
        qz::pipeline::setRunWorkerCount(0);

        EXPECT_TRUE(quitAsked);
        EXPECT_EQ(approvedInRun, 0) << "the program quit inside the run";
        EXPECT_EQ(alertsInRun, 0) << "a question was asked inside the run";
        EXPECT_EQ(user.alerts().size() - alertsBefore, 1) << "the quit did not ask about the edited window";
        EXPECT_FALSE(editedWindow->isVisible()) << "Don't Save left the edited window open";
        EXPECT_TRUE(heldAtTheEnd) << "the run went on until the worker was let go";
        EXPECT_TRUE(controller->theStatusStr().startsWith(QStringLiteral("Cancelled:")))
            << controller->theStatusStr().toStdString();
        EXPECT_LT(QDir(settings()->outputFolder()).entryList(QDir::Files).size(), kInputs);
        EXPECT_TRUE(window->isVisible()) << "the main window closed before the quit was approved";
    }
}

// ---- Ended from outside during a run -------------------------------------------------------------

namespace {

// A run long enough to be under way when the signal comes, whatever the machine: pictures of one
// colour each, written without being drawn.
constexpr int kRunPictures = 800;
constexpr QSize kRunPictureSize(3000, 2000);
// Only a guard against a program that never ends: how soon it ends is the benchmark's.
constexpr int kProgramEndMs = 600000;

// Why the output is not a whole picture; empty when it is.
QString incompleteness(const QString &path)
{
    const std::unique_ptr<ImageSource> source = ImageSource::createWithFile(path);
    if (!source || source->count() == 0)
        return QStringLiteral("not a picture");
    // A reduced decode still reads every byte of the data.
    if (source->createImageAtIndex(0, 64).isNull())
        return source->errorString();
    return source->warningString();
}

} // namespace

class QuitDuringRun : public LaunchedApplicationFixture, public ::testing::WithParamInterface<SignalCase>
{
protected:
    void script(const QStringList &arguments) { scriptCommand(applicationEnvironment(), arguments); }
};

INSTANTIATE_TEST_SUITE_P(Signals, QuitDuringRun, ::testing::ValuesIn(kSignals));

TEST_P(QuitDuringRun, TheRunIsCancelledItsWholeOutputsStayAndTheSettingsAreWritten)
{
    const SignalCase &c = GetParam();
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString pictures = work.filePath(QStringLiteral("in"));
    const QString outputs = work.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(pictures) && QDir().mkpath(outputs));
    for (int i = 0; i < kRunPictures; ++i) {
        ASSERT_TRUE(writeFile(QStringLiteral("%1/p%2.jpg").arg(pictures).arg(i, 4, 10, QLatin1Char('0')),
                              solidJpeg(kRunPictureSize.width(), kRunPictureSize.height(),
                                        QColor::fromHsv(i % 360, 90 + i % 100, 120 + i % 120))));
    }
    ASSERT_TRUE(setUpScriptedRun(applicationEnvironment(), outputs, QStringLiteral("Signal-"), pictures, kRunPictures))
        << "the input folder was not scanned\n" << log().constData();
    script({QStringLiteral("start Processing")});

    const auto written = [&] { return QDir(outputs).entryList(QDir::Files); };
    ASSERT_TRUE(waitUntil([&] { return !written().isEmpty(); }, 120000)) << "the run wrote nothing\n" << log().constData();
    ASSERT_EQ(::kill(pid_t(first.processId()), c.number), 0);
    ASSERT_TRUE(first.waitForFinished(kProgramEndMs)) << "still running after " << c.name;

    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit) << log().constData();
    EXPECT_EQ(first.exitCode(), 0);
    // The run was cancelled first, and the program quit once it had ended.
    const QString said = QString::fromUtf8(log());
    const qsizetype cancelled = said.indexOf(QStringLiteral("Quitting during a run: the run is cancelled first"));
    const qsizetype quitting = said.indexOf(QStringLiteral("Quitting on %1").arg(QLatin1String(c.name)));
    EXPECT_GE(cancelled, 0) << log().constData();
    EXPECT_GT(quitting, cancelled) << log().constData();
    const QStringList outputsLeft = written();
    EXPECT_LT(outputsLeft.size(), kRunPictures) << "the run went on to its end after " << c.name;
    for (const QString &name : outputsLeft) {
        const QString why = incompleteness(QDir(outputs).filePath(name));
        EXPECT_TRUE(why.isEmpty()) << name.toStdString() << ": " << why.toStdString();
    }
    // Nothing staged is left, named or hidden.
    EXPECT_EQ(QDir(outputs).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), outputsLeft);
    EXPECT_TRUE(readPrefsWithPython().toJson().contains("Signal-")) << "the settings were not written at the end";
}

// Inputs swapped after the scan for a pipe no one writes to and for a link to /dev/zero: the run
// names them and writes the others, and a signal after it ends the program as ever (no worker is
// left waiting on the pipe, nothing reads the device without end).
class QuitAfterSwappedInputs : public LaunchedApplicationFixture
{
protected:
    void script(const QStringList &arguments) { scriptCommand(applicationEnvironment(), arguments); }
    QString currentStatus()
    {
        RunOptions options;
        options.environment = applicationEnvironment();
        return QString::fromUtf8(
                   runProgram(QStringLiteral(QZ_SCRIPT_EXECUTABLE), {QStringLiteral("get"), QStringLiteral("Current Status")}, options)
                       .out)
            .trimmed();
    }
};

TEST_F(QuitAfterSwappedInputs, TheRunNamesThemAndASignalAfterItEndsTheProgram)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString pictures = work.filePath(QStringLiteral("in"));
    const QString outputs = work.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(pictures) && QDir().mkpath(outputs));
    const QStringList names{QStringLiteral("a.jpg"), QStringLiteral("pipe.jpg"), QStringLiteral("zero.jpg"), QStringLiteral("b.jpg")};
    for (const QString &name : names)
        ASSERT_TRUE(writeFile(pictures + QLatin1Char('/') + name, solidJpeg(320, 240, QColor(70, 130, 180))));
    script({QStringLiteral("set"), QStringLiteral("Output Path"), outputs});
    script({QStringLiteral("set"), QStringLiteral("watermark Name"), QStringLiteral("Sample Copyright")});
    script({QStringLiteral("set"), QStringLiteral("Input Path"), pictures});
    RunOptions options;
    options.environment = applicationEnvironment();
    ASSERT_TRUE(waitUntil([&] {
        return runProgram(QStringLiteral(QZ_SCRIPT_EXECUTABLE), {QStringLiteral("get"), QStringLiteral("input count")}, options)
                   .out.trimmed() == QByteArray::number(names.size());
    }, 120000)) << "the input folder was not scanned\n" << log().constData();
    NonRegularFiles swapped;
    ASSERT_TRUE(swapped.pipeAt(pictures + QStringLiteral("/pipe.jpg")));
    ASSERT_TRUE(swapped.deviceLinkAt(pictures + QStringLiteral("/zero.jpg")));

    script({QStringLiteral("start Processing")});
    QString status;
    ASSERT_TRUE(waitUntil([&] { return (status = currentStatus()).startsWith(QStringLiteral("Finished")); }, 120000))
        << "the run did not end: " << status.toStdString() << "\n" << log().constData();

    EXPECT_TRUE(status.startsWith(QStringLiteral("Finished: 2 of 4 written, 2 failed."))) << status.toStdString();
    EXPECT_EQ(QDir(outputs).entryList(QDir::Files, QDir::Name), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
    EXPECT_FALSE(swapped.pipeWasWaitedOn()) << "the run opened the pipe and waited for a writer";
    ASSERT_EQ(::kill(pid_t(first.processId()), SIGTERM), 0);
    ASSERT_TRUE(first.waitForFinished(kProgramEndMs)) << "still running after SIGTERM";
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit) << log().constData();
    EXPECT_EQ(first.exitCode(), 0);
}

// ---- Ended at a question of a run ---------------------------------------------------------------

namespace {

struct QuestionQuitCase : NamedCase
{
    bool duplicates;   // the run finds its outputs there already; else a structure folder others can change
    const char *question;
};

const QuestionQuitCase kQuestionQuits[] = {
    {{"DuplicateQuestion"}, true, "Are you sure you want to replace a duplicate image?"},
    {{"SharedFolderQuestion"}, false, "Other users can change files in this folder"},
};

// Every file below the folder with its size and modification time, one line each.
QStringList filesBelow(const QString &folder)
{
    QStringList lines;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        lines.append(QStringLiteral("%1 %2 %3")
                         .arg(QDir(folder).relativeFilePath(file.filePath()))
                         .arg(file.size())
                         .arg(file.lastModified().toMSecsSinceEpoch()));
    }
    lines.sort();
    return lines;
}

} // namespace

// A signal while a run waits on a question of its own, which nobody is there to answer: the
// question is closed as its Stop would answer it, nothing is written that the Stop would not
// write, and the program ends with its settings written.
class QuitAtAQuestion : public OnADisplay, public ::testing::WithParamInterface<QuestionQuitCase>
{
};

INSTANTIATE_TEST_SUITE_P(Questions, QuitAtAQuestion, ::testing::ValuesIn(kQuestionQuits));

TEST_P(QuitAtAQuestion, TheQuestionIsClosedAsItsStopAndTheProgramEnds)
{
    const QuestionQuitCase &c = GetParam();
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString pictures = work.filePath(QStringLiteral("in"));
    const QString outputs = work.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(pictures) && QDir().mkpath(outputs));
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(writeSolidJpeg(QStringLiteral("%1/p%2.jpg").arg(pictures).arg(i), 600, 400, QColor(60 * i, 90, 140)));
    const QProcessEnvironment environment = applicationEnvironment();
    ASSERT_TRUE(setUpScriptedRun(environment, outputs, QStringLiteral("Question-"), pictures, 3)) << log().constData();
    if (c.duplicates) {
        // A first run writes the outputs that the second finds.
        scriptCommand(environment, {QStringLiteral("start Processing")});
        ASSERT_TRUE(waitUntil([&] { return QDir(outputs).entryList(QDir::Files).size() == 3 && log().contains("existing startProcessing"); }, 60000))
            << log().constData();
    } else {
        scriptCommand(environment, {QStringLiteral("set"), QStringLiteral("output Structure"), QStringLiteral("1")});
        const QString landscape = QDir(outputs).filePath(QStringLiteral("Landscape"));
        ASSERT_TRUE(QDir().mkpath(landscape));
        ASSERT_EQ(::chmod(QFile::encodeName(landscape).constData(), 0777), 0);
    }
    // A run a script starts asks no one: the user starts this one in the window.
    QStringList windows;
    ASSERT_TRUE(waitUntil([&] { return !(windows = visibleWindows()).isEmpty(); })) << "no window shown";
    keysTo(windows.first(), QStringLiteral("ctrl+r"));
    const QByteArray shown = "Alert shown: " + QByteArray(c.question);
    ASSERT_TRUE(waitUntil([&] { return log().contains(shown); }, 60000)) << "the question was not asked\n" << log().constData();
    const QStringList before = filesBelow(outputs);

    ASSERT_EQ(::kill(pid_t(first.processId()), SIGTERM), 0);
    const bool ended = first.waitForFinished(60000);

    ASSERT_TRUE(ended) << "still running, the question open?\n" << log().constData();
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit) << log().constData();
    EXPECT_EQ(first.exitCode(), 0);
    const QString said = QString::fromUtf8(log());
    EXPECT_TRUE(said.contains(QStringLiteral("Quitting during a run: the open question \"%1\" is closed").arg(QLatin1String(c.question))))
        << log().constData();
    EXPECT_EQ(filesBelow(outputs), before) << "the run wrote after its question was closed";
    EXPECT_TRUE(readPrefsWithPython().toJson().contains("Question-")) << "the settings were not written at the end";
}

// ---- Ended while a picture is decoded ----------------------------------------------------------

namespace {

struct DecodeQuitCase : NamedCase
{
    const char *picture;   // made by the case, or a file of the test data
    bool byKey;            // Ctrl+Q in the main window, else SIGTERM
    bool givenUp;          // the decoder gives the picture up; else the end does not wait for it
};

const DecodeQuitCase kDecodeQuits[] = {
    {{"PNG16SIGTERM"}, "zeros.png", false, true},
    {{"PNG16CtrlQ"}, "zeros.png", true, true},
    {{"HEICSIGTERM"}, "pipeline/solid-8000x6000.heic", false, false},
    {{"HEICCtrlQ"}, "pipeline/solid-8000x6000.heic", true, false},
};

} // namespace

// The application quit while the main window decodes a picture that takes seconds to decode (a
// 16-bit PNG of 11500 x 11500 with the preview open, a HEIC of 8000 x 6000): a decoder that can give
// the picture up does, one that cannot is not waited for once the settings are written; either way
// the program ends cleanly with its settings written.
class QuitWhileDecoding : public OnADisplay, public ::testing::WithParamInterface<DecodeQuitCase>
{
};

INSTANTIATE_TEST_SUITE_P(Pictures, QuitWhileDecoding, ::testing::ValuesIn(kDecodeQuits));

TEST_P(QuitWhileDecoding, TheQuitDoesNotWaitForTheDecode)
{
    const DecodeQuitCase &c = GetParam();
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString pictures = work.filePath(QStringLiteral("in"));
    ASSERT_TRUE(QDir().mkpath(pictures));
    const QString name = QFileInfo(QString::fromLatin1(c.picture)).fileName();
    const QString picture = QDir(pictures).filePath(name);
    if (name == QLatin1String("zeros.png"))
        ASSERT_TRUE(writeZeroPng(picture, 11500, 11500, 16));
    else
        ASSERT_TRUE(QFile::copy(dataPath(QString::fromLatin1(c.picture)), picture));
    const QProcessEnvironment environment = applicationEnvironment();
    // A setting that only the quit path writes.
    scriptCommand(environment, {QStringLiteral("set"), QStringLiteral("rename Prefix"), QStringLiteral("Decoding-")});
    scriptCommand(environment, {QStringLiteral("set"), QStringLiteral("Input Path"), pictures});
    ASSERT_TRUE(waitUntil([&] { return log().contains("inputImageUpdated 0 of 1"); }, 60000)) << log().constData();
    if (c.givenUp)
        scriptCommand(environment, {QStringLiteral("show Preview")});
    // The main page decodes the picture for its thumbnail, which takes seconds.
    const QByteArray decoding = "Decoding " + QFile::encodeName(picture) + " for a thumbnail";
    ASSERT_TRUE(waitUntil([&] { return log().contains(decoding); }, 120000)) << log().constData();

    QStringList windows;
    ASSERT_TRUE(waitUntil([&] { return !(windows = visibleWindows()).isEmpty(); })) << "no window shown";
    if (c.byKey)
        keysTo(windows.first(), QStringLiteral("ctrl+q"));
    else
        ASSERT_EQ(::kill(pid_t(first.processId()), SIGTERM), 0);
    const bool ended = first.waitForFinished(120000);

    ASSERT_TRUE(ended) << "still running 2 minutes after the quit\n" << log().constData();
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit) << log().constData();
    EXPECT_EQ(first.exitCode(), 0);
    const QString said = QString::fromUtf8(log());
    const bool notWaitedFor = said.contains(QStringLiteral("a picture still being decoded was not waited for"));
    if (c.givenUp) {
        EXPECT_TRUE(said.contains(QStringLiteral("thumbnail of %1 given up").arg(picture))) << log().constData();
        EXPECT_FALSE(notWaitedFor) << log().constData();
    } else {
        EXPECT_TRUE(notWaitedFor) << "the end waited for the decode to finish\n" << log().constData();
    }
    EXPECT_TRUE(readPrefsWithPython().toJson().contains("Decoding-")) << "the settings were not written at the end";
}

// ---- Ended during a run whose decoder cannot be given up ---------------------------------------

namespace {

enum class SlowDecode {
    Heic,             // libheif decodes a picture in one call
    TiffOneStrip16,   // the whole picture in one Deflate strip: one read, then seconds of inflating
    Jpeg2000,         // one tile: OpenJPEG reads its data, then decodes it in one call
};

struct SlowRunQuitCase : NamedCase
{
    SlowDecode picture;
    bool byKey;   // Ctrl+Q in the main window, else SIGTERM
};

const SlowRunQuitCase kSlowRunQuits[] = {
    {{"HEICSIGTERM"}, SlowDecode::Heic, false},
    {{"HEICCtrlQ"}, SlowDecode::Heic, true},
    {{"TIFF16OneStripSIGTERM"}, SlowDecode::TiffOneStrip16, false},
    {{"TIFF16OneStripCtrlQ"}, SlowDecode::TiffOneStrip16, true},
    {{"JPEG2000SIGTERM"}, SlowDecode::Jpeg2000, false},
    {{"JPEG2000CtrlQ"}, SlowDecode::Jpeg2000, true},
};

constexpr int kSlowRunPictures = 8;

// The case's picture at `base` with its suffix; answers the file's path, empty when it could not
// be made.
QString writeSlowPicture(SlowDecode kind, const QString &base)
{
    switch (kind) {
    case SlowDecode::Heic: {
        const QString path = base + QStringLiteral(".heic");
        return QFile::copy(dataPath(QStringLiteral("pipeline/solid-8000x6000.heic")), path) ? path : QString();
    }
    case SlowDecode::TiffOneStrip16: {
        const QString path = base + QStringLiteral(".tif");
        return writeZeroTiff(path, kSlowZeroTiffSide, kSlowZeroTiffSide) ? path : QString();
    }
    case SlowDecode::Jpeg2000: {
        const QString path = base + QStringLiteral(".jp2");
        const std::unique_ptr<ImageDestination> destination = ImageDestination::createWithFile(path, kUTTypeJPEG2000);
        if (!destination)
            return QString();
        destination->addImage(grainPicture(4000, 3000));
        return destination->finalize() ? path : QString();
    }
    }
    return QString();
}

} // namespace

// Ctrl+Q or SIGTERM once a run's workers decode pictures whose decoder cannot be given up partway:
// the run is cancelled, and the program ends without waiting for the decodes under way (a line
// says so), its settings and its history written, nothing partial and nothing hidden left in the
// output folder.
class QuitDuringASlowRun : public OnADisplay, public ::testing::WithParamInterface<SlowRunQuitCase>
{
};

INSTANTIATE_TEST_SUITE_P(Decoders, QuitDuringASlowRun, ::testing::ValuesIn(kSlowRunQuits));

TEST_P(QuitDuringASlowRun, TheRunIsCancelledAndItsDecodesAreNotWaitedFor)
{
    const SlowRunQuitCase &c = GetParam();
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString pictures = work.filePath(QStringLiteral("in"));
    const QString outputs = work.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(pictures) && QDir().mkpath(outputs));
    const QString model = writeSlowPicture(c.picture, work.filePath(QStringLiteral("model")));
    ASSERT_FALSE(model.isEmpty()) << "the picture could not be made";
    // A picture the image layer refuses to decode leaves no slow decode for the quit to meet.
    const std::unique_ptr<ImageSource> modelSource = ImageSource::createWithFile(model);
    ASSERT_TRUE(modelSource);
    ASSERT_EQ(decodeRefusal(*modelSource, 0).toStdString(), "");
    const QString suffix = QFileInfo(model).suffix();
    for (int i = 1; i <= kSlowRunPictures; ++i)
        ASSERT_TRUE(QFile::copy(model, QStringLiteral("%1/p%2.%3").arg(pictures).arg(i).arg(suffix)));
    // Logging on: the run writes its history.
    const QString history = wkmLogging::logFileName();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(history).absolutePath()) && writeFile(history, QByteArray()));
    const QProcessEnvironment environment = applicationEnvironment();
    ASSERT_TRUE(setUpScriptedRun(environment, outputs, QStringLiteral("Slow-"), pictures, kSlowRunPictures))
        << "the input folder was not scanned\n" << log().constData();
    QStringList windows;
    ASSERT_TRUE(waitUntil([&] { return !(windows = visibleWindows()).isEmpty(); })) << "no window shown";
    scriptCommand(environment, {QStringLiteral("start Processing")});
    // A run's worker has begun to decode a picture (the main page's thumbnails say so too, under
    // their own category).
    const QByteArray decoding = QByteArrayLiteral("quazel.engine.pipeline: Decoding ") + QFile::encodeName(pictures);
    ASSERT_TRUE(waitUntil([&] { return log().contains(decoding); }, 120000))
        << "no picture was decoded\n" << log().constData();

    if (c.byKey)
        keysTo(windows.first(), QStringLiteral("ctrl+q"));
    else
        ASSERT_EQ(::kill(pid_t(first.processId()), SIGTERM), 0);
    const bool ended = first.waitForFinished(kProgramEndMs);

    ASSERT_TRUE(ended) << "still running after the quit\n" << log().constData();
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit) << log().constData();
    EXPECT_EQ(first.exitCode(), 0);
    const QString said = QString::fromUtf8(log());
    EXPECT_TRUE(said.contains(QStringLiteral("Quitting during a run: the run is cancelled first"))) << log().constData();
    EXPECT_TRUE(said.contains(QStringLiteral("At the end: an image of an ended run still being decoded")))
        << "the end waited for the run's decodes\n" << log().constData();
    EXPECT_TRUE(said.contains(QStringLiteral("a picture still being decoded was not waited for"))) << log().constData();
    const QStringList written = QDir(outputs).entryList(QDir::Files);
    EXPECT_LT(written.size(), kSlowRunPictures) << "the run went on to its end";
    for (const QString &name : written) {
        const QString why = incompleteness(QDir(outputs).filePath(name));
        EXPECT_TRUE(why.isEmpty()) << name.toStdString() << ": " << why.toStdString();
    }
    // Nothing staged is left, named or hidden.
    EXPECT_EQ(QDir(outputs).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), written);
    EXPECT_TRUE(readPrefsWithPython().toJson().contains("Slow-")) << "the settings were not written at the end";
    EXPECT_TRUE(readFile(history).contains("Total time")) << "the run's history was not written\n" << readFile(history).constData();
}

// The application quit while the main window decodes a large input picture on a worker (its
// thumbnail, preview and hidden text): the worker is done before the application object is gone,
// and the exit is clean. QZ_APP_EXIT_CHILD may name a sanitizer build's child program, so that the
// exit runs under AddressSanitizer.
TEST_F(Quit, APictureStillDecodedIsWaitedForBeforeTheApplicationGoes)
{
    writePrefsWithPython(R"({"I Understand and Agree": 10})");
    QTemporaryDir pictures;
    ASSERT_TRUE(pictures.isValid());
    const QString picture = pictures.filePath(QStringLiteral("huge.jpg"));
    ASSERT_TRUE(writeSolidJpeg(picture, 30000, 30000, QColor(70, 130, 180)));

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    const QString program = qEnvironmentVariableIsEmpty("QZ_APP_EXIT_CHILD") ? QStringLiteral(QZ_APP_EXIT_CHILD)
                                                                             : qEnvironmentVariable("QZ_APP_EXIT_CHILD");
    child.start(program, {picture});
    ASSERT_TRUE(child.waitForStarted()) << program.toStdString();
    ASSERT_TRUE(child.waitForFinished(300000));
    const QByteArray out = child.readAllStandardOutput();
    const QByteArray err = child.readAllStandardError();

    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString() << err.toStdString();
    EXPECT_TRUE(out.contains("loads under way after the application: 0")) << out.toStdString();
    EXPECT_TRUE(out.contains("a load started after the end: never ran, not loading")) << out.toStdString();
    EXPECT_FALSE(err.contains("Sanitizer")) << err.toStdString();
}

// A program that ends its application object without ending the window loads itself (a tool, a
// test executable): the load under way is still done while the object and the font database it
// draws with are there, not while the program's statics go.
TEST(LoadsAtTheEnd, AWorkerStillLoadingIsDoneBeforeTheApplicationObjectGoes)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(QZ_LOAD_AT_APP_END_CHILD), {});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray out = child.readAllStandardOutput();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << child.readAllStandardError().toStdString();
    EXPECT_TRUE(out.contains("the load's work had ended, the object still there")) << out.toStdString();
}

// ---- A quit that hangs --------------------------------------------------------------------------

// A program whose quit path hangs (held as a question left open would hold it): the first quit
// signal asks it to quit once, and a second one takes the signal's own action and ends it.
class SecondQuitSignal : public ::testing::TestWithParam<SignalCase>
{
};

INSTANTIATE_TEST_SUITE_P(Signals, SecondQuitSignal, ::testing::ValuesIn(kSignals));

TEST_P(SecondQuitSignal, EndsAProgramWhoseQuitHangs)
{
    const SignalCase &c = GetParam();
    QProcess child;
    child.start(QStringLiteral(QZ_QUIT_SIGNAL_CHILD), {});
    ASSERT_TRUE(child.waitForStarted()) << child.errorString().toStdString();
    QByteArray out;
    const auto printed = [&](const QByteArray &line) {
        return waitUntil([&] {
            child.waitForReadyRead(50);
            out += child.readAllStandardOutput();
            return out.contains(line);
        }, 60000);
    };
    ASSERT_TRUE(printed("watching\n")) << out.toStdString();

    ASSERT_EQ(::kill(pid_t(child.processId()), c.number), 0);
    ASSERT_TRUE(printed("quit asked: " + QByteArray(c.name) + "\n")) << out.toStdString();
    ASSERT_EQ(::kill(pid_t(child.processId()), c.number), 0);
    const bool ended = child.waitForFinished(60000);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    out += child.readAllStandardOutput();

    ASSERT_TRUE(ended) << "a second " << c.name << " left the program whose quit hangs running\n" << out.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    // Ended by a signal, the process's exit code is the signal's number.
    EXPECT_EQ(child.exitCode(), c.number);
    EXPECT_EQ(out.count("quit asked"), 1) << "the second signal was taken as a request to quit\n" << out.toStdString();
}
