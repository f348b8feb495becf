// The input list: opening paths, the background scan with its single timer and end, cancelling
// and forgetting the input, bookmarks in the preference file and the launch policies.

#include "tests/app/shell/InputRunSupport.h"
#include "tests/support/QtPrinters.h"

#include "app/settings/wmkImportExport.h"
#include "app/metadata/QZLThumbView.h"
#include "app/sharing/FloatingPreviewPanel.h"
#include "app/shell/ImageFileWell.h"
#include "app/shell/InputBookmarks.h"
#include "app/shell/MainPreviewView.h"
#include "app/shell/MainWindow.h"
#include "app/scripting/ScriptCommand.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/plist/PreferenceStore.h"
#include "tests/support/NamedCase.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QFile>
#include <QJsonObject>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QThread>

#include <algorithm>
#include <functional>
#include <random>

using namespace qz;

using namespace qz::test;
using qz::shell::MainViewController;

class InputList : public InputRunFixture
{
protected:
    // The base goes first because the spy needs its controller. A failed ASSERT in the base
    // returns only from the base's own SetUp, so HasFatalFailure has to be asked here before the
    // controller is used.
    void SetUp() override
    {
        InputRunFixture::SetUp();
        if (HasFatalFailure())
            return;
        statuses = std::make_unique<QSignalSpy>(controller.get(), &MainViewController::statusTextShown);
        // The observer's lambda captures this fixture, while the notification centre is reached
        // through a static accessor and is not the fixture's own. The context object registered
        // with the lambda is therefore destroyed in TearDown, before the fixture goes.
        reloadContext = std::make_unique<QObject>();
        qz::NotificationCenter::defaultCenter().addObserver(QStringLiteral("ReloadImageFinishInput"), reloadContext.get(),
                                                            [this](const qz::Notification &) { ++reloads; });
    }
    void TearDown() override
    {
        // What hangs on the controller and the notification centre goes before the base takes its
        // own parts down, the reverse of the order in SetUp.
        reloadContext.reset();
        statuses.reset();
        InputRunFixture::TearDown();
    }

    int statusCount(const QString &text) const
    {
        // Only a text that matches in full counts, and the spy records from SetUp on, so a text
        // announced by two scans in one test counts twice.
        return int(std::count_if(statuses->cbegin(), statuses->cend(),
                                 [&](const QList<QVariant> &args) { return args.at(0).toString() == text; }));
    }

    // A stand-in run that records the list it is given.
    void countRuns()
    {
        controller->setBatchRunner([this](DrawWatermark &, const QVariantList &list, QVariantMap *, const QVariantMap &,
                                          qint64, qint64) {
            // There is one entry per run: the list's length tells how many runs were started and
            // each value how many pictures that run was given. Nothing is watermarked.
            runSizes.append(list.size());
            return true;
        });
    }

    // `folders` folders of `perFolder` copies below a root.
    QString wideTree(int folders, int perFolder)
    {
        // Numbers are padded with zeros: wideTree(10, 40) gives f000 to f009, each with p0000.jpg
        // to p0039.jpg, 400 files in all.
        const QString root = dir(QStringLiteral("wide"));
        for (int f = 0; f < folders; ++f) {
            QStringList names;
            for (int i = 0; i < perFolder; ++i)
                names << QStringLiteral("p%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
            // A failed copy gives an empty path, which callers have to check before they open it.
            if (!copiesOfOnePicture(root + QStringLiteral("/f%1").arg(f, 3, 10, QLatin1Char('0')), names))
                return QString();
        }
        return root;
    }

    std::unique_ptr<QSignalSpy> statuses;
    std::unique_ptr<QObject> reloadContext;
    int reloads = 0;
    QList<qsizetype> runSizes;
};

TEST_F(InputList, AFolderOf250PicturesEndsSortedByPathWithOneAnnouncement)
{
    QStringList names;
    for (int i = 0; i < 250; ++i)
        names << QStringLiteral("img%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
    QStringList shuffled = names;
    // The files are created out of order, so a sorted result cannot come from the order of
    // creation. With three-digit names the order as text is also the order by number: img002 comes
    // before img010.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    const QString folder = dir(QStringLiteral("in"));
    ASSERT_TRUE(copiesOfOnePicture(folder, shuffled));
    // The spy has to exist before the folder is opened, or early refreshes would be missed.
    QSignalSpy counter(controller.get(), &MainViewController::previewCounterRefresh);

    controller->openFiles({folder});
    // No event has been processed since openFiles, so the scan's state and the disabled button
    // must be set by the call itself.
    EXPECT_TRUE(controller->isScanning());
    EXPECT_FALSE(controller->mainWin()->processButton()->isEnabled());
    ASSERT_TRUE(waitForScanEnd());

    QStringList expected;
    for (const QString &name : names)
        expected << folder + QLatin1Char('/') + name;
    EXPECT_EQ(recordPaths(), expected);
    QList<qint64> refreshed;
    for (const QList<QVariant> &args : counter)
        refreshed << args.at(0).toLongLong();
    // The counter is refreshed in steps of a hundred records. A refresh for each record, or for
    // every fifty, would also report 150 and fail the next check.
    EXPECT_TRUE(refreshed.contains(100) && refreshed.contains(200));
    EXPECT_FALSE(refreshed.contains(150));
    EXPECT_EQ(statusCount(QStringLiteral("Finished filtering…")), 1);
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(controller->mainWin()->processButton()->isEnabled());
    EXPECT_EQ(settings()->inputFolderList(), QStringList{folder});

    // Opening the same folder again adds nothing.
    controller->openFiles({folder});
    ASSERT_TRUE(waitForScanEnd());
    EXPECT_EQ(controller->tableRecords().size(), 250);
}

TEST_F(InputList, ALinkBackToTheRootEndsTheWalkAndTheAutomaticRunSeesEveryImageOnce)
{
    settings()->setAutoProcess(true);
    countRuns();
    selectWatermark(redTextWatermark());
    QString level = dir(QStringLiteral("tree"));
    const QString root = level;
    // Builds a chain, not a fan: level1.jpg lies in the root, level2.jpg in d2, level3.jpg in
    // d2/d3, down to level6.jpg in d2/d3/d4/d5/d6. The path is not extended at depth 6, so `level`
    // still names the deepest folder after the loop.
    for (int depth = 1; depth <= 6; ++depth) {
        ASSERT_TRUE(copiesOfOnePicture(level, {QStringLiteral("level%1.jpg").arg(depth)}));
        if (depth < 6)
            level += QStringLiteral("/d%1").arg(depth + 1);
    }
    // A walk that followed this link without noticing the loop would find the same six pictures
    // again under ever longer paths.
    ASSERT_TRUE(QFile::link(root, level + QStringLiteral("/back-to-root")));

    controller->openFiles({root});
    ASSERT_TRUE(waitUntil([this] { return !runSizes.isEmpty(); }, 60000));
    // No scan is left to end again, nor anything queued to start one.
    ASSERT_TRUE(waitUntil([this] { return !controller->isScanning() && controller->isScanIdle(); }));
    ASSERT_TRUE(waitForQueuedCalls());

    // A list of one value checks two things at once: a single run was started, and it was given
    // six pictures.
    EXPECT_EQ(runSizes, QList<qsizetype>{6});
    EXPECT_EQ(statusCount(QStringLiteral("Finished filtering…")), 1);
    EXPECT_EQ(reloads, 1);
    QStringList paths = recordPaths();
    EXPECT_EQ(paths.size(), 6);
    // The count before this line catches surplus records, for example those reached through the
    // link; the count after it catches one path listed twice in place of another.
    paths.removeDuplicates();
    EXPECT_EQ(paths.size(), 6);
}

TEST_F(InputList, SetFilesAndWatermarkDocumentsAreRoutedAwayFromTheInput)
{
    const QString in = dir(QStringLiteral("in"));
    ASSERT_TRUE(copiesOfOnePicture(in, {QStringLiteral("a.jpg"), QStringLiteral("b.JPG")}));
    const QString set = in + QStringLiteral("/Team.qzlkMetaSet");
    ASSERT_TRUE(writeFile(set, QByteArrayLiteral("<plist/>")));
    QVariantMap imported = redTextWatermark();
    // A name of its own tells the imported document apart from the watermark it was copied from
    // when the document list is searched below.
    imported.insert(QStringLiteral("Name"), QStringLiteral("Imported"));
    imported.insert(QStringLiteral("ID"), QStringLiteral("Imported-ID"));
    const QString document = in + QStringLiteral("/Imported.QZK4");
    ASSERT_TRUE(wmkImportExport::exportWatermarkData(imported, document, true, false, true));

    controller->openFiles({set, document, in + QStringLiteral("/a.jpg"), in + QStringLiteral("/b.JPG")});
    ASSERT_TRUE(waitForScanEnd());

    EXPECT_EQ(iptcPanel.loadedSets, QStringList{set});
    EXPECT_TRUE(documentNames(list->arrangedObjects()).contains(QStringLiteral("Imported")));
    EXPECT_EQ(recordPaths(), (QStringList{in + QStringLiteral("/a.jpg"), in + QStringLiteral("/b.JPG")}));
    // The remembered input holds the two pictures alone. A set or document kept there would be
    // handed to each later scan of the input.
    EXPECT_EQ(settings()->inputFolderList(), (QStringList{in + QStringLiteral("/a.jpg"), in + QStringLiteral("/b.JPG")}));

    // Only a document: the list stays as it was and no scan starts.
    controller->openFiles({document});
    EXPECT_FALSE(controller->isScanning());
    EXPECT_EQ(controller->tableRecords().size(), 2);
}

TEST_F(InputList, CancelStopsTheScanForGoodWithoutAnEndOrARun)
{
    // Large enough that a fast machine cannot list it whole before the cancel.
    constexpr int kFolders = 20;
    constexpr int kPerFolder = 100;
    const QString root = wideTree(kFolders, kPerFolder);
    ASSERT_FALSE(root.isEmpty());
    settings()->setAutoProcess(true);
    countRuns();

    controller->openFiles({root});
    // Waiting for the first record makes sure that the cancel meets a scan that has begun to
    // deliver.
    ASSERT_TRUE(waitUntil([this] { return !controller->tableRecords().isEmpty(); }));
    controller->cancelScanningInput(0);
    // Taken before any further event is processed. Records already posted arrive during the waits
    // below, and an unchanged count at the end shows that they were dropped.
    const qsizetype atCancel = controller->tableRecords().size();
    // The cancelled operations end; the records they posted arrive and are dropped.
    ASSERT_TRUE(waitUntil([this] { return controller->isScanIdle(); }));
    ASSERT_TRUE(waitForQueuedCalls());

    EXPECT_EQ(statusCount(QStringLiteral("Cancelled input scanning")), 1);
    EXPECT_EQ(statusCount(QStringLiteral("Finished filtering…")), 0);
    EXPECT_TRUE(runSizes.isEmpty());
    EXPECT_FALSE(controller->isScanning());
    EXPECT_TRUE(controller->isScanIdle());
    EXPECT_EQ(controller->tableRecords().size(), atCancel);
    // Proves that the cancel came midway: with all 2000 files already listed, the checks above
    // would say nothing about dropped records.
    EXPECT_LT(atCancel, kFolders * kPerFolder);
    EXPECT_TRUE(controller->mainWin()->processButton()->isEnabled());
}

// What empties the input while a scan runs: the input reset, and restoring the default settings
// (which scans the emptied input again and finds nothing).
struct ResetCase : NamedCase {
    // A pointer to a member function lets one test body drive both ways of resetting; it is called
    // on the fixture's controller.
    void (MainViewController::*reset)();
    int scanEnds;         // scans announced as finished afterwards
    const char *status;
};

// InputList already derives from the gtest base class, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in that base a second time.
class ResetDuringAScan : public InputList, public ::testing::WithParamInterface<ResetCase>
{
};

TEST_P(ResetDuringAScan, LeavesTheListEmpty)
{
    const QString root = wideTree(10, 40);
    ASSERT_FALSE(root.isEmpty());
    controller->openFiles({root});
    // At least one record must be in the list, otherwise an empty list after the reset would prove
    // nothing.
    ASSERT_TRUE(waitUntil([this] { return !controller->tableRecords().isEmpty(); }));

    (controller.get()->*GetParam().reset)();
    ASSERT_TRUE(waitUntil([this] { return controller->isScanIdle(); }));
    // A scan of the emptied input ends at its timer's look.
    ASSERT_TRUE(waitForScanEnd());
    ASSERT_TRUE(waitForQueuedCalls());

    // Checked only after the operations are idle and the queue is drained, so records of the
    // abandoned scan had their chance to refill the list.
    EXPECT_TRUE(controller->tableRecords().isEmpty());
    EXPECT_TRUE(settings()->inputFolderList().isEmpty());
    EXPECT_EQ(statusCount(QStringLiteral("Finished filtering…")), GetParam().scanEnds);
    EXPECT_EQ(controller->theStatusStr(), QString::fromUtf8(GetParam().status));
}

// The printed case name becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Resets, ResetDuringAScan,
                         ::testing::Values(ResetCase{{"inputReset"}, &MainViewController::doInputReset, 0, "No input set yet!"},
                                           ResetCase{{"reloadDefaults"}, &MainViewController::reloadDefaults, 1,
                                                     "No inputs files found … adjust filter or input"}),
                         ::testing::PrintToStringParamName());

TEST_F(InputList, BookmarksAreKeptByPathAndAMissingItemIsReportedButStillScanned)
{
    const QString in = dir(QStringLiteral("in"));
    ASSERT_TRUE(copiesOfOnePicture(in, {QStringLiteral("a.jpg")}));
    // Neither this file nor its folder is ever created.
    const QString missing = tmp.filePath(QStringLiteral("gone/missing.jpg"));
    // A bookmark another system stored: raw data that names no path of ours.
    qz::PreferenceStore::application().setValue(qz::shell::InputBookmarks::preferenceKey(),
                                                QVariantMap{{QStringLiteral("/Volumes/Old"), QByteArray("book\x00\x02\xff", 7)}});

    controller->openFiles({in, missing});
    ASSERT_TRUE(waitForScanEnd());

    // The missing path is reported but not remembered, while the folder given along with it is
    // kept and its picture listed.
    EXPECT_EQ(settings()->inputFolderList(), QStringList{in});
    ASSERT_EQ(user.notifications().size(), 1);
    EXPECT_EQ(user.notifications().first().title, QStringLiteral("Input Error"));
    EXPECT_EQ(user.notifications().first().subtitle, QStringLiteral("Please re-select input"));
    EXPECT_TRUE(user.notifications().first().informativeText.endsWith(QStringLiteral("\nFull Path:") + missing));
    EXPECT_EQ(controller->tableRecords().size(), 1);

    // Python reads the preference file from outside, so this checks what was really written and
    // not what the store holds in memory. Both the foreign entry and the missing path must be
    // absent, leaving the opened folder as the only key.
    const QJsonObject stored =
        readPrefsWithPython().object().value(qz::shell::InputBookmarks::preferenceKey()).toObject();
    EXPECT_EQ(stored.keys(), QStringList{in});
}

struct LaunchCase {
    const char *name;
    // The values work like two flags: 1 clears at launch, 2 clears after a run, 3 does both and 0
    // neither. Launching therefore clears the input for 1 and 3 only.
    qint16 policy;
    bool cleared;
};

class LaunchPolicy : public InputList, public ::testing::WithParamInterface<LaunchCase>
{
};

TEST_P(LaunchPolicy, ClearsOrRescansTheRememberedInput)
{
    const LaunchCase &c = GetParam();
    const QString in = dir(QStringLiteral("in"));
    ASSERT_TRUE(copiesOfOnePicture(in, {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
    qz::PreferenceStore::application().setValue(MainViewController::disclaimerKey(), qint64(10));
    settings()->setInputFolderList({in});
    settings()->setResetInput(c.policy);

    // The remembered input and the policy must be stored before this call. Queued calls are run
    // before the scan's end is awaited, so that a scan started from the queue is not missed.
    controller->applicationDidFinishLaunching();
    ASSERT_TRUE(waitForQueuedCalls());
    ASSERT_TRUE(waitForScanEnd());

    if (c.cleared) {
        EXPECT_TRUE(controller->tableRecords().isEmpty());
        EXPECT_TRUE(settings()->inputFolderList().isEmpty());
        EXPECT_FALSE(controller->mainWin()->statusIsProblem()) << "nothing failed: the input was cleared as asked";
        // Policy 1 has a text of its own; policy 3, the other one that clears at launch, also
        // mentions the end of processing.
        EXPECT_EQ(controller->theStatusStr(), c.policy == 1
                                                  ? QStringLiteral("No input set yet, cleared input files on startup.")
                                                  : QStringLiteral("No input set yet, cleared input files on startup or "
                                                                   "processing finished."));
    } else {
        EXPECT_EQ(controller->tableRecords().size(), 2);
        EXPECT_EQ(readPrefsWithPython().object().value(qz::shell::InputBookmarks::preferenceKey()).toObject().keys(),
                  QStringList{in});
    }
    ASSERT_NE(controller->inputResetMenu(), nullptr);
    const QList<QAction *> items = controller->inputResetMenu()->actions();
    ASSERT_EQ(items.size(), 4);
    // Each menu item carries its policy number as data, so exactly the item of the stored policy
    // may be checked.
    for (QAction *item : items)
        EXPECT_EQ(item->isChecked(), item->data().toInt() == c.policy) << item->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Policies, LaunchPolicy,
                         ::testing::Values(LaunchCase{"Remember", 0, false}, LaunchCase{"ClearOnStart", 1, true},
                                           LaunchCase{"ClearAfterRuns", 2, false}, LaunchCase{"ClearBoth", 3, true}),
                         [](const ::testing::TestParamInfo<LaunchCase> &info) { return std::string(info.param.name); });

TEST_F(InputList, ChoosingAResetPolicyChecksItAloneAndStoresIt)
{
    QMenu *menu = controller->inputResetMenu();
    ASSERT_NE(menu, nullptr);
    // The third item stands for policy 2, which the stored setting confirms on the next line.
    menu->actions().at(2)->trigger();
    EXPECT_EQ(settings()->resetInput(), 2);
    EXPECT_EQ(controller->menuItemReset(), QStringLiteral("Clear Input Files after Finishing Processing"));
    for (QAction *item : menu->actions())
        EXPECT_EQ(item->isChecked(), item == menu->actions().at(2));
}

TEST_F(InputList, ClearingTheInputCancelsTheScanAndForgetsEverything)
{
    const QString in = dir(QStringLiteral("in"));
    ASSERT_TRUE(copiesOfOnePicture(in, {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
    controller->openFiles({in});
    ASSERT_TRUE(waitForScanEnd());
    ASSERT_EQ(controller->tableRecords().size(), 2);
    // The first scan has already raised the tally, so the clearing is measured as a difference.
    const int before = reloads;

    // The action is looked up by its object name; renaming it in the window makes this lookup
    // return null.
    QAction *clear = controller->mainWin()->findChild<QAction *>(QStringLiteral("cancelClearInputOperation"));
    ASSERT_NE(clear, nullptr);
    clear->trigger();

    // Nothing is waited for here: the trigger has to empty the list and the settings before it
    // returns.
    EXPECT_TRUE(controller->tableRecords().isEmpty());
    EXPECT_TRUE(settings()->inputFolderList().isEmpty());
    EXPECT_EQ(reloads, before + 1);
    EXPECT_EQ(controller->theStatusStr(), QStringLiteral("No input set yet!"));
    EXPECT_FALSE(controller->mainWin()->statusIsProblem()) << "nothing failed: the input was cleared as asked";

    // The same folder is scanned again afterwards.
    controller->openFiles({in});
    ASSERT_TRUE(waitForScanEnd());
    EXPECT_EQ(controller->tableRecords().size(), 2);
}

TEST_F(InputList, TheInputWellsToolTipListsElevenFoldersThenCountsFiles)
{
    QStringList remembered;
    for (int i = 1; i <= 12; ++i)
        remembered << dir(QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0')));
    ASSERT_TRUE(copiesOfOnePicture(dir(QStringLiteral("files")), {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
    remembered << tmp.filePath(QStringLiteral("files/a.jpg")) << tmp.filePath(QStringLiteral("files/b.jpg"));

    const QString tip = MainViewController::inputWellToolTipFor(remembered, QStringLiteral("\tAll images"));
    // Of the twelve folders f01 to f11 are named, f12 is covered by the tail, and the two files
    // are only counted. The description follows after a blank line.
    QString expected = QStringLiteral("Input folder(s):\n") + remembered.mid(0, 11).join(QStringLiteral(",\n"))
        + QStringLiteral(",\n... (only displaying first 11 folders)\nand 2 file(s)\n\n\tAll images");
    EXPECT_EQ(tip, expected);
    EXPECT_EQ(tip.count(QStringLiteral("only displaying")), 1);

    // Eleven folders exactly: no tail; no input at all: the description alone.
    EXPECT_EQ(MainViewController::inputWellToolTipFor(remembered.mid(0, 11), QStringLiteral("d")),
              QStringLiteral("Input folder(s):\n") + remembered.mid(0, 11).join(QStringLiteral(",\n")) + QStringLiteral("\n\nd"));
    EXPECT_EQ(MainViewController::inputWellToolTipFor({}, QStringLiteral("d")), QStringLiteral("d"));
}

TEST_F(InputList, CancelWithNothingToCancelOnlyRestoresTheIdleControls)
{
    // Switched off by hand, so that the cancel has something visible to restore although no scan
    // is running.
    controller->mainWin()->processButton()->setEnabled(false);
    controller->cancelScanningInput(0);
    EXPECT_EQ(statusCount(QStringLiteral("Cancelled input scanning")), 0);
    EXPECT_TRUE(controller->mainWin()->processButton()->isEnabled());
    EXPECT_TRUE(controller->mainWin()->resultsLine()->text().isEmpty());
}

// Turning the filter on while a scan runs: the running scan is given up, the list emptied and the
// input scanned again with the new filter, so no record the new filter rejects is left over.
TEST_F(InputList, AFilterTurnedOnMidScanLeavesOnlyTheRecordsItAccepts)
{
    // Empty files with an image extension are listed by name alone: thousands of them keep the
    // scan busy for a while. One in ten carries the text the filter asks for.
    constexpr int kFolders = 30;
    // That makes 30000 files, of which 3000 have to remain: i = 0, 10, 20 and so on up to 990 in
    // each folder.
    constexpr int kPerFolder = 1000;
    const QString root = dir(QStringLiteral("many"));
    QStringList kept;
    for (int f = 0; f < kFolders; ++f) {
        const QString folder = root + QStringLiteral("/f%1").arg(f, 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(QDir().mkpath(folder));
        for (int i = 0; i < kPerFolder; ++i) {
            const QString path = folder + (i % 10 == 0 ? QStringLiteral("/keep%1.jpg") : QStringLiteral("/drop%1.jpg")).arg(i);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            if (i % 10 == 0)
                kept << path;
        }
    }
    settings()->setFilterFileName(true);
    settings()->setFilterFileNameText(QStringLiteral("keep"));
    settings()->setFilterFilesOn(false);
    // Observing starts once the filter's text is set and its switch is off, so turning the switch
    // on is the only filter change made under observation.
    controller->startObserving();

    controller->openFiles({root});
    // These records were taken in without a filter, and about nine in ten of the files are ones it
    // rejects. The list therefore has something to lose when the switch is turned on.
    ASSERT_TRUE(waitUntil([this] { return controller->tableRecords().size() >= 200; }));
    ASSERT_TRUE(controller->isScanning()) << "the scan ended before the filter could change";
    settings()->setFilterFilesOn(true);

    ASSERT_TRUE(waitUntil([this] { return !controller->isScanning() && controller->isScanIdle(); }));
    ASSERT_TRUE(waitForQueuedCalls());
    QStringList paths = recordPaths();
    const qsizetype rejected = std::count_if(paths.cbegin(), paths.cend(), [](const QString &path) {
        return !QFileInfo(path).fileName().startsWith(QLatin1String("keep"));
    });
    EXPECT_EQ(rejected, 0) << "records the filter rejects are left in the list";
    std::sort(paths.begin(), paths.end());
    // The expected paths were gathered by number, which is not their order as text: keep20 was
    // added before keep100 but sorts after it. Both lists are sorted the same way, so this test
    // says nothing about the order of the records.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(paths.size(), kept.size());
    EXPECT_TRUE(paths == kept) << "the accepted records are not the files the filter accepts";
}

// A new scan says "Filtering…" in the results line and clears the image counter at once; the
// status line and the input well's tooltip then tell what the scan found.
TEST_F(InputList, AScanShowsFilteringThenTellsTheWellAndTheStatusLineWhatItFound)
{
    const QString in = dir(QStringLiteral("in"));
    ASSERT_TRUE(copiesOfOnePicture(in, {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
    controller->openFiles({in});
    ASSERT_TRUE(waitForScanEnd());
    // The counter must show something now, or finding it empty after the next openFiles would not
    // prove that it was cleared.
    ASSERT_FALSE(controller->previewView()->counter()->text().isEmpty());
    EXPECT_EQ(controller->theStatusStr(), QStringLiteral("Ready to process 2 files…"));
    EXPECT_FALSE(controller->mainWin()->statusIsProblem());
    EXPECT_EQ(controller->inputWell()->toolTip(), QStringLiteral("Ready to process 2 files…"));

    const QString other = dir(QStringLiteral("other"));
    controller->openFiles({other});
    // These texts are read before any event is processed, so openFiles itself has to set them.
    EXPECT_EQ(controller->mainWin()->resultsLine()->text(), QStringLiteral("Filtering…"));
    EXPECT_EQ(controller->theStatusStr(), QStringLiteral("Filtering input files & folder..."));
    EXPECT_TRUE(controller->previewView()->counter()->text().isEmpty());
    ASSERT_TRUE(waitForScanEnd());

    // Nothing found: the status line and the well ask for other input or another filter.
    controller->cancelClearInputOperation(0);
    // The earlier input has just been forgotten, so the empty folder alone decides what this scan
    // finds.
    controller->openFiles({other});
    ASSERT_TRUE(waitForScanEnd());
    EXPECT_TRUE(controller->tableRecords().isEmpty());
    EXPECT_EQ(controller->theStatusStr(), QStringLiteral("No inputs files found … adjust filter or input"));
    EXPECT_TRUE(controller->mainWin()->statusIsProblem());
    EXPECT_EQ(controller->inputWell()->toolTip(), QStringLiteral("No inputs files found … adjust filter or input"));
}

// While a scan is under way its list may still be empty and its file queue too (every file found,
// the records not yet taken in): the status line, recomputed then, keeps telling of the scan
// rather than of an input without files.
TEST_F(InputList, TheStatusLineTellsOfNoFilesOnlyOnceTheScanHasEnded)
{
    const QString in = dir(QStringLiteral("in"));
    QStringList names;
    for (int i = 1; i <= 8; ++i)
        names << QStringLiteral("photo%1.jpg").arg(i);
    ASSERT_TRUE(copiesOfOnePicture(in, names));
    controller->startObserving();

    controller->openFiles({in});
    // Every file is found while the window takes no event: the records wait in its queue.
    ASSERT_TRUE(waitForScanIdleWithoutEvents());
    // These two checks pin down the state under test: the files are found, the scan has not ended,
    // and no record has reached the list.
    ASSERT_TRUE(controller->isScanning());
    ASSERT_TRUE(controller->tableRecords().isEmpty());

    // A setting the status line follows changes meanwhile.
    settings()->setOutputStructure(1);
    // The changed setting makes the controller work out its status again. Judged by the empty list
    // alone, it would report that no files were found.
    EXPECT_EQ(controller->theStatusStr(), QStringLiteral("Filtering input files & folder..."));
    EXPECT_FALSE(controller->mainWin()->statusIsProblem());
    EXPECT_NE(controller->inputWell()->toolTip(), QStringLiteral("No inputs files found … adjust filter or input"));

    ASSERT_TRUE(waitForScanEnd());
    EXPECT_EQ(controller->theStatusStr(), QStringLiteral("Ready to process 8 files…"));
}

// Forgetting the input, from the File menu or by a script, closes the preview panel that shows one
// of the removed pictures.
TEST_F(InputList, ForgettingTheInputClosesThePreviewOfARemovedPicture)
{
    struct Case {
        const char *name;
        std::function<void(MainViewController *)> forget;
    };
    const QList<Case> cases{
        {"Clear Input Files",
         [](MainViewController *c) {
             c->mainWin()->findChild<QAction *>(QStringLiteral("cancelClearInputOperation"))->trigger();
         }},
        {"script clearInput",
         [](MainViewController *c) {
             const auto command = qz::shell::ScriptCommand::make(QStringLiteral("clearInputCommand"), c, QString());
             // An ASSERT leaves only this lambda, not the test, so the checks after the call still
             // run when no command could be made.
             ASSERT_NE(command, nullptr);
             EXPECT_EQ(command->performDefaultImplementation(), 0);
         }},
    };
    selectWatermark(redTextWatermark());
    const QString in = dir(QStringLiteral("in"));
    ASSERT_TRUE(copiesOfOnePicture(in, {QStringLiteral("a.jpg")}));
    for (const Case &c : cases) {
        // The second case opens the same folder again, so it also relies on the first having
        // really emptied the input.
        controller->openFiles({in});
        ASSERT_TRUE(waitForScanEnd()) << c.name;
        ASSERT_EQ(controller->tableRecords().size(), 1) << c.name;
        controller->previewWatermark();
        ASSERT_TRUE(waitUntil([this] { return controller->previewAttachedWindow() != nullptr; })) << c.name;
        // The panel may be deleted when the input is forgotten. QPointer then turns null, and the
        // check below accepts either a deleted panel or a hidden one.
        QPointer<qz::shell::FloatingPreviewPanel> panel = controller->previewAttachedWindow();
        ASSERT_TRUE(panel->isVisible()) << c.name;

        c.forget(controller.get());

        EXPECT_TRUE(controller->tableRecords().isEmpty()) << c.name;
        EXPECT_EQ(controller->previewAttachedWindow(), nullptr) << c.name;
        EXPECT_TRUE(!panel || !panel->isVisible()) << c.name;
        EXPECT_TRUE(controller->previewView()->thumbView()->image().isNull()) << c.name;
    }
}
