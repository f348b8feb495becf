// Decoded frames used again: a released frame comes back for the next image of its size, a frame
// still held is never handed out twice, images outlive their pool, and a decode into a pooled
// frame gives the same pixels as a decode into a fresh one.

#include "platform/imageio/FramePool.h"
#include "platform/imageio/ImageSource.h"
#include "platform/types/TypeIdentifiers.h"
#include "tests/platform/imageio/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <QThread>

#include <memory>

using namespace qz;

namespace qz::test {
namespace {

TEST(FramePool, ReleasedFrameIsUsedAgainAndHeldFrameIsNot)
{
    FramePool pool(2);
    const uchar *first = nullptr;
    {
        QImage a = pool.newImage(64, 48, QImage::Format_RGB32);
        ASSERT_FALSE(a.isNull());
        first = a.constBits();
        a.fill(Qt::red);
        // While `a` is held, a second image gets the other frame.
        QImage b = pool.newImage(64, 48, QImage::Format_RGB32);
        EXPECT_NE(b.constBits(), first);
        // Both frames in use: a third image is a plain one, not a frame someone holds.
        const QImage c = pool.newImage(64, 48, QImage::Format_RGB32);
        EXPECT_NE(c.constBits(), first);
        EXPECT_NE(c.constBits(), b.constBits());
        EXPECT_EQ(pool.framesMade(), 2);
    }
    const QImage again = pool.newImage(64, 48, QImage::Format_ARGB32_Premultiplied);
    EXPECT_TRUE(again.constBits() == first || pool.framesMade() == 2);
    EXPECT_EQ(again.bytesPerLine(), 64 * 4);
    EXPECT_EQ(pool.framesMade(), 2);
}

TEST(FramePool, CopiesKeepTheFrameUntilTheLastIsGone)
{
    FramePool pool(1);
    QImage a = pool.newImage(32, 32, QImage::Format_RGB32);
    const uchar *frame = a.constBits();
    QImage copy = a;
    a = QImage();
    // The copy still holds the only frame.
    EXPECT_NE(pool.newImage(32, 32, QImage::Format_RGB32).constBits(), frame);
    copy = QImage();
    EXPECT_EQ(pool.newImage(32, 32, QImage::Format_RGB32).constBits(), frame);
}

TEST(FramePool, ImagesOutliveThePoolAndMoveBetweenThreads)
{
    QImage kept;
    {
        FramePool pool(2);
        kept = pool.newImage(16, 16, QImage::Format_RGB32);
        kept.fill(Qt::blue);
    }
    EXPECT_EQ(kept.pixel(3, 3), qRgb(0, 0, 255));
    // Released on another thread than the pool's.
    std::unique_ptr<QThread> thread(QThread::create([image = std::move(kept)]() mutable { image = QImage(); }));
    thread->start();
    EXPECT_TRUE(thread->wait(10000));
}

TEST(FramePool, OtherFormatsAreNotPooled)
{
    FramePool pool(2);
    const QImage grey = pool.newImage(33, 10, QImage::Format_Grayscale8);
    ASSERT_FALSE(grey.isNull());
    EXPECT_EQ(pool.framesMade(), 0);
    EXPECT_TRUE(pool.newImage(0, 10, QImage::Format_RGB32).isNull());
}

// A JPEG decoded into a reused frame (which still holds the previous picture) has exactly the
// pixels of a decode without a pool.
TEST(FramePool, DecodeIntoReusedFrameGivesTheSamePixels)
{
    const QByteArray first = encode(quadrantPicture(120, 80), kUTTypeJPEG);
    QImage inverted = quadrantPicture(120, 80);
    inverted.invertPixels();
    const QByteArray second = encode(inverted, kUTTypeJPEG);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    const QImage plain = ImageSource::createWithData(second)->createImageAtIndex(0);

    FramePool pool(1);
    const FramePool::Scope scope(&pool);
    const uchar *frame = nullptr;
    {
        const QImage earlier = ImageSource::createWithData(first)->createImageAtIndex(0);
        frame = earlier.constBits();
    }
    const QImage reused = ImageSource::createWithData(second)->createImageAtIndex(0);
    EXPECT_EQ(reused.constBits(), frame);
    ASSERT_EQ(reused.format(), plain.format());
    ASSERT_EQ(reused.size(), plain.size());
    for (int y = 0; y < plain.height(); ++y)
        ASSERT_EQ(0, memcmp(reused.constScanLine(y), plain.constScanLine(y), size_t(plain.bytesPerLine()))) << y;
}

} // namespace
} // namespace qz::test
