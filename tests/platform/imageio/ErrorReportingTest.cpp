// What a source says about damaged data: corrupt JPEG data that still decode leave a warning, the
// type of a damaged file is still known, and library messages come without line breaks.

#include "platform/imageio/ImageSource.h"
#include "platform/types/TypeIdentifiers.h"
#include "tests/platform/imageio/ImageTestSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace qz;
using namespace qz::test;

namespace {

// The offset of the entropy-coded data after the first start-of-scan header.
qsizetype scanData(const QByteArray &jpeg)
{
    const qsizetype sos = jpeg.indexOf(QByteArrayLiteral("\xff\xda"));
    if (sos < 0)
        return -1;
    const int length = (quint8(jpeg[sos + 2]) << 8) | quint8(jpeg[sos + 3]);
    return sos + 2 + length;
}

TEST(ErrorReporting, CorruptJpegDataDecodeWithAWarning)
{
    QByteArray jpeg = encode(quadrantPicture(256, 256), kUTTypeJPEG);
    const qsizetype at = scanData(jpeg);
    ASSERT_GT(at, 0);
    // A stray restart marker in the middle of the scan: libjpeg resynchronises and goes on.
    jpeg.insert(at + (jpeg.size() - at) / 2, QByteArrayLiteral("\xff\xd3"));
    const auto source = ImageSource::createWithData(jpeg);
    const QImage image = source->createImageAtIndex(0);
    ASSERT_FALSE(image.isNull()) << qPrintable(source->errorString());
    EXPECT_TRUE(source->errorString().isEmpty());
    EXPECT_TRUE(source->warningString().contains(QStringLiteral("Corrupt JPEG data"))) << qPrintable(source->warningString());

    const auto sound = ImageSource::createWithData(encode(quadrantPicture(64, 64), kUTTypeJPEG));
    ASSERT_FALSE(sound->createImageAtIndex(0).isNull());
    EXPECT_TRUE(sound->warningString().isEmpty());
}

TEST(ErrorReporting, DamagedFilesKeepTheirTypeAndOneLineMessages)
{
    struct Damaged {
        QByteArray data;
        QString type;
    };
    const QByteArray png = encode(quadrantPicture(32, 32), kUTTypePNG);
    const QList<Damaged> files{
        {QByteArrayLiteral("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xff\xc0\x00\x03"),
         kUTTypeJPEG},
        {png.left(40), kUTTypePNG},
        {readFile(dataPath(QStringLiteral("camera-metadata/QuickTime.heic"))), kUTTypeHEIF},
    };
    for (const Damaged &file : files) {
        const auto source = ImageSource::createWithData(file.data);
        EXPECT_TRUE(source->createImageAtIndex(0).isNull()) << qPrintable(file.type);
        EXPECT_EQ(source->type(), file.type);
        EXPECT_FALSE(source->errorString().isEmpty()) << qPrintable(file.type);
        EXPECT_FALSE(source->errorString().contains(QLatin1Char('\n'))) << qPrintable(source->errorString());
    }
}

} // namespace
