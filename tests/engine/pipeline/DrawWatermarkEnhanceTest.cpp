// The enhancement step of a run: each switch removes exactly its adjustment, the written output
// is the enhanced and sharpened picture, and the sepia and grey copies are made from it.

#include "BatchRunSupport.h"

#include "engine/pipeline/EnhancementChain.h"
#include "engine/pipeline/RunAccount.h"
#include "tests/support/DrawnFaces.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NamedCase.h"

#include <QImage>

#include <algorithm>

using namespace qz;

using namespace qz::test;
using qz::filters::Adjustment;
using qz::filters::AdjustmentKind;

namespace {

// The compiler supplies the byte count, so the text is decoded as UTF-8 without a search for its
// end. The unnamed namespace keeps this operator local, so another test source can define the same
// one without a clash at link time.
QString operator""_s(const char *text, size_t length)
{
    return QString::fromUtf8(text, qsizetype(length));
}

// One row per switch: `off` is a pointer to member, which lets a single test body clear whichever
// switch the row names, and `removed` is the one kind that must then be missing from the chain.
struct SwitchCase : NamedCase {
    bool EnhancementSwitches::*off;
    AdjustmentKind removed;
};

class EnhancementSwitch : public ::testing::TestWithParam<SwitchCase>
{
};

// Lowest and highest grey level over all pixels. The limits start reversed, so the first pixel
// sets both; an image without pixels gives {255, 0}.
std::pair<int, int> grayRange(const QImage &image)
{
    int low = 255;
    int high = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            low = std::min(low, qGray(image.pixel(x, y)));
            high = std::max(high, qGray(image.pixel(x, y)));
        }
    return {low, high};
}

} // namespace

// The expected chain is the proposed list minus one kind, in the same order. For the Vibrance row
// that leaves FaceBalance, ToneCurve, HighlightShadowAdjust, RedEye. Comparing whole lists also
// catches a reordered, doubled or additionally dropped adjustment.
TEST_P(EnhancementSwitch, RemovesExactlyItsOwnAdjustment)
{
    const QList<Adjustment> proposed{{AdjustmentKind::FaceBalance}, {AdjustmentKind::Vibrance},
                                     {AdjustmentKind::ToneCurve}, {AdjustmentKind::HighlightShadowAdjust},
                                     {AdjustmentKind::RedEye}};
    EnhancementSwitches switches{true, true, true, true, true};
    switches.*(GetParam().off) = false;
    QList<AdjustmentKind> expected;
    for (const Adjustment &a : proposed)
        if (a.kind != GetParam().removed)
            expected << a.kind;
    QList<AdjustmentKind> chain;
    for (const Adjustment &a : enhancementChain(proposed, switches))
        chain << a.kind;
    EXPECT_EQ(chain, expected);
}

// The last argument turns each row's name into the test's suffix, so names must be unique and hold
// only characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(
    Switches, EnhancementSwitch,
    ::testing::Values(SwitchCase{{"RedEye"}, &EnhancementSwitches::redEye, AdjustmentKind::RedEye},
                      SwitchCase{{"FaceBalance"}, &EnhancementSwitches::faceBalance, AdjustmentKind::FaceBalance},
                      SwitchCase{{"Vibrance"}, &EnhancementSwitches::vibrance, AdjustmentKind::Vibrance},
                      SwitchCase{{"ToneCurve"}, &EnhancementSwitches::toneCurve, AdjustmentKind::ToneCurve},
                      SwitchCase{{"HighlightShadow"}, &EnhancementSwitches::highlightShadow,
                                 AdjustmentKind::HighlightShadowAdjust}),
    [](const ::testing::TestParamInfo<SwitchCase> &info) { return std::string(info.param.name); });

// Relies on a default-built EnhancementSwitches having its switches off; a default of on for tone
// curve or red eye would fail here.
TEST(EnhancementChain, AllSwitchesOffApplyNothing)
{
    EXPECT_TRUE(enhancementChain({{AdjustmentKind::ToneCurve}, {AdjustmentKind::RedEye}}, EnhancementSwitches{}).isEmpty());
}

class Enhancement : public BatchRunTest
{
protected:
    // PNG output is lossless, which the tolerances of one grey level in the tests below depend on.
    void SetUp() override
    {
        BatchRunTest::SetUp();
        useOutputFormat(QStringLiteral("PNG"));
        set(Key::watermarkImages, false);
        // Each test starts with these adjustments off and turns on just the ones it examines, so a
        // changed pixel can be traced to them.
        for (Key key : {Key::autoRedEye, Key::autoFaceBalance, Key::autoVibrance, Key::autoToneCurve,
                        Key::autoHighlightShadowAdjust, Key::sharpenOnOff})
            set(key, false);
        // A flat picture: grey levels 100 to 150 left to right, a step in the middle.
        ASSERT_TRUE(convert({"-size"_s, "200x100"_s, "xc:rgb(100,100,100)"_s, "-fill"_s, "rgb(150,150,150)"_s,
                             "-draw"_s, "rectangle 100,0 199,99"_s, input("flat.png"_s)}));
    }
};

TEST_F(Enhancement, TheOutputAndBothCopiesShowTheEnhancedPicture)
{
    set(Key::autoToneCurve, true);
    set(Key::sepiaSave, true);
    set(Key::greyScaleSave, true);
    EXPECT_TRUE(run(records({"flat.png"_s}), textWatermark()));
    for (const QString &file : {"flat.png"_s, "Sepia/flat.png"_s, "BW/flat.png"_s}) {
        const QImage image(output(file));
        ASSERT_FALSE(image.isNull()) << file.toStdString();
        const auto [low, high] = grayRange(image);
        // The input spans only 100 to 150, so levels below 40 and above 200 must come from the
        // tone curve. Finding them in the copies too shows that those were made from the enhanced
        // picture, not from the input.
        EXPECT_LT(low, 40) << file.toStdString();
        EXPECT_GT(high, 200) << file.toStdString();
    }
    EXPECT_FALSE(history().contains("no sepia image"_s));
    const QImage sepia(output("Sepia/flat.png"_s));
    // A sepia tint is warm, so red exceeds blue; the sampled pixel lies in the lighter half.
    EXPECT_GT(qRed(sepia.pixel(150, 50)), qBlue(sepia.pixel(150, 50)));
    EXPECT_TRUE(QImage(output("BW/flat.png"_s)).isGrayscale());
}

TEST_F(Enhancement, CopiesAloneLeaveTheOutputAsDrawn)
{
    set(Key::sepiaSave, true);
    EXPECT_TRUE(run(records({"flat.png"_s}), textWatermark()));
    const QImage out(output("flat.png"_s));
    EXPECT_NEAR(qGray(out.pixel(10, 50)), 100, 1);
    EXPECT_NEAR(qGray(out.pixel(190, 50)), 150, 1);
    // Column 99 is the last dark one before the step, where stray sharpening or blurring would
    // show first.
    EXPECT_NEAR(qGray(out.pixel(99, 50)), 100, 1);
    // Without a tone curve the sepia copy keeps a narrow range too.
    const auto [low, high] = grayRange(QImage(output("Sepia/flat.png"_s)));
    EXPECT_GT(low, 60);
    EXPECT_LT(high, 190);
}

TEST_F(Enhancement, SharpeningRaisesTheContrastAtTheStep)
{
    set(Key::sharpenOnOff, true);
    set(Key::sharpenIntensity, 1.0f);
    set(Key::sharpenPixels, 3);
    EXPECT_TRUE(run(records({"flat.png"_s}), textWatermark()));
    const QImage out(output("flat.png"_s));
    // Sharpening overshoots on both sides of the step: column 99 drops below its 100 and column
    // 100 rises above its 150. Column 10 is too far from the step to change.
    EXPECT_LT(qGray(out.pixel(99, 50)), 95);
    EXPECT_GT(qGray(out.pixel(100, 50)), 155);
    EXPECT_NEAR(qGray(out.pixel(10, 50)), 100, 1);
}

TEST_F(Enhancement, RedEyeIsCorrectedOnlyWhenItsSwitchIsOn)
{
    // A drawn face whose pupils shine red.
    ASSERT_TRUE(drawFace(m_dir.filePath("face.png"_s), Eyes::Open, Mouth::Plain));
    // ImageMagick's circle takes the centre and a point on the rim, so each pupil has radius 4.
    // The fill's red exceeds its green by 210, the value to compare with the limits 120 and 40
    // below.
    ASSERT_TRUE(convert({m_dir.filePath("face.png"_s), "-fill"_s, "rgb(230,20,20)"_s, "-draw"_s,
                         "circle 118,135 118,139"_s, "-draw"_s, "circle 182,135 182,139"_s, input("red.png"_s)}));
    const auto pupilRed = [this]() {
        const QImage out(output("red.png"_s));
        return qRed(out.pixel(118, 135)) - qGreen(out.pixel(118, 135));
    };

    set(Key::autoFaceBalance, true);   // the enhancement is on, red eye is off
    EXPECT_TRUE(run(records({"red.png"_s}), textWatermark()));
    EXPECT_GT(pupilRed(), 120);

    // Removes the first run's picture so that the second reading cannot be of the old one.
    QFile::remove(output("red.png"_s));
    set(Key::autoRedEye, true);
    EXPECT_TRUE(run(records({"red.png"_s}), textWatermark()));
    EXPECT_LT(pupilRed(), 40);
}

TEST_F(Enhancement, ACopyWhoseSubFolderCannotBeMadeIsReportedAsSuchAndTheRunGoesOn)
{
    set(Key::sepiaSave, true);
    set(Key::greyScaleSave, true);
    // The output folder has to exist before the run here, because the blocking file is placed
    // inside it.
    ASSERT_TRUE(QDir().mkpath(outputFolder()));
    ASSERT_TRUE(writeFile(output("Sepia"_s), QByteArray("a file where the folder should be")));
    ASSERT_TRUE(QFile::copy(input("flat.png"_s), input("second.png"_s)));
    LogCapture log;
    EXPECT_TRUE(run(records({"flat.png"_s, "second.png"_s}), textWatermark()));
    for (const QString &file : {"flat.png"_s, "second.png"_s, "BW/flat.png"_s, "BW/second.png"_s})
        EXPECT_TRUE(QFileInfo::exists(output(file))) << file.toStdString();
    EXPECT_FALSE(log.contains("no sepia image"_s));
    EXPECT_EQ(log.count(QStringLiteral("Error: the sepia copy of '%1' is not written: the folder '%2' cannot be "
                                       "made: a file of that name is in the way")
                            .arg(output("flat.png"_s), output("Sepia"_s))),
              1);
    // The full message is counted once for flat.png above; two matches of its beginning mean one
    // report per input, with no repeats.
    EXPECT_EQ(log.count("Error: the sepia copy of"_s), 2);
    // The run's account names each input with the copy that is missing; the outputs and the grey
    // copies came, and the outputs count as written.
    const QList<RunAccount::Entry> &entries = m_renderer->account.entries();
    ASSERT_EQ(entries.size(), 2);
    // Failed copies are counted apart from the outputs, so both inputs still count as written.
    EXPECT_EQ(m_renderer->account.countsText(2), "2 of 2 written, 2 copies failed"_s);
    for (const RunAccount::Entry &entry : entries) {
        SCOPED_TRACE(entry.path.toStdString());
        const QString name = QFileInfo(entry.path).fileName();
        EXPECT_EQ(entry.outcome, RunAccount::Outcome::PartFailed);
        // The account's reason is the logged text with "write failed: " in place of "Error: ", so
        // a change of wording must be made to both expectations.
        EXPECT_EQ(entry.reason, QStringLiteral("write failed: the sepia copy of '%1' is not written: the folder '%2' "
                                               "cannot be made: a file of that name is in the way")
                                    .arg(output(name), output("Sepia"_s)));
    }
}
