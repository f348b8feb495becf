// A run that shrinks its pictures: the output is the whole picture scaled into the box, upright,
// as close to a full decode scaled down as the codec allows, and keeps the file's resolution,
// whether the input was decoded whole or at a reduced size. A thumbnail larger than the output is
// made from the whole picture, not from the output's reduced decode.

#include "BatchRunSupport.h"

#include "engine/pipeline/OutputBitmap.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageSource.h"
#include "tests/support/PictureDifference.h"
#include "tests/support/NamedCase.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <cmath>

using namespace qz;
using namespace qz::test;

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1200;
constexpr double kDpi = 300;

// Smooth gradients with sharp coloured detail: a decode that skimps on chroma or on the DCT shows.
QImage photo()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x)
            line[x] = qRgb(255 * x / kWidth, 255 * y / kHeight, 128 + int(100 * std::sin(x * 0.01 + y * 0.02)));
    }
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    for (int x = 0; x < kWidth / 2; x += 6)
        painter.fillRect(QRect(x, kHeight / 2, 3, kHeight / 3), x % 12 ? QColor(220, 20, 20) : QColor(20, 20, 220));
    painter.setBrush(QColor(250, 240, 20));
    painter.drawEllipse(QRectF(kWidth * 0.6, kHeight * 0.1, kWidth * 0.3, kHeight * 0.4));
    image.setDotsPerMeterX(int(std::lround(kDpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(kDpi / 0.0254)));
    return image;
}

// The box thumbnails are fitted into: larger than some of the outputs.
constexpr int kThumbnailBox = 400;

struct ResizedCase : NamedCase {
    int orientation;
    QSize box;          // the box the picture is fitted into, upright
    bool thumbnails;
    QSize outputSize;   // upright
    const char *format = "JPEG";   // the settings' name of the output format
};

class ResizedRun : public BatchRunTest, public ::testing::WithParamInterface<ResizedCase>
{
};

} // namespace

TEST_P(ResizedRun, TheOutputIsTheWholePictureScaledWithItsResolution)
{
    const ResizedCase &c = GetParam();
    const QString in = input(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(writeFile(in, imageFileBytes(photo(), "JPG", 95)));
    if (c.orientation != 1) {
        ASSERT_TRUE(exiftoolRun({QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                                 QStringLiteral("-Orientation#=%1").arg(c.orientation), in}));
    }
    // Thumbnails in the output's format.
    QuazelGBSettings *shared = QuazelGBSettings::sharedInstance();
    const QString thumbnailsFormat = shared->thumbnailsFormat();
    shared->setThumbnailsFormat(QString::fromLatin1(c.format));
    useOutputFormat(QString::fromLatin1(c.format));
    shared->setThumbnailsFormat(thumbnailsFormat);
    set(Key::thumbnailsFormat, QString::fromLatin1(c.format));
    set(Key::watermarkImages, false);
    set(Key::resizingPictures, true);
    set(Key::resizeType, 0);
    set(Key::resizingWidth, c.box.width());
    set(Key::resizingHeight, c.box.height());
    const QString thumbnails = m_dir.filePath(QStringLiteral("thumbs"));
    if (c.thumbnails) {
        set(Key::thumbnails, true);
        set(Key::thumbnailsSeparateFolder, true);
        set(Key::thumbnailsFolder, thumbnails);
        set(Key::thumbnailsExtension, QStringLiteral("_thumb"));
        set(Key::thumbnailsWidth, kThumbnailBox);
        set(Key::thumbnailsHeight, kThumbnailBox);
        set(Key::thumbnailsQuality, 95.0);
        ASSERT_TRUE(QDir().mkpath(thumbnails));
    }
    ASSERT_TRUE(run(records({QStringLiteral("photo.jpg")}), textWatermark()));

    auto written = ImageSource::createWithFile(output(QStringLiteral("photo.") + m_settings.fileFormatTypeExt()));
    ASSERT_TRUE(written && written->count() == 1) << qPrintable(outputs().join(QLatin1Char(' ')));
    const QImage out = written->createImageAtIndex(0);
    ASSERT_EQ(out.size(), c.outputSize);
    const QVariantMap properties = written->propertiesAtIndex(0);
    // PNG keeps dots per metre.
    EXPECT_NEAR(properties.value(kCGImagePropertyDPIWidth).toDouble(), kDpi, 0.001);
    EXPECT_NEAR(properties.value(kCGImagePropertyDPIHeight).toDouble(), kDpi, 0.001);

    // The reference: the whole file decoded and scaled upright to the output's size.
    auto source = ImageSource::createWithFile(in);
    ASSERT_TRUE(source);
    const bool sideways = c.orientation >= 5;
    const QSize stored = sideways ? c.outputSize.transposed() : c.outputSize;
    const QImage reference = OutputBitmap::scaledUpright(source->createImageAtIndex(0), stored.width(), stored.height(),
                                                         c.orientation, OutputBitmap::deviceRGB());
    ASSERT_EQ(reference.size(), c.outputSize);
    // The output's own JPEG loss on the fine stripes is 1.3 to 2.4 % whichever way the input was
    // decoded; a turned, cut or shifted picture differs by 10 % and more. A lossless output differs
    // only by the decoder's own scaling, up to 0.9 %; one decoded too small and scaled up differs
    // by 1.8 % and more.
    const double bound = QByteArrayView(c.format) == "JPEG" ? 0.03 : 0.013;
    EXPECT_LT(meanAbsoluteDifference(out, reference), bound);

    if (c.thumbnails) {
        // The thumbnail against the whole file scaled to its size.
        const QString name = QStringLiteral("photo_thumb.") + m_settings.thumbnailsFormatTypeExt();
        auto thumbnail = ImageSource::createWithFile(thumbnails + QLatin1Char('/') + name);
        ASSERT_TRUE(thumbnail && thumbnail->count() == 1) << qPrintable(QDir(thumbnails).entryList().join(QLatin1Char(' ')));
        const QImage small = thumbnail->createImageAtIndex(0);
        const QSize fitted = QSize(kWidth, kHeight).scaled(kThumbnailBox, kThumbnailBox, Qt::KeepAspectRatio);
        ASSERT_EQ(small.size(), fitted);
        const QImage whole = OutputBitmap::scaledUpright(source->createImageAtIndex(0), fitted.width(), fitted.height(),
                                                         1, OutputBitmap::deviceRGB());
        EXPECT_LT(meanAbsoluteDifference(small, whole), bound);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, ResizedRun,
    ::testing::Values(ResizedCase{{"AQuarter"}, 1, QSize(400, 400), false, QSize(400, 300)},
                      ResizedCase{{"ThreeEighths"}, 1, QSize(600, 600), false, QSize(600, 450)},
                      ResizedCase{{"SidewaysAQuarter"}, 6, QSize(400, 400), false, QSize(300, 400)},
                      ResizedCase{{"TurnedLeftAnEighth"}, 8, QSize(200, 200), false, QSize(150, 200)},
                      // Upright the picture is held by the box's width; stored, by its height.
                      ResizedCase{{"SidewaysIntoATallBoxAsPng"}, 6, QSize(400, 1600), false, QSize(400, 534), "PNG"},
                      ResizedCase{{"MoreThanHalf"}, 1, QSize(1200, 1200), false, QSize(1200, 900)},
                      ResizedCase{{"AQuarterWithThumbnails"}, 1, QSize(400, 400), true, QSize(400, 300)},
                      ResizedCase{{"AnEighthWithLargerThumbnailsAsPng"}, 1, QSize(200, 200), true, QSize(200, 150), "PNG"},
                      ResizedCase{{"AQuarterAsPng"}, 1, QSize(400, 400), false, QSize(400, 300), "PNG"},
                      ResizedCase{{"AQuarterAsTiff"}, 1, QSize(400, 400), false, QSize(400, 300), "TIFF"}),
    [](const ::testing::TestParamInfo<ResizedCase> &info) { return std::string(info.param.name); });
