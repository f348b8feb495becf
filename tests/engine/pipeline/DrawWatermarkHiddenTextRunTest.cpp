// Hidden text over a whole run: the text's tags are replaced for each output with that image's
// own name and metadata, whether the run draws the watermark or not.

#include "HiddenTextRunSupport.h"

#include "engine/pipeline/HiddenTextCodecHook.h"
#include "engine/pipeline/hiddentext/HiddenTextCodec.h"
#include "tests/support/NamedCase.h"

#include <optional>

using namespace qz;

using namespace qz::test;

namespace {

// The length comes with the literal, so the conversion doesn't search for a terminating null.
QString operator""_s(const char *text, size_t length)
{
    return QString::fromUtf8(text, qsizetype(length));
}

// The inherited name becomes the suffix of the test's name, and the flag decides whether the run
// draws its watermark.
struct HiddenTagsCase : NamedCase {
    bool drawWatermark;
};

} // namespace

class HiddenTextRun : public HiddenTextBatchRunTest, public ::testing::WithParamInterface<HiddenTagsCase>
{
};

TEST_P(HiddenTextRun, EachOutputHidesItsOwnNameAndCameraModel)
{
    set(Key::watermarkImages, GetParam().drawWatermark);
    // The two models differ, so a value carried over from the first image to the second would show
    // in the recovered text.
    for (const auto &[name, model] : {std::pair{"alpha.jpg"_s, "Cam A"_s}, std::pair{"beta.jpg"_s, "Cam B"_s}}) {
        ASSERT_TRUE(convert({"-size"_s, "640x480"_s, "plasma:fractal"_s, "-quality"_s, "90"_s, input(name)}));
        ASSERT_TRUE(exiftoolRun({"-q"_s, "-overwrite_original"_s, "-Model="_s + model, input(name)}));
    }
    const QString hidden = "<File Name> <Model>"_s;
    QVariantMap watermark = textWatermark();
    QVariantList items = watermark.value("WatermarkItems"_s).toList();
    // The hidden text is appended as one more item, so the items that were there before stay in
    // the run.
    items << QVariantMap{{"watermarkType_iOS"_s, 8}, {"string_UTF8TEXT"_s, hidden}};
    watermark.insert("WatermarkItems"_s, items);

    m_renderer = std::make_unique<DrawWatermark>(m_settings);
    m_renderer->stegoText = DrawWatermark::iosInkveilText(watermark);
    // The tags are still unreplaced here, which leaves their replacement to the run, where each
    // record is known.
    ASSERT_EQ(m_renderer->stegoText, hidden);
    EXPECT_TRUE(m_renderer->workOnCurrentList(records({"alpha.jpg"_s, "beta.jpg"_s}), &m_iptc, watermark, 1, 2));

    // The phrase is made from the same settings as the renderer's, since recovery needs the phrase
    // used for hiding.
    const QByteArray passPhrase = DrawWatermark::defaultHiddenTextPassPhrase(m_settings).toUtf8();
    // For alpha.jpg the text "<File Name> <Model>" must come back as "alpha.jpg Cam A".
    EXPECT_EQ(qz::hiddenTextRecover(passPhrase, output("alpha.jpg"_s)), std::optional(QByteArray("alpha.jpg Cam A")));
    EXPECT_EQ(qz::hiddenTextRecover(passPhrase, output("beta.jpg"_s)), std::optional(QByteArray("beta.jpg Cam B")));
    // The history shows the text as written, tags and all.
    EXPECT_EQ(history().count("\tInkveil text added <File Name> <Model>\n"_s), 2);
}

INSTANTIATE_TEST_SUITE_P(Drawing, HiddenTextRun,
                         ::testing::Values(HiddenTagsCase{{"WatermarkDrawn"}, true},
                                           HiddenTagsCase{{"WatermarkNotDrawn"}, false}),
                         [](const ::testing::TestParamInfo<HiddenTagsCase> &info) { return std::string(info.param.name); });
