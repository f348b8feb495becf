// A 1-bit (bitmap mode) Photoshop document with a transparency channel: its planes hold eight
// pixels a byte, and every sample read stays inside them.

#include "platform/imageio/ImageCodec_p.h"

#include <gtest/gtest.h>

#include <QtEndian>

namespace {

void put16(QByteArray &out, quint16 v)
{
    out.append(char(v >> 8)).append(char(v & 0xff));
}

void put32(QByteArray &out, quint32 v)
{
    put16(out, quint16(v >> 16));
    put16(out, quint16(v & 0xffff));
}

// A raw bitmap-mode document: the colour plane is dark in the left half, the transparency plane is
// dark (transparent) in the top half.
QByteArray bitmapWithAlpha(int width, int height)
{
    QByteArray psd("8BPS");
    put16(psd, 1);
    psd.append(6, '\0');
    put16(psd, 2);          // channels: colour and transparency
    put32(psd, quint32(height));
    put32(psd, quint32(width));
    put16(psd, 1);          // depth
    put16(psd, 0);          // bitmap mode
    put32(psd, 0);          // colour mode data
    put32(psd, 0);          // image resources
    put32(psd, 6);          // layer and mask section: just a layer count of -1,
    put32(psd, 2);          // which says the first extra channel is the merged transparency
    put16(psd, 0xffff);
    put16(psd, 0);          // raw image data
    const int rowBytes = (width + 7) / 8;
    for (int y = 0; y < height; ++y)
        for (int b = 0; b < rowBytes; ++b)
            psd.append(b * 8 < width / 2 ? char(0xff) : char(0));
    for (int y = 0; y < height; ++y)
        psd.append(rowBytes, y < height / 2 ? char(0xff) : char(0));
    return psd;
}

TEST(PsdBitmapAlphaTest, TransparencyIsReadOneBitAPixelInsideItsPlane)
{
    for (const QSize size : {QSize(16, 4), QSize(256, 256), QSize(1024, 64)}) {
        SCOPED_TRACE(size.width());
        const auto decoder = qz::imageio::createPsdDecoder(bitmapWithAlpha(size.width(), size.height()));
        QString error;
        const QImage image = decoder->decode(0, 0, error);
        ASSERT_FALSE(image.isNull()) << qPrintable(error);
        ASSERT_EQ(image.size(), size);
        ASSERT_TRUE(image.hasAlphaChannel());
        int wrong = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                QRgb expected = 0;
                if (y >= size.height() / 2)
                    expected = x < size.width() / 2 ? 0xff000000u : 0xffffffffu;
                wrong += qAlpha(pixel) != qAlpha(expected) || (qAlpha(expected) && pixel != expected);
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
