// The progress panel: the shared instance, the thumbnail box that narrows and widens the panel,
// images set while the thumbnail is hidden, and the poll that lets only the panel's Cancel button
// and the run's other stop controls act while a run holds the main thread.

#include "app/pipeline/OuputProgressPanelWindow.h"

#include "app/metadata/ImageInfoPanel.h"
#include "app/metadata/QZLThumbView.h"
#include "tests/engine/pipeline/BatchRunSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QtCore/qtestsupport_core.h>

using namespace qz;

namespace {

void postClick(QWidget *widget)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    const QPointF global = widget->mapToGlobal(at);
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
}

QImage filled(QColor colour)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

TEST(ProgressPanel, TheFirstPanelIsSharedUntilItGoesAway)
{
    ASSERT_EQ(OuputProgressPanelShared(), nullptr);
    {
        OuputProgressPanelWindow first;
        OuputProgressPanelWindow second;
        EXPECT_EQ(OuputProgressPanelShared(), static_cast<OuputProgressPanel *>(&first));
    }
    EXPECT_EQ(OuputProgressPanelShared(), nullptr);
}

TEST(ProgressPanel, HidingTheImageNarrowsThePanelByTheViewAndShowingItWidensItBack)
{
    OuputProgressPanelWindow panel;
    panel.orderFrontRegardless();
    const int wide = panel.width();
    const int left = panel.x();
    panel.hideImageBox()->setChecked(true);
    EXPECT_TRUE(panel.thumbView()->isHidden());
    EXPECT_EQ(panel.oldW(), 128);
    EXPECT_EQ(panel.width(), wide - 128);
    EXPECT_EQ(panel.x(), left);
    panel.hideImageBox()->setChecked(false);
    EXPECT_FALSE(panel.thumbView()->isHidden());
    EXPECT_EQ(panel.width(), wide);
}

TEST(ProgressPanel, AThumbnailHiddenFromTheStartWidensThePanelBy128)
{
    OuputProgressPanelWindow panel;
    // The panel comes with its thumbnail hidden and its box ticked, as a stored layout may have it.
    panel.thumbView()->hide();
    {
        const QSignalBlocker quiet(panel.hideImageBox());
        panel.hideImageBox()->setChecked(true);
    }
    panel.orderFrontRegardless();
    const int before = panel.width();
    ASSERT_EQ(panel.oldW(), 0);
    panel.hideImageBox()->setChecked(false);
    EXPECT_EQ(panel.oldW(), 128);
    EXPECT_EQ(panel.width(), before + 128);
}

TEST(ProgressPanel, AnImageSetWhileTheThumbnailIsHiddenIsNeverShown)
{
    OuputProgressPanelWindow panel;
    panel.orderFrontRegardless();
    const QImage red = filled(Qt::red);
    panel.setThumbView(red);
    EXPECT_EQ(panel.thumbView()->image(), red);
    panel.hideImageBox()->setChecked(true);
    panel.setThumbView(filled(Qt::green));
    panel.hideImageBox()->setChecked(false);
    EXPECT_EQ(panel.thumbView()->image(), red);
}

TEST(ProgressPanel, SettersRepaintAtOnceWithoutTheEventLoop)
{
    OuputProgressPanelWindow panel;
    panel.orderFrontRegardless();
    QApplication::processEvents();
    PaintCounter counter(&panel);
    for (QWidget *child : panel.findChildren<QWidget *>())
        child->installEventFilter(&counter);
    panel.setProgressMsg(QStringLiteral("Processed item 1 of 3"));
    const int afterMessage = counter.paints;
    panel.setFilePath(QStringLiteral("/out/a.jpg"));
    panel.setThumbView(filled(Qt::blue));
    EXPECT_GT(afterMessage, 0);
    EXPECT_GT(counter.paints, afterMessage);
    EXPECT_EQ(panel.progressMsg(), QStringLiteral("Processed item 1 of 3"));
    EXPECT_EQ(panel.filePath(), QStringLiteral("/out/a.jpg"));
}

TEST(ProgressPanel, ThePollGivesInputToThePanelOnlyAndStillRunsTimers)
{
    OuputProgressPanelWindow panel;
    panel.orderFrontRegardless();
    QWidget other;
    auto *start = new QPushButton(QStringLiteral("Start"), &other);
    start->resize(80, 30);
    other.show();
    QApplication::processEvents();
    int starts = 0;
    QObject::connect(start, &QPushButton::clicked, [&] { ++starts; });
    bool timerFired = false;
    QTimer::singleShot(0, [&] { timerFired = true; });

    postClick(start);
    QCoreApplication::postEvent(&other, new QCloseEvent);
    postClick(panel.cancelButton());
    panel.processPendingEvents();

    EXPECT_TRUE(panel.canceled());
    EXPECT_TRUE(timerFired);
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(other.isVisible());

    // After the poll the other window takes input again.
    postClick(start);
    QApplication::processEvents();
    EXPECT_EQ(starts, 1);
}

// A question a window asks during the poll (its box opened from a timer, a reply or a queued call)
// is the user's to answer: the box takes the user's click. A box that was already open when the poll
// began is held back with every other window.
TEST(ProgressPanel, AQuestionAskedDuringThePollTakesTheUsersAnswer)
{
    struct Case {
        const char *name;
        bool openBeforeThePoll;
        bool answered;
    };
    for (const Case &c : {Case{"asked during the poll", false, true}, Case{"open before the poll", true, false}}) {
        SCOPED_TRACE(c.name);
        OuputProgressPanelWindow panel;
        panel.orderFrontRegardless();
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Quazel"),
                        QStringLiteral("Are you sure you wish to remove the watermark 'Logo'!"));
        QAbstractButton *cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
        box.addButton(QStringLiteral("Remove"), QMessageBox::DestructiveRole);
        box.setWindowModality(Qt::ApplicationModal);
        bool answered = false;
        QObject::connect(cancel, &QAbstractButton::clicked, [&answered] { answered = true; });
        // The user clicks Cancel once the box is up; a box the click did not reach is closed, so
        // that the poll ends.
        const auto clickCancel = [&box, cancel] {
            QTest::mouseClick(cancel, Qt::LeftButton);
            if (box.isVisible())
                box.done(-1);
        };
        if (c.openBeforeThePoll) {
            box.show();
            QTimer::singleShot(0, clickCancel);
        } else {
            // As a window asks: the box shown, and the question waits for its answer.
            QTimer::singleShot(0, [&box, &clickCancel] {
                QEventLoop answered;
                QObject::connect(&box, &QDialog::finished, &answered, &QEventLoop::quit);
                box.show();
                QTimer::singleShot(0, clickCancel);
                answered.exec();
            });
        }

        panel.processPendingEvents();

        EXPECT_EQ(answered, c.answered);
        box.hide();
    }
}

namespace {

// A window that refuses to close, as the main window does during a run (its close asks for the
// quit that follows the run), counting the closes that reach it.
class RefusingWindow final : public QWidget
{
public:
    int closes = 0;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        ++closes;
        event->ignore();
    }
};

} // namespace

// The close of the run's quit window (the main window) reaches it during the poll, whether the
// window system sends it (its close button, the window manager) or the window is closed itself;
// another window's close is held back, and the panel's own close closes the panel.
TEST(ProgressPanel, TheQuitWindowsCloseReachesItDuringThePollAnotherWindowsDoesNot)
{
    OuputProgressPanelWindow panel;
    panel.orderFrontRegardless();
    RefusingWindow main;
    RefusingWindow other;
    for (QWidget *window : {static_cast<QWidget *>(&main), static_cast<QWidget *>(&other)}) {
        window->resize(200, 60);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    panel.setRunControls({}, {}, {&main});

    QTimer::singleShot(0, [&] {
        main.windowHandle()->close();
        main.close();
        other.windowHandle()->close();
        other.close();
        panel.windowHandle()->close();
    });
    panel.processPendingEvents();

    EXPECT_EQ(main.closes, 2) << "the quit window's close was held back";
    EXPECT_EQ(other.closes, 0) << "another window's close reached it during the run";
    EXPECT_TRUE(other.isVisible());
    EXPECT_FALSE(panel.isVisible()) << "the panel's own close was held back";
    // After the poll every window's close reaches it again.
    other.close();
    EXPECT_EQ(other.closes, 1);
}

// A stop control of another window (the main window's stop button) takes the clicks aimed at it
// during the poll, as the window system delivers them to its window; the window's other controls
// take none.
TEST(ProgressPanel, ARunControlOfAnotherWindowTakesItsClicksDuringThePoll)
{
    OuputProgressPanelWindow panel;
    QWidget window;
    auto *stop = new QPushButton(QStringLiteral("Stop"), &window);
    stop->setGeometry(10, 10, 80, 30);
    auto *start = new QPushButton(QStringLiteral("Start"), &window);
    start->setGeometry(100, 10, 80, 30);
    window.resize(200, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    panel.setRunControls({stop});
    int stops = 0;
    int starts = 0;
    QObject::connect(stop, &QPushButton::clicked, [&] { ++stops; });
    QObject::connect(start, &QPushButton::clicked, [&] { ++starts; });
    const auto click = [&window](QWidget *button) {
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          button->mapTo(&window, button->rect().center()));
    };
    QTimer::singleShot(0, [&] {
        click(start);
        click(stop);
    });

    panel.processPendingEvents();

    EXPECT_EQ(stops, 1);
    EXPECT_EQ(starts, 0);
    // After the poll the window takes input again.
    click(start);
    EXPECT_EQ(starts, 1);
}

// A press on the stop control that the user takes back by releasing it off the control (having
// moved off, or at once, the window system's moves coming late): the release, wherever it is, goes
// to the control, which then neither stops the run nor stays pressed, and the window's next click
// goes where it is aimed.
TEST(ProgressPanel, APressTakenBackOffTheStopControlIsReleasedDuringThePoll)
{
    struct Case {
        const char *name;
        bool movedOffFirst;
    };
    for (const Case &c : {Case{"moved off, then released", true}, Case{"released off at once", false}}) {
        SCOPED_TRACE(c.name);
        OuputProgressPanelWindow panel;
        QWidget window;
        auto *stop = new QPushButton(QStringLiteral("Stop"), &window);
        stop->setGeometry(10, 10, 80, 30);
        auto *start = new QPushButton(QStringLiteral("Start"), &window);
        start->setGeometry(100, 10, 80, 30);
        window.resize(200, 60);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        panel.setRunControls({stop});
        int stops = 0;
        int starts = 0;
        QObject::connect(stop, &QPushButton::clicked, [&] { ++stops; });
        QObject::connect(start, &QPushButton::clicked, [&] { ++starts; });
        const QPoint onStop = stop->mapTo(&window, stop->rect().center());
        const QPoint offStop(onStop.x(), 50);
        bool pressedDuringThePoll = false;
        QTimer::singleShot(0, [&] {
            QTest::mousePress(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, onStop);
            pressedDuringThePoll = stop->isDown();
            if (c.movedOffFirst)
                QTest::mouseMove(window.windowHandle(), offStop);
            // As the window system delivers it: no move of its own before it.
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(offStop), window.mapToGlobal(QPointF(offStop)),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(window.windowHandle(), &release);
        });

        panel.processPendingEvents();

        EXPECT_TRUE(pressedDuringThePoll) << "the press on the stop control was not taken";
        EXPECT_EQ(stops, 0) << "a press taken back stopped the run";
        EXPECT_FALSE(stop->isDown()) << "the stop control was left pressed";
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, start->mapTo(&window, start->rect().center()));
        EXPECT_EQ(starts, 1) << "the next click went elsewhere";
        EXPECT_EQ(stops, 0);
    }
}

// The run's Quit acts during the poll as the user reaches it: its shortcut from any window of the
// application (the panel's own included), and its item in the menu bar's menu. Every other
// shortcut, the menu's other items and the bar's other menus stay held back.
TEST(ProgressPanel, TheRunsQuitTakesItsShortcutFromEveryWindowAndItsMenuItemDuringThePoll)
{
    OuputProgressPanelWindow panel;
    QMainWindow window;
    QMenu *file = window.menuBar()->addMenu(QStringLiteral("File"));
    QMenu *edit = window.menuBar()->addMenu(QStringLiteral("Edit"));
    QAction *open = file->addAction(QStringLiteral("New"));
    QAction *quit = file->addAction(QStringLiteral("Quit"));
    QAction *undo = edit->addAction(QStringLiteral("Undo"));
    for (QAction *action : {open, quit, undo})
        action->setShortcutContext(Qt::ApplicationShortcut);
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    window.setCentralWidget(new QLineEdit);
    window.resize(400, 200);
    window.show();
    QWidget editor;
    auto *field = new QLineEdit(&editor);
    editor.resize(200, 60);
    editor.show();
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    panel.setRunControls({}, {quit});
    int quits = 0;
    int others = 0;
    QObject::connect(quit, &QAction::triggered, [&] { ++quits; });
    QObject::connect(open, &QAction::triggered, [&] { ++others; });
    QObject::connect(undo, &QAction::triggered, [&] { ++others; });

    struct Case {
        const char *name;
        QWidget *focus;
    };
    for (const Case &c : {Case{"main window", window.centralWidget()}, Case{"another window", field},
                          Case{"progress panel", panel.cancelButton()}}) {
        SCOPED_TRACE(c.name);
        const int before = quits;
        c.focus->activateWindow();
        c.focus->setFocus();
        QTimer::singleShot(0, [&] {
            QTest::keyClick(c.focus, Qt::Key_N, Qt::ControlModifier);
            QTest::keyClick(c.focus, Qt::Key_Z, Qt::ControlModifier);
            QTest::keyClick(c.focus, Qt::Key_Q, Qt::ControlModifier);
        });
        panel.processPendingEvents();
        EXPECT_EQ(quits, before + 1);
        EXPECT_EQ(others, 0);
    }

    // File > Quit with the mouse, as the window system delivers it; the other menu's title, then
    // the menu's other item, first.
    QMenuBar *bar = window.menuBar();
    const auto clickWindow = [](QWidget *widget, QPoint at) {
        QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          widget->mapTo(widget->window(), at));
    };
    const int before = quits;
    bool editOpened = true;
    bool fileOpened = false;
    QTimer::singleShot(0, [&] {
        clickWindow(bar, bar->actionGeometry(edit->menuAction()).center());
        editOpened = edit->isVisible();
        clickWindow(bar, bar->actionGeometry(file->menuAction()).center());
        fileOpened = file->isVisible();
        if (!fileOpened)
            return;
        QTest::mouseClick(file->windowHandle(), Qt::LeftButton, Qt::NoModifier, file->actionGeometry(open).center());
        QTest::mouseMove(file->windowHandle(), file->actionGeometry(quit).center());
        QTest::mouseClick(file->windowHandle(), Qt::LeftButton, Qt::NoModifier, file->actionGeometry(quit).center());
    });
    panel.processPendingEvents();
    EXPECT_FALSE(editOpened) << "another menu opened during the poll";
    EXPECT_TRUE(fileOpened) << "the menu holding Quit did not open";
    EXPECT_EQ(quits, before + 1);
    EXPECT_EQ(others, 0);
    file->hide();

    // After the poll the other shortcuts work again.
    QTest::keyClick(field, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(others, 1);
}

class ProgressPanelRun : public qz::test::BatchRunTest
{
};

TEST_F(ProgressPanelRun, CancelPressedDuringTheRunStopsItAtTheNextImage)
{
    QStringList names;
    for (int i = 1; i <= 3; ++i) {
        names << QStringLiteral("in%1.png").arg(i);
        QImage image(80, 60, QImage::Format_RGB32);
        image.fill(Qt::gray);
        ASSERT_TRUE(image.save(input(names.last())));
    }
    OuputProgressPanelWindow panel;
    // The press waits in the queue while the run starts (which clears the flag) and reaches the
    // panel at the run's first poll.
    postClick(panel.cancelButton());
    EXPECT_FALSE(run(records(names), qz::test::textWatermark()));
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.progressMsg(), QStringLiteral("Canceled processing at 0 of 3."));
    EXPECT_TRUE(outputs().isEmpty());

    // The next run clears the flag and writes everything.
    EXPECT_TRUE(run(records(names), qz::test::textWatermark()));
    EXPECT_EQ(outputs().size(), 3);
    EXPECT_EQ(panel.progressMsg(), QStringLiteral("Finished processing."));
    EXPECT_FALSE(panel.filePath().isEmpty());
    EXPECT_FALSE(panel.thumbView()->image().isNull());
}

TEST_F(ProgressPanelRun, TheInformationPanelShowsEachInputOfTheRun)
{
    QStringList names;
    for (int i = 1; i <= 2; ++i) {
        names << QStringLiteral("in%1.png").arg(i);
        QImage image(80 * i, 60, QImage::Format_RGB32);
        image.fill(Qt::gray);
        ASSERT_TRUE(image.save(input(names.last())));
    }
    ImageInfoPanel info;
    info.show();
    EXPECT_TRUE(run(records(names), qz::test::textWatermark()));
    EXPECT_EQ(info.path(), input(names.last()));
    // The thumbnail is made on a worker and shown when it is ready.
    EXPECT_TRUE(QTest::qWaitFor([&info] { return !info.thumbnailLoading(); }, 30000));
    EXPECT_EQ(info.thumbView()->image().size(), QSize(160, 60));
    EXPECT_FALSE(info.treeContent().isEmpty());
}
