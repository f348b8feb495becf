// Quitting: the settings are written first, then each edited watermark window is asked about; a
// picture still decoded on a worker is waited for before the application's objects go.

#include "app/editors/EditedWatermarkWindow.h"
#include "app/shell/MainViewController.h"
#include "engine/settings/ApplicationObjects.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedInteraction.h"
#include "tests/support/SolidJpeg.h"

#include <QProcess>
#include <QTemporaryDir>

#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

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
    EXPECT_FALSE(err.contains("Sanitizer")) << err.toStdString();
}
