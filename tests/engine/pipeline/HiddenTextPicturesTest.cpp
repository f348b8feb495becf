// Hidden text on pictures that are hard on it: camera-like JPEGs in every EXIF orientation go
// through a whole run at the default output settings, and every output reads back with its pass
// phrase. The same pictures written by the codec as PNG and TIFF read back too.

#include "HiddenTextRunSupport.h"
#include "HiddenTextPictures.h"
#include "hiddentext/HiddenTextFixtures.h"

#include "engine/pipeline/HiddenTextCodecHook.h"
#include "engine/pipeline/hiddentext/HiddenTextCodec.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImageOrientation.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageSource.h"
#include "platform/types/TypeIdentifiers.h"
#include "tests/support/NamedCase.h"

#include <optional>
#include <vector>

using namespace qz;
using namespace qz::test;

namespace {

// One row of the picture tables. The generator is called with width and height when the test runs.
// The lossless test reads the same rows but leaves the orientations aside, since it writes no
// camera files.
struct PictureCase : NamedCase {
    QImage (*picture)(int width, int height);
    int width;
    int height;
    const char *text;       // UTF-8
    const char *passPhrase; // empty: the run's default pass phrase
    // One camera file is written for each entry and all of them go through the same run. The file
    // name is built from the number, so an orientation listed twice would overwrite its own input.
    std::vector<int> orientations;
};

// Must stay above the picture tables: they copy it while the program's globals are set up, which
// happens in order of definition within a source file.
const std::vector<int> kEveryOrientation{1, 2, 3, 4, 5, 6, 7, 8};

// The orientation that undoes another: the quarter turns 6 and 8 undo each other, every other
// orientation undoes itself.
int inverseOrientation(int orientation)
{
    // For 6 the picture is stored turned by 8, and a reader that applies the tag 6 gets it upright
    // again. The mirrored quarter turns 5 and 7 fall under the last branch with 1 to 4.
    return orientation == 6 ? 8 : orientation == 8 ? 6 : orientation;
}

// A camera's file: the picture stored turned so that the EXIF orientation shows it upright, at a
// camera's quality with halved colour.
bool writeCameraFile(const QImage &upright, int orientation, const QString &path)
{
    // For orientations 5 to 8 the sides swap: an upright 640 x 480 picture is stored as 480 x 640.
    const QImage stored = qz::imageio::orientedImage(upright, inverseOrientation(orientation));
    auto destination = qz::ImageDestination::createWithFile(path, qz::kUTTypeJPEG);
    if (!destination)
        return false;
    // The full-chroma key is left out here, which is what leaves the colour halved; the
    // saved-again test sets it to get the opposite.
    destination->addImage(stored, {{qz::kCGImageDestinationLossyCompressionQuality, 0.92},
                                   {qz::kCGImagePropertyOrientation, orientation},
                                   {qz::kCGImagePropertyTIFFDictionary,
                                    QVariantMap{{qz::kCGImagePropertyTIFFModel, QStringLiteral("Test Camera")}}}});
    return destination->finalize();
}

class HiddenTextPictures : public HiddenTextBatchRunTest, public ::testing::WithParamInterface<PictureCase>
{
protected:
    // The pass phrase an output must read back with. An empty one in the case is replaced by the
    // default worked out from m_settings, the same settings the renderer is built from, so both
    // sides arrive at the same phrase.
    QByteArray passPhrase() const
    {
        const QByteArray given(GetParam().passPhrase);
        return given.isEmpty() ? DrawWatermark::defaultHiddenTextPassPhrase(m_settings).toUtf8() : given;
    }
};

// Writes one picture in each orientation of the case, sends all the files through a single run and
// then checks each output by its name, its size and its text.
TEST_P(HiddenTextPictures, EveryOutputOfARunReadsBack)
{
    const PictureCase &c = GetParam();
    const QImage picture = c.picture(c.width, c.height);
    QStringList names;
    for (const int orientation : c.orientations) {
        const QString name = QStringLiteral("photo-%1.jpg").arg(orientation);
        ASSERT_TRUE(writeCameraFile(picture, orientation, input(name))) << orientation;
        names << name;
    }
    // The renderer takes its settings here, so a change to m_settings has to come before this line
    // to reach the run.
    m_renderer = std::make_unique<DrawWatermark>(m_settings);
    m_renderer->stegoText = QString::fromUtf8(c.text);
    // An empty pass phrase is handed over as it is, so that the run itself has to fall back to the
    // default; passPhrase() gives the expected result only afterwards.
    m_renderer->stegoTextPW = QString::fromUtf8(c.passPhrase);
    const QVariantList list = records(names);
    m_renderer->workOnCurrentList(list, &m_iptc, textWatermark(), 1, list.size());

    for (const QString &name : names) {
        const QString file = output(name);
        const auto source = qz::ImageSource::createWithFile(file);
        // Checked before the image is taken from the source, since a photo that failed in the run
        // has no output to open. The run's history is printed to tell why.
        ASSERT_TRUE(source && source->count() == 1) << name.toStdString() << " was not written\n" << history().toStdString();
        // A 640 x 480 picture stored as 480 x 640 under orientation 6 has to come out as 640 x
        // 480, so an output left unturned shows up here for orientations 5 to 8.
        EXPECT_EQ(source->createImageAtIndex(0).size(), picture.size()) << name.toStdString() << " is upright";
        // The optional keeps "nothing found" apart from a text that was found but is wrong.
        EXPECT_EQ(qz::hiddenTextRecover(passPhrase(), file), std::optional(QByteArray(c.text))) << name.toStdString();
    }
}

// A photo below the size the text needs is named in the run's account with the reason, leaves no
// output behind, and the run goes on with the other photos.
class HiddenTextRunBounds : public HiddenTextBatchRunTest
{
};

// The failing photo stands between two good ones: last.jpg among the outputs proves that the run
// went past it.
TEST_F(HiddenTextRunBounds, APhotoTooSmallForTheTextIsNamedAndTheRunGoesOn)
{
    ASSERT_TRUE(writeCameraFile(warmPhoto(640, 480), 1, input(QStringLiteral("first.jpg"))));
    // 160 x 120 holds 5 bytes of text.
    ASSERT_TRUE(writeCameraFile(warmPhoto(160, 120), 6, input(QStringLiteral("tiny.jpg"))));
    ASSERT_TRUE(writeCameraFile(bannerPhoto(640, 480), 1, input(QStringLiteral("last.jpg"))));
    // 13 bytes, more than the 5 that tiny.jpg can hold; the expected reason below states both
    // numbers and changes with this text.
    const QByteArray text("secret e2e 42");
    m_renderer = std::make_unique<DrawWatermark>(m_settings);
    m_renderer->stegoText = QString::fromUtf8(text);
    m_renderer->stegoTextPW = QStringLiteral("hunter77");
    const QVariantList list = records({QStringLiteral("first.jpg"), QStringLiteral("tiny.jpg"), QStringLiteral("last.jpg")});

    // The run still answers true although one of its photos failed; the failure is found only in
    // the account and the history.
    EXPECT_TRUE(m_renderer->workOnCurrentList(list, &m_iptc, textWatermark(), 1, list.size()));

    EXPECT_EQ(outputs(), (QStringList{QStringLiteral("first.jpg"), QStringLiteral("last.jpg")}));
    for (const QString &name : {QStringLiteral("first.jpg"), QStringLiteral("last.jpg")})
        EXPECT_EQ(qz::hiddenTextRecover("hunter77", output(name)), std::optional(text)) << name.toStdString();
    const QList<RunAccount::Entry> problems = m_renderer->account.problems();
    // Has to stop the test when the count is off, because first() must not be called on an empty
    // list.
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems.first().outcome, RunAccount::Outcome::Failed);
    EXPECT_EQ(problems.first().reason,
              QStringLiteral("hidden text failed: the text of 13 bytes does not fit into this image (5 at most)"));
    EXPECT_TRUE(history().contains(QStringLiteral("the text of 13 bytes does not fit into this image"))) << history().toStdString();
}

// The codec's JPEG saved again by another program that keeps the colour at full resolution: the
// text outlasts the qualities the codec's header promises.
struct SavedAgainCase : NamedCase {
    QImage (*picture)(int width, int height);
    // In percent; divided by 100.0 when saving, so 75 becomes 0.75. A whole-number division would
    // give 0.
    int quality;
};

class HiddenTextSavedAgain : public HiddenTextBatchRunTest, public ::testing::WithParamInterface<SavedAgainCase>
{
};

// The path is PNG to the codec's JPEG, then decoded and written anew at the case's quality, and
// only that second JPEG is asked for the text.
TEST_P(HiddenTextSavedAgain, AtFullColourTheTextOutlastsTheStatedQuality)
{
    const SavedAgainCase &c = GetParam();
    const QByteArray text("\xC2\xA9 Ana 2026, all rights");
    const QByteArray passPhrase("hunter77");
    const QString in = input(QStringLiteral("picture.png"));
    ASSERT_TRUE(c.picture(640, 480).save(in));
    // The codec is called directly here, with no run before it, so the test makes the output
    // folder itself.
    ASSERT_TRUE(QDir().mkpath(outputFolder()));
    const QString hidden = output(QStringLiteral("hidden.jpg"));
    // The encoded paths are temporaries that live until the whole call has ended, so their
    // constData() pointers stay valid while the codec works.
    ASSERT_EQ(EmbedText(passPhrase.constData(), text.constData(), QFile::encodeName(in).constData(),
                        QFile::encodeName(hidden).constData(), qz::hiddentext::kDefaultStrength),
              qz::hiddentext::EmbedDone);

    const auto source = qz::ImageSource::createWithFile(hidden);
    ASSERT_TRUE(source && source->count() == 1);
    const QString again = output(QStringLiteral("again.jpg"));
    auto destination = qz::ImageDestination::createWithFile(again, qz::kUTTypeJPEG);
    ASSERT_TRUE(destination);
    // Only the quality varies between the cases; full chroma stays on in each, as the promise
    // tested here is for colour kept at full resolution.
    destination->addImage(source->createImageAtIndex(0), {{qz::kCGImageDestinationLossyCompressionQuality, c.quality / 100.0},
                                                          {qz::kQzImageDestinationJPEGFullChroma, true}});
    ASSERT_TRUE(destination->finalize());
    EXPECT_EQ(qz::hiddenTextRecover(passPhrase, again), std::optional(text));
}

// The case names become part of the test names, so googletest needs them to be unique in the suite
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Pictures, HiddenTextSavedAgain,
    ::testing::Values(SavedAgainCase{{"WarmAt75"}, &warmPhoto, 75}, SavedAgainCase{{"LineArtAt75"}, &lineArt, 75},
                      SavedAgainCase{{"BannerAt75"}, &bannerPhoto, 75}, SavedAgainCase{{"BannerAt100"}, &bannerPhoto, 100},
                      SavedAgainCase{{"MidTonesAt50"}, &photographLike, 50}),
    ::testing::PrintToStringParamName());

// The codec's own PNG and TIFF files: lossless, so only clipping could lose the text.
class HiddenTextLosslessPictures : public HiddenTextPictures
{
};

// The fixture is derived only for passPhrase() and the case type. Tests belong to the fixture they
// name, so the run test above is not repeated for this suite.
TEST_P(HiddenTextLosslessPictures, LosslessFilesOfTheCodecReadBack)
{
    const PictureCase &c = GetParam();
    const QString in = input(QStringLiteral("picture.png"));
    ASSERT_TRUE(c.picture(c.width, c.height).save(in));
    // EmbedText takes no format argument; the two outputs differ only in the ending of their
    // names.
    for (const QString &name : {QStringLiteral("hidden.png"), QStringLiteral("hidden.tif")}) {
        const QString file = output(name);
        ASSERT_TRUE(QDir().mkpath(outputFolder()));
        ASSERT_EQ(EmbedText(passPhrase().constData(), c.text, QFile::encodeName(in).constData(),
                            QFile::encodeName(file).constData(), qz::hiddentext::kDefaultStrength),
                  qz::hiddentext::EmbedDone)
            << name.toStdString();
        EXPECT_EQ(qz::hiddenTextRecover(passPhrase(), file), std::optional(QByteArray(c.text))) << name.toStdString();
    }
}

// Seven pictures in eight orientations make 56 photos through the run. In the texts a hex escape
// swallows any hex digit after it: "Z\xC3\xBCrich" works because r is none, while a letter from a
// to f there would need the literal split.
const std::vector<PictureCase> kSmallPictures{
    PictureCase{{"WarmVga"}, &warmPhoto, 640, 480, "secret e2e 42", "hunter77", kEveryOrientation},
    PictureCase{{"WarmSmall"}, &warmPhoto, 320, 240, "\xC2\xA9 2026 Z\xC3\xBCrich", "", kEveryOrientation},
    PictureCase{{"WarmPortrait"}, &warmPhoto, 360, 480, "owner: Ana", "correct horse battery", kEveryOrientation},
    PictureCase{{"LineArt"}, &lineArt, 640, 480, "drawn by hand \xE2\x9C\x8D", "", kEveryOrientation},
    PictureCase{{"LineArtSmall"}, &lineArt, 300, 225, "ink", "hunter77", kEveryOrientation},
    PictureCase{{"Banner"}, &bannerPhoto, 640, 480, "secret e2e 42", "", kEveryOrientation},
    PictureCase{{"BannerSmall"}, &bannerPhoto, 400, 300, "press \xF0\x9F\x93\xB7 copy", "n3ws desk", kEveryOrientation},
};

// Large pictures: one or two orientations keep them quick.
const std::vector<PictureCase> kLargePictures{
    PictureCase{{"Banner12MP"}, &bannerPhoto, 4000, 3000, "big \xE2\x80\x94 12 MP", "hunter77", {1, 6}},
    PictureCase{{"Warm24MP"}, &warmPhoto, 6000, 4000, "sensor of 24 megapixels", "", {8}},
};

INSTANTIATE_TEST_SUITE_P(Pictures, HiddenTextPictures, ::testing::ValuesIn(kSmallPictures),
                         ::testing::PrintToStringParamName());
// A second instantiation of the same suite needs a prefix of its own, and the prefix also lets a
// test filter leave the large pictures out.
INSTANTIATE_TEST_SUITE_P(LargePictures, HiddenTextPictures, ::testing::ValuesIn(kLargePictures),
                         ::testing::PrintToStringParamName());
INSTANTIATE_TEST_SUITE_P(Pictures, HiddenTextLosslessPictures, ::testing::ValuesIn(kSmallPictures),
                         ::testing::PrintToStringParamName());

} // namespace
