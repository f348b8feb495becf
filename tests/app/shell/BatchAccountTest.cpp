// A batch run started from the main window tells the truth about every file: the status line, the
// results line, the notification, the scripting status and the history log give its counts, and
// the list of files that were not written as asked names each with its reason.

#include "tests/app/scripting/ScriptingSupport.h"

#include "app/shell/MainWindow.h"
#include "app/shell/RunAccountWindow.h"
#include "app/shell/StegoProcessWindow.h"
#include "engine/pipeline/DrawWatermark.h"
#include "engine/pipeline/DrawWatermarkSettings.h"
#include "engine/pipeline/HiddenTextCodecHook.h"
#include "engine/pipeline/RunAccount.h"
#include "engine/pipeline/hiddentext/HiddenTextCodec.h"
#include "engine/pipeline/wkmLogging.h"
#include "engine/settings/wmkResourcePaths.h"
#include "tests/support/BrokenImages.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <QTreeWidget>

using namespace qz;
using namespace qz::test;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Used both for rows read from the list window and for expected rows. A row that was read holds
// its whole reason, an expected one just the beginning, so the two are compared with startsWith.
struct Listed {
    QString file;
    QString result;   // as the list shows it
    QString reason;   // the start of the reason
};

} // namespace

class BatchAccount : public ScriptingFixture
{
protected:
    void SetUp() override
    {
        ScriptingFixture::SetUp();
        // The base set-up may have skipped or failed the test; returning here keeps the lines
        // below from using a controller that may not be ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The user watches the main window.
        controller->mainWin()->show();
        // The history log is kept while its file exists.
        const QString log = wkmLogging::logFileName();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(log).absolutePath()));
        ASSERT_TRUE(writeFile(log, QByteArray()));
    }
    void TearDown() override
    {
        QFile::remove(wkmLogging::logFileName());
        ScriptingFixture::TearDown();
    }

    QString results() const { return controller->mainWin()->resultsLine()->text(); }
    QString history() const { return QString::fromUtf8(readFile(wkmLogging::logFileName())); }
    // Asks through the scripting client rather than the controller, so it gives what a script
    // would read. Trimming drops any white space around the client's output.
    QString currentStatus() { return QString::fromUtf8(client({s("get"), s("Current Status")}).out).trimmed(); }

    // The rows of the list window opened by the button beside the results line.
    QList<Listed> listedFiles()
    {
        QPushButton *button = controller->mainWin()->runAccountButton();
        // EXPECT and not ASSERT, because the ASSERT macros can be used only in functions that
        // return void. A hidden button is therefore reported and the walk goes on.
        EXPECT_TRUE(button->isVisible());
        button->click();
        shell::RunAccountWindow *window = controller->runAccountWindow();
        EXPECT_TRUE(window->isVisible());
        QList<Listed> rows;
        for (int i = 0; i < window->list()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *row = window->list()->topLevelItem(i);
            rows.append({row->text(0), row->text(1), row->text(2)});
        }
        // The window is left open, so a caller that comes back for another run hides it first;
        // otherwise the visibility check above would pass without the click having opened
        // anything.
        return rows;
    }
};

TEST_F(BatchAccount, AFolderOfBrokenFilesIsCountedAndEveryFailureNamed)
{
    // The letters a to h fix the order of the files by name, which lets the listed rows be
    // compared with the expected ones index by index.
    const QString in = dir(s("in"));
    ASSERT_TRUE(convertPicture({s("-size"), s("640x480"), s("gradient:steelblue-khaki"), in + s("/g-good.jpg")}));
    ASSERT_TRUE(convertPicture({s("-size"), s("640x480"), s("gradient:navy-orange"), in + s("/h-good.jpg")}));
    ASSERT_TRUE(writeFile(in + s("/a-empty.jpg"), QByteArray()));
    ASSERT_TRUE(writeFile(in + s("/b-text.jpg"), QByteArrayLiteral("Dear diary, today I took no photographs.\n")));
    // The first 600 bytes keep the start of a JPEG, so the file is still recognised as one and the
    // failure comes from its decoder, unlike b-text.jpg, whose content is plain text.
    ASSERT_TRUE(writeFile(in + s("/c-head.jpg"), readFile(in + s("/g-good.jpg")).left(600)));
    // The whole pictures are made outside the input folder, so that only their cut or damaged
    // versions are among the eight inputs.
    const QString heif = tmp.filePath(s("whole.heic"));
    ASSERT_TRUE(convertPicture({s("-size"), s("320x240"), s("plasma:fractal"), heif}));
    ASSERT_TRUE(writeFile(in + s("/d-cut.heic"), readFile(heif).left(QFileInfo(heif).size() / 2)));
    const QString tiff = tmp.filePath(s("whole.tif"));
    ASSERT_TRUE(convertPicture({s("-size"), s("320x240"), s("gradient:red-blue"), s("-compress"), s("none"), tiff}));
    ASSERT_TRUE(writeFile(in + s("/e-cut.tif"), readFile(tiff).left(QFileInfo(tiff).size() / 3)));
    const QString whole = tmp.filePath(s("whole.jpg"));
    ASSERT_TRUE(convertPicture({s("-size"), s("640x480"), s("plasma:fractal"), s("-quality"), s("90"), whole}));
    const QByteArray damaged = damagedJpegScan(readFile(whole));
    ASSERT_FALSE(damaged.isEmpty());
    ASSERT_TRUE(writeFile(in + s("/f-damaged.jpg"), damaged));

    selectWatermark(redTextWatermark());
    controller->openFiles({in});
    ASSERT_TRUE(waitForScanEnd());
    ASSERT_EQ(controller->tableRecords().size(), 8) << recordPaths().join(s(", ")).toStdString();
    // Created after the scan, so it holds lines of the run and not of opening the folder.
    LogCapture log;

    // The checks follow without waiting, so the run has to be over when the click returns.
    controller->mainWin()->processButton()->click();

    // Outputs: the two good photos and the damaged one, written as decoded.
    EXPECT_EQ(outputs(), (QStringList{s("f-damaged.jpg"), s("g-good.jpg"), s("h-good.jpg")}));
    // The damaged photo is one of the 3 written and is also counted as damaged, so the first two
    // figures alone make up the 8: 3 + 5.
    const QString counts = s("3 of 8 written, 5 failed, 1 damaged");
    EXPECT_EQ(results(), s("Finished: %1.\nGenerated watermarked images.").arg(counts));
    // The seconds differ from run to run, so just the text before them is compared. The image
    // count in it is 3, the files written, not the 8 inputs.
    EXPECT_TRUE(controller->theStatusStr().startsWith(s("Finished: %1. Total time to process 3 image(s) is ").arg(counts)))
        << controller->theStatusStr().toStdString();
    EXPECT_EQ(currentStatus(), controller->theStatusStr());
    ASSERT_FALSE(user.notifications().isEmpty());
    EXPECT_EQ(user.notifications().last().title, s("Finished: %1").arg(counts));

    // Every file that was not written as asked, with its reason in plain words.
    const QList<Listed> expected{
        {s("a-empty.jpg"), s("Failed"), s("cannot be read: the file is empty")},
        {s("b-text.jpg"), s("Failed"), s("unsupported type: plain text document")},
        {s("c-head.jpg"), s("Failed"), s("cannot be read: JPEG image: ")},
        {s("d-cut.heic"), s("Failed"), s("cannot be read: HEIF image: ")},
        {s("e-cut.tif"), s("Failed"), s("cannot be read: TIFF image: ")},
        {s("f-damaged.jpg"), s("Damaged"), s("the JPEG data are damaged (Corrupt JPEG data")},
    };
    const QList<Listed> listed = listedFiles();
    ASSERT_EQ(listed.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(listed.at(i).file.toStdString() + ": " + listed.at(i).reason.toStdString());
        EXPECT_EQ(listed.at(i).file, expected.at(i).file);
        EXPECT_EQ(listed.at(i).result, expected.at(i).result);
        // Three of the expected reasons end in a colon and a space after the kind of image. For
        // those the check below asks for more than three further characters, so a reason without
        // the decoder's words fails although its beginning matches.
        EXPECT_TRUE(listed.at(i).reason.startsWith(expected.at(i).reason));
        // After the kind of file, the decoder's own reason.
        if (expected.at(i).reason.endsWith(s(": ")))
            EXPECT_GT(listed.at(i).reason.size(), expected.at(i).reason.size() + 3);
    }
    EXPECT_EQ(controller->runAccountWindow()->headline()->text(), s("Last run: %1.").arg(counts));

    // The history log keeps the same list.
    const QString kept = history();
    EXPECT_TRUE(kept.contains(s("\t%1\n").arg(counts))) << kept.toStdString();
    // An entry is two tabs, the result with a colon, a tab, the full path, a tab and the reason.
    // The line end is not part of the match, since the expected reason is just a beginning.
    for (const Listed &file : expected)
        EXPECT_TRUE(kept.contains(s("\t\t%1:\t%2/%3\t%4").arg(file.result, in, file.file, file.reason))) << file.file.toStdString();

    // What the log says of the failures is in Linux terms.
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains(s("CGImageSource"))) << line.toStdString();
}

// The end of a run in the status line (which scripts read), the results line and the notification:
// the time alone when every input was done as asked, an existing output the user chose to keep
// included; the counts whenever an input was not, or was never reached.
TEST_F(BatchAccount, TheTimeAloneEndsARunOnlyWhenEveryInputWasDoneAsAsked)
{
    enum class Existing { None, KeptByTheUser, KeptForAFailedBackup };
    // `counts` and `listedReason` are independent: an output kept by the user's choice has a
    // reason in the list but no counts, and an input never reached has counts but no reason to
    // look for.
    struct Case {
        const char *name;
        Existing existing;
        QString counts;   // empty: the finished texts
        QString listedReason;
        // The walk reports that it reached the end while the last input has no entry. The
        // renderer's own walk never does (an input it stops at leaves the walk short of the
        // end); the summary must not count on that.
        bool lastInputUnreached = false;
    };
    const Case cases[] = {
        {"every input written", Existing::None, QString(), QString()},
        {"an existing output kept by Don't Replace", Existing::KeptByTheUser, QString(), s("an output of that name exists and was kept")},
        {"an existing output kept because no backup could be made", Existing::KeptForAFailedBackup,
         s("2 of 3 written, 1 not replaced"), s("the existing output could not be backed up, so it was kept")},
        {"every input reached written, the last one never reached", Existing::None, s("2 of 3 written, 1 not processed"),
         QString(), true},
    };
    const QString kind = s("Generated watermarked images.");
    // The seconds may be printed with an exponent, such as 8.5e-05, so e, + and - are allowed. The
    // captured number is the count of images.
    const QRegularExpression time(s("^Total time to process (\\d+) image\\(s\\) is [0-9.e+-]+ seconds\\.$"));
    selectWatermark(redTextWatermark());
    const QString in = dir(s("in"));
    ASSERT_TRUE(copiesOfOnePicture(in, {s("one.jpg"), s("two.jpg"), s("three.jpg")}));
    controller->openFiles({in});
    ASSERT_TRUE(waitForScanEnd());
    ASSERT_EQ(controller->tableRecords().size(), 3);
    const QString backups = wmkResourcePaths::pathToBackUpFiles();

    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder per case, out1 to out4, so the outputs of one case do not bring up the
        // question about existing files in the next.
        const QString out = dir(s("out%1").arg(++n));
        settings()->setOutputFolder(out);
        // In both cases with an existing output the question is answered beforehand, 2 for Don't
        // Replace and 0 for Replace. The failed backup needs Replace, since that is the answer
        // that leads to a backup.
        if (c.existing != Existing::None) {
            ASSERT_TRUE(QFile::copy(in + s("/two.jpg"), out + s("/two.jpg")));
            // Replace, or Don't Replace.
            user.queueAnswers({c.existing == Existing::KeptByTheUser ? 2 : 0});
        }
        if (c.existing == Existing::KeptForAFailedBackup) {
            // A file where the backup folder belongs: no backup can be made.
            ASSERT_TRUE(QDir(backups).removeRecursively());
            ASSERT_TRUE(writeFile(backups, QByteArrayLiteral("in the way")));
        }
        // Taken before the run, so that the check for one more notification counts this run alone.
        const qsizetype notices = user.notifications().size();
        // Cleared in each turn, so that a runner set earlier does not serve this run too; the
        // first three cases run without one.
        controller->setBatchRunner(nullptr);
        if (c.lastInputUnreached) {
            // Walks the list without its last entry, 2 of 3, and hands on the result of that
            // shorter walk. The controller is thus told that the end was reached though the third
            // input was never touched.
            controller->setBatchRunner([](DrawWatermark &renderer, const QVariantList &list, QVariantMap *iptc,
                                          const QVariantMap &watermark, qint64 first, qint64 last) {
                return renderer.workOnCurrentList(list.mid(0, list.size() - 1), iptc, watermark, first, last);
            });
        }

        controller->mainWin()->processButton()->click();

        // Removed before the checks that can end the test, so the blocking file does not stay in
        // the way of later backups. The removal succeeds just if it is still a file, so the run
        // has not replaced it by a folder.
        if (c.existing == Existing::KeptForAFailedBackup)
            ASSERT_TRUE(QFile::remove(backups));
        const QString status = controller->theStatusStr();
        EXPECT_EQ(currentStatus(), status);
        ASSERT_EQ(user.notifications().size(), notices + 1);
        const auto &notice = user.notifications().last();
        EXPECT_EQ(notice.subtitle, kind);
        if (c.counts.isEmpty()) {
            const QRegularExpressionMatch match = time.match(status);
            EXPECT_TRUE(match.hasMatch()) << status.toStdString();
            // The kept output counts as done here: with one of three kept by the user the text
            // still speaks of 3 images, whereas a failed backup brings it down to 2.
            EXPECT_EQ(match.captured(1), s("3"));
            EXPECT_FALSE(controller->mainWin()->statusIsProblem());
            EXPECT_EQ(controller->mainWin()->statusPrompt()->toolTip(), kind);
            EXPECT_EQ(results(), s("Finished processing 3 files.\n%1").arg(kind));
            EXPECT_EQ(notice.title, s("Finished processing 3 files."));
            EXPECT_EQ(notice.informativeText, status);
        } else {
            EXPECT_TRUE(status.startsWith(s("Finished: %1. Total time to process 2 image(s) is ").arg(c.counts)))
                << status.toStdString();
            EXPECT_EQ(results(), s("Finished: %1.\n%2").arg(c.counts, kind));
            EXPECT_EQ(notice.title, s("Finished: %1").arg(c.counts));
        }
        if (!c.listedReason.isEmpty()) {
            const QList<Listed> listed = listedFiles();
            ASSERT_EQ(listed.size(), 1);
            EXPECT_EQ(listed.first().file, s("two.jpg"));
            EXPECT_EQ(listed.first().reason, c.listedReason);
            controller->runAccountWindow()->hide();
        }
    }
}

TEST_F(BatchAccount, ARunThatWroteNothingIsNeverAnnouncedAsFinished)
{
    const QString in = dir(s("in"));
    ASSERT_TRUE(writeFile(in + s("/empty.jpg"), QByteArray()));
    ASSERT_TRUE(writeFile(in + s("/letter.jpg"), QByteArrayLiteral("not a picture")));
    selectWatermark(redTextWatermark());
    controller->openFiles({in});
    ASSERT_TRUE(waitForScanEnd());
    ASSERT_EQ(controller->tableRecords().size(), 2);

    controller->mainWin()->processButton()->click();

    // No line about the kind of images follows, unlike after a run that wrote something, and the
    // status and the results line hold the same text.
    EXPECT_EQ(results(), s("Nothing written: 0 of 2 written, 2 failed."));
    EXPECT_EQ(currentStatus(), s("Nothing written: 0 of 2 written, 2 failed."));
    EXPECT_TRUE(controller->mainWin()->statusIsProblem());
    for (const auto &notice : user.notifications())
        EXPECT_FALSE(notice.title.startsWith(s("Finished"))) << notice.title.toStdString();
    EXPECT_EQ(listedFiles().size(), 2);
}

// An input's sepia and grey copies and its thumbnail are written beside its output: one that
// cannot be written is counted on its own, and the output that was written still counts as
// written.
TEST_F(BatchAccount, ACopyOrThumbnailThatFailsLeavesItsOutputCountedAsWritten)
{
    enum class Blocked { SepiaAndGreyFolders, OneThumbnail };
    struct Case {
        const char *name;
        Blocked blocked;
        QString counts;
        QStringList listed;        // the inputs the list names
        QString reason;            // the start of their reason
    };
    // The first case makes two copies, sepia and grey, of three inputs, hence 6 failures. The
    // names are in sorted order because the test sorts what it read before comparing.
    const Case cases[] = {
        {"a file where the sepia and the grey folders go", Blocked::SepiaAndGreyFolders,
         s("3 of 3 written, 6 copies failed"), {s("one.jpg"), s("three.jpg"), s("two.jpg")},
         s("write failed: the sepia copy of ")},
        {"a folder where one thumbnail goes", Blocked::OneThumbnail, s("3 of 3 written, 1 thumbnail failed"),
         {s("two.jpg")}, s("write failed: the thumbnail ")},
    };
    selectWatermark(redTextWatermark());
    const QString in = dir(s("in"));
    ASSERT_TRUE(copiesOfOnePicture(in, {s("one.jpg"), s("two.jpg"), s("three.jpg")}));
    controller->openFiles({in});
    ASSERT_TRUE(waitForScanEnd());
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = dir(s("out%1").arg(++n));
        settings()->setOutputFolder(out);
        const bool copies = c.blocked == Blocked::SepiaAndGreyFolders;
        // Settings last from one case to the next, so the switches are set both ways in each turn.
        // Copies and thumbnails are never on together, which keeps the failures of one kind out of
        // the other's count.
        settings()->setSepiaSave(copies);
        settings()->setGreyScaleSave(copies);
        settings()->setThumbnails(!copies);
        settings()->setThumbnailsSeparateFolder(false);
        settings()->setThumbnailsExtension(s("_thumb"));
        if (copies) {
            ASSERT_TRUE(writeFile(out + s("/Sepia"), QByteArrayLiteral("not a folder")));
            ASSERT_TRUE(writeFile(out + s("/BW"), QByteArrayLiteral("not a folder")));
        } else {
            const QString ext = DrawWatermarkSettings::capture(*settings()).thumbnailsFormatTypeExt();
            // A folder under the exact name of one thumbnail blocks that file and leaves the other
            // two thumbnails alone.
            ASSERT_TRUE(QDir().mkpath(out + s("/two_thumb.") + ext));
        }

        controller->mainWin()->processButton()->click();

        for (const char *name : {"one.jpg", "two.jpg", "three.jpg"})
            EXPECT_TRUE(QFileInfo(out + QLatin1Char('/') + QLatin1String(name)).isFile()) << name;
        EXPECT_EQ(results(), s("Finished: %1.\n%2").arg(c.counts, controller->processingKindText(true, false, !copies, false)));
        EXPECT_TRUE(controller->theStatusStr().startsWith(s("Finished: %1. Total time to process 3 image(s) is ").arg(c.counts)))
            << controller->theStatusStr().toStdString();
        EXPECT_TRUE(controller->mainWin()->statusIsProblem());
        const QList<Listed> listed = listedFiles();
        QStringList names;
        // An input has one row however many of its parts failed: 6 failed copies give 3 rows, and
        // the reason starts with the sepia copy.
        for (const Listed &row : listed) {
            names << row.file;
            EXPECT_EQ(row.result, s("Written, part failed")) << row.file.toStdString();
            EXPECT_TRUE(row.reason.startsWith(c.reason)) << row.reason.toStdString();
        }
        names.sort();
        EXPECT_EQ(names, c.listed);
        EXPECT_TRUE(history().contains(s("\t%1\n").arg(c.counts))) << history().toStdString();
        controller->runAccountWindow()->hide();
    }
}

namespace {

// The codec, except that it refuses the text for outputs named "two".
int refusingForTwo(const char *passPhrase, const char *text, const char *inputPath, const char *outputPath, int strength)
{
    // The decision goes by the input path the codec is given; "two.jpg" has the base name "two".
    // Other files go on to the real codec, so the run contains both outcomes.
    if (QFileInfo(QString::fromUtf8(inputPath)).completeBaseName() == s("two"))
        return qz::hiddentext::EmbedTextTooLong;
    return EmbedText(passPhrase, text, inputPath, outputPath, strength);
}

} // namespace

TEST_F(BatchAccount, HiddenTextThatFailsForOneFileNamesItAndTheRunGoesOn)
{
    // The codec is shared by the whole process. The guard puts the former one back even when an
    // ASSERT leaves the test early.
    const qz::HiddenTextCodecFunctions saved =
        qz::setHiddenTextCodec({&refusingForTwo, &RecoverText, &AnalyzeImageForMaxMsgLength});
    const auto restore = qScopeGuard([saved] { qz::setHiddenTextCodec(saved); });
    settings()->setImageFormat(s("JPEG"));
    QVariantMap document = redTextWatermark();
    QVariantList items = document.value(s("WatermarkItems")).toList();
    items.append(QVariantMap{{s("watermarkType_iOS"), 8}, {s("string_UTF8TEXT"), s("hidden owner")}});
    document.insert(s("WatermarkItems"), items);
    selectWatermark(document);
    const QString in = dir(s("in"));
    for (const char *name : {"one.jpg", "two.jpg", "three.jpg"})
        ASSERT_TRUE(convertPicture({s("-size"), s("640x480"), s("xc:gray60"), in + QLatin1Char('/') + QLatin1String(name)}));
    controller->openFiles({in});
    ASSERT_TRUE(waitForScanEnd());
    shell::StegoProcessWindow *window = controller->stegoProcessWin();
    // The run asks in this window and waits for an answer. The click on Proceed is queued
    // beforehand and is carried out once events are handled while the window waits; placed after
    // the process click it would come too late.
    QTimer::singleShot(0, window, [window] { window->proceedButton()->click(); });

    controller->mainWin()->processButton()->click();

    // The file whose text could not be hidden is not left looking finished; the others are done.
    EXPECT_EQ(QDir(tmp.filePath(s("out"))).entryList(QDir::Files | QDir::Hidden), (QStringList{s("one.jpg"), s("three.jpg")}));
    const QByteArray passPhrase = DrawWatermark::defaultHiddenTextPassPhrase(DrawWatermarkSettings::captureShared()).toUtf8();
    EXPECT_EQ(qz::hiddenTextRecover(passPhrase, tmp.filePath(s("out/three.jpg"))), QByteArray("hidden owner"));
    // Unlike a failed sepia copy, failed hidden text costs the whole output: the file is counted
    // as failed, not as written in part.
    EXPECT_EQ(results(), s("Finished: 2 of 3 written, 1 failed.\nGenerated watermarked images."));
    const QList<Listed> listed = listedFiles();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.first().file, s("two.jpg"));
    EXPECT_EQ(listed.first().result, s("Failed"));
    EXPECT_EQ(listed.first().reason, s("hidden text failed: the text is too long for this image"));
}

namespace {

// The hidden-text figures the README gives: bytes by picture size ("320 x 240").
QMap<QString, int> readmeHiddenTextFigures()
{
    // simplified() turns line breaks into single spaces, so a phrase that wraps in the README is
    // still found.
    const QString readme = QString::fromUtf8(readFile(QStringLiteral(QZ_SOURCE_DIR "/README.md"))).simplified();
    const qsizetype from = readme.indexOf(s("An image holds about one byte of text"));
    const qsizetype to = readme.indexOf(s(". "), from);
    QMap<QString, int> figures;
    if (from < 0 || to < 0)
        return figures;
    // The word "bytes" may be left out, as in "10 bytes at 320 x 240, 40 at 640 x 480" with
    // made-up figures, which gives two entries.
    const QRegularExpression figure(s("(\\d+)(?: bytes)? at (\\d+ x \\d+)"));
    for (const QRegularExpressionMatch &match : figure.globalMatch(readme.mid(from, to - from)))
        figures.insert(match.captured(2), match.captured(1).toInt());
    return figures;
}

} // namespace

// How much hidden text a picture holds is one figure: the README gives it, the log's refusal and the
// list of files not written give it, and a text of exactly that many bytes is embedded.
TEST_F(BatchAccount, HiddenTextCapacityIsOneFigureInTheReadmeTheLogAndTheList)
{
    const qz::HiddenTextCodecFunctions saved = qz::setHiddenTextCodec({&EmbedText, &RecoverText, &AnalyzeImageForMaxMsgLength});
    const auto restore = qScopeGuard([saved] { qz::setHiddenTextCodec(saved); });
    const QMap<QString, int> readme = readmeHiddenTextFigures();
    // QMap sorts its keys as text, which puts "1920 x 1080" before "320 x 240". A size missing
    // from the README or added to it stops the test.
    ASSERT_EQ(readme.keys(), (QStringList{s("1920 x 1080"), s("320 x 240"), s("640 x 480")}));
    settings()->setImageFormat(s("JPEG"));
    const QByteArray passPhrase = DrawWatermark::defaultHiddenTextPassPhrase(DrawWatermarkSettings::captureShared()).toUtf8();
    const auto withHiddenText = [](const QString &text) {
        QVariantMap document = redTextWatermark();
        QVariantList items = document.value(s("WatermarkItems")).toList();
        items.append(QVariantMap{{s("watermarkType_iOS"), 8}, {s("string_UTF8TEXT"), text}});
        document.insert(s("WatermarkItems"), items);
        return document;
    };
    shell::StegoProcessWindow *asked = controller->stegoProcessWin();
    int runs = 0;
    // Runs one text into an output folder of its own and returns that folder. The Proceed click is
    // queued anew each time because a single-shot timer fires once.
    const auto run = [&](const QString &text) {
        selectWatermark(withHiddenText(text));
        settings()->setOutputFolder(dir(s("out%1").arg(++runs)));
        QTimer::singleShot(0, asked, [asked] { asked->proceedButton()->click(); });
        controller->mainWin()->processButton()->click();
        return tmp.filePath(s("out%1").arg(runs));
    };

    for (const QString &size : {s("320 x 240"), s("640 x 480"), s("1920 x 1080")}) {
        SCOPED_TRACE(size.toStdString());
        const QString in = dir(s("in-%1").arg(size).remove(u' '));
        const QString picture = in + s("/picture.jpg");
        ASSERT_TRUE(convertPicture({s("-size"), QString(size).remove(u' '), s("gradient:steelblue-khaki"), picture}));
        const int capacity = readme.value(size);
        EXPECT_EQ(qz::hiddenTextCapacity(picture), capacity) << "the README's figure is the program's";
        // The largest size is compared by its figure alone; the runs are made with the two smaller
        // ones.
        if (size == s("1920 x 1080"))
            continue;
        // Empties the input table, so the picture of the previous size is not processed again.
        controller->doInputReset();
        controller->openFiles({in});
        ASSERT_TRUE(waitForScanEnd());
        ASSERT_EQ(controller->tableRecords().size(), 1);

        // One byte more than the picture holds: refused, with the same figure in the log and the list.
        LogCapture log;
        // One-byte characters make the length in characters equal to the length in UTF-8 bytes,
        // which is what the limit counts.
        run(QString(capacity + 1, u'x'));
        EXPECT_TRUE(log.contains(s("Text is too long (max %1).").arg(capacity))) << qPrintable(log.lines().join(u'\n'));
        const QList<Listed> listed = listedFiles();
        ASSERT_EQ(listed.size(), 1);
        EXPECT_EQ(listed.first().reason,
                  s("hidden text failed: the text of %1 bytes does not fit into this image (%2 at most)").arg(capacity + 1).arg(capacity));
        controller->runAccountWindow()->hide();

        // Exactly as many bytes as it holds: embedded and read back.
        const QString out = run(QString(capacity, u'y'));
        EXPECT_EQ(results(), s("Finished processing 1 files.\nGenerated watermarked images."));
        // Comparing the full text shows that nothing was cut off at the limit.
        EXPECT_EQ(qz::hiddenTextRecover(passPhrase, out + s("/picture.jpg")), QByteArray(capacity, 'y'));
    }
}
