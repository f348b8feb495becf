// The single-image preview and the engine library's 800 by 800 preview: upright images, the resize
// box, the encoded form with its metadata, what a preview without a watermark or with watermarking
// off draws, and the files and formats it refuses.

#include "BatchRunSupport.h"

#include "engine/pipeline/QuazelFiltering.h"
#include "engine/pipeline/qzlLibrary.h"
#include "platform/imageio/DecodeCancel.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/StderrCapture.h"

#include <QPainter>

#include <atomic>

using namespace qz;

using namespace qz::test;

namespace {

// Dark pixels of a grey picture: what a drawn text leaves.
int darkPixels(const QImage &image)
{
    // Both loops step by two, so one pixel in four is sampled and the limits of 20 in the tests
    // count samples, not pixels. Neither colour of the test pictures counts: the fill has a qGray
    // of 128 and pure red one of 87, both above 60, so a picture without text gives exactly 0.
    int dark = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            dark += qGray(image.pixel(x, y)) < 60 ? 1 : 0;
    return dark;
}

// Previews take their settings from m_settings, so a test changes a switch through set() before it
// asks for a preview.
class Preview : public BatchRunTest
{
protected:
    // A grey picture of the size with a red band along its stored top edge, as JPEG.
    QString picture(const QString &name, QSize size, int orientation = 0)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(128, 128, 128));
        // The painter is a temporary that ends with this statement, so painting is finished before
        // the image is saved. For 4000 x 3000 the band is the top 300 rows.
        QPainter(&image).fillRect(0, 0, size.width(), size.height() / 10, Qt::red);
        const QString path = input(name);
        // The orientation tag goes in after the save because exiftool edits the finished file in
        // place. With orientation 0 that step is left out.
        EXPECT_TRUE(image.save(path, "JPEG", 90));
        if (orientation)
            exiftoolRun({QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                         QStringLiteral("-Orientation#=%1").arg(orientation), path});
        return path;
    }

    // Renders with a fresh DrawWatermark and filter on each call, so nothing held in a renderer
    // carries over between previews. The picture comes back through the image pointer; a null
    // image means the preview was refused.
    QImage previewImage(const QString &path, const QVariantMap &watermark, bool resize, double w, double h)
    {
        DrawWatermark renderer(m_settings);
        qz::QuazelFiltering filter;
        QImage image;
        const QByteArray data = renderer.copyPreviewImageForPath(path, watermark, &filter, nullptr, 1,
                                                                 QStringLiteral("public.jpeg"), &image, resize, w, h);
        // With an image pointer given, the encoded bytes stay empty, on success as on failure. A
        // null pointer in its place asks for the encoded form.
        EXPECT_TRUE(data.isEmpty());
        return image;
    }
};

} // namespace

// Orientation 6 swaps the sides, so the stored 4000 x 3000 shows as 3000 x 4000. The band's 300
// stored rows become the columns from 2700 on, which is why x = 2990 must be red.
TEST_F(Preview, APortraitPhotographIsUprightAtFullSizeAndInTheBox)
{
    const QString path = picture(QStringLiteral("portrait.jpg"), {4000, 3000}, 6);
    const QImage full = previewImage(path, QVariantMap(), false, 0, 0);
    ASSERT_EQ(full.size(), QSize(3000, 4000));
    // The stored top edge is on the right once upright.
    EXPECT_GT(qRed(full.pixel(2990, 2000)), 200);
    // The left edge must still be the grey of 128. A picture left as stored or turned the other
    // way would fail one of the two samples.
    EXPECT_LT(qRed(full.pixel(10, 2000)), 160);

    const QImage boxed = previewImage(path, textWatermark(), true, 1024, 768);
    // The upright sides set the scale: min(1024 / 3000, 768 / 4000) = 0.192, giving 576 x 768.
    // Fitting the stored sides instead would give 1024 x 768.
    EXPECT_EQ(boxed.size(), QSize(576, 768));
    EXPECT_GT(darkPixels(boxed), 20);

    // The box holds the upright picture, so the decode at a reduced size covers the upright
    // output in either box shape: nothing is scaled up.
    struct Box {
        const char *name;
        QSizeF box;
        QSize shown;
    };
    // In the portrait box the width decides: min(480 / 3000, 1000 / 4000) = 0.16, giving 480 x
    // 640.
    for (const Box &c : {Box{"landscape box", {1024, 768}, {576, 768}}, Box{"portrait box", {480, 1000}, {480, 640}}}) {
        SCOPED_TRACE(c.name);
        // Looks at the decoded source before it is turned and drawn, since the finished preview
        // has the same size however large the decode was.
        const DrawWatermark::PreviewSource source = DrawWatermark::loadPreviewSource(path, true, c.box.width(), c.box.height());
        ASSERT_FALSE(source.image.isNull());
        // Decoded as stored: the upright height is the stored width.
        EXPECT_GE(source.image.width(), c.shown.height());
        EXPECT_GE(source.image.height(), c.shown.width());
        // Together with the two lower bounds this pins the decode between the output's size and
        // the full file: for the first box the stored width must be at least 768 and below 4000.
        EXPECT_LT(source.image.width(), 4000) << "decoded whole";
        EXPECT_EQ(previewImage(path, QVariantMap(), true, c.box.width(), c.box.height()).size(), c.shown);
    }
}

// The box would allow a scale of min(1024 / 640, 768 / 480) = 1.6, but a preview is never enlarged
// here, so the size stays 640 x 480.
TEST_F(Preview, ASmallImageStaysItsSizeInALargerBox)
{
    const QString path = picture(QStringLiteral("small.jpg"), {640, 480});
    EXPECT_EQ(previewImage(path, textWatermark(), true, 1024, 768).size(), QSize(640, 480));
}

TEST_F(Preview, TheEncodedFormCarriesTheOutputMetadata)
{
    const QString path = picture(QStringLiteral("portrait.jpg"), {4000, 3000}, 6);
    set(Key::savingEmbed, true);
    set(Key::mIPTCembeded, true);
    // Built after both switches are set, so the order holds whether or not the renderer keeps its
    // own copy of the settings. It is not made through previewImage because its counter is read at
    // the end.
    DrawWatermark renderer(m_settings);
    qz::QuazelFiltering filter;
    QVariantMap iptc{{QStringLiteral("Headline"), QStringLiteral("Harbour at dusk")}};
    const QByteArray data = renderer.copyPreviewImageForPath(path, textWatermark(), &filter, &iptc, 1,
                                                             QStringLiteral("public.jpeg"), nullptr, true, 1024, 768);
    ASSERT_FALSE(data.isEmpty());
    const QString encoded = m_dir.filePath(QStringLiteral("encoded.jpg"));
    // exiftool reads files, so the returned bytes are written out first.
    ASSERT_TRUE(writeFile(encoded, data));
    QByteArray out;
    // With -s3 exiftool prints bare values, one a line, and -n keeps the orientation a number. A
    // tag that is absent prints no line, so the list compared below would come out shorter.
    ASSERT_TRUE(exiftoolRun({QStringLiteral("-s3"), QStringLiteral("-n"), QStringLiteral("-ImageWidth"),
                             QStringLiteral("-ImageHeight"), QStringLiteral("-Orientation"), QStringLiteral("-Headline"),
                             encoded},
                            &out));
    const QStringList lines = QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The pixels are already turned, so the orientation must be 1. A 6 carried over from the
    // source would make a viewer turn the picture a second time.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("576"), QStringLiteral("768"), QStringLiteral("1"),
                                  QStringLiteral("Harbour at dusk")}));
    EXPECT_EQ(renderer.counter, 2u);
}

TEST_F(Preview, WithoutAWatermarkOrWithWatermarkingOffNothingIsDrawnAndTheSettingsStay)
{
    const QString path = picture(QStringLiteral("plain.jpg"), {400, 300});
    QuazelGBSettings *live = QuazelGBSettings::sharedInstance();
    // The shared settings outlive this test and may hold either value here, so the later check
    // compares with the value found and not with a fixed one.
    const bool liveBefore = live->watermarkImages();
    const QImage bare = previewImage(path, QVariantMap(), false, 0, 0);
    EXPECT_EQ(darkPixels(bare), 0);
    // An empty watermark map must suppress drawing for that one call without leaving the switch
    // off in either settings object.
    EXPECT_TRUE(m_settings.watermarkImages());
    EXPECT_EQ(live->watermarkImages(), liveBefore);
    // The next preview with a watermark draws it again.
    EXPECT_GT(darkPixels(previewImage(path, textWatermark(), false, 0, 0)), 20);

    set(Key::watermarkImages, false);
    // The reverse case: a watermark is given, but the switch in the settings overrules it.
    EXPECT_EQ(darkPixels(previewImage(path, textWatermark(), false, 0, 0)), 0);
}

TEST_F(Preview, FilesAndFormatsThatCannotBeUsed)
{
    LogCapture log;
    // input() gives a path and nothing is written there, so opening the file is what fails.
    EXPECT_TRUE(previewImage(input(QStringLiteral("missing.jpg")), textWatermark(), false, 0, 0).isNull());
    EXPECT_TRUE(log.contains(QStringLiteral("CGImageSourceCreateWithURL failed")));
    // The name says JPEG but the content is text, so the extension alone must not make it a
    // picture.
    ASSERT_TRUE(writeFile(input(QStringLiteral("words.jpg")), "no picture"));
    EXPECT_TRUE(previewImage(input(QStringLiteral("words.jpg")), textWatermark(), false, 0, 0).isNull());

    // A good picture, so that the refusal that follows can come from the output type alone.
    // previewImage cannot be used for it, as it fixes the type to public.jpeg.
    const QString path = picture(QStringLiteral("plain.jpg"), {200, 100});
    DrawWatermark renderer(m_settings);
    qz::QuazelFiltering filter;
    EXPECT_TRUE(renderer.copyPreviewImageForPath(path, textWatermark(), &filter, nullptr, 1,
                                                 QStringLiteral("public.no-such-type"), nullptr, false, 0, 0)
                    .isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("CGImageDestinationCreateWithData for Type: public.no-such-type failed.")));
    // The source-image form without an image.
    EXPECT_TRUE(renderer.copyPreviewImageForSrcImage(QImage(), {}, {}, QStringLiteral("gone"), textWatermark(), nullptr, 1,
                                                     1, QStringLiteral("public.jpeg"), nullptr, false, 0, 0, 0)
                    .isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("copyPreviewImageForSrcImage - no src image (gone), export failed.")));
}

// A PNG cut short is no picture: the preview's line names the file and the reason, and nothing
// else reaches standard error. A preview given up while it decodes is no failure and says nothing.
TEST_F(Preview, ACutPngIsLoggedWithItsNameAndAPreviewGivenUpSaysNothing)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(QColor(70, 130, 180));
    const QByteArray png = imageFileBytes(image, "PNG");
    const QString cut = input(QStringLiteral("cut.png"));
    const QString whole = input(QStringLiteral("whole.png"));
    // The first half still begins with the PNG signature, so the file is recognised as a PNG and
    // fails when its data run out.
    ASSERT_TRUE(writeFile(cut, png.left(png.size() / 2)));
    ASSERT_TRUE(writeFile(whole, png));
    {
        StderrCapture printed;
        LogCapture log;
        EXPECT_TRUE(DrawWatermark::loadPreviewSource(cut, false, 0, 0).image.isNull());
        // Comparing the whole list also proves that nothing else was logged, which a contains()
        // check would miss.
        EXPECT_EQ(log.lines(),
                  QStringList{QStringLiteral("Preview: %1 cannot be decoded: the image data cannot be decoded (the data end "
                                             "before the picture does)")
                                  .arg(cut)});
        EXPECT_EQ(printed.text().toStdString(), "");
    }
    StderrCapture printed;
    LogCapture log;
    // Set before the decode starts, so the outcome does not depend on timing. It is declared
    // before the scope that takes its address and so outlives it.
    const std::atomic<bool> givenUp{true};
    const DecodeCancel::Scope scope(&givenUp);
    // The file is complete, so the null image is due to the cancel flag and not to bad data.
    EXPECT_TRUE(DrawWatermark::loadPreviewSource(whole, false, 0, 0).image.isNull());
    EXPECT_EQ(log.lines(), QStringList());
    EXPECT_EQ(printed.text().toStdString(), "");
}

TEST_F(Preview, TheRecordCarriesTheImagePropertiesAndTheFilterDates)
{
    const QString path = picture(QStringLiteral("dated.jpg"), {64, 48}, 3);
    DrawWatermark renderer(m_settings);
    // This call fills mMetadata, so it has to come before the record is read.
    ASSERT_FALSE(renderer.createSrcCGImageAndMetaDataFor(path).isNull());
    EXPECT_EQ(renderer.mMetadata.value(QStringLiteral("Orientation")).toInt(), 3);
    qz::QuazelFiltering filter;
    const QVariantMap withFilter = renderer.loadFileInfoForPath(path, &filter);
    EXPECT_EQ(withFilter.value(QStringLiteral("path")).toString(), path);
    EXPECT_EQ(withFilter.value(QStringLiteral("metaData")).toMap().value(QStringLiteral("Orientation")).toInt(), 3);
    EXPECT_TRUE(withFilter.contains(QStringLiteral("modifiedDate")));
    // The filter supplies the dates: without one the record is still filled but has no
    // modifiedDate.
    const QVariantMap withoutFilter = renderer.loadFileInfoForPath(path, nullptr);
    EXPECT_FALSE(withoutFilter.isEmpty());
    EXPECT_FALSE(withoutFilter.contains(QStringLiteral("modifiedDate")));
    // A missing file gives an empty record even with a filter, not one holding just the path.
    EXPECT_TRUE(renderer.loadFileInfoForPath(input(QStringLiteral("none.jpg")), &filter).isEmpty());
}

TEST_F(Preview, TheLibraryPreviewIsAtMost800By800AndShowsTheWatermark)
{
    const QString path = picture(QStringLiteral("large.jpg"), {4000, 3000});
    QuazelGBSettings *live = QuazelGBSettings::sharedInstance();
    // The library call takes no settings argument, so the watermark switch is set on the shared
    // instance, not through m_settings.
    live->setWatermarkImages(true);
    const QImage preview = qzlLibrary::copyCGImage800x800Watermarked(textWatermark(), path);
    // The scale is min(800 / 4000, 800 / 3000) = 0.2, so the longer side fills the box and the
    // shorter becomes 600.
    EXPECT_EQ(preview.size(), QSize(800, 600));
    EXPECT_GT(darkPixels(preview), 20);
    EXPECT_TRUE(live->watermarkImages());
    // Without a watermark: the picture only, and the settings as they were.
    EXPECT_EQ(darkPixels(qzlLibrary::copyCGImage800x800Watermarked(QVariantMap(), path)), 0);
    EXPECT_TRUE(live->watermarkImages());

    LogCapture log;
    EXPECT_TRUE(qzlLibrary::copyCGImage800x800Watermarked(textWatermark(), QString()).isNull());
    EXPECT_TRUE(log.contains(QStringLiteral("CFURLCreateWithFileSystemPath failed")));
    ASSERT_TRUE(writeFile(input(QStringLiteral("words.jpg")), "no picture"));
    EXPECT_TRUE(qzlLibrary::copyCGImage800x800Watermarked(textWatermark(), input(QStringLiteral("words.jpg"))).isNull());
    // Unlike the empty path, this file gets as far as being opened and is refused because it holds
    // no images.
    EXPECT_TRUE(log.contains(QStringLiteral("can't read input image. (count 0")));
}
