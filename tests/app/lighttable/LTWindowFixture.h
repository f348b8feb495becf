#pragma once

// Light-table windows over a clean preference domain: a watermark list presented by a plain list
// controller (with a search text), a scripted user answering alerts, hooks standing in for the main
// window (inputs, preview refreshes) and the shared information panel. Windows are closed and
// deleted after each test.

#include "app/editors/LightTableEditors.h"
#include "app/lighttable/EditorToolbarUIController.h"
#include "app/lighttable/LTBackgroundLoader.h"
#include "app/lighttable/LTBackgroundStrip.h"
#include "app/lighttable/LTWindowController.h"
#include "app/lighttable/LTWindowHooks.h"
#include "app/metadata/ImageInfoPanel.h"
#include "tests/engine/settings/PlainWatermarkListController.h"
#include "tests/engine/settings/SettingsTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptedInteraction.h"

#include <QApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <memory>

namespace qz::lighttable::test {

class LTWindowFixture : public qz::test::SettingsFixture
{
protected:
    void SetUp() override
    {
        qz::test::SettingsFixture::SetUp();
        // Loaded as at a launch, so that the preferences may be written.
        QuazelGBSettings::sharedInstance()->loadPrefs();
        user = std::make_unique<qz::test::ScriptedInteraction>();
        log = std::make_unique<qz::test::LogCapture>();
        list = std::make_unique<qz::test::PlainWatermarkListController>();
        previousHooks = setLTWindowHooks({[this] { return inputs; }, [this] { ++previewRefreshes; },
                                          [this] { return templates; }});
        // As the application registers it at start-up.
        qz::editors::LightTableEditors::setMaker([] { return new LTWindowController; });
    }

    void TearDown() override
    {
        for (const QPointer<LTWindowController> &window : std::as_const(windows)) {
            if (window) {
                window->setWindowModified(false);
                delete window.data();
            }
        }
        waitForLoads();
        qz::editors::LightTableEditors::setMaker({});
        setLTWindowHooks(previousHooks);
        list.reset();
        log.reset();
        user.reset();
        qz::test::SettingsFixture::TearDown();
    }

    // A new window from the factory the application opens them with; the fixture deletes it when it
    // is still open.
    // Whether a new window's background strip keeps its start-up reload, which switches the
    // background to the first input two seconds after opening. Held, it cannot overtake a test's
    // own steps on a slow machine.
    enum class StartupReload { Held, Running };

    LTWindowController *openWindow(StartupReload reload = StartupReload::Held)
    {
        qz::editors::LightTableEditor *editor = qz::editors::LightTableEditors::newEditor();
        auto *window = editor ? dynamic_cast<LTWindowController *>(editor->editorWindow()) : nullptr;
        EXPECT_NE(window, nullptr);
        if (window && reload == StartupReload::Held && window->editorToolbarCtrl()
            && window->editorToolbarCtrl()->imageBrowserCtrl()) {
            if (QTimer *timer = window->editorToolbarCtrl()->imageBrowserCtrl()->startupTimer())
                timer->stop();
        }
        windows.append(window);
        return window;
    }
    LTWindowController *openWatermark(const QString &identifier)
    {
        LTWindowController *window = openWindow();
        window->editWatermarkUID(identifier);
        return window;
    }

    // Waits until every background load has finished and its result has been delivered.
    static void waitForLoads()
    {
        LTBackgroundLoader::pool().waitForDone();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // The settings' watermark list as stored.
    static QVariantList storedList() { return QuazelGBSettings::sharedInstance()->watermarkTemplateList(); }
    static qsizetype countWithID(const QString &identifier)
    {
        qsizetype n = 0;
        for (const QVariant &entry : storedList())
            n += entry.toMap().value(QStringLiteral("ID")).toString() == identifier ? 1 : 0;
        return n;
    }
    static void seed(const QVariantList &documents) { QuazelGBSettings::sharedInstance()->setWatermarkTemplateList(documents); }

    std::unique_ptr<qz::test::ScriptedInteraction> user;
    std::unique_ptr<qz::test::LogCapture> log;
    std::unique_ptr<qz::test::PlainWatermarkListController> list;
    QList<QVariantMap> inputs;
    QList<QVariantMap> templates;
    int previewRefreshes = 0;
    LTWindowHooks previousHooks;
    QList<QPointer<LTWindowController>> windows;
};

} // namespace qz::lighttable::test
