#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageSource.h"
#include "tests/platform/imageio/ImageTestSupport.h"

#include <gtest/gtest.h>

using namespace qz;
using namespace qz::test;

namespace {

QString hintFor(const QString &name)
{
    return name.endsWith(QLatin1String(".dng")) ? QStringLiteral("com.adobe.raw-image") : QString();
}

// Runs every entry point over the data; the answers must be consistent whatever the data hold.
void exercise(const QByteArray &data, const QString &hint, QImage *decoded = nullptr, QString *error = nullptr)
{
    const auto source = ImageSource::createWithData(data, hint);
    const QVariantMap properties = source->propertiesAtIndex(0);
    if (source->count() == 0) {
        EXPECT_TRUE(properties.isEmpty());
        EXPECT_FALSE(source->errorString().isEmpty());
    }
    ImageSource::ThumbnailOptions options;
    options.maxPixelSize = 16;
    options.createFromImageIfAbsent = true;
    options.withTransform = true;
    source->createThumbnailAtIndex(0, options);
    const QImage image = source->createImageAtIndex(0);
    if (image.isNull()) {
        EXPECT_FALSE(source->errorString().isEmpty());
    }
    if (decoded)
        *decoded = image;
    if (error)
        *error = source->errorString();
}

TEST(DamagedData, TruncatedFilesAreErrorsNotPictures)
{
    for (const auto &[name, bytes] : sampleFiles()) {
        ASSERT_FALSE(bytes.isEmpty()) << qPrintable(name);
        for (double fraction : {0.1, 0.5}) {
            SCOPED_TRACE(qPrintable(QStringLiteral("%1 cut at %2").arg(name).arg(fraction)));
            QImage image;
            QString error;
            exercise(bytes.left(qsizetype(bytes.size() * fraction)), hintFor(name), &image, &error);
            EXPECT_TRUE(image.isNull());
            EXPECT_FALSE(error.isEmpty());
        }
        // Near the end some formats keep only metadata; a cut there must not crash either.
        exercise(bytes.left(bytes.size() - 3), hintFor(name));
    }
}

TEST(DamagedData, CorruptedBytesNeverCrash)
{
    for (const auto &[name, bytes] : sampleFiles()) {
        SCOPED_TRACE(qPrintable(name));
        // Flipped bytes in the header, where sizes and offsets live, and a zeroed middle.
        for (int start = 0; start < 64; start += 3) {
            QByteArray flipped = bytes;
            for (qsizetype i = start; i < std::min<qsizetype>(flipped.size(), start + 4); ++i)
                flipped[i] = char(~flipped[i]);
            exercise(flipped, hintFor(name));
        }
        QByteArray zeroed = bytes;
        zeroed.replace(zeroed.size() / 3, zeroed.size() / 3, QByteArray(zeroed.size() / 3, '\0'));
        exercise(zeroed, hintFor(name));
        QByteArray huge = bytes;
        // Sizes and counts set to their largest values.
        for (qsizetype i = 4; i + 4 <= std::min<qsizetype>(huge.size(), 40); i += 4) {
            QByteArray copy = huge;
            copy.replace(i, 4, QByteArray(4, '\xff'));
            exercise(copy, hintFor(name));
        }
    }
}

} // namespace
