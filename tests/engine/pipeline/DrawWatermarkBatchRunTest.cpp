// The batch run as a whole: history, progress panel, ranges, Cancel, duplicates and inputs that
// cannot be read.

#include "BatchRunSupport.h"

#include "engine/drawing/DrawLocationNames.h"
#include "engine/settings/wmkDemoCreate.h"
#include "platform/core/DebugLog.h"
#include "platform/imageio/ImageSource.h"
#include "tests/support/LogCapture.h"

#include <QImage>
#include <QUrl>

#include <algorithm>
#include <iostream>

#include <sys/stat.h>
#include <unistd.h>

using namespace qz;

using namespace qz::test;

namespace {

QString operator""_s(const char *text, size_t length)
{
    return QString::fromUtf8(text, qsizetype(length));
}

int countOf(const QString &text, const QString &part)
{
    return int(text.count(part));
}

} // namespace

// Adds plain input pictures to the shared batch fixture. The tests below follow one pattern:
// create inputs, change settings, call run() and then look at the output folder, the history text,
// the renderer and the recorded alerts.
class BatchRun : public BatchRunTest
{
protected:
    // n grey inputs of 800 x 600, "in1.jpg" .. "inN.jpg".
    QStringList greyInputs(int n)
    {
        QStringList names;
        for (int i = 1; i <= n; ++i) {
            const QString name = QStringLiteral("in%1.jpg").arg(i);
            // A failed conversion gives an empty list and not a shorter one, so callers assert the
            // size before they start the run.
            if (!convert({QStringLiteral("-size"), QStringLiteral("800x600"), QStringLiteral("xc:gray"), input(name)}))
                return {};
            names << name;
        }
        return names;
    }
};

// Follows an undisturbed run through everything it leaves behind: the files, the history, the
// renderer's counter and the panel's messages.
TEST_F(BatchRun, FiveInputsGiveFiveOutputsTheHeaderAndTheTotal)
{
    const QStringList names = greyInputs(5);
    ASSERT_EQ(names.size(), 5);
    ScriptedProgressPanel panel;
    EXPECT_TRUE(run(records(names), textWatermark()));

    EXPECT_EQ(outputs(), (QStringList{"in1.jpg"_s, "in2.jpg"_s, "in3.jpg"_s, "in4.jpg"_s, "in5.jpg"_s}));
    const QString log = history();
    EXPECT_TRUE(log.contains(QStringLiteral("\tStarting processing 5 records\nResize No, Saving MetaData")));
    EXPECT_TRUE(log.contains(QStringLiteral("\nWatermark with 'Stamp'\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("\tOutput folder:\t'%1' [0]\n").arg(outputFolder())));
    // One "Processing" line and one arrow line are expected for each of the five records, so a
    // skipped or repeated record changes the count.
    EXPECT_EQ(countOf(log, QStringLiteral("\tProcessing: ")), 5);
    EXPECT_EQ(countOf(log, QStringLiteral("\t\t-->\t")), 5);
    EXPECT_TRUE(log.contains(QStringLiteral(" for 5 images\n\n")));
    EXPECT_EQ(m_renderer->counter, 5u);
    EXPECT_EQ(panel.messages.value(0), QStringLiteral("Processing..."));
    EXPECT_EQ(panel.messages.last(), QStringLiteral("Finished processing."));
    // A poll before each image, and more while the run waits for a worker's image.
    EXPECT_GE(panel.polls, 5);

    // The text is drawn: the output is no longer plain grey.
    QImage out(output(QStringLiteral("in1.jpg")));
    ASSERT_EQ(out.size(), QSize(800, 600));
    // Every second pixel in both directions is sampled, 400 x 300 = 120000 in all. The grey
    // background is lighter than 60, so the dark samples come from the text.
    int dark = 0;
    for (int y = 0; y < out.height(); y += 2)
        for (int x = 0; x < out.width(); x += 2)
            dark += qGray(out.pixel(x, y)) < 60 ? 1 : 0;
    EXPECT_GT(dark, 20);
}

TEST_F(BatchRun, CancelDuringTheSecondImageStopsAfterItWithNoPartialFile)
{
    const QStringList names = greyInputs(5);
    ASSERT_EQ(names.size(), 5);
    ScriptedProgressPanel panel;
    // The scripted panel presses Cancel when this message appears, that is, once the second image
    // is done. The run must notice it before the third image starts.
    panel.pressCancelOnMessage = QStringLiteral("Processed item 2 of 5");
    EXPECT_FALSE(run(records(names), textWatermark()));

    EXPECT_EQ(outputs(), (QStringList{"in1.jpg"_s, "in2.jpg"_s}));
    // The counter, the outputs and the total in the history must agree on two images, although
    // five records were handed in.
    EXPECT_EQ(m_renderer->counter, 2u);
    EXPECT_TRUE(panel.messages.contains(QStringLiteral("Cancelled at item 3 of 5")));
    // Two numbers are in play: the cancel is noticed at item 3, but the closing message gives the
    // 2 items that were finished.
    EXPECT_EQ(panel.messages.last(), QStringLiteral("Canceled processing at 2 of 5."));
    EXPECT_TRUE(history().contains(QStringLiteral(" for 2 images\n\n")));
    // Nothing half written is left beside the outputs.
    EXPECT_TRUE(QDir(outputFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System).size() == 2);
}

TEST_F(BatchRun, TheSecondOfTwoEqualInputsIsWrittenAndNamedADuplicate)
{
    ASSERT_TRUE(convert({"-size"_s, "320x200"_s, "gradient:red-blue"_s, input("a.png"_s)}));
    // A byte-for-byte copy under another name makes the second input equal to the first in content
    // and different in path.
    ASSERT_TRUE(QFile::copy(input("a.png"_s), input("b.png"_s)));
    EXPECT_TRUE(run(records({"a.png"_s, "b.png"_s}), textWatermark()));
    EXPECT_EQ(outputs(), (QStringList{"a.jpg"_s, "b.jpg"_s}));
    const QString log = history();
    // The history names the first file as the original, because a.png comes before b.png in the
    // list. A duplicate is only reported: both outputs exist.
    EXPECT_TRUE(log.contains(QStringLiteral("\t\tDuplicate of:\t%1 ***\n").arg(input("a.png"_s))));
    EXPECT_EQ(countOf(log, QStringLiteral("Duplicate of:")), 1);
}

// Mixes four kinds of bad input with two good ones: an empty file, a cut JPEG, plain text under a
// picture's name and a path that does not exist. Bad records stand before, between and after the
// good ones, so a run that stopped at the first error would lose an output. The run still counts
// as a success.
TEST_F(BatchRun, UnreadableInputsAreReportedAndTheRunGoesOn)
{
    ASSERT_TRUE(convert({"-size"_s, "400x300"_s, "plasma:fractal"_s, "-quality"_s, "90"_s, input("whole.jpg"_s)}));
    const QByteArray bytes = readFile(input("whole.jpg"_s));
    // The first 200 bytes keep the start of a real JPEG but not its picture, so this input fails
    // later than the one that is no picture at all.
    ASSERT_TRUE(writeFile(input("cut.jpg"_s), bytes.left(200)));
    ASSERT_TRUE(writeFile(input("empty.jpg"_s), QByteArray()));
    ASSERT_TRUE(writeFile(input("text.jpg"_s), QByteArray("not a picture at all")));
    ASSERT_TRUE(QFile::copy(input("whole.jpg"_s), input("last.jpg"_s)));

    EXPECT_TRUE(run(records({"empty.jpg"_s, "cut.jpg"_s, "whole.jpg"_s, "text.jpg"_s, "last.jpg"_s, "missing.jpg"_s}),
                    textWatermark()));
    EXPECT_EQ(outputs(), (QStringList{"last.jpg"_s, "whole.jpg"_s}));
    const QString log = history();
    for (const QString &name : {"empty.jpg"_s, "cut.jpg"_s, "text.jpg"_s, "missing.jpg"_s})
        EXPECT_TRUE(log.contains(QStringLiteral("\t\tImage Source Error unreadable input: %1\n").arg(input(name)))) << name.toStdString();
    // The counter includes the unreadable records: four bad and two good make 6.
    EXPECT_EQ(m_renderer->counter, 6u);
    // At least one beep is expected for each of the four unreadable inputs.
    EXPECT_GE(m_user.beeps(), 4);
}

// Three set-ups are refused in turn: no output folder, an empty watermark and a relative output
// path. Each setting is put right before the next is spoiled, so a refusal can be traced to one
// cause. No a.jpg is created here, because the run has to end before it needs the input.
TEST_F(BatchRun, GuardsEndTheRunBeforeAnythingIsWritten)
{
    set(Key::outputFolder, QString());
    EXPECT_FALSE(run(records({"a.jpg"_s}), textWatermark()));
    // The history must stay empty: a refused run does not even write its header.
    EXPECT_TRUE(history().isEmpty());

    set(Key::outputFolder, outputFolder());
    EXPECT_FALSE(run(records({"a.jpg"_s}), QVariantMap()));
    EXPECT_TRUE(history().isEmpty());

    set(Key::outputFolder, QStringLiteral("relative/folder"));
    ScriptedProgressPanel panel;
    EXPECT_FALSE(run(records({"a.jpg"_s}), textWatermark()));
    EXPECT_EQ(panel.messages.last(), QStringLiteral("invalid output URL..."));
}

// A thumbnail clashes with an output when both have the same folder, base name and extension. The
// table changes one of these at a time, or turns the outputs off, and expects the "Setup Error"
// alert only where all of them coincide.
TEST_F(BatchRun, ThumbnailsNamedLikeTheOutputsStopTheRunWithAnAlert)
{
    const QString elsewhere = m_dir.filePath("thumbs"_s);
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    struct Case {
        const char *name;
        bool writesOutputs;       // watermarking on; off, the run makes thumbnails only
        bool separateFolder;
        QString thumbnailsFolder; // used only with a separate folder
        QString thumbnailsExtension;
        bool clash;
    };
    // The third case gives the output folder as a file URL with a trailing slash, so comparing the
    // two settings as plain strings would miss the clash. With "_thumb" the names become a_thumb
    // and a, which can share a folder.
    const Case cases[] = {
        {"beside the outputs", true, false, QString(), QString(), true},
        {"a separate folder that is the output folder", true, true, outputFolder(), QString(), true},
        {"the output folder written another way", true, true, QUrl::fromLocalFile(outputFolder() + "/"_s).toString(),
         QString(), true},
        {"a separate folder elsewhere", true, true, elsewhere, QString(), false},
        {"an extension tells the names apart", true, false, QString(), "_thumb"_s, false},
        {"no outputs beside them", false, false, QString(), QString(), false},
    };
    set(Key::thumbnails, true);
    set(Key::renameExt, m_settings.thumbnailsFormatTypeExt());
    const QString clashText = QStringLiteral("Thumbnail output name conflicts with output file name.");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        set(Key::watermarkImages, c.writesOutputs);
        set(Key::thumbnailsSeparateFolder, c.separateFolder);
        set(Key::thumbnailsFolder, c.thumbnailsFolder);
        set(Key::thumbnailsExtension, c.thumbnailsExtension);
        // Alerts pile up over the cases, so only those added after this point belong to the
        // current one.
        const qsizetype alertsBefore = m_user.alerts().size();
        const bool ran = run(records({"a.jpg"_s}), textWatermark());
        const QList<ui::AlertRequest> alerts = m_user.alerts().mid(alertsBefore);
        const bool alerted = std::any_of(alerts.cbegin(), alerts.cend(), [&](const ui::AlertRequest &alert) {
            return alert.message == QStringLiteral("Setup Error") && alert.informativeText == clashText;
        });
        EXPECT_EQ(alerted, c.clash);
        // There is no a.jpg, yet a case without a clash succeeds, since an unreadable input does
        // not fail a run.
        EXPECT_EQ(ran, !c.clash);
    }
}

// A folder the run writes into that other users may change (they may write in it and it has no
// sticky bit, or it belongs to another user, whatever its mode) is asked about once, naming the folder and the risk, before anything is written
// there; Stop ends the run with nothing written. The user's own group writing there is no reason to ask.
TEST_F(BatchRun, AFolderOtherUsersMayChangeIsAskedAboutOnce)
{
    const QStringList names = greyInputs(2);
    ASSERT_EQ(names.size(), 2);
    constexpr int kStop = 0;
    constexpr int kContinue = 1;
    // The ids need not belong to real accounts: chown takes plain numbers when root calls it.
    constexpr gid_t kOtherGroup = 4242;
    constexpr uid_t kOtherUser = 4242;
    struct Case {
        const char *name;
        mode_t mode;            // of the output folder
        bool otherGroup;        // the output folder belongs to a group of other users, else to the user's own
        mode_t landscapeMode;   // a "Landscape" folder there beforehand (0: none, the outputs go flat)
        bool otherUsersLandscape;   // that folder belongs to another user
        bool thumbnails;        // beside the outputs
        bool asks;
        int answer;
    };
    // The sticky bit excuses a folder that everyone may write to, but not one that belongs to
    // somebody else. The last two cases show this: mode 01777 and even 0755 lead to the question
    // when the owner is another user.
    const Case cases[] = {
        {"everyone may write, no sticky bit: Stop", 0777, false, 0, false, false, true, kStop},
        {"everyone may write, no sticky bit: Continue, with thumbnails", 0777, false, 0, false, true, true, kContinue},
        {"everyone may write, with the sticky bit", 01777, false, 0, false, true, false, kContinue},
        {"a group of other users may write", 0775, true, 0, false, false, true, kStop},
        {"the user's own group may write", 0775, false, 0, false, false, false, kContinue},
        {"only the user may write", 0755, false, 0, false, true, false, kContinue},
        {"a structure folder everyone may write", 0755, false, 0777, false, false, true, kContinue},
        {"another user's structure folder with the sticky bit, in a shared folder", 01777, false, 01777, true, false,
         true, kStop},
        {"another user's structure folder only its owner may write", 0755, false, 0755, true, false, true, kContinue},
    };
    const QString question = QStringLiteral("Other users can change files in this folder");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without root these cases are left out with a note on stderr, and the others still run.
        if ((c.otherGroup || c.otherUsersLandscape) && ::geteuid() != 0) {
            std::cerr << "left out: \"" << c.name << "\" (giving a folder to another user or group needs root; CI runs as root)\n";
            continue;
        }
        // Each case starts from a new, empty folder, so files, modes and owners from the case
        // before cannot affect it.
        ASSERT_TRUE(removeTestFolder(outputFolder()));
        ASSERT_TRUE(QDir().mkpath(outputFolder()));
        const QByteArray out = QFile::encodeName(outputFolder());
        // The owner value -1 leaves the owner as it is; only the group changes.
        ASSERT_EQ(::chown(out.constData(), uid_t(-1), c.otherGroup ? kOtherGroup : ::getegid()), 0);
        // The mode is set explicitly because the one given at creation is narrowed by the umask,
        // which could remove the very write bits under test.
        ASSERT_EQ(::chmod(out.constData(), c.mode), 0);
        const QString landscape = output("Landscape"_s);
        if (c.landscapeMode != 0) {
            ASSERT_TRUE(QDir().mkpath(landscape));
            ASSERT_EQ(::chmod(QFile::encodeName(landscape).constData(), c.landscapeMode), 0);
            if (c.otherUsersLandscape) {
                ASSERT_EQ(::chown(QFile::encodeName(landscape).constData(), kOtherUser, kOtherGroup), 0);
            }
        }
        set(Key::outputStructure, c.landscapeMode != 0 ? 1 : 0);
        set(Key::thumbnails, c.thumbnails);
        set(Key::thumbnailsSeparateFolder, false);
        set(Key::thumbnailsExtension, "_thumb"_s);
        const qsizetype alertsBefore = m_user.alerts().size();
        // An answer is queued only where a question is expected.
        if (c.asks)
            m_user.queueAnswers({c.answer});

        const bool ran = run(records(names), textWatermark());

        // The alerts are filtered by their message, so that other alerts do not count. Two images,
        // with or without thumbnails, must still lead to a single question.
        QList<ui::AlertRequest> questions;
        for (const ui::AlertRequest &alert : m_user.alerts().mid(alertsBefore)) {
            if (alert.message == question)
                questions << alert;
        }
        ASSERT_EQ(questions.size(), c.asks ? 1 : 0);
        // Files are expected when nothing was asked or when the answer was Continue; the run's
        // result has to follow the same rule.
        const bool written = !c.asks || c.answer == kContinue;
        EXPECT_EQ(ran, written);
        // The inputs are 800 x 600, so with the structure setting on they go into "Landscape", and
        // the question must name that folder and not its parent.
        const QString folder = c.landscapeMode != 0 ? landscape : outputFolder();
        if (c.asks) {
            const ui::AlertRequest &asked = questions.first();
            EXPECT_EQ(asked.buttons, (QStringList{"Stop"_s, "Continue"_s}));
            // Button 0 is Stop, so the default choice writes nothing.
            EXPECT_EQ(asked.defaultButton, 0);
            EXPECT_TRUE(asked.informativeText.contains(QStringLiteral("\"%1\"").arg(folder))) << qPrintable(asked.informativeText);
            EXPECT_TRUE(asked.informativeText.contains(c.otherUsersLandscape ? "belongs to another user"_s
                                                                             : "can be written by other users and has no sticky bit"_s))
                << qPrintable(asked.informativeText);
        }
        for (const QString &name : names) {
            EXPECT_EQ(QFileInfo(folder + QLatin1Char('/') + name).isFile(), written) << qPrintable(name);
            if (c.thumbnails) {
                EXPECT_EQ(QFileInfo(folder + QLatin1Char('/') + QFileInfo(name).completeBaseName() + "_thumb."_s
                                    + m_settings.thumbnailsFormatTypeExt())
                              .isFile(),
                          written)
                    << qPrintable(name);
            }
        }
        // After Stop the target folder must hold nothing at all, hidden entries and subfolders
        // included.
        if (!written) {
            EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        }
    }
}

// One range of records out of a list of three. Both ends count from 1 and belong to the range; the
// last two fields are the run's result and the files it leaves.
struct RangeCase {
    const char *name;
    qint64 startAt;
    qint64 stopAt;
    bool result;
    QStringList written;
};

class BatchRunRanges : public BatchRun, public ::testing::WithParamInterface<RangeCase>
{
};

// The result tells whether the end of the list was reached, not whether something was written.
// Range 2 to 2 writes r2.jpg but returns false, as record 3 is left over; 5 to 6 writes nothing
// and returns true; 3 to 1 writes nothing and returns false.
TEST_P(BatchRunRanges, WalkOnlyTheirRecordsAndSucceedOnlyAtTheEndOfTheList)
{
    const RangeCase &c = GetParam();
    QStringList names;
    for (int i = 1; i <= 3; ++i) {
        const QString name = QStringLiteral("r%1.png").arg(i);
        // The red value is 50, 100 or 150, so the three inputs differ in content and none is a
        // duplicate of another.
        ASSERT_TRUE(convert({"-size"_s, "64x48"_s, QStringLiteral("xc:rgb(%1,90,40)").arg(i * 50), input(name)}));
        names << name;
    }
    EXPECT_EQ(run(records(names), textWatermark(), c.startAt, c.stopAt), c.result);
    EXPECT_EQ(outputs(), c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, BatchRunRanges,
    ::testing::Values(RangeCase{"Whole", 1, 3, true, {"r1.jpg"_s, "r2.jpg"_s, "r3.jpg"_s}},
                      RangeCase{"LastOnly", 3, 3, true, {"r3.jpg"_s}},
                      RangeCase{"MiddleOnly", 2, 2, false, {"r2.jpg"_s}},
                      RangeCase{"PastTheEnd", 5, 6, true, {}},
                      RangeCase{"Reversed", 3, 1, false, {}}),
    [](const ::testing::TestParamInfo<RangeCase> &info) { return std::string(info.param.name); });

// The renderer still holds the text of the last image after the run, so the test can read the
// replaced tags there without looking at pixels.
TEST_F(BatchRun, TextTagsAreReplacedForEachImage)
{
    ASSERT_TRUE(convert({"-size"_s, "400x300"_s, "xc:gray"_s, input("holiday.png"_s)}));
    EXPECT_TRUE(run(records({"holiday.png"_s}), textWatermark("© <File Name>"_s)));
    // The pointer is checked first because the next line dereferences it.
    ASSERT_TRUE(m_renderer->attributedString);
    const QString drawn = m_renderer->attributedString->string();
    EXPECT_FALSE(drawn.contains(QLatin1Char('<'))) << qPrintable(drawn);
    EXPECT_TRUE(drawn.contains("holiday"_s)) << qPrintable(drawn);
}

// "<Image (W x H)>" names the output being drawn: the photo turned upright by its orientation and
// resized, not the pixels as the file stores them.
struct ImageSizeTagCase {
    const char *name;
    // Values as in EXIF: 1 is upright as stored, while 6 and 8 are quarter turns that swap width
    // and height.
    int orientation;
    QSize box; // the resize box; empty for none
    const char *shown;
};

class BatchRunImageSizeTag : public BatchRun, public ::testing::WithParamInterface<ImageSizeTagCase>
{
};

// The same size is requested by a plain tag and by a labelled one, so both must agree on the
// output's size.
TEST_P(BatchRunImageSizeTag, NamesTheOutputBeingDrawn)
{
    const ImageSizeTagCase &c = GetParam();
    const QString in = input("photo.jpg"_s);
    ASSERT_TRUE(convert({"-size"_s, "400x300"_s, "gradient:navy-orange"_s, in}));
    if (c.orientation != 1) {
        // The # makes exiftool take the value as a number instead of a description. Orientation 1
        // needs no call, since the picture is already upright.
        ASSERT_TRUE(exiftoolRun({"-q"_s, "-overwrite_original"_s, QStringLiteral("-Orientation#=%1").arg(c.orientation), in}));
    }
    if (!c.box.isEmpty()) {
        set(Key::resizingPictures, true);
        set(Key::resizeType, 0);
        set(Key::resizingWidth, c.box.width());
        set(Key::resizingHeight, c.box.height());
    }
    EXPECT_TRUE(run(records({"photo.jpg"_s}), textWatermark("<Image (W x H)> | <Label+Image (W x H)>"_s)));
    ASSERT_TRUE(m_renderer->attributedString);
    EXPECT_EQ(m_renderer->attributedString->string().toStdString(),
              QStringLiteral("%1 | Dimensions: %1").arg(QLatin1String(c.shown)).toStdString());
}

// In the last case the stored 400 x 300 is turned to 300 x 400 and then halved to fit the 200 x
// 200 box, giving 150 x 200. Without the turn it would be 200 x 150, as in the case before.
INSTANTIATE_TEST_SUITE_P(
    Photos, BatchRunImageSizeTag,
    ::testing::Values(ImageSizeTagCase{"AsStored", 1, QSize(), "400 x 300"},
                      ImageSizeTagCase{"TurnedByItsOrientation", 6, QSize(), "300 x 400"},
                      ImageSizeTagCase{"Resized", 1, QSize(200, 200), "200 x 150"},
                      ImageSizeTagCase{"TurnedAndResized", 8, QSize(200, 200), "150 x 200"}),
    [](const ::testing::TestParamInfo<ImageSizeTagCase> &info) { return std::string(info.param.name); });

// The default watermarks store their items without a kind: they are text items and are drawn.
TEST_F(BatchRun, DefaultWatermarksWithoutItemKindsAreDrawnAsText)
{
    const QStringList names = greyInputs(1);
    ASSERT_EQ(names.size(), 1);
    const QVariantMap item = wmkDemoCreate::makeCopyrightSettings(4);
    // Makes sure the item really has no kind; with one, the test would pass without touching the
    // case it is meant for.
    ASSERT_FALSE(item.contains(QStringLiteral("watermarkType_iOS")));
    const QVariantMap watermark{{QStringLiteral("Name"), QStringLiteral("Default")},
                                {QStringLiteral("WatermarkItems"), QVariantList{item}}};
    EXPECT_TRUE(run(records(names), watermark));

    const QImage in(input(QStringLiteral("in1.jpg")));
    const QImage out(output(QStringLiteral("in1.jpg")));
    ASSERT_EQ(out.size(), in.size());
    // Input and output are compared at every second pixel in both directions. A difference above
    // 40 is counted, which leaves out small changes from saving as JPEG again.
    int changed = 0;
    for (int y = 0; y < out.height(); y += 2)
        for (int x = 0; x < out.width(); x += 2)
            changed += std::abs(qGray(out.pixel(x, y)) - qGray(in.pixel(x, y))) > 40 ? 1 : 0;
    EXPECT_GT(changed, 20) << "the copyright line is not drawn";
}

// No records is not an error: the run writes its history with a total of 0 and closes with the
// usual message.
TEST_F(BatchRun, AnEmptyListWritesTheHeaderAndSucceeds)
{
    ScriptedProgressPanel panel;
    EXPECT_TRUE(run(QVariantList(), textWatermark()));
    EXPECT_TRUE(history().contains(QStringLiteral(" for 0 images\n\n")));
    EXPECT_EQ(panel.messages.last(), QStringLiteral("Finished processing."));
}

// Repeats one run with no debug bits, with the general bit and with the drawing bit, and checks
// that each trace line appears only under its own bit. In all three cases the hidden text, the
// embedded bytes and C++ type names must stay out of the log.
TEST_F(BatchRun, TraceLinesFollowTheirDebugBitsAndNeverShowTheHiddenText)
{
    const QStringList names = greyInputs(2);
    ASSERT_EQ(names.size(), 2);
    QVariantMap watermark = textWatermark();
    QVariantList items = watermark.value("WatermarkItems"_s).toList();
    // This item carries the words that must never be logged. It is put before the visible text
    // item, which stays in the list.
    items.prepend(QVariantMap{{"watermarkType_iOS"_s, 8}, {"string_UTF8TEXT"_s, "secret words"_s}});
    watermark.insert("WatermarkItems"_s, items);
    watermark.insert("watermarkType_iOS"_s, 1);
    watermark.insert("Software"_s, "Quazel 4"_s);
    // A run of 4096 equal bytes is easy to recognise: if the data were dumped as text, eight x in
    // a row would appear in the log.
    watermark.insert("embeddedGraphic"_s, QByteArray(4096, 'x'));

    struct TraceCase {
        quint32 bits;
        bool general;   // the list, the call stack, each record, the pre-pass
        bool drawing;   // the set-up dump and each image's orientation
    };
    // The debug level is shared by the whole process, so it is saved here and put back after each
    // run; otherwise later tests would trace too.
    const quint32 before = qz::debugLevel();
    for (const TraceCase &c : {TraceCase{0, false, false}, TraceCase{qz::DebugGeneral, true, false},
                               TraceCase{qz::DebugDrawing, false, true}}) {
        SCOPED_TRACE(c.bits);
        qz::setDebugLevel(c.bits);
        // A new capture for each case keeps lines from an earlier debug level out of the counts.
        LogCapture log;
        // Removes the outputs of the case before, so that each run finds the same output folder.
        for (const QString &name : names)
            QFile::remove(output(name));
        EXPECT_TRUE(run(records(names), watermark));
        qz::setDebugLevel(before);
        const QString all = log.lines().join(QLatin1Char('\n'));

        EXPECT_EQ(all.contains("tableRecords="_s), c.general);
        EXPECT_EQ(all.contains(input(names.at(1))), c.general);
        // One line for each of the two records, and none without the general bit.
        EXPECT_EQ(log.count("fileInfo="_s), c.general ? 2 : 0);
        EXPECT_EQ(log.contains("lookForAndProcessIOSMetaData, stegoText (null), iptcDict "_s), c.general);
        EXPECT_EQ(log.contains(QStringLiteral("workOnCurrentList:\nSetup:\n\teffect 0 - useBackground 0, bgTrans = "
                                              "0.00 (0=clear, 1=solid), scale 0 (0=no scale), rotation 0.0, "
                                              "location 0 (%1)\n\nV4 currentWtkSettings ")
                                   .arg(DrawLocationNames::v3getLocationName(0))),
                  c.drawing);
        // The name in the text limits the count to the first image, so 1 is expected although two
        // images are processed.
        EXPECT_EQ(log.count("in1.jpg kCGImagePropertyOrientation 1 (1=landscape, 8= rotate 90%"_s), c.drawing ? 1 : 0);
        // A document that names a kind of its own is noted with the general trace.
        EXPECT_EQ(log.contains(" should not happen - Software: Quazel 4"_s), c.general);
        EXPECT_FALSE(all.contains("qz::"_s)) << qPrintable(all);
        // The words themselves are forbidden at every level. With the drawing bit their length is
        // shown instead: "secret words" has 12 characters.
        EXPECT_FALSE(all.contains("secret words"_s));
        EXPECT_FALSE(all.contains("xxxxxxxx"_s)) << "embedded data is shown as its size";
        if (c.drawing)
            EXPECT_TRUE(all.contains("(12 characters)"_s));
    }
}
