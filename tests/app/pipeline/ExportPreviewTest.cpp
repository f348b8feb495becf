// The preview an exported watermark file embeds: the watermark drawn on the sample photograph by
// the single-image preview, fitted into 800 by 800, with the settings as they were afterwards.

#include "app/pipeline/PreviewRenderers.h"

#include "app/settings/ExportPreviewRenderer.h"
#include "app/settings/wmkImportExport.h"
#include "engine/pipeline/DrawWatermark.h"
#include "engine/pipeline/DrawWatermarkSettings.h"
#include "engine/pipeline/QuazelFiltering.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/wmkResourcePaths.h"
#include "platform/plist/PropertyList.h"
#include "tests/engine/pipeline/BatchRunSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace qz;

namespace {

// Pixels where the two images of one size differ strongly.
int changedPixels(const QImage &a, const QImage &b)
{
    int changed = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            changed += std::abs(qGray(p) - qGray(q)) > 80 ? 1 : 0;
        }
    return changed;
}

} // namespace

TEST(ExportPreview, AnExportedWatermarkEmbedsItsPreviewOnTheSamplePhotograph)
{
    qz::installExportPreviewRenderer();
    QuazelGBSettings *settings = QuazelGBSettings::sharedInstance();
    settings->setWatermarkImages(false);
    settings->setImageQuality(85.0f);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Stamp.qzk4"));

    const bool written = wmkImportExport::exportWatermarkData(qz::test::textWatermark(QStringLiteral("QUAZEL PRO")), path,
                                                              false, true, true);
    qz::setExportPreviewRenderer({});
    ASSERT_TRUE(written);
    const QVariantMap document = qz::plist::readFile(path).value_or(QVariant()).toMap();
    const QByteArray jpeg = document.value(kWmkEmbeddedPreview).toByteArray();
    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8"));
    const QImage preview = QImage::fromData(jpeg, "JPEG");
    ASSERT_FALSE(preview.isNull());
    EXPECT_LE(preview.width(), 800);
    EXPECT_LE(preview.height(), 800);
    EXPECT_EQ(std::max(preview.width(), preview.height()), 800);

    // The same photograph without the watermark, at the same size: the text makes the difference.
    const QString sample = QDir(wmkResourcePaths::resourcesFolder()).filePath(QStringLiteral("SamplePreview.JPG"));
    const QImage plain = QImage(sample).scaled(preview.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    ASSERT_EQ(plain.size(), preview.size());
    EXPECT_GT(changedPixels(preview, plain), 200);

    EXPECT_FALSE(settings->watermarkImages());
    EXPECT_EQ(settings->imageQuality(), 85.0f);
}

TEST(ExportPreview, TheDrawerThumbnailFunctionAnswersTheUprightImageOrNone)
{
    QTemporaryDir dir;
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    const QString path = dir.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(picture.save(path));
    DrawWatermark renderer(DrawWatermarkSettings::captureShared());
    qz::QuazelFiltering filter;
    // The picture is decoded for the box first (on a worker, in the drawer), then drawn on.
    const auto drawn = [&](const QString &picture, const QVariantMap &watermark) {
        return qz::renderLoadedPreviewImage(renderer, filter, DrawWatermark::loadPreviewSource(picture, true, 150, 150),
                                            picture, watermark, std::nullopt, QStringLiteral("public.jpeg"), true, 150,
                                            150);
    };
    EXPECT_EQ(drawn(path, qz::test::textWatermark()).size(), QSize(150, 100));
    EXPECT_TRUE(drawn(dir.filePath(QStringLiteral("none.png")), QVariantMap()).isNull());
}
