// `quazel-script start Processing` while the input list of a large folder is still being scanned:
// the run waits for the scan, and meanwhile the windows are held as during any run (a click in the
// light table's editor does nothing), while a question a window asks is the user's: shown in the
// application's own message box, nothing removed until the user answers. The run's own question
// (an output of the same name) is still answered with its Stop and named in "Current Status",
// which never names the window's question.

#include "tests/app/scripting/ScriptingSupport.h"

#include "app/desktop/WidgetAlertPresenter.h"
#include "app/editors/LightTableEditor.h"
#include "app/editors/LightTableEditors.h"
#include "app/lighttable/EditorToolbarUIController.h"
#include "app/lighttable/LTBackgroundLoader.h"
#include "app/lighttable/LTBackgroundStrip.h"
#include "app/lighttable/LTWindowController.h"
#include "app/pipeline/OuputProgressPanelWindow.h"
#include "app/scripting/ScriptingTable.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/WatermarkListController.h"
#include "tests/support/NamedCase.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <memory>

using namespace qz;
using namespace qz::test;
using qz::editors::LightTableEditors;
using qz::lighttable::LTWindowController;

namespace {

const QString kLogoID = QStringLiteral("Logo-ID");
const QString kDuplicate = QStringLiteral("Are you sure you want to replace a duplicate image?");

// What the user does in the editor while the run waits for the scan.
enum class Meanwhile {
    // Clicks the editor's Delete: input the run holds back.
    ClickDelete,
    // The editor's Delete command, not from the user's input: a question a window asks meanwhile.
    DeleteCommand,
};

struct WindowDuringTheWait : NamedCase {
    bool locked;
    Meanwhile meanwhile;
    // The questions the user sees, in order, and the button the user clicks in each.
    QStringList questions;
    QStringList clicked;
    bool removed;
};

const WindowDuringTheWait kCases[] = {
    {{"a click on the editor's Delete is held back as during the run"}, false, Meanwhile::ClickDelete, {}, {}, false},
    {{"the editor's question waits for the user, who cancels"},
     false,
     Meanwhile::DeleteCommand,
     {QStringLiteral("Are you sure you wish to remove the watermark 'Logo'!")},
     {QStringLiteral("Cancel")},
     false},
    {{"the editor's question waits for the user, who removes"},
     false,
     Meanwhile::DeleteCommand,
     {QStringLiteral("Are you sure you wish to remove the watermark 'Logo'!")},
     {QStringLiteral("Remove")},
     true},
    {{"a locked watermark's question waits for the user, who cancels"},
     true,
     Meanwhile::DeleteCommand,
     {QStringLiteral("Are you trying to remove the watermark 'Logo'!")},
     {QStringLiteral("Cancel")},
     false},
};

QVariantMap logoWatermark(bool locked)
{
    const QVariantMap item{{QStringLiteral("watermarkType_iOS"), 1},
                           {QStringLiteral("string_UTF8TEXT"), QStringLiteral("LOGO")},
                           {QStringLiteral("location"), 4}};
    return {{QStringLiteral("Name"), QStringLiteral("Logo")},
            {QStringLiteral("ID"), kLogoID},
            {QStringLiteral("version"), QStringLiteral("V4.2")},
            {QStringLiteral("ReadOnly"), locked},
            {QStringLiteral("WatermarkItems"), QVariantList{item}}};
}

bool listed(const QString &identifier)
{
    return QuazelGBSettings::findWktIndex(identifier) != kWatermarkNotFound;
}

QAbstractButton *buttonTitled(QMessageBox *box, const QString &title)
{
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == title)
            return button;
    }
    return nullptr;
}

} // namespace

class ScriptedStartDuringScan : public ScriptingFixture, public ::testing::WithParamInterface<WindowDuringTheWait>
{
protected:
    void SetUp() override
    {
        ScriptingFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        LightTableEditors::setMaker([] { return new LTWindowController; });
    }

    void TearDown() override
    {
        if (editor) {
            editor->setWindowModified(false);
            delete editor.data();
        }
        lighttable::LTBackgroundLoader::pool().waitForDone();
        QCoreApplication::processEvents();
        LightTableEditors::setMaker({});
        ScriptingFixture::TearDown();
    }

    // The light table's editor of the watermark, shown, its start-up reload held.
    void openEditor(const QString &identifier)
    {
        editors::LightTableEditor *made = LightTableEditors::newEditor();
        editor = made ? dynamic_cast<LTWindowController *>(made->editorWindow()) : nullptr;
        ASSERT_TRUE(editor);
        if (editor->editorToolbarCtrl() && editor->editorToolbarCtrl()->imageBrowserCtrl()) {
            if (QTimer *timer = editor->editorToolbarCtrl()->imageBrowserCtrl()->startupTimer())
                timer->stop();
        }
        editor->editWatermarkUID(identifier);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.data()));
    }

    QAction *deleteAction() const
    {
        for (QToolBar *tools : editor->findChildren<QToolBar *>()) {
            for (QAction *action : tools->actions()) {
                if (action->text() == QStringLiteral("Delete"))
                    return action;
            }
        }
        return nullptr;
    }

    QPointer<LTWindowController> editor;
};

TEST_P(ScriptedStartDuringScan, TheWindowsQuestionIsTheUsersAndTheRunsOwnIsAnsweredStop)
{
    const WindowDuringTheWait &c = GetParam();
    list->addObject(logoWatermark(c.locked));
    selectWatermark(redTextWatermark());
    ASSERT_NO_FATAL_FAILURE(openEditor(kLogoID));
    QAction *remove = deleteAction();
    ASSERT_TRUE(remove);

    // A folder large enough that its scan is still under way when the run waits for it; an
    // earlier output has the name of the first input's.
    const QString in = dir(QStringLiteral("in"));
    QStringList names;
    for (int i = 0; i < 100; ++i)
        names.append(QStringLiteral("img%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
    for (int folder = 0; folder < 20; ++folder)
        ASSERT_TRUE(copiesOfOnePicture(in + QStringLiteral("/f%1").arg(folder, 2, 10, QLatin1Char('0')), names));
    const QDir out(settings()->outputFolder());
    ASSERT_TRUE(writeFile(out.filePath(QStringLiteral("img000.jpg")), "an earlier output"));

    OuputProgressPanelWindow panel;
    auto scripted = ui::setAlerts(std::make_unique<shell::WidgetAlertPresenter>());
    const auto restore = qScopeGuard([&scripted] { ui::setAlerts(std::move(scripted)); });

    // Every box the user sees: a question of the case is answered as the case says, and with the
    // watermark still listed; any other is noted and closed, so that the test cannot hang on it.
    QStringList seen;
    QList<bool> listedWhileAsked;
    QStringList others;
    QTimer user;
    user.setInterval(10);
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        const qsizetype step = seen.size();
        if (step < c.questions.size() && box->text() == c.questions.at(step)) {
            seen.append(box->text());
            listedWhileAsked.append(listed(kLogoID));
            QAbstractButton *button = buttonTitled(box, c.clicked.at(step));
            ASSERT_TRUE(button) << qPrintable(c.clicked.at(step));
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
        others.append(box->text());
        box->done(0);
    });
    user.start();

    // The user's turn comes once the run waits for the scan.
    bool acted = false;
    bool scanUnderWay = false;
    QTimer meanwhile;
    meanwhile.setInterval(5);
    QObject::connect(&meanwhile, &QTimer::timeout, [&] {
        if (acted || !controller->isProcessing())
            return;
        acted = true;
        scanUnderWay = !controller->isScanIdle();
        if (c.meanwhile == Meanwhile::ClickDelete) {
            QWidget *button = editor->findChild<QToolBar *>()->widgetForAction(remove);
            ASSERT_TRUE(button);
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            remove->trigger();
        }
    });
    meanwhile.start();

    // The script's start, as quazel-script sends it, right after the scan began.
    controller->openFiles({in});
    QDBusMessage command = QDBusMessage::createMethodCall(scripting::kServiceName, scripting::kObjectPath,
                                                          scripting::kInterfaceName, QStringLiteral("startProcessing"));
    command << QString();
    const QDBusPendingCall start = QDBusConnection::sessionBus().asyncCall(command);
    ASSERT_TRUE(waitUntil([&] { return start.isFinished() && acted && !controller->isProcessing(); }, 60000))
        << "the run never ended";
    ASSERT_FALSE(start.isError()) << qPrintable(start.error().message());
    ASSERT_TRUE(scanUnderWay) << "the scan had ended before the run waited for it";
    user.stop();

    EXPECT_EQ(seen, c.questions) << "the window's question was answered for the user";
    for (const bool wasListed : std::as_const(listedWhileAsked))
        EXPECT_TRUE(wasListed) << "removed before the user answered";
    EXPECT_EQ(others, QStringList()) << "a question of the run reached the user";
    EXPECT_EQ(listed(kLogoID), !c.removed);

    // The run stopped at its own question, with its Stop; what the script reads names it alone.
    EXPECT_EQ(readFile(out.filePath(QStringLiteral("img000.jpg"))), QByteArray("an earlier output"));
    const ProcessResult status = client({QStringLiteral("get"), QStringLiteral("Current Status")});
    ASSERT_EQ(status.exitCode, 0) << status.err.constData();
    const QString said = QString::fromUtf8(status.out);
    EXPECT_TRUE(said.startsWith(QStringLiteral("Stopped"))) << qPrintable(said);
    EXPECT_TRUE(said.contains(kDuplicate)) << qPrintable(said);
    EXPECT_TRUE(said.contains(QStringLiteral("answered \"Stop\""))) << qPrintable(said);
    EXPECT_FALSE(said.contains(QStringLiteral("remove the watermark"))) << qPrintable(said);
}

INSTANTIATE_TEST_SUITE_P(Table, ScriptedStartDuringScan, ::testing::ValuesIn(kCases));
