// A run on eight workers does what a run on one worker, one image at a time, does: the same
// output files byte for byte, the same history (times aside), the same alerts and beeps, panel
// messages and counter, and the same output folder as each output's turn comes (nothing written
// ahead in view), over folders with duplicates, name collisions answered Replace, Don't Replace
// and Stop, a missing graphic, unreadable files, turned camera pictures, a Cancel, and a file
// system that refuses to link the outputs written ahead into place. While the run waits for a
// worker it keeps polling the panel, so a Cancel ends it without waiting for that worker, whose
// decode is given up; the workers hold their images within the decode budget, counted by what
// their decoders hold. Every run draws on workers, and a picture a worker could not read is not
// read again.

#include "tests/support/BayerDng.h"
#include "tests/support/ChildFigures.h"
#include "tests/support/DeclaredPictures.h"
#include "tests/support/Heartbeat.h"
#include "tests/support/HeifGrid.h"
#include "tests/support/HeldRunWorker.h"
#include "tests/support/NamedCase.h"
#include "tests/support/ManyScanJpeg.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ResidentMemory.h"
#include "tests/support/TestFiles.h"
#include "BatchRunSupport.h"

#include "engine/pipeline/DecodeBudget.h"
#include "engine/pipeline/DrawWatermarkRunState_p.h"
#include "engine/pipeline/RunWorkers.h"
#include "platform/core/StagedOutput.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImageSource.h"
#include "platform/types/TypeIdentifiers.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <functional>
#include <map>

#include <cerrno>
#include <ctime>

using namespace qz;

using namespace qz::test;

namespace {

QString operator""_s(const char *text, size_t length)
{
    return QString::fromUtf8(text, qsizetype(length));
}

// The history with its times left out: the stamps that start lines and the total time.
QString withoutTimes(QString log)
{
    static const QRegularExpression stamp(QStringLiteral("\\d{4}-\\d\\d-\\d\\d[ _T]\\d\\d[:.-]?\\d\\d[:.-]?\\d\\d( [+-]\\d{4})?"));
    static const QRegularExpression totalTime(QStringLiteral("Total time = [-0-9.e+]+ for"));
    log.replace(stamp, QStringLiteral("<time>"));
    log.replace(totalTime, QStringLiteral("Total time = <t> for"));
    return log;
}

struct RunResult {
    bool finished = false;
    std::map<QString, QByteArray> files;   // every file below the output folder, by relative path
    std::map<QString, QFile::Permissions> permissions;
    QString history;
    QStringList alerts;
    int beeps = 0;
    QStringList panelMessages;
    quint64 counter = 0;
    // The output folder's entries, hidden ones included, as each output's turn comes: a line each.
    QString folderAtEachTurn;
};

struct Case {
    const char *name;
    QStringList inputs;            // names in the input folder, in list order
    QStringList existingOutputs;   // outputs already there when the run starts
    QList<int> answers;            // duplicate alert buttons: 0 Replace, 1 Stop, 2 Don't Replace
    bool missingGraphic = false;
    qint64 startAt = 1;
    QString cancelOnMessage;
    int linkRefusal = 0;           // linking a file into place is refused with this error number
};

} // namespace

class ParallelRun : public BatchRunTest
{
protected:
    void SetUp() override
    {
        BatchRunTest::SetUp();
        // Six different pictures, two of them turned by their EXIF orientation, a copy of one of
        // them under another name, and two files that are no pictures.
        for (int i = 1; i <= 6; ++i) {
            const QString name = QStringLiteral("p%1.jpg").arg(i);
            ASSERT_TRUE(convert({"-seed"_s, QString::number(i), "-size"_s, "240x160"_s, "plasma:fractal"_s,
                                 "-quality"_s, "90"_s, input(name)}));
        }
        ASSERT_TRUE(exiftoolRun({"-q"_s, "-overwrite_original"_s, "-Orientation#=6"_s, input("p2.jpg"_s)}));
        ASSERT_TRUE(exiftoolRun({"-q"_s, "-overwrite_original"_s, "-Orientation#=3"_s, input("p5.jpg"_s)}));
        ASSERT_TRUE(QFile::copy(input("p3.jpg"_s), input("same-as-p3.jpg"_s)));
        ASSERT_TRUE(writeFile(input("broken.jpg"_s), QByteArrayLiteral("\xff\xd8\xff\xe0 not really a JPEG")));
        ASSERT_TRUE(writeFile(input("cut.jpg"_s), readFile(input("p1.jpg"_s)).left(300)));

        QImage logo(60, 30, QImage::Format_ARGB32);
        logo.fill(QColor(255, 200, 0, 160));
        m_logo = m_dir.filePath(QStringLiteral("logo.png"));
        ASSERT_TRUE(logo.save(m_logo, "PNG"));
    }
    void TearDown() override
    {
        qz::pipeline::setRunWorkerCount(0);
        qz::pipeline::setRunWorkerHook({});
        qz::pipeline::finishLeftoverWorkers();
        DecodeBudget::shared().setLimit(0);
        BatchRunTest::TearDown();
    }

    QVariantMap watermark(bool missingGraphic) const
    {
        QVariantMap wtk = textWatermark(QStringLiteral("Quazel 2024"));
        QVariantList items = wtk.value(QStringLiteral("WatermarkItems")).toList();
        items << QVariantMap{{QStringLiteral("watermarkType_iOS"), 3},
                             {QStringLiteral("graphicsPath"), missingGraphic ? m_dir.filePath(QStringLiteral("gone.png")) : m_logo},
                             {QStringLiteral("opacity"), 0.8},
                             {QStringLiteral("location"), 8},
                             {QStringLiteral("locationUnits"), 1}};
        wtk.insert(QStringLiteral("WatermarkItems"), items);
        return wtk;
    }

    RunResult runWith(int workers, const Case &c)
    {
        EXPECT_TRUE(qz::test::removeTestFolder(outputFolder()));
        EXPECT_TRUE(QDir().mkpath(outputFolder()));
        // Earlier outputs that only their owner may read: a replaced one keeps that.
        for (const QString &name : c.existingOutputs) {
            EXPECT_TRUE(writeFile(output(name), QByteArray("an earlier output")));
            EXPECT_TRUE(QFile::setPermissions(output(name), QFile::ReadOwner | QFile::WriteOwner));
        }
        EXPECT_TRUE(writeFile(wkmLogging::logFileName(), QByteArray()));
        m_user.queueAnswers(c.answers);
        const qsizetype alertsBefore = m_user.alerts().size();
        const int beepsBefore = m_user.beeps();
        ScriptedProgressPanel panel;
        panel.pressCancelOnMessage = c.cancelOnMessage;
        qz::pipeline::setRunWorkerCount(workers);

        RunResult result;
        panel.onMessage = [&](const QString &message) {
            if (message.startsWith(QStringLiteral("Processed item")))
                result.folderAtEachTurn += QDir(outputFolder())
                                               .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                          QDir::Name)
                                               .join(QLatin1Char(' '))
                                           + QLatin1Char('\n');
        };
        StagedOutput::setTestFileSystem({.linkError = c.linkRefusal});
        result.finished = run(records(c.inputs), watermark(c.missingGraphic), c.startAt);
        StagedOutput::setTestFileSystem({});
        QDirIterator files(outputFolder(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            result.files[QDir(outputFolder()).relativeFilePath(path)] = readFile(path);
            result.permissions[QDir(outputFolder()).relativeFilePath(path)] = QFile::permissions(path);
        }
        result.history = withoutTimes(history());
        for (qsizetype i = alertsBefore; i < m_user.alerts().size(); ++i)
            result.alerts << m_user.alerts().at(i).message + QLatin1Char('|') + m_user.alerts().at(i).informativeText;
        result.beeps = m_user.beeps() - beepsBefore;
        result.panelMessages = panel.messages;
        result.counter = m_renderer->counter;
        return result;
    }

    QString m_logo;
};

TEST_F(ParallelRun, EightWorkersGiveWhatOneWorkerGives)
{
    const QStringList all{"p1.jpg"_s, "p2.jpg"_s, "broken.jpg"_s, "p3.jpg"_s, "same-as-p3.jpg"_s,
                          "p4.jpg"_s,  "cut.jpg"_s, "p5.jpg"_s,     "p6.jpg"_s};
    const Case cases[] = {
        {"duplicates, collisions answered Replace and Don't Replace, unreadable files", all,
         {"p3.jpg"_s, "p5.jpg"_s}, {0, 2}},
        {"a collision answered Stop ends the run there", all, {"p2.jpg"_s, "p4.jpg"_s}, {0, 1}},
        {"missing graphic on image 3, the first of the range: alert and stop",
         {"p1.jpg"_s, "p2.jpg"_s, "p3.jpg"_s, "p4.jpg"_s, "p5.jpg"_s}, {}, {}, true, 3},
        {"missing graphic after an unreadable first record: logged on every image",
         {"broken.jpg"_s, "p1.jpg"_s, "p2.jpg"_s, "p3.jpg"_s, "p4.jpg"_s}, {}, {}, true},
        {"Cancel while image 3 is shown", all, {}, {}, false, 1, "Processed item 4 of 9"_s},
        {"links into place refused (another file system below the output folder): written in place", all,
         {"p3.jpg"_s}, {0}, false, 1, {}, EXDEV},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult one = runWith(1, c);
        const RunResult eight = runWith(8, c);
        EXPECT_EQ(eight.finished, one.finished);
        EXPECT_EQ(eight.history.toStdString(), one.history.toStdString());
        EXPECT_EQ(eight.alerts, one.alerts);
        EXPECT_EQ(eight.beeps, one.beeps);
        EXPECT_EQ(eight.panelMessages, one.panelMessages);
        EXPECT_EQ(eight.counter, one.counter);
        EXPECT_EQ(eight.folderAtEachTurn.toStdString(), one.folderAtEachTurn.toStdString()) << "nothing waits in view";
        ASSERT_EQ(eight.files.size(), one.files.size());
        for (const auto &[name, bytes] : one.files) {
            const auto found = eight.files.find(name);
            ASSERT_NE(found, eight.files.end()) << name.toStdString();
            EXPECT_TRUE(found->second == bytes) << name.toStdString() << " differs";
            EXPECT_EQ(int(eight.permissions.at(name)), int(one.permissions.at(name))) << name.toStdString();
        }
    }
}

// The panel shows each output as it is written, whichever thread drew it; an output waiting for its
// turn need not keep its whole picture for that.
TEST_F(ParallelRun, ThePanelShowsEveryOutputAsOneWorkerDoes)
{
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(convert({"-seed"_s, QString::number(i), "-size"_s, "1600x1200"_s, "plasma:fractal"_s, "-quality"_s,
                             "90"_s, input(QStringLiteral("big%1.jpg").arg(i))}));
    }
    ASSERT_TRUE(exiftoolRun({"-q"_s, "-overwrite_original"_s, "-Orientation#=6"_s, input("big2.jpg"_s)}));
    const auto shown = [&](int workers) {
        EXPECT_TRUE(qz::test::removeTestFolder(outputFolder()));
        EXPECT_TRUE(QDir().mkpath(outputFolder()));
        ScriptedProgressPanel panel;
        panel.keepShownImages = true;
        qz::pipeline::setRunWorkerCount(workers);
        EXPECT_TRUE(run(records({"big1.jpg"_s, "big2.jpg"_s, "big3.jpg"_s}), watermark(false)));
        // The run starts by clearing the view.
        QList<QImage> images;
        for (const QImage &image : std::as_const(panel.shownImages))
            if (!image.isNull())
                images << image;
        return images;
    };
    const QList<QImage> one = shown(1);
    const QList<QImage> eight = shown(8);
    ASSERT_EQ(one.size(), 3);
    ASSERT_EQ(eight.size(), 3);
    // The panel's view is a 128-point square.
    const QSize view(128, 128);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QSize fitted = one.at(i).size().scaled(view, Qt::KeepAspectRatio);
        EXPECT_EQ(eight.at(i).size().scaled(view, Qt::KeepAspectRatio), fitted);
        EXPECT_GE(eight.at(i).width(), fitted.width() * 2) << "sharp on a screen of twice the density";
        const QImage a = one.at(i).scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32);
        const QImage b = eight.at(i).scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32);
        double difference = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                difference += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
        EXPECT_LT(difference / (255.0 * a.width() * a.height()), 0.02);
    }
}

// The cases above say something only if they reach what they are about.
TEST_F(ParallelRun, TheCasesReachTheirPoints)
{
    const QStringList all{"p1.jpg"_s, "p2.jpg"_s, "broken.jpg"_s, "p3.jpg"_s, "same-as-p3.jpg"_s,
                          "p4.jpg"_s,  "cut.jpg"_s, "p5.jpg"_s,     "p6.jpg"_s};
    const RunResult collisions = runWith(8, {"", all, {"p3.jpg"_s, "p5.jpg"_s}, {0, 2}});
    EXPECT_TRUE(collisions.history.contains(QStringLiteral("Duplicate of:\t%1").arg(input("p3.jpg"_s))));
    EXPECT_TRUE(collisions.history.contains(QStringLiteral("unreadable input: %1").arg(input("broken.jpg"_s))));
    EXPECT_EQ(collisions.alerts.size(), 2);
    EXPECT_NE(collisions.files.at("p3.jpg"_s), QByteArray("an earlier output"));
    EXPECT_EQ(collisions.files.at("p5.jpg"_s), QByteArray("an earlier output"));
    EXPECT_EQ(collisions.files.size(), 7u);

    const RunResult stopped = runWith(8, {"", all, {"p2.jpg"_s, "p4.jpg"_s}, {0, 1}});
    EXPECT_FALSE(stopped.finished);
    EXPECT_EQ(stopped.files.count("p6.jpg"_s), 0u);

    const RunResult missing = runWith(8, {"", {"p1.jpg"_s, "p2.jpg"_s, "p3.jpg"_s, "p4.jpg"_s, "p5.jpg"_s}, {}, {}, true, 3});
    EXPECT_EQ(missing.alerts.size(), 1);
    EXPECT_TRUE(missing.files.empty());

    const RunResult logged = runWith(8, {"", {"broken.jpg"_s, "p1.jpg"_s, "p2.jpg"_s, "p3.jpg"_s}, {}, {}, true});
    EXPECT_TRUE(logged.alerts.isEmpty());
    EXPECT_EQ(int(logged.history.count(QStringLiteral("Failed to load graphic"))), 3);
    EXPECT_EQ(logged.files.size(), 3u);

    const RunResult refused = runWith(8, {"", all, {"p3.jpg"_s}, {0}, false, 1, {}, EXDEV});
    EXPECT_TRUE(refused.finished);
    EXPECT_NE(refused.files.at("p3.jpg"_s), QByteArray("an earlier output"));
    EXPECT_EQ(refused.files.size(), 7u);

    const RunResult canceled = runWith(8, {"", all, {}, {}, false, 1, "Processed item 4 of 9"_s});
    EXPECT_FALSE(canceled.finished);
    // Three pictures were written (the fourth record, p3, is the third picture); nothing else,
    // and nothing half written, is left.
    EXPECT_EQ(canceled.files.size(), 3u);
}

namespace {

// A panel whose user presses Cancel once the run has polled it `pollsBeforeCancel` times while
// `waiting` holds.
class PressWhileWaiting final : public HeadlessProgressPanel
{
public:
    PressWhileWaiting() { setOuputProgressPanelShared(this); }
    ~PressWhileWaiting() override { setOuputProgressPanelShared(nullptr); }
    void setProgressMsg(const QString &message) override
    {
        HeadlessProgressPanel::setProgressMsg(message);
        messages << message;
    }
    void processPendingEvents() override
    {
        if (waiting && waiting() && ++pollsWhileWaiting == pollsBeforeCancel)
            setCanceled(true);
    }
    std::function<bool()> waiting;
    int pollsBeforeCancel = 3;
    int pollsWhileWaiting = 0;
    QStringList messages;
};

} // namespace

// The run waiting for a worker's picture keeps polling the panel; a Cancel pressed then ends it
// at once: the picture under way is dropped, the run does not wait for its worker, and nothing of
// the pictures done ahead is left once that worker is done.
TEST_F(ParallelRun, ACancelWhileAWorkerIsHeldEndsTheRunWithoutWaitingForIt)
{
    HeldRunWorker worker(3);
    qz::pipeline::setRunWorkerCount(4);
    PressWhileWaiting panel;
    // The second picture is written: the run's turn is the held one's.
    panel.waiting = [&] { return worker.held() && panel.messages.contains("Processed item 2 of 6"_s); };

    const bool finished = run(records({"p1.jpg"_s, "p2.jpg"_s, "p3.jpg"_s, "p4.jpg"_s, "p5.jpg"_s, "p6.jpg"_s}),
                              watermark(false));
    const bool heldAtTheEnd = worker.held();
    const int busy = qz::pipeline::leftoverWorkersBusy();
    worker.letGo();
    qz::pipeline::finishLeftoverWorkers();

    EXPECT_FALSE(finished);
    EXPECT_TRUE(heldAtTheEnd) << "the run waited for the worker";
    EXPECT_EQ(busy, 1);
    EXPECT_EQ(panel.pollsWhileWaiting, panel.pollsBeforeCancel);
    ASSERT_GE(panel.messages.size(), 2);
    EXPECT_EQ(panel.messages.at(panel.messages.size() - 2), "Cancelled at item 3 of 6"_s);
    EXPECT_EQ(panel.messages.last(), "Canceled processing at 2 of 6."_s);
    EXPECT_EQ(m_renderer->counter, 2u);
    const QStringList left = QDir(outputFolder()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, (QStringList{"p1.jpg"_s, "p2.jpg"_s}));
}

// A run cancelled while a worker decodes a slow picture (a minute and more of scans): the decode
// is given up where it is and its bytes go back to the budget, so the next run, whose picture
// cannot be admitted beside them, is not kept waiting for the cancelled one.
TEST_F(ParallelRun, ACancelledRunsSlowDecodeStopsSoTheNextRunIsNotKeptWaiting)
{
    ASSERT_TRUE(writeFile(input("slow.jpg"_s), manyScanJpeg(4096, 4096, 30000)));
    qz::pipeline::setRunWorkerCount(2);
    // One picture at a time.
    DecodeBudget::shared().setLimit(1);
    PressWhileWaiting panel;
    // Pressed while the slow picture is being decoded: its bytes are held.
    panel.waiting = [] { return DecodeBudget::shared().held() > 0; };

    EXPECT_FALSE(run(records({"slow.jpg"_s}), watermark(false)));
    QElapsedTimer sinceCancel;
    sinceCancel.start();
    const bool next = run(records({"p1.jpg"_s}), watermark(false));
    const qint64 nextTookMs = sinceCancel.elapsed();

    EXPECT_TRUE(next);
    EXPECT_EQ(outputs(), QStringList{"p1.jpg"_s});
    // The whole decode takes many times this.
    EXPECT_LT(nextTookMs, 15000) << "the next run waited for the cancelled run's decode";
}

// A program other than the application whose run stopped while a worker still draws (a failed
// write, a full disk) ends cleanly: the worker is done before the font database it draws with goes.
TEST(LeftoverWorkers, AProgramEndingWhileAnEndedRunsWorkerDrawsEndsCleanly)
{
    const ProcessResult result = runProgram(QStringLiteral(QZ_BATCH_RUN_CHILD), {QStringLiteral("--leftover-drawing")});
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    EXPECT_EQ(result.out, QByteArray("ended with 1 pool busy\n"));
    EXPECT_FALSE(result.err.contains("QFontDatabase")) << result.err.constData();
}

// Pictures larger than the whole decode budget still run, one at a time, and give what one worker
// gives.
TEST_F(ParallelRun, PicturesLargerThanTheBudgetRunOneAtATime)
{
    const Case c{"six pictures", {"p1.jpg"_s, "p2.jpg"_s, "p3.jpg"_s, "p4.jpg"_s, "p5.jpg"_s, "p6.jpg"_s}};
    const RunResult one = runWith(1, c);
    DecodeBudget::shared().setLimit(1);
    DecodeBudget::shared().resetPeak();
    const RunResult eight = runWith(8, c);
    const qint64 peak = DecodeBudget::shared().peakHeld();

    EXPECT_TRUE(eight.finished);
    ASSERT_EQ(eight.files.size(), 6u);
    for (const auto &[name, bytes] : one.files)
        EXPECT_TRUE(eight.files.at(name) == bytes) << name.toStdString() << " differs";
    // One picture of 240 x 160 is at least its frame and its coefficients, seven bytes a pixel,
    // and what reading its metadata may hold.
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, 2 * (7 * 240 * 160 + ImageSource::metadataCost())) << "two pictures were held at once";
    EXPECT_EQ(DecodeBudget::shared().held(), 0);
}

namespace {

// A panel whose polls turn the event loop, as the window's does.
class AnsweringPanel final : public HeadlessProgressPanel
{
public:
    AnsweringPanel() { setOuputProgressPanelShared(this); }
    ~AnsweringPanel() override { setOuputProgressPanelShared(nullptr); }
    void processPendingEvents() override { QCoreApplication::processEvents(); }
};

// The processor time the calling thread has used.
qint64 threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

struct WalkCase : NamedCase {
    int workers;
    bool thumbnails = false;
    bool enhancement = false;
    bool faceKeywords = false;
};

} // namespace

// Every run decodes and draws its pictures on workers, with thumbnails, the enhancement step and
// face keywords too, and on a machine of one core: while a worker is held on a picture the main
// thread keeps turning its event loop, and the run still gives every output.
TEST_F(ParallelRun, EveryRunDrawsOnWorkersWhileTheWindowKeepsAnswering)
{
    const WalkCase cases[] = {
        {{"thumbnails"}, 8, true},
        {{"automatic enhancement"}, 8, false, true},
        {{"face keywords"}, 8, false, false, true},
        {{"thumbnails on one worker"}, 1, true},
    };
    const QString thumbnails = m_dir.filePath("thumbs"_s);
    ASSERT_TRUE(QDir().mkpath(thumbnails));
    for (const WalkCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(qz::test::removeTestFolder(outputFolder()));
        ASSERT_TRUE(QDir().mkpath(outputFolder()));
        set(Key::thumbnails, c.thumbnails);
        set(Key::thumbnailsSeparateFolder, true);
        set(Key::thumbnailsFolder, thumbnails);
        set(Key::autoVibrance, c.enhancement);
        set(Key::autoToneCurve, c.enhancement);
        QVariantMap wtk = watermark(false);
        if (c.faceKeywords) {
            QVariantList items = wtk.value("WatermarkItems"_s).toList();
            items << QVariantMap{{"watermarkType_iOS"_s, 9}, {"faceAndSmilesKeywords"_s, true}};
            wtk.insert("WatermarkItems"_s, items);
        }
        qz::pipeline::setRunWorkerCount(c.workers);
        // Held for two seconds: a main thread that draws the picture itself is away that long.
        HeldRunWorker worker(2, 2000);
        AnsweringPanel panel;
        Heartbeat heartbeat;
        const bool finished = run(records({"p1.jpg"_s, "p2.jpg"_s, "p3.jpg"_s, "p4.jpg"_s}), wtk);
        const qint64 longest = heartbeat.longestGapMs();

        EXPECT_TRUE(finished);
        EXPECT_TRUE(worker.wasHeld()) << "the second picture was not drawn on a worker";
        EXPECT_LT(longest, 1000) << "the main thread was away from its event loop for " << longest << " ms";
        EXPECT_EQ(outputs().join(u' ').toStdString(), "p1.jpg p2.jpg p3.jpg p4.jpg");
        if (c.thumbnails) {
            EXPECT_EQ(QDir(thumbnails).entryList(QDir::Files).size(), 4);
        }
        ASSERT_TRUE(qz::test::removeTestFolder(thumbnails));
        ASSERT_TRUE(QDir().mkpath(thumbnails));
    }
}

namespace {

// A progressive JPEG whose last scan comes again `repeats` times (the decoder works through each
// once more) and which then ends in a marker of a kind of JPEG no decoder reads: reading it takes
// long, then fails.
QByteArray slowDamagedJpeg(const QByteArray &progressive, int repeats)
{
    const qsizetype end = progressive.lastIndexOf(QByteArrayLiteral("\xff\xd9"));
    const qsizetype lastScan = progressive.lastIndexOf(QByteArrayLiteral("\xff\xda"));
    if (end < 0 || lastScan < 0)
        return QByteArray();
    QByteArray out = progressive.left(end);
    const QByteArray scan = progressive.mid(lastScan, end - lastScan);
    for (int i = 0; i < repeats; ++i)
        out += scan;
    return out + QByteArrayLiteral("\xff\xc8\x00\x04\x00\x00\xff\xd9");
}

} // namespace

// A picture a worker could not read is reported failed at its turn with the worker's reason; the
// main thread does not read it again (it would spend the decoder's time on it once more).
TEST_F(ParallelRun, APictureAWorkerCouldNotReadIsReportedWithItsReasonNotReadAgain)
{
    ASSERT_TRUE(convert({"-seed"_s, "9"_s, "-size"_s, "2400x2400"_s, "plasma:fractal"_s, "-interlace"_s, "JPEG"_s,
                         "-quality"_s, "95"_s, input("big.jpg"_s)}));
    const QByteArray damaged = slowDamagedJpeg(readFile(input("big.jpg"_s)), 25);
    ASSERT_FALSE(damaged.isEmpty());
    ASSERT_TRUE(writeFile(input("damaged.jpg"_s), damaged));
    // What reading it takes, and what the decoder says.
    const qint64 startedAt = threadCpuMs();
    const auto source = ImageSource::createWithFile(input("damaged.jpg"_s));
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->createImageAtIndex(0).isNull());
    const qint64 decodeMs = threadCpuMs() - startedAt;
    const QString reason = source->errorString();
    ASSERT_TRUE(reason.contains("the JPEG data are damaged"_s)) << reason.toStdString();
    ASSERT_GT(decodeMs, 300) << "the picture is read too fast to tell";

    for (const int workers : {1, 8}) {
        SCOPED_TRACE(workers);
        ASSERT_TRUE(qz::test::removeTestFolder(outputFolder()));
        ASSERT_TRUE(QDir().mkpath(outputFolder()));
        ASSERT_TRUE(writeFile(wkmLogging::logFileName(), QByteArray()));
        qz::pipeline::setRunWorkerCount(workers);
        ScriptedProgressPanel panel;
        const qint64 before = threadCpuMs();
        // The run goes to its end: the record is counted, as failed.
        EXPECT_TRUE(run(records({"p1.jpg"_s, "damaged.jpg"_s, "p2.jpg"_s}), watermark(false)));
        const qint64 mainMs = threadCpuMs() - before;

        EXPECT_EQ(outputs().join(u' ').toStdString(), "p1.jpg p2.jpg");
        EXPECT_TRUE(history().contains(input("damaged.jpg"_s) + "\t"_s) && history().contains(reason))
            << history().toStdString();
        EXPECT_LT(mainMs, decodeMs / 2) << "the main thread used " << mainMs << " ms; reading the picture takes "
                                        << decodeMs << " ms";
    }
}

// The run's budget admits a picture by what its decoder holds: a progressive picture shrunk to a
// small output still holds the coefficients of its whole image while it decodes, a JPEG 2000 the
// samples of every component, so two such pictures that do not fit the budget together are never
// admitted together, however small their outputs.
TEST_F(ParallelRun, TheBudgetAdmitsAPictureByWhatItsDecoderHolds)
{
    struct BudgetCase : NamedCase {
        QByteArray file;
        qint64 decoderHolds;   // at least, whatever the size it is decoded at
    };
    ASSERT_TRUE(convert({"-size"_s, "16x16"_s, "xc:#4682b4"_s, "-interlace"_s, "JPEG"_s, "-sampling-factor"_s, "1x1"_s,
                         input("small.jpg"_s)}));
    ASSERT_TRUE(requireTool("opj_compress"_s, "libopenjp2-tools"_s));
    ASSERT_TRUE(writeFile(m_dir.filePath("samples.raw"_s), QByteArray(16 * 16 * 16, char(90))));
    ASSERT_TRUE(runTool("opj_compress"_s, "libopenjp2-tools"_s,
                        {"-i"_s, m_dir.filePath("samples.raw"_s), "-o"_s, m_dir.filePath("small.j2k"_s), "-n"_s, "1"_s,
                         "-F"_s, "16,16,16,8,u"_s}));
    const BudgetCase cases[] = {
        // Three components of 500 x 500 blocks of 64 coefficients, two bytes each.
        {{"progressive 4:4:4 JPEG of 4000 x 4000"}, jpegNamingSize(readFile(input("small.jpg"_s)), 4000, 4000),
         qint64(3) * 500 * 500 * 64 * 2},
        // Sixteen components of four bytes a sample.
        {{"JPEG 2000 of 16 components, 2000 x 2000"}, j2kNamingSize(readFile(m_dir.filePath("small.j2k"_s)), 2000, 2000),
         qint64(16) * 2000 * 2000 * 4},
    };
    set(Key::resizingPictures, true);
    set(Key::resizeType, 0);
    set(Key::resizingWidth, 200);
    set(Key::resizingHeight, 200);
    for (const BudgetCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.file.isEmpty());
        for (const QString &name : {"h1.jpg"_s, "h2.jpg"_s, "h3.jpg"_s})
            ASSERT_TRUE(writeFile(input(name), c.file));
        ASSERT_TRUE(qz::test::removeTestFolder(outputFolder()));
        ASSERT_TRUE(QDir().mkpath(outputFolder()));
        DecodeBudget::shared().setLimit(c.decoderHolds + c.decoderHolds / 2);
        DecodeBudget::shared().resetPeak();
        qz::pipeline::setRunWorkerCount(8);
        ScriptedProgressPanel panel;
        static_cast<void>(run(records({"h1.jpg"_s, "h2.jpg"_s, "h3.jpg"_s}), watermark(false)));   // the data are a small picture's
        const qint64 peak = DecodeBudget::shared().peakHeld();
        DecodeBudget::shared().setLimit(0);

        EXPECT_GE(peak, c.decoderHolds) << "admitted by less than its decoder holds";
        EXPECT_LT(peak, 2 * c.decoderHolds) << "two pictures were admitted together";
        EXPECT_EQ(DecodeBudget::shared().held(), 0);
    }
}

// A picture past the limit of one decode is refused by name in a run: the run goes on and names it.
TEST_F(ParallelRun, APicturePastTheDecodeLimitIsRefusedByName)
{
    ASSERT_TRUE(convert({"-size"_s, "16x16"_s, "xc:#4682b4"_s, "-interlace"_s, "JPEG"_s, "-sampling-factor"_s, "1x1"_s,
                         input("small.jpg"_s)}));
    // 1014 MB of coefficients beside a frame of 676 MB.
    ASSERT_TRUE(writeFile(input("huge.jpg"_s), jpegNamingSize(readFile(input("small.jpg"_s)), 13000, 13000)));
    ScriptedProgressPanel panel;
    EXPECT_TRUE(run(records({"p1.jpg"_s, "huge.jpg"_s, "p2.jpg"_s}), watermark(false)));
    EXPECT_EQ(outputs().join(u' ').toStdString(), "p1.jpg p2.jpg");
    const QString log = history();
    EXPECT_TRUE(log.contains(input("huge.jpg"_s) + "\t"_s)) << log.toStdString();
    EXPECT_TRUE(log.contains("too large to decode (13000 x 13000, progressive)"_s)) << log.toStdString();
}

namespace {

// What a run's process does besides the picture (its threads, the output's file, the history)
// within the bound on its resident growth.
constexpr qint64 kRunOverheadBytes = qint64(8) << 20;

} // namespace

// The budget holds a picture's bytes from before its file is read until the worker is done with
// it, its file's bytes included: eight large files on eight workers, one picture at a time, the
// first one's worker held back so the others are worked on ahead of their turn, raise the
// process's resident memory by less than half a file more than the budget held at its peak and
// the frame the allocator keeps (a run keeps freed blocks of less than 256 MB for the next picture,
// RunMemory.h, and the small blocks of the pictures ahead of their turn split the frame's, so the
// next frame takes new pages once). A worker that read its file before its turn to decode, or a
// picture that kept its file until its turn, would be a file more at least.
TEST_F(ParallelRun, APicturesFileIsInTheBudgetFromItsReadingToItsWorkersEnd)
{
    // 16 bits a channel of noise: the file (37 MB) is nearly as large as the frame (50 MB).
    QImage deep(2500, 2500, QImage::Format_RGBX64);
    QRandomGenerator noise(7);
    for (int y = 0; y < deep.height(); ++y) {
        auto *row = reinterpret_cast<quint64 *>(deep.scanLine(y));
        for (int x = 0; x < deep.width(); ++x)
            row[x] = noise.generate64() | (quint64(0xffff) << 48);
    }
    QImageWriter writer(input("deep.png"_s), "png");
    writer.setCompression(1);
    ASSERT_TRUE(writer.write(deep)) << writer.errorString().toStdString();
    deep = QImage();
    const qint64 fileBytes = QFileInfo(input("deep.png"_s)).size();
    ASSERT_GT(fileBytes, 30'000'000);
    QStringList arguments{"--memory"_s, "--fit"_s, "200"_s, "--budget"_s, "1"_s, "--hold-first"_s, "3000"_s,
                          "8"_s, outputFolder()};
    for (int i = 1; i <= 8; ++i) {
        ASSERT_TRUE(QFile::link(input("deep.png"_s), input("deep%1.png"_s.arg(i))));
        arguments << input("deep%1.png"_s.arg(i));
    }

    const ProcessResult result = runProgram(QStringLiteral(QZ_BATCH_RUN_CHILD), arguments, QByteArray(), 180000);
    ASSERT_EQ(result.exitCode, 0) << result.out.constData() << result.err.constData();
    EXPECT_EQ(outputs().size(), 8);
    const qint64 held = childFigure(result.out, "budget peak");
    const qint64 growth = childFigure(result.out, "resident growth");
    ASSERT_GT(held, fileBytes) << result.out.constData();
    ASSERT_GE(growth, 0) << result.out.constData();
    const qint64 frameBytes = qint64(2500) * 2500 * 8;
    if (!kFreedMemoryIsKept) {
        EXPECT_LT(growth, held + frameBytes + fileBytes / 2)
            << "the run's resident memory rose by " << growth / 1000000 << " MB, its budget held " << held / 1000000
            << " MB at most (a file is " << fileBytes / 1000000 << " MB, a frame " << frameBytes / 1000000 << " MB)";
    }
}

namespace {

// Memory a run keeps for later pictures, and how a run comes to keep it.
struct KeptMemoryCase : NamedCase {
    std::function<bool()> writeInputs;
    QStringList arguments;   // the child's, after --memory and the budget's limit
    const char *written;     // the outputs
    qint64 limit;            // each picture fits in it alone, not beside what was kept of the one before
};

} // namespace

// Memory a run keeps for later pictures while no picture holds it counts with what the decode
// budget holds: the free memory of the run's heap (a run keeps its freed blocks there, RunMemory.h)
// and the free frames of its frame pool (FramePool.h). A picture that does not fit in what is kept
// raises the process's resident memory by no more than the budget's limit (beside a few megabytes
// of the run's own), where the two would pass it.
TEST_F(ParallelRun, MemoryKeptForLaterPicturesCountsInTheBudget)
{
    const auto write = [](const QString &path, int width, int height, QImage::Format format, const char *fileFormat) {
        QImage picture(width, height, format);
        picture.fill(QColor(70, 130, 180, 200));
        return picture.save(path, fileFormat);
    };
    const KeptMemoryCase cases[] = {
        // A window's picture decoded while a run goes: its frame (240 MB) is a block the run's heap
        // keeps once it is freed; the run's picture (288 MB) is mapped apart.
        {{"a window's picture beside a run"},
         [&] {
             return write(input("window.png"_s), 6000, 5000, QImage::Format_RGBX64, "PNG")
                 && write(input("picture.png"_s), 9000, 8000, QImage::Format_ARGB32, "PNG");
         },
         {"--fit"_s, "200"_s, "--window-first"_s, input("window.png"_s), "1"_s, outputFolder(), input("picture.png"_s)},
         "picture.jpg", qint64(400) << 20},
        // Written whole: 252 MB for the first picture, 448 MB for the second; the first one's frame
        // (144 MB) is kept by the pool for later.
        {{"a run's frame kept for a picture of another size"},
         [&] {
             return write(input("first.jpg"_s), 6000, 6000, QImage::Format_RGB32, "JPEG")
                 && write(input("second.jpg"_s), 8000, 8000, QImage::Format_RGB32, "JPEG");
         },
         {"1"_s, outputFolder(), input("first.jpg"_s), input("second.jpg"_s)}, "first.jpg second.jpg",
         qint64(500) << 20},
    };
    for (const KeptMemoryCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(qz::test::removeTestFolder(outputFolder()));
        ASSERT_TRUE(QDir().mkpath(outputFolder()));
        ASSERT_TRUE(c.writeInputs());
        const ProcessResult result = runProgram(QStringLiteral(QZ_BATCH_RUN_CHILD),
                                                QStringList{"--memory"_s, "--budget"_s, QString::number(c.limit)}
                                                    + c.arguments,
                                                QByteArray(), 180000);
        ASSERT_EQ(result.exitCode, 0) << result.out.constData() << result.err.constData();
        EXPECT_EQ(outputs().join(u' ').toStdString(), c.written);
        const qint64 growth = childFigure(result.out, "resident growth");
        ASSERT_GE(growth, 0) << result.out.constData();
        if (!kFreedMemoryIsKept) {
            EXPECT_LE(growth, c.limit + kRunOverheadBytes)
                << "the run's resident memory rose by " << growth / 1000000 << " MB beside a budget of "
                << c.limit / 1000000 << " MB";
        }
    }
}

// A picture of 16 bits a channel with transparency is scaled to its output without a whole copy
// of its frame beside it: a run that fits one into 200 pixels raises the process's resident
// memory by less than one and a half frames (the decoded frame and what the scaling holds).
TEST_F(ParallelRun, ADeepPictureWithTransparencyIsScaledWithoutACopyOfItsFrame)
{
    QImage deep(4000, 4000, QImage::Format_RGBA64);
    deep.fill(QColor(70, 130, 180, 200));
    ASSERT_TRUE(deep.save(input("deep-alpha.png"_s), "PNG"));
    deep = QImage();
    const qint64 frameBytes = qint64(4000) * 4000 * 8;

    const ProcessResult result = runProgram(QStringLiteral(QZ_BATCH_RUN_CHILD),
                                            {"--memory"_s, "--fit"_s, "200"_s, "1"_s, outputFolder(),
                                             input("deep-alpha.png"_s)},
                                            QByteArray(), 180000);
    ASSERT_EQ(result.exitCode, 0) << result.out.constData() << result.err.constData();
    EXPECT_EQ(outputs().join(u' ').toStdString(), "deep-alpha.jpg");
    const qint64 growth = childFigure(result.out, "resident growth");
    ASSERT_GE(growth, 0) << result.out.constData();
    if (!kFreedMemoryIsKept) {
        EXPECT_LT(growth, frameBytes + frameBytes / 2)
            << "the run's resident memory rose by " << growth / 1000000 << " MB for a frame of " << frameBytes / 1000000
            << " MB";
    }
}

namespace {

// A picture of one frame format as a run reads it.
struct FrameFormatCase : NamedCase {
    QImage::Format format;   // the format the picture is written from, and decoded into
    const char *fileFormat;  // Qt's writer, and the file's extension
    int fit;                 // the output fitted into fit x fit pixels; 0 keeps the picture's size
    // Writes the file at the path instead of Qt's writer (other formats and their decoders).
    std::function<bool(const QString &path)> write = {};
};

// The picture's file made by the image layer's own encoder.
std::function<bool(const QString &)> encodedAs(const QString &type, QImage::Format format, int width, int height)
{
    return [type, format, width, height](const QString &path) {
        QImage picture(width, height, QImage::Format_ARGB32);
        picture.fill(QColor(70, 130, 180, 200));
        auto destination = ImageDestination::createWithFile(path, type);
        if (!destination)
            return false;
        destination->addImage(picture.convertToFormat(format), QVariantMap());
        return destination->finalize();
    };
}


} // namespace

// The budget counts what a picture holds at its peak in a run, whatever the format its decoder
// gives: one picture on one worker raises the process's resident memory by no more than the
// budget held for it (beside a few megabytes of the run's own). A conversion of the frame, a
// scaled copy or an output bitmap the budget leaves out shows as growth past it.
TEST_F(ParallelRun, TheBudgetCountsWhatEachFrameFormatHoldsAtItsPeak)
{
    const FrameFormatCase cases[] = {
        {{"8-bit RGB PNG fitted"}, QImage::Format_RGB32, "PNG", 200},
        {{"8-bit RGBA PNG fitted"}, QImage::Format_ARGB32, "PNG", 200},
        {{"8-bit RGBA PNG kept"}, QImage::Format_ARGB32, "PNG", 0},
        {{"16-bit RGB PNG fitted"}, QImage::Format_RGBX64, "PNG", 200},
        {{"16-bit RGBA PNG fitted"}, QImage::Format_RGBA64, "PNG", 200},
        {{"16-bit RGBA PNG kept"}, QImage::Format_RGBA64, "PNG", 0},
        {{"8-bit grey PNG fitted"}, QImage::Format_Grayscale8, "PNG", 200},
        {{"8-bit grey PNG kept"}, QImage::Format_Grayscale8, "PNG", 0},
        {{"16-bit grey PNG fitted"}, QImage::Format_Grayscale16, "PNG", 200},
        {{"palette PNG fitted"}, QImage::Format_Indexed8, "PNG", 200},
        {{"grey JPEG kept"}, QImage::Format_Grayscale8, "JPEG", 0},
        {{"8-bit RGBA TIFF fitted"}, QImage::Format_ARGB32, "TIFF", 200},
        // A phone's photograph of 48 megapixels at 10 bits: what libheif holds while it decodes.
        {{"10-bit HEIC fitted"}, QImage::Format_RGBX64, "HEIC", 200,
         [](const QString &path) { return QFile::copy(dataPath("pipeline/solid-8000x6000.heic"_s), path); }},
        {{"HEIC grid of tiles fitted"}, QImage::Format_RGB32, "HEIC", 200,
         [](const QString &path) {
             const auto tile = encodedAs(kUTTypeHEIC, QImage::Format_RGB32, 512, 512);
             const QString tilePath = path + ".tile.heic"_s;
             return tile(tilePath) && writeFile(path, heifGridOf(readFile(tilePath), 512, 8, 12, 6000, 4000));
         }},
        {{"16-bit PSD fitted"}, QImage::Format_RGBX64, "PSD", 200,
         encodedAs(kUTTypePhotoshopImage, QImage::Format_RGBX64, 3000, 2000)},
        {{"lossless WebP fitted"}, QImage::Format_RGB32, "WEBP", 200,
         [](const QString &path) {
             QImage picture(3000, 2000, QImage::Format_RGB32);
             for (int y = 0; y < picture.height(); ++y)
                 for (int x = 0; x < picture.width(); ++x)
                     picture.setPixel(x, y, qRgb(x * 255 / 3000, y * 255 / 2000, (x + y) * 255 / 5000));
             QImageWriter writer(path, "webp");
             writer.setQuality(100);
             return writer.write(picture);
         }},
        {{"GIF fitted"}, QImage::Format_RGB32, "GIF", 200,
         [](const QString &path) { return convert({"-size"_s, "3000x2000"_s, "gradient:steelblue-khaki"_s, path}); }},
        {{"DNG behind a Bayer filter fitted"}, QImage::Format_RGBX64, "DNG", 200,
         [](const QString &path) { return writeBayerDng(path, 3000, 2000); }},
    };
    for (const FrameFormatCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = input("picture.%1"_s.arg(QString::fromLatin1(c.fileFormat).toLower()));
        QFile::remove(path);
        if (c.write) {
            ASSERT_TRUE(c.write(path));
        } else {
            QImage picture(3000, 2000, QImage::Format_ARGB32);
            picture.fill(QColor(70, 130, 180, 200));
            ASSERT_TRUE(picture.convertToFormat(c.format).save(path, c.fileFormat));
        }
        ASSERT_TRUE(qz::test::removeTestFolder(outputFolder()));
        ASSERT_TRUE(QDir().mkpath(outputFolder()));

        const ProcessResult result = runProgram(QStringLiteral(QZ_BATCH_RUN_CHILD),
                                                {"--memory"_s, "--fit"_s, QString::number(c.fit), "1"_s,
                                                 outputFolder(), path},
                                                QByteArray(), 180000);
        ASSERT_EQ(result.exitCode, 0) << result.out.constData() << result.err.constData();
        ASSERT_EQ(outputs().size(), 1);
        EXPECT_TRUE(grewWithinTheBudget(result.out, kRunOverheadBytes));
    }
}
