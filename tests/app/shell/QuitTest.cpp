// Quitting: the settings are written first, then each edited watermark window is asked about. Ended
// by a signal, the application program quits the same way without asking: a watermark saved in its
// editor is on disk when the save returns, and the settings are written at the end. A picture still
// decoded on a worker is waited for before the application's objects go.

#include "app/editors/EditedWatermarkWindow.h"
#include "app/shell/MainViewController.h"
#include "engine/settings/ApplicationObjects.h"
#include "tests/app/shell/LaunchedApplication.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/NamedCase.h"
#include "tests/support/ScriptedInteraction.h"
#include "tests/support/SolidJpeg.h"
#include "tests/support/TestFiles.h"
#include "tests/support/VirtualDisplay.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPoint>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <csignal>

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
class QuitFromOutside : public LaunchedApplicationFixture, public ::testing::WithParamInterface<SignalCase>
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
    }, 10000)) << "the editor window was not marked edited";

    ASSERT_EQ(::kill(pid_t(first.processId()), c.number), 0);
    ASSERT_TRUE(first.waitForFinished(30000)) << "still running, a question open?\n" << log().constData();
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
        }, 10000);
    };
    ASSERT_TRUE(printed("watching\n")) << out.toStdString();

    ASSERT_EQ(::kill(pid_t(child.processId()), c.number), 0);
    ASSERT_TRUE(printed("quit asked: " + QByteArray(c.name) + "\n")) << out.toStdString();
    ASSERT_EQ(::kill(pid_t(child.processId()), c.number), 0);
    const bool ended = child.waitForFinished(10000);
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
