// The batch run started from the main window: the process button over a scanned input, the
// single-run guard, the checks before a run and the summary texts.

#include "tests/app/shell/InputRunSupport.h"
#include "tests/support/QtPrinters.h"

#include "app/metadata/FileManagerReveal.h"
#include "app/pipeline/OuputProgressPanelWindow.h"
#include "app/shell/MainWindow.h"
#include "app/shell/StegoProcessWindow.h"
#include "engine/pipeline/DrawWatermark.h"
#include "engine/pipeline/HiddenTextCodecHook.h"
#include "engine/pipeline/RunWorkers.h"
#include "engine/pipeline/hiddentext/HiddenTextCodec.h"
#include "engine/metadata/IPTCItem.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/wmkResourcePaths.h"
#include "platform/ui/OuputProgressPanel.h"
#include "tests/support/HeldRunWorker.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NamedCase.h"
#include "tests/support/SolidJpeg.h"
#include "tests/support/TestFiles.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QThread>
#include <QTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace qz;

using namespace qz::test;

namespace {

// Pixels that are clearly red: the text of the watermark.
int redPixels(const QImage &image)
{
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += (c.red() > 190 && c.green() < 70 && c.blue() < 70) ? 1 : 0;
        }
    return red;
}

// A progress panel whose Cancel poll hands events to a callback, as a run's panel hands the
// user's clicks to the application.
class PollingPanel final : public HeadlessProgressPanel
{
public:
    PollingPanel() { setOuputProgressPanelShared(this); }
    ~PollingPanel() override { setOuputProgressPanelShared(nullptr); }
    void processPendingEvents() override
    {
        if (onPoll)
            onPoll();
    }
    std::function<void()> onPoll;
};

// A click as the window system delivers it: to the widget's window, at the widget's centre.
void clickAsTheUser(QWidget *widget)
{
    QWidget *top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(top, widget->rect().center()));
}

} // namespace

class BatchStart : public InputRunFixture
{
protected:
    // Three grey JPEGs, each with an Artist, scanned into the list.
    void scanThreeArtistPictures()
    {
        const QString in = dir(QStringLiteral("in"));
        for (const char *name : {"one.jpg", "two.jpg", "three.jpg"})
            ASSERT_TRUE(convertPicture({QStringLiteral("-size"), QStringLiteral("640x480"), QStringLiteral("xc:gray60"),
                                        in + QLatin1Char('/') + QLatin1String(name)}));
        ASSERT_TRUE(exiftool({QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                              QStringLiteral("-Artist=Ann Example"), in}));
        controller->openFiles({in});
        ASSERT_TRUE(waitForScanEnd());
        ASSERT_EQ(controller->tableRecords().size(), 3);
    }

    QString results() const { return controller->mainWin()->resultsLine()->text(); }

    // The File menu's command that starts a run, or null.
    QAction *processCommand() const
    {
        for (QAction *action : controller->mainWin()->fileMenu()->actions()) {
            if (action->text().remove(QLatin1Char('&')) == QStringLiteral("Batch Process"))
                return action;
        }
        return nullptr;
    }
};

TEST_F(BatchStart, TheProcessButtonWatermarksEveryInputAndKeepsItsMetadata)
{
    settings()->setMIPTCembeded(true);
    settings()->setSavingEmbed(true);
    iptcPanel.items = {qz::IPTCItem::initWithTitle(QStringLiteral("Title"), QStringLiteral("ObjectName"),
                                                   QStringLiteral("Harbour at dawn"), std::nullopt, std::nullopt, 64),
                       qz::IPTCItem::initWithTitle(QStringLiteral("City"), qz::kCGImagePropertyIPTCCity, QStringLiteral("Bern"),
                                                   std::nullopt, std::nullopt, 32),
                       qz::IPTCItem::initWithTitle(QStringLiteral("State"), qz::kCGImagePropertyIPTCProvinceState,
                                                   QStringLiteral("BE"), std::nullopt, std::nullopt, 32)};
    selectWatermark(redTextWatermark());
    scanThreeArtistPictures();

    controller->mainWin()->processButton()->click();

    EXPECT_EQ(results(), QStringLiteral("Finished processing 3 files.\nGenerated watermarked images."));
    ASSERT_EQ(outputs(), (QStringList{QStringLiteral("one.jpg"), QStringLiteral("three.jpg"), QStringLiteral("two.jpg")}));
    for (const QString &name : outputs()) {
        const QString path = tmp.filePath(QStringLiteral("out/") + name);
        EXPECT_GT(redPixels(QImage(path)), 500) << name.toStdString();
        QByteArray tags;
        // The location fills the creator's contact address too, each field in its own place.
        ASSERT_TRUE(exiftool({QStringLiteral("-s3"), QStringLiteral("-IPTC:ObjectName"), QStringLiteral("-EXIF:Artist"),
                              QStringLiteral("-IPTC:City"), QStringLiteral("-IPTC:Province-State"),
                              QStringLiteral("-XMP-iptcCore:CreatorCity"), QStringLiteral("-XMP-iptcCore:CreatorRegion"), path},
                             &tags));
        EXPECT_EQ(tags.toStdString(), "Harbour at dawn\nAnn Example\nBern\nBE\nBern\nBE\n") << name.toStdString();
    }
    // The run controls are idle again and the user was told.
    EXPECT_FALSE(controller->mainWin()->cancelScanButton()->isVisible());
    EXPECT_EQ(controller->mainWin()->cancelScanButton()->property("tag").toInt(), 0);
    ASSERT_FALSE(user.notifications().isEmpty());
    EXPECT_EQ(user.notifications().last().title, QStringLiteral("Finished processing 3 files."));
    EXPECT_EQ(user.notifications().last().subtitle, QStringLiteral("Generated watermarked images."));
}

TEST_F(BatchStart, RequestsMadeInsideARunAreIgnored)
{
    selectWatermark(redTextWatermark());
    scanThreeArtistPictures();
    PollingPanel panel;
    bool asked = false;
    panel.onPoll = [&] {
        if (asked)
            return;
        asked = true;
        controller->startProcessing();
        controller->startProcessingFrom(1, 3);
        controller->startProcessingNow();
        if (QAction *command = processCommand())
            command->trigger();
    };
    ASSERT_NE(processCommand(), nullptr);
    LogCapture log;
    controller->startProcessing();
    EXPECT_TRUE(asked);
    EXPECT_EQ(log.count(QStringLiteral("ignored process request, already processing")), 4);
    EXPECT_EQ(outputs().size(), 3);
    EXPECT_EQ(results(), QStringLiteral("Finished processing 3 files.\nGenerated watermarked images."));
}

// The process button and the File menu's command start the same run, after the same checks.
TEST_F(BatchStart, TheButtonAndTheMenuCommandStartTheSameRunAfterTheSameChecks)
{
    struct Case {
        const char *name;
        std::function<void()> start;
    };
    const Case cases[] = {
        {"the process button", [this] { controller->mainWin()->processButton()->click(); }},
        {"File > Batch Process", [this] {
             QAction *command = processCommand();
             ASSERT_NE(command, nullptr);
             EXPECT_TRUE(command->isEnabled());
             command->trigger();
         }},
    };
    selectWatermark(redTextWatermark());
    scanThreeArtistPictures();
    controller->mainWin()->show();
    const QString folder = settings()->outputFolder();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        settings()->setOutputFolder(QString());
        c.start();
        EXPECT_TRUE(results().startsWith(QStringLiteral("Error: Invalid setup no output folder"))) << results().toStdString();
        EXPECT_TRUE(outputs().isEmpty());
        for (QMessageBox *sheet : controller->mainWin()->findChildren<QMessageBox *>())
            delete sheet;

        settings()->setOutputFolder(folder);
        c.start();
        EXPECT_EQ(results(), QStringLiteral("Finished processing 3 files.\nGenerated watermarked images."));
        EXPECT_EQ(outputs().size(), 3);
        for (const QString &name : outputs())
            QFile::remove(tmp.filePath(QStringLiteral("out/") + name));
    }
}

TEST_F(BatchStart, NoOutputFolderReplacesTheEmptyListErrorAndNothingRuns)
{
    const QString noFolder =
        QStringLiteral("Error: Invalid setup no output folder for saving resized and/or watermarked pictures.\n\n");
    const QString emptyList =
        QStringLiteral("Error: No readable images that match filter settings in input folder / Files dropped...");
    struct Case {
        const char *name;
        bool resizing;
        bool watermarking;
        QString shownStart;
    };
    // The folder is looked at whenever either writes pictures there.
    const Case cases[] = {
        {"resizing and watermarking", true, true, noFolder},
        {"resizing alone", true, false, noFolder},
        {"watermarking alone", false, true, noFolder},
        {"neither", false, false, emptyList},
    };
    settings()->setOutputFolder(QString());
    selectWatermark(redTextWatermark());
    controller->mainWin()->show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        settings()->setResizingPictures(c.resizing);
        settings()->setWatermarkImages(c.watermarking);
        const int beeps = user.beeps();

        controller->startProcessing();

        const QString shown = results();
        EXPECT_TRUE(shown.startsWith(c.shownStart)) << shown.toStdString();
        EXPECT_FALSE(shown.endsWith(QStringLiteral("\n\n")));
        EXPECT_FALSE(shown.contains(QStringLiteral("%1")));
        QMessageBox *sheet = controller->mainWin()->findChild<QMessageBox *>();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->text(), QStringLiteral("Quazel - Start Processing Failed"));
        EXPECT_EQ(sheet->informativeText(), shown);
        EXPECT_GE(user.beeps() - beeps, 1);
        EXPECT_TRUE(outputs().isEmpty());
        delete sheet;
    }
}

class HiddenTextStart : public BatchStart
{
protected:
    void SetUp() override
    {
        BatchStart::SetUp();
        m_saved = qz::setHiddenTextCodec({&EmbedText, &RecoverText, &AnalyzeImageForMaxMsgLength});
        selectWatermark(redTextWatermarkWithHiddenText(QStringLiteral("\u0152uvre caf\u00e9 \u0111")));
    }
    void TearDown() override
    {
        qz::setHiddenTextCodec(m_saved);
        BatchStart::TearDown();
    }

    qz::HiddenTextCodecFunctions m_saved;
};

TEST_F(HiddenTextStart, OutputsOtherThanJpegRunNothing)
{
    settings()->setImageFormat(QStringLiteral("PNG"));
    scanThreeArtistPictures();
    const int beeps = user.beeps();

    controller->startProcessing();

    EXPECT_EQ(controller->theStatusStr(), QStringLiteral("Nothing processed, Inkveil requires output type of JPEG"));
    EXPECT_EQ(results(), QStringLiteral("Error bad output type, change output file type to JPEG to Process with Inkveil."));
    EXPECT_EQ(user.beeps() - beeps, 2);
    EXPECT_TRUE(outputs().isEmpty());
}

TEST_F(HiddenTextStart, TheWindowShowsTheFoldedTextRefusesShortPassPhrasesAndTheOutputsCarryIt)
{
    settings()->setImageFormat(QStringLiteral("JPEG"));
    scanThreeArtistPictures();
    qz::shell::StegoProcessWindow *window = controller->stegoProcessWin();
    QString shown;
    bool stayedOpen = false;
    int refusalBeeps = 0;
    QTimer::singleShot(0, window, [&] {
        shown = window->stegoProcessText()->toPlainText();
        EXPECT_EQ(window->stegoProcessPassword()->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(window->stegoProcessText()->isReadOnly());
        const int before = user.beeps();
        window->stegoProcessPassword()->setText(QStringLiteral("abcd"));
        window->proceedButton()->click();
        refusalBeeps = user.beeps() - before;
        stayedOpen = window->isVisible();
        EXPECT_EQ(controller->theStatusStr(), QStringLiteral("Your Inkveil password must be least 5 characters long or blank."));
        window->stegoProcessPassword()->clear();
        window->proceedButton()->click();
    });

    controller->startProcessing();

    EXPECT_EQ(shown, QStringLiteral("OEuvre cafe d"));
    EXPECT_EQ(refusalBeeps, 2);
    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(outputs().size(), 3);
    const QString passPhrase = DrawWatermark::defaultHiddenTextPassPhrase(DrawWatermarkSettings::captureShared());
    EXPECT_EQ(qz::hiddenTextRecover(passPhrase.toUtf8(), tmp.filePath(QStringLiteral("out/one.jpg"))),
              QByteArray("OEuvre cafe d"));
}

TEST_F(HiddenTextStart, AbortingTheWindowRunsNothing)
{
    settings()->setImageFormat(QStringLiteral("JPEG"));
    scanThreeArtistPictures();
    qz::shell::StegoProcessWindow *window = controller->stegoProcessWin();
    QTimer::singleShot(0, window, [window] { window->abortButton()->click(); });
    LogCapture log;

    controller->startProcessing();

    EXPECT_EQ(results(), QStringLiteral("Nothing Processed, User canceled processing."));
    EXPECT_EQ(controller->theStatusStr(), QStringLiteral("Ready..."));
    EXPECT_TRUE(outputs().isEmpty());
    // The hidden text is never logged.
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("cafe")) || line.contains(QStringLiteral("caf\u00e9"))) << line.toStdString();
}

TEST_F(BatchStart, WatermarkingWithoutASelectedWatermarkIsRefused)
{
    scanThreeArtistPictures();
    controller->mainWin()->show();
    controller->startProcessing();
    EXPECT_TRUE(results().startsWith(QStringLiteral("Error: No watermark selected."))) << results().toStdString();
    EXPECT_TRUE(outputs().isEmpty());
    if (QMessageBox *sheet = controller->mainWin()->findChild<QMessageBox *>())
        sheet->close();

    // Resizing only needs none.
    settings()->setWatermarkImages(false);
    settings()->setResizingPictures(true);
    controller->startProcessing();
    EXPECT_EQ(outputs().size(), 3);
    EXPECT_EQ(results(), QStringLiteral("Finished processing 3 files.\nGenerated resized images."));
}

TEST_F(BatchStart, ARangeOfTheListIsAFinishedRunAndKeepsTheInput)
{
    settings()->setResetInput(3);
    selectWatermark(redTextWatermark());
    scanThreeArtistPictures();
    const QStringList before = recordPaths();

    controller->startProcessingFrom(2, 2);

    EXPECT_EQ(outputs(), QStringList{QStringLiteral("three.jpg")});
    EXPECT_EQ(results(), QStringLiteral("Finished processing 1 files.\nGenerated watermarked images."));
    EXPECT_EQ(recordPaths(), before);

    // A whole-list run in which an input fails keeps the list: the user can act on the failed
    // input and run again.
    const QString two = tmp.filePath(QStringLiteral("in/two.jpg"));
    const QByteArray picture = readFile(two);
    ASSERT_TRUE(writeFile(two, QByteArrayLiteral("no longer a picture")));
    controller->startProcessingNow();
    EXPECT_EQ(results(), QStringLiteral("Finished: 2 of 3 written, 1 failed.\nGenerated watermarked images."));
    EXPECT_EQ(recordPaths(), before);
    ASSERT_TRUE(writeFile(two, picture));

    // The whole list with the same policy clears the input afterwards.
    controller->startProcessingNow();
    EXPECT_EQ(results(), QStringLiteral("Finished processing 3 files.\nGenerated watermarked images.. Input Reset. "));
    EXPECT_TRUE(controller->tableRecords().isEmpty());
}

TEST_F(BatchStart, AStartDuringAScanWaitsForEveryFolderOfIt)
{
    QList<qsizetype> runSizes;
    controller->setBatchRunner([&](DrawWatermark &renderer, const QVariantList &list, QVariantMap *, const QVariantMap &,
                                   qint64, qint64) {
        runSizes.append(list.size());
        // A run that wrote every record.
        for (const QVariant &record : list) {
            renderer.account.startInput(record.toMap().value(QStringLiteral("path")).toString());
            renderer.account.noteWritten();
            renderer.account.finishInput();
        }
        return true;
    });
    selectWatermark(redTextWatermark());
    QString level = dir(QStringLiteral("tree"));
    const QString root = level;
    for (int depth = 1; depth <= 4; ++depth) {
        QStringList names;
        for (int i = 0; i < 5; ++i)
            names << QStringLiteral("l%1-%2.jpg").arg(depth).arg(i);
        ASSERT_TRUE(copiesOfOnePicture(level, names));
        level += QStringLiteral("/sub");
    }
    LogCapture log;

    controller->openFiles({root});
    controller->startProcessing();

    EXPECT_EQ(runSizes, QList<qsizetype>{20});
    EXPECT_EQ(results(), QStringLiteral("Finished processing 20 files.\nGenerated watermarked images."));
    EXPECT_FALSE(controller->isScanning());
    EXPECT_EQ(recordPaths().first(), root + QStringLiteral("/l1-0.jpg"));
}

TEST_F(BatchStart, TheStopButtonDuringARunCancelsItAndTheSummarySaysHowFarItGot)
{
    selectWatermark(redTextWatermark());
    scanThreeArtistPictures();
    PollingPanel panel;
    qint64 tagDuringRun = -1;
    QPushButton *stop = controller->mainWin()->cancelScanButton();
    // Pressed at the first poll after the second picture is written.
    panel.onPoll = [&] {
        if (tagDuringRun >= 0 || outputs().size() != 2)
            return;
        tagDuringRun = stop->property("tag").toLongLong();
        stop->click();
    };

    controller->startProcessing();

    EXPECT_EQ(tagDuringRun, 1);
    EXPECT_TRUE(panel.canceled());
    EXPECT_EQ(outputs().size(), 2);
    EXPECT_EQ(results(), QStringLiteral("Cancelled, processed only 2 of 3."));
    EXPECT_EQ(controller->theStatusStr(), QStringLiteral("Cancelled: 2 of 3 written, 1 not processed."));
    EXPECT_EQ(stop->property("tag").toLongLong(), 0);
    EXPECT_FALSE(stop->isVisible());
}

// The run asks before it writes into an output folder that other users can change; Stop there
// ends the run with nothing written and says why, never as a failure of the settings.
TEST_F(BatchStart, AStopAtTheSharedFolderQuestionSaysWhyNothingWasWritten)
{
    selectWatermark(redTextWatermark());
    scanThreeArtistPictures();
    const QString out = settings()->outputFolder();
    ASSERT_TRUE(QFile::setPermissions(out, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                               | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                               | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther));
    user.queueAnswers({0});   // Stop

    controller->mainWin()->processButton()->click();

    ASSERT_EQ(user.alerts().size(), 1);
    EXPECT_EQ(user.alerts().first().message, QStringLiteral("Other users can change files in this folder"));
    const std::string stopped = QStringLiteral("Stopped: nothing written: other users can change files in %1").arg(out).toStdString();
    EXPECT_EQ(results().toStdString(), stopped);
    EXPECT_EQ(controller->theStatusStr().toStdString(), stopped);
    EXPECT_TRUE(controller->mainWin()->statusIsProblem());
    EXPECT_TRUE(outputs().isEmpty());
}

// The scan that filled the list ends before the run starts, even when its last file came in
// before the start: its end never comes after the run and puts the scan's texts over the run's.
TEST_F(BatchStart, TheRunsOutcomeStaysAfterTheScanThatFilledTheList)
{
    selectWatermark(redTextWatermark());
    const QString in = dir(QStringLiteral("in"));
    ASSERT_TRUE(copiesOfOnePicture(in, {QStringLiteral("one.jpg"), QStringLiteral("two.jpg"), QStringLiteral("three.jpg")}));
    controller->openFiles({in});
    // Every file is found while the window takes no event: the scan's records wait in its queue,
    // and the scan's timer has not seen the scan end.
    ASSERT_TRUE(waitForScanIdleWithoutEvents());
    ASSERT_TRUE(controller->isScanning());

    controller->startProcessing();

    EXPECT_EQ(outputs().size(), 3);
    const std::string finished = "Finished processing 3 files.\nGenerated watermarked images.";
    EXPECT_EQ(results().toStdString(), finished);
    const QString status = controller->theStatusStr();
    EXPECT_TRUE(status.startsWith(QStringLiteral("Total time to process 3 image(s) is "))) << status.toStdString();
    // A scan still under way would end at its timer's next look and put its texts over the run's.
    ASSERT_TRUE(waitForQueuedCalls());
    ASSERT_TRUE(waitForScanEnd());
    EXPECT_FALSE(controller->isScanning());
    EXPECT_EQ(results().toStdString(), finished);
    EXPECT_EQ(controller->theStatusStr().toStdString(), status.toStdString());

    // A new input is the scan's again.
    controller->openFiles({in});
    ASSERT_TRUE(waitForScanEnd());
    EXPECT_EQ(controller->theStatusStr().toStdString(), "Ready to process 3 files…");
}

// The same input scanned again while a run goes on (the user changed nothing): that scan ends
// after the run, and the run's outcome stays on the results and status lines.
TEST_F(BatchStart, TheRunsOutcomeStaysAfterAScanOfTheSameInputEndsLater)
{
    selectWatermark(redTextWatermark());
    scanThreeArtistPictures();
    PollingPanel panel;
    bool rescanned = false;
    panel.onPoll = [&] {
        if (!rescanned) {
            rescanned = true;
            controller->rescanInput();
        }
    };

    controller->startProcessing();
    ASSERT_TRUE(rescanned);
    ASSERT_TRUE(controller->isScanning()) << "the scan ended with the run";
    const std::string finished = "Finished processing 3 files.\nGenerated watermarked images.";
    EXPECT_EQ(results().toStdString(), finished);
    const QString status = controller->theStatusStr();
    EXPECT_TRUE(status.startsWith(QStringLiteral("Total time to process 3 image(s) is "))) << status.toStdString();

    ASSERT_TRUE(waitForScanEnd());
    EXPECT_EQ(controller->tableRecords().size(), 3);
    EXPECT_EQ(results().toStdString(), finished);
    EXPECT_EQ(controller->theStatusStr().toStdString(), status.toStdString());
}

// The status line and the run ask the same folder checks: a set-up the status line shows as ready
// runs, and one it shows in red is refused.
TEST_F(BatchStart, TheStatusLineAndTheRunAgreeOnEveryOutputSetUp)
{
    enum Folder { Good, Missing, Unset };
    struct Case {
        const char *name;
        bool watermark;
        bool resize;
        bool thumbnails;
        bool separateThumbnails;
        Folder output;
        Folder thumbnailFolder;
        bool thumbnailsIntoOutput;   // the separate thumbnail folder is the output folder
        bool ready;
    };
    const QList<Case> cases{
        {"watermark into a good folder", true, false, false, false, Good, Unset, false, true},
        {"watermark into a missing folder", true, false, false, false, Missing, Unset, false, false},
        {"watermark without a folder", true, false, false, false, Unset, Unset, false, false},
        {"resize into a good folder", false, true, false, false, Good, Unset, false, true},
        {"thumbnails only into their own folder", false, false, true, true, Missing, Good, false, true},
        {"thumbnails only into a missing folder of their own", false, false, true, true, Good, Missing, false, false},
        {"thumbnails only, their own folder unset", false, false, true, true, Good, Unset, false, false},
        {"thumbnails into a missing output folder", false, false, true, false, Missing, Unset, false, false},
        {"thumbnails beside a flat output", true, false, true, true, Good, Good, true, false},
    };
    selectWatermark(redTextWatermark());
    scanThreeArtistPictures();
    controller->mainWin()->show();
    int n = 0;
    for (const Case &c : cases) {
        const QString base = tmp.filePath(QStringLiteral("case%1").arg(++n));
        const auto folder = [&](Folder kind, const QString &name) {
            const QString path = base + QLatin1Char('/') + name;
            if (kind == Good)
                QDir().mkpath(path);
            return kind == Unset ? QString() : path;
        };
        QuazelGBSettings *s = settings();
        s->setWatermarkImages(c.watermark);
        s->setResizingPictures(c.resize);
        s->setThumbnails(c.thumbnails);
        s->setThumbnailsSeparateFolder(c.separateThumbnails);
        s->setOutputFolder(folder(c.output, QStringLiteral("out")));
        s->setThumbnailsFolder(c.thumbnailsIntoOutput ? s->outputFolder() : folder(c.thumbnailFolder, QStringLiteral("thumbs")));
        controller->updateProcessStatusMessage();
        const bool statusReady = !controller->mainWin()->statusIsProblem();
        const QString status = controller->theStatusStr();

        controller->startProcessing();
        const bool ran = results().startsWith(QStringLiteral("Finished processing 3 files."));
        EXPECT_EQ(statusReady, c.ready) << c.name << ": status \"" << status.toStdString() << "\"";
        EXPECT_EQ(ran, c.ready) << c.name << ": run \"" << results().toStdString() << "\"";
        for (QMessageBox *sheet : controller->mainWin()->findChildren<QMessageBox *>())
            delete sheet;
    }
}

TEST_F(BatchStart, TheDuplicateQuestionSendsTheUserToAFileMenuCommandThatShowsTheBackups)
{
    selectWatermark(redTextWatermark());
    scanThreeArtistPictures();
    controller->startProcessing();
    ASSERT_EQ(outputs().size(), 3);
    user.queueAnswers({0, 0, 0});
    const QString backups = wmkResourcePaths::pathToBackUpFiles();
    const QStringList earlierRuns = QDir(backups).entryList(QDir::Dirs | QDir::NoDotAndDotDot);

    // The same run again: every output exists, each is backed up and replaced.
    controller->startProcessing();

    ASSERT_FALSE(user.alerts().isEmpty());
    const QString question = user.alerts().first().informativeText;
    ASSERT_TRUE(question.contains(QStringLiteral("'Show backup folder' from the 'File' menu"))) << question.toStdString();
    QAction *command = nullptr;
    for (QAction *action : controller->mainWin()->fileMenu()->actions()) {
        if (action->text().remove(QLatin1Char('&')).compare(QStringLiteral("Show backup folder"), Qt::CaseInsensitive) == 0)
            command = action;
    }
    ASSERT_NE(command, nullptr) << "the File menu has no command of the name the question gives";
    QStringList revealed;
    const auto previous = qz::app::setFileRevealer([&revealed](const QString &path) {
        revealed.append(path);
        return true;
    });
    command->trigger();
    qz::app::setFileRevealer(previous);
    ASSERT_EQ(revealed, QStringList{backups});
    // The folder it shows holds the outputs this run replaced.
    QStringList backedUp;
    for (const QFileInfo &run : QDir(revealed.first()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!earlierRuns.contains(run.fileName()))
            backedUp += QDir(run.filePath()).entryList(QDir::Files);
    }
    backedUp.sort();
    EXPECT_EQ(backedUp, (QStringList{QStringLiteral("one.jpg"), QStringLiteral("three.jpg"), QStringLiteral("two.jpg")}));
}

// Cancel stops a run from wherever it is offered: the progress panel's Cancel and the main
// window's stop button, with the panel shown or hidden ("auto open progress"), clicked as the
// user clicks; the run ends at its next poll and the summary says how far it got.
namespace {

struct CancelCase : NamedCase {
    bool panelShown;
    bool panelButton;   // the panel's Cancel, else the main window's stop button
};

} // namespace

class RunCancel : public BatchStart, public ::testing::WithParamInterface<CancelCase>
{
};

TEST_P(RunCancel, TheRunEndsAtTheNextPollAndSaysHowFarItGot)
{
    constexpr int kInputs = 300;
    constexpr qsizetype kClickAfter = 20;
    selectWatermark(redTextWatermark());
    QStringList names;
    for (int i = 0; i < kInputs; ++i)
        names << QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
    ASSERT_TRUE(copiesOfOnePicture(dir(QStringLiteral("in")), names));
    controller->openFiles({dir(QStringLiteral("in"))});
    ASSERT_TRUE(waitForScanEnd());
    ASSERT_EQ(controller->tableRecords().size(), kInputs);
    settings()->setAutoOpenProgress(GetParam().panelShown);
    OuputProgressPanelWindow panel;
    MainWindow *window = controller->mainWin();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QPushButton *stop = GetParam().panelButton ? panel.cancelButton() : window->cancelScanButton();

    // The user clicks once twenty pictures are written.
    qsizetype writtenAtClick = -1;
    bool panelVisibleAtClick = false;
    QTimer clicker;
    clicker.setInterval(5);
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        const qsizetype written = outputs().size();
        if (writtenAtClick >= 0 || written < kClickAfter)
            return;
        writtenAtClick = written;
        panelVisibleAtClick = panel.isVisible();
        clickAsTheUser(stop);
    });
    clicker.start();
    window->processButton()->click();
    clicker.stop();

    ASSERT_GE(writtenAtClick, kClickAfter) << "the run ended before the click";
    const qsizetype written = outputs().size();
    EXPECT_LE(written, writtenAtClick + 1) << "the run went on after the click";
    EXPECT_EQ(panelVisibleAtClick, GetParam().panelShown);
    const QString status = controller->theStatusStr();
    EXPECT_TRUE(status.startsWith(QStringLiteral("Cancelled: %1 of %2 written").arg(written).arg(kInputs)))
        << status.toStdString();
    EXPECT_TRUE(panel.canceled());
}

INSTANTIATE_TEST_SUITE_P(
    RunCancel, RunCancel,
    ::testing::Values(CancelCase{{"MainWindowStopWithThePanelHidden"}, false, false},
                      CancelCase{{"MainWindowStopWithThePanelShown"}, true, false},
                      CancelCase{{"PanelCancel"}, true, true}),
    [](const auto &info) { return std::string(info.param.name); });

// A worker held back on a large picture: the main thread, waiting for that picture, keeps taking
// the run's events, so the main window's stop button ends the run while the worker is still busy,
// and the window answers at once. The picture under way is dropped, and nothing of it is left
// once the worker gives it up. A stop before the first output is a cancel like any other.
TEST_F(BatchStart, StopEndsTheRunWhileAWorkerIsStillBusy)
{
    constexpr int kInputs = 6;
    struct Case {
        const char *name;
        qint64 held;             // the record whose worker is held when the user clicks
        QStringList left;        // the outputs the run leaves
    };
    const Case cases[] = {
        {"after the first output", 2, {QStringLiteral("big1.jpg")}},
        {"before any output", 1, {}},
    };
    selectWatermark(redTextWatermark());
    const QString in = dir(QStringLiteral("in"));
    for (int i = 1; i <= kInputs; ++i)
        ASSERT_TRUE(writeSolidJpeg(in + QStringLiteral("/big%1.jpg").arg(i), 6000, 4000, QColor(40 * i, 90, 160)));
    controller->openFiles({in});
    ASSERT_TRUE(waitForScanEnd());
    ASSERT_EQ(controller->tableRecords().size(), kInputs);
    settings()->setAutoOpenProgress(false);
    OuputProgressPanelWindow panel;
    MainWindow *window = controller->mainWin();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        settings()->setOutputFolder(dir(QStringLiteral("out%1").arg(++n)));
        // The user clicks while the run waits for the held picture (after the outputs before it
        // are written): ten ticks of the timer later, ten passes of the event loop, where the run
        // makes one between two pictures.
        HeldRunWorker worker(c.held);
        qz::pipeline::setRunWorkerCount(4);
        bool clicked = false;
        int ticksWhileWaiting = 0;
        QTimer clicker;
        clicker.setInterval(5);
        QObject::connect(&clicker, &QTimer::timeout, [&] {
            if (clicked || !worker.held())
                return;
            const QStringList written = QDir(settings()->outputFolder()).entryList(QDir::Files);
            if (written.size() < c.left.size())
                return;
            if (++ticksWhileWaiting < 10)
                return;
            clicked = true;
            clickAsTheUser(window->cancelScanButton());
        });
        clicker.start();
        window->processButton()->click();
        clicker.stop();
        const bool heldAtTheEnd = worker.held();

        bool answered = false;
        QTimer::singleShot(0, [&answered] { answered = true; });
        EXPECT_TRUE(waitUntil([&answered] { return answered; }));
        const bool heldWhileAnswering = worker.held();
        const int busy = qz::pipeline::leftoverWorkersBusy();
        worker.letGo();
        qz::pipeline::finishLeftoverWorkers();
        qz::pipeline::setRunWorkerCount(0);

        EXPECT_TRUE(clicked);
        EXPECT_TRUE(heldAtTheEnd) << "the run waited for the worker";
        EXPECT_TRUE(heldWhileAnswering);
        EXPECT_EQ(busy, 1);
        const QString status = controller->theStatusStr();
        EXPECT_TRUE(status.startsWith(QStringLiteral("Cancelled: %1 of %2 written").arg(c.left.size()).arg(kInputs)))
            << status.toStdString();
        EXPECT_TRUE(results().startsWith(QStringLiteral("Cancelled"))) << results().toStdString();
        const QStringList left = QDir(settings()->outputFolder()).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(left, c.left);
    }
}
