// Thumbnails of HEIC files without a thumbnail item come from one decode of the picture, scaled;
// later requests are served from it only when it is large enough.

#include "platform/imageio/ImageSource.h"
#include "platform/types/TypeIdentifiers.h"
#include "tests/platform/imageio/ImageTestSupport.h"

#include <gtest/gtest.h>

using namespace qz;
using namespace qz::test;

namespace {

TEST(HeifThumbnail, ScaledDecodeServesSmallerRequestsAndNeverALargerOne)
{
    const QByteArray heic = encode(quadrantPicture(1600, 1200), kUTTypeHEIC);
    ASSERT_FALSE(heic.isEmpty());
    const auto source = ImageSource::createWithData(heic);
    ImageSource::ThumbnailOptions options;
    options.createFromImageIfAbsent = true;
    for (int size : {160, 80, 1400, 300}) {
        options.maxPixelSize = size;
        const QImage thumb = source->createThumbnailAtIndex(0, options);
        ASSERT_FALSE(thumb.isNull()) << size << qPrintable(source->errorString());
        EXPECT_EQ(thumb.width(), size) << size;
        EXPECT_EQ(thumb.height(), size * 3 / 4) << size;
        EXPECT_TRUE(nearColour(quadrantColour(thumb, 0), qRgb(255, 0, 0), 40)) << size;
    }
    EXPECT_EQ(source->createImageAtIndex(0).size(), QSize(1600, 1200));
}

} // namespace
