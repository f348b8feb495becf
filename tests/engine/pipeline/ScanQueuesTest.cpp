// The input scan: folder walks and file operations on the two queues, the records they post, links,
// cancellation, the end of a scan, and a large tree walked on several threads.

#include "ScanTestSupport.h"

#include "engine/pipeline/GetPathsOperation.h"
#include "engine/pipeline/LoadOperation.h"
#include "engine/pipeline/QuazelFiltering.h"
#include "engine/pipeline/ScanQueues.h"
#include "engine/pipeline/ScanSession.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QThread>

#include <atomic>

using namespace qz;

namespace qz::test {
namespace {

// Runs real scans over small trees written to disk and compares the records that come out with the
// files expected. A walk goes on the folder queue and is handed the queues, a load goes on the
// file queue, and a RecordCollector made before the work is added gathers the records. Settings
// have to be changed before makeFilter() or scanFolder(), since the filter is made from the
// settings of that moment. Records are read after waitFor() has returned, because the operations
// run on other threads.
class ScanQueuesTest : public ScanFixture
{
protected:
    std::shared_ptr<QuazelFiltering> makeFilter() { return std::make_shared<QuazelFiltering>(); }

    // Does not begin a scan itself: the caller calls beginScan() first, so that several walks can
    // belong to one scan and share its memory of folders already walked.
    void walk(ScanQueues &queues, const QString &folder, std::shared_ptr<const QuazelFiltering> filter)
    {
        auto operation = std::make_unique<GetPathsOperation>(folder, std::move(filter), &queues);
        // The priority is set before the operation is moved into the queue; after the move this
        // pointer is null.
        operation->setQueuePriority(ScanQueues::kFolderPriority);
        queues.addOperation(ScanQueues::FolderQueue, std::move(operation));
    }

    // Takes a file straight to the file queue with no folder walk. The default marks it as
    // dropped, whereas a file found by a walk is expected to carry false.
    void load(ScanQueues &queues, const QString &file, std::shared_ptr<const QuazelFiltering> filter,
              bool wasDropped = true)
    {
        auto operation = std::make_unique<LoadOperation>(file, std::move(filter), wasDropped);
        operation->setQueuePriority(ScanQueues::kFilePriority);
        queues.addOperation(ScanQueues::FileQueue, std::move(operation));
    }

    // Scans the folder with a filter of the current settings; answers the sorted record paths.
    QStringList scanFolder(const QString &folder, RecordCollector &records)
    {
        ScanQueues queues;
        queues.beginScan();
        walk(queues, folder, makeFilter());
        // An EXPECT, because ASSERT returns without a value and cannot stand in a function that
        // returns a list. After a timeout the paths gathered so far are still returned.
        EXPECT_TRUE(records.waitFor(queues));
        return records.paths();
    }

    // Resolves every link in the path, so expectations hold even when the test folder itself lies
    // behind one. The file must exist, as Qt gives an empty string otherwise.
    static QString canonical(const QString &file) { return QFileInfo(file).canonicalFilePath(); }
};

TEST_F(ScanQueuesTest, TreeWithSkippedEntriesAndALinkLoopGivesTwoRecordsAndEnds)
{
    const QString jpeg = writeJpeg(QStringLiteral("in/a.jpg"));
    // This file and x.zip hold good JPEG bytes, so it must be their names that keep them out;
    // notes.txt is refused with a plain name and no picture inside.
    write(QStringLiteral("in/.DS_Store"), smallJpeg());
    const QString png = writePng(QStringLiteral("in/sub/b.png"));
    write(QStringLiteral("in/x.zip"), smallJpeg());
    write(QStringLiteral("in/notes.txt"), "not a picture\n");
    // The link leads from in/sub back up to in. A walk that followed it without remembering
    // folders would go on through in/sub/loop/sub/loop and so on.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("in")), path(QStringLiteral("in/sub/loop"))));

    ThreadLogCapture loops(QStringLiteral("was walked before in this scan"));
    RecordCollector records;
    EXPECT_EQ(scanFolder(path(QStringLiteral("in")), records), (QStringList{jpeg, png}));
    EXPECT_EQ(records.records().size(), 2);
    EXPECT_GE(loops.lineCount(), 1);

    const FileInfo a = records.record(jpeg);
    EXPECT_EQ(a.value(kFileInfoName).toString(), QStringLiteral("a.jpg"));
    EXPECT_EQ(a.value(kFileInfoKind).toString(), QStringLiteral("public.jpeg"));
    EXPECT_EQ(a.value(kFileInfoDataPhysicalSize).toULongLong(), quint64(smallJpeg().size()));
    EXPECT_FALSE(a.value(kFileInfoWasDropped).toBool());
    // A missing key would also read as false above, so its presence is checked separately.
    ASSERT_TRUE(a.contains(kFileInfoWasDropped));
    // The settings copy input metadata into outputs by default, so the properties come along.
    EXPECT_EQ(a.value(kFileInfoMetaData).toMap().value(kCGImagePropertyPixelWidth).toInt(), 16);
    EXPECT_EQ(records.record(png).value(kFileInfoKind).toString(), QStringLiteral("public.png"));
}

TEST_F(ScanQueuesTest, DroppedFilesAreMarkedAndMissingOnesGiveNothing)
{
    // With this off and no metadata test on, the record is expected to come without
    // kFileInfoMetaData, unlike in the tree test, which leaves the default.
    settings().setSavingEmbed(false);
    const QString jpeg = writeJpeg(QStringLiteral("drop/DSC_0001.JPG"));
    const auto filter = makeFilter();
    RecordCollector records;
    ScanQueues queues;
    load(queues, jpeg, filter);
    load(queues, path(QStringLiteral("drop/missing.jpg")), filter);
    ASSERT_TRUE(records.waitFor(queues));
    // Stops the test here when nothing arrived, since first() must not be called on an empty list.
    ASSERT_EQ(records.records().size(), 1);
    const FileInfo record = records.records().first();
    EXPECT_TRUE(record.value(kFileInfoWasDropped).toBool());
    EXPECT_FALSE(record.contains(kFileInfoMetaData));
    // Presence is all that is tested, as the date and time values depend on when the file was
    // written.
    for (const QString &key : {kFileInfoName, kFileInfoPath, kFileInfoModifiedDate, kFileInfoModifiedTime, kFileInfoYear,
                               kFileInfoMonth, kFileInfoDay, kFileInfoHour, kFileInfoMin, kFileInfoDataPhysicalSize,
                               kFileInfoSize, kFileInfoKind})
        EXPECT_TRUE(record.contains(key)) << key.toStdString();
}

// The two kinds of link are named differently. The file link alias.jpg gives a record under its
// target, elsewhere/real.jpg, while a file found through the folder link keeps the path walked,
// in/linked/c.png.
TEST_F(ScanQueuesTest, LinksNameTheirTargetAndLinkedFoldersAreWalked)
{
    const QString target = writeJpeg(QStringLiteral("elsewhere/real.jpg"));
    const QString deep = writePng(QStringLiteral("elsewhere/deep/c.png"));
    QDir().mkpath(path(QStringLiteral("in")));
    ASSERT_TRUE(QFile::link(target, path(QStringLiteral("in/alias.jpg"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("elsewhere/deep")), path(QStringLiteral("in/linked"))));
    // The target is never created, so this link dangles; it must add no record and must make
    // openFileRef() fail below.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("nowhere.jpg")), path(QStringLiteral("in/broken.jpg"))));

    RecordCollector records;
    EXPECT_EQ(scanFolder(path(QStringLiteral("in")), records),
              (QStringList{canonical(target), path(QStringLiteral("in/linked/c.png"))}));
    EXPECT_EQ(records.record(canonical(target)).value(kFileInfoName).toString(), QStringLiteral("real.jpg"));
    Q_UNUSED(deep);

    // A link to a folder given as a file is no image.
    QString fileRef;
    bool aliased = false;
    const QuazelFiltering filter;
    EXPECT_FALSE(LoadOperation::isImageFile(path(QStringLiteral("in/linked")), filter, &fileRef, &aliased));
    EXPECT_TRUE(LoadOperation::openFileRef(path(QStringLiteral("in/alias.jpg")), &fileRef, &aliased));
    EXPECT_TRUE(aliased);
    EXPECT_EQ(fileRef, canonical(target));
    EXPECT_FALSE(LoadOperation::openFileRef(path(QStringLiteral("in/broken.jpg")), &fileRef, &aliased));
}

// A leading dot alone does not keep an entry out, whether file or folder. The name .DS_Store_copy
// is left out although it is not exactly .DS_Store and holds JPEG bytes.
TEST_F(ScanQueuesTest, HiddenEntriesAreScannedApartFromFinderFiles)
{
    settings().setSavingEmbed(false);
    const QString hidden = writeJpeg(QStringLiteral("h/.hidden.jpg"));
    const QString inHiddenFolder = writePng(QStringLiteral("h/.cache/inside.png"));
    write(QStringLiteral("h/.DS_Store_copy"), smallJpeg());
    RecordCollector records;
    EXPECT_EQ(scanFolder(path(QStringLiteral("h")), records), (QStringList{inHiddenFolder, hidden}));
}

// Both files hold the same bytes and differ in the case of the extension. The traced "uti type"
// line shows whether the check got as far as the type test: absent for .zip, present for .ZIP.
TEST_F(ScanQueuesTest, OnlyLowerCaseZipIsRefusedBeforeTheTypeTest)
{
    const QString lower = write(QStringLiteral("z/photo.zip"), smallJpeg());
    const QString upper = write(QStringLiteral("z/photo.ZIP"), smallJpeg());
    QuazelFiltering filter;
    filter.setTraceFilterTest(true);
    QString fileRef;
    bool aliased = false;
    {
        // The inner scope ends this capture before the next begins, so lines logged for the first
        // file cannot satisfy the check on the second.
        LogCapture log;
        EXPECT_FALSE(LoadOperation::isImageFile(lower, filter, &fileRef, &aliased));
        EXPECT_FALSE(log.contains(QStringLiteral("uti type")));
    }
    LogCapture log;
    // The answer is dropped on purpose: the test fixes how far the check goes, not whether the
    // file is accepted.
    LoadOperation::isImageFile(upper, filter, &fileRef, &aliased);
    EXPECT_TRUE(log.contains(QStringLiteral("\tuti type: "))) << log.lines().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ScanQueuesTest, RawOnlyScanKeepsTheCameraRawFiles)
{
    settings().setFilterFilesOn(true);
    // Turns the other formats off through pointers to their setters, leaving RAW as the one format
    // let through; the JPEG and PNG previews written below must then drop out.
    for (auto setter : {&QuazelGBSettings::setFilterFormatPICT, &QuazelGBSettings::setFilterFormatJPEG,
                        &QuazelGBSettings::setFilterFormatTIFF, &QuazelGBSettings::setFilterFormatPNG,
                        &QuazelGBSettings::setFilterFormatPSD, &QuazelGBSettings::setFilterFormatGIF,
                        &QuazelGBSettings::setFilterFormatOthers})
        (settings().*setter)(false);
    settings().setFilterFormatRAW(true);
    const QDir raws(dataPath(QStringLiteral("pipeline/camera-raw")));
    QStringList expected;
    const QStringList names = raws.entryList({QStringLiteral("*.nef"), QStringLiteral("*.cr2"), QStringLiteral("*.cr3"),
                                              QStringLiteral("*.crw"), QStringLiteral("*.raf"), QStringLiteral("*.rw2"),
                                              QStringLiteral("*.mrw"), QStringLiteral("*.dng"), QStringLiteral("*.x3f")},
                                             QDir::Files);
    // Makes an empty or thinned-out data folder fail here instead of letting the scan be compared
    // with too short a list.
    ASSERT_GE(names.size(), 9);
    for (const QString &name : names) {
        const QString copy = path(QStringLiteral("raw/") + name);
        QDir().mkpath(path(QStringLiteral("raw")));
        ASSERT_TRUE(QFile::copy(raws.filePath(name), copy));
        expected.append(copy);
    }
    writeJpeg(QStringLiteral("raw/preview.jpg"));
    writePng(QStringLiteral("raw/preview.png"));
    // entryList() sorts without regard to case by default, while the record paths are compared in
    // plain string order, so the list is sorted again.
    expected.sort();

    RecordCollector records;
    EXPECT_EQ(scanFolder(path(QStringLiteral("raw")), records), expected);
    EXPECT_EQ(records.record(path(QStringLiteral("raw/Nikon.nef"))).value(kFileInfoKind).toString(),
              QStringLiteral("com.nikon.raw-image"));
    EXPECT_EQ(records.record(path(QStringLiteral("raw/CanonRaw.cr3"))).value(kFileInfoKind).toString(),
              QStringLiteral("com.canon.cr3-raw-image"));
}

// The filter text DSC has to match dsc_0001.jpg, so the comparison ignores case; IMG_0001.jpg does
// not contain it and is dropped.
TEST_F(ScanQueuesTest, NameFilterKeepsMatchingFilesOnly)
{
    settings().setFilterFilesOn(true);
    settings().setFilterFileName(true);
    settings().setFilterFileNameText(QStringLiteral("DSC"));
    const QString kept = writeJpeg(QStringLiteral("names/dsc_0001.jpg"));
    writeJpeg(QStringLiteral("names/IMG_0001.jpg"));
    RecordCollector records;
    EXPECT_EQ(scanFolder(path(QStringLiteral("names")), records), QStringList{kept});
}

TEST_F(ScanQueuesTest, KeywordFilterReadsKeywordsWrittenByExiftool)
{
    // A missing tool fails the test rather than skipping it, so the keyword filter cannot go
    // untested unnoticed.
    if (!hasProgram(QStringLiteral("exiftool")))
        FAIL() << "exiftool (package libimage-exiftool-perl) is needed to write the keywords";
    const QString family = writeJpeg(QStringLiteral("kw/family.jpg"));
    const QString landscape = writeJpeg(QStringLiteral("kw/landscape.jpg"));
    writeJpeg(QStringLiteral("kw/none.jpg"));
    for (const auto &[file, words] : {std::pair{family, QStringList{QStringLiteral("Family"), QStringLiteral("portraits")}},
                                      std::pair{landscape, QStringList{QStringLiteral("Landscape")}}}) {
        // Without -overwrite_original exiftool would leave a backup copy of each picture in the
        // folder about to be scanned.
        QStringList arguments{QStringLiteral("-q"), QStringLiteral("-overwrite_original")};
        for (const QString &word : words)
            arguments << QStringLiteral("-IPTC:Keywords=") + word;
        arguments << file;
        const ProcessResult result = runProgram(QStringLiteral("exiftool"), arguments);
        ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    }
    // The keyword test works here without setFilterFilesOn(), which the format and name tests turn
    // on.
    settings().setFilterKeywords(true);
    // One match from the comma list is enough, and it may be part of a keyword in another case:
    // "Portrait" matches "portraits" of family.jpg, though "People" matches nothing. "Landscape"
    // contains neither word, and none.jpg has no keywords.
    settings().setFilterKeywordsValues(QStringLiteral("People, Portrait"));
    RecordCollector records;
    EXPECT_EQ(scanFolder(path(QStringLiteral("kw")), records), QStringList{family});
    EXPECT_TRUE(records.record(family).value(kFileInfoMetaData).toMap().contains(kCGImagePropertyIPTCDictionary));
}

TEST_F(ScanQueuesTest, UnreadablePropertiesRejectOnlyWhenAMetadataTestIsOn)
{
    // Starts with JPEG marker bytes but has no readable properties after them. The length 12
    // counts four marker bytes, seven for " broken" and the literal's closing zero.
    const QString damaged = write(QStringLiteral("bad/damaged.jpg"), QByteArray("\xff\xd8\xff\xe0 broken", 12));
    {
        RecordCollector records;
        // With no metadata test on, unreadable properties do not cost the file its record; the
        // record just lacks the metadata entry.
        EXPECT_EQ(scanFolder(path(QStringLiteral("bad")), records), QStringList{damaged});
        EXPECT_FALSE(records.record(damaged).contains(kFileInfoMetaData));
    }
    // Now the filter needs a comment to compare, and a file whose properties cannot be read has
    // none to offer, so the same file is rejected.
    settings().setFilterComments(true);
    settings().setFilterCommentsValues(QStringLiteral("approved"));
    RecordCollector records;
    LogCapture quiet;
    EXPECT_TRUE(scanFolder(path(QStringLiteral("bad")), records).isEmpty());
}

// Holds a worker thread until released.
class BlockingOperation : public ScanOperation
{
public:
    // Keeps references to the semaphores and the counter, which several operations may share. A
    // test must open the gate and wait for the queues before these go out of scope.
    BlockingOperation(QSemaphore &started, QSemaphore &gate, std::atomic<int> &sawCancel)
        : m_started(started)
        , m_gate(gate)
        , m_sawCancel(sawCancel)
    {
    }
    // Reports that it runs, then blocks. The cancel flag is read after the gate opens, so a cancel
    // sent meanwhile is counted; the cancel itself does not wake the thread.
    void main() override
    {
        m_started.release();
        m_gate.acquire();
        if (isCancelled())
            ++m_sawCancel;
    }

private:
    QSemaphore &m_started;
    QSemaphore &m_gate;
    std::atomic<int> &m_sawCancel;
};

TEST_F(ScanQueuesTest, CancelStopsEveryEarlierOperationButNotLaterOnes)
{
    settings().setSavingEmbed(false);
    const QString before = writeJpeg(QStringLiteral("c/before.jpg"));
    const QString after = writeJpeg(QStringLiteral("c/after.jpg"));
    const auto filter = makeFilter();
    RecordCollector records;
    ScanQueues queues;
    QSemaphore started;
    QSemaphore gate;
    std::atomic<int> sawCancel{0};
    // One blocker for each thread of the file queue leaves no thread free, so whatever is added
    // next has to wait.
    const int threads = queues.maxConcurrentOperationCount(ScanQueues::FileQueue);
    for (int i = 0; i < threads; ++i)
        queues.addOperation(ScanQueues::FileQueue, std::make_unique<BlockingOperation>(started, gate, sawCancel));
    // Waits for a start from every blocker. One still waiting in the queue would be removed by the
    // cancel, and the counts below would be wrong.
    ASSERT_TRUE(started.tryAcquire(threads, 10000));
    load(queues, before, filter);
    auto selfCancelled = std::make_unique<LoadOperation>(after, filter, true);
    // Cancelled before it is added, yet it still counts as queued. It names the same file as the
    // later load, so if it ran, that path would appear twice in the final list.
    selfCancelled->cancel();
    queues.addOperation(ScanQueues::FileQueue, std::move(selfCancelled));
    EXPECT_EQ(queues.operationCount(ScanQueues::FileQueue), threads + 2);

    // Drops the waiting operations and flags the running ones, which stay counted until they
    // return. With 4 threads the count goes from 6 to 4.
    queues.cancelAllOperations();
    EXPECT_EQ(queues.operationCount(ScanQueues::FileQueue), threads);   // the waiting ones are gone
    // Added after the cancel while the blockers still hold the threads, which shows that the
    // cancel does not carry over to later work.
    load(queues, after, filter);
    gate.release(threads);
    ASSERT_TRUE(records.waitFor(queues));
    EXPECT_EQ(sawCancel.load(), threads);
    EXPECT_EQ(records.paths(), QStringList{after});
}

// A folder operation can still be running while the file queue is empty, so an empty file queue
// alone must not be taken for the end of the scan.
TEST_F(ScanQueuesTest, ScanIsFinishedOnlyWhenTheFolderQueueIsEmptyToo)
{
    ScanQueues queues;
    EXPECT_TRUE(queues.isFinished());
    QSemaphore started;
    QSemaphore gate;
    std::atomic<int> sawCancel{0};
    queues.addOperation(ScanQueues::FolderQueue, std::make_unique<BlockingOperation>(started, gate, sawCancel));
    ASSERT_TRUE(started.tryAcquire(1, 10000));
    EXPECT_EQ(queues.operationCount(ScanQueues::FileQueue), 0);
    EXPECT_EQ(queues.operationCount(ScanQueues::FolderQueue), 1);
    EXPECT_FALSE(queues.isFinished());
    // The blocker cannot finish before the gate opens, so this short wait must time out and answer
    // false.
    EXPECT_FALSE(queues.waitUntilFinished(50));
    gate.release();
    EXPECT_TRUE(queues.waitUntilFinished(10000));
    EXPECT_EQ(queues.operationCount(ScanQueues::FolderQueue), 0);
}

TEST_F(ScanQueuesTest, EachScanWalksAFolderAgain)
{
    settings().setSavingEmbed(false);
    const QString jpeg = writeJpeg(QStringLiteral("again/a.jpg"));
    const auto filter = makeFilter();
    // The same queues serve both rounds, so beginScan() has to forget the folders walked before;
    // otherwise the second round would give no records.
    ScanQueues queues;
    for (int round = 0; round < 2; ++round) {
        RecordCollector records;
        queues.beginScan();
        walk(queues, path(QStringLiteral("again")), filter);
        // The trailing slash spells the same folder differently. It must be recognised as already
        // walked, leaving one record for a.jpg instead of two.
        walk(queues, path(QStringLiteral("again/")), filter);   // the same folder twice in one scan
        ASSERT_TRUE(records.waitFor(queues));
        EXPECT_EQ(records.paths(), QStringList{jpeg}) << "round " << round;
    }
}

TEST_F(ScanQueuesTest, LargeTreeIsWalkedOnSeveralThreadsAndEveryRecordArrivesOnce)
{
    settings().setSavingEmbed(false);
    QSet<QString> expected;
    const QByteArray bytes = smallJpeg();
    for (int group = 0; group < 20; ++group) {
        for (int folder = 0; folder < 10; ++folder) {
            const QString dir = path(QStringLiteral("big/g%1/f%2").arg(group).arg(folder));
            ASSERT_TRUE(QDir().mkpath(dir));
            for (int file = 0; file < 10; ++file) {
                const QString name = dir + QStringLiteral("/DSC_%1.jpg").arg(file);
                ASSERT_TRUE(writeFile(name, bytes));
                expected.insert(name);
            }
        }
    }
    ASSERT_EQ(expected.size(), 2000);
    const auto filter = makeFilter();
    // The trace is what writes the log line counted below, one for each file operation.
    filter->setTraceFilterTest(true);
    ThreadLogCapture workers(QStringLiteral("LoadOperation - input scanning file: "));
    RecordCollector records;
    ScanQueues queues;
    queues.beginScan();
    walk(queues, path(QStringLiteral("big")), filter);
    ASSERT_TRUE(records.waitFor(queues, 120000));

    const QStringList paths = records.paths();
    EXPECT_EQ(paths.size(), 2000);
    // The size and the set are checked together: a duplicate that hid a missing file would keep
    // the size at 2000 but make the sets differ.
    EXPECT_EQ(QSet<QString>(paths.begin(), paths.end()), expected);
    EXPECT_EQ(workers.lineCount(), 2000);
    // On a machine with a single processor one worker thread may do all the loads, so the spread
    // over threads is not required there.
    if (QThread::idealThreadCount() > 1) {
        EXPECT_GT(workers.threadCount(), 1);
    }
}

} // namespace
} // namespace qz::test
