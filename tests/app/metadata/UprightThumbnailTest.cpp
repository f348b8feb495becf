// The windows' thumbnail of a picture counts in the decode budget what the process holds while it
// is made, whatever the format the picture's decoder gives: the process's resident memory rises by
// no more than the budget held for it. A picture without a reduced decode (PNG) is decoded whole,
// and its conversion for the scaling and the scaled copy are held beside the frame.

#include "app/metadata/UprightThumbnail.h"
#include "engine/pipeline/DecodeBudget.h"
#include "tests/support/NamedCase.h"
#include "tests/support/ResidentMemory.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>

using namespace qz;
using namespace qz::test;

namespace {

struct FormatCase : NamedCase {
    QImage::Format format;   // the format the picture is written from, and decoded into
    const char *fileFormat;
};

// What the process allocates besides the picture while the thumbnail is made (the reader's
// objects, the metadata).
constexpr qint64 kOverheadBytes = qint64(4) << 20;

} // namespace

TEST(UprightThumbnail, TheBudgetHoldsAtLeastWhatEachFrameFormatTakes)
{
    const FormatCase cases[] = {
        {{"8-bit RGB PNG"}, QImage::Format_RGB32, "PNG"},
        {{"8-bit RGBA PNG"}, QImage::Format_ARGB32, "PNG"},
        {{"16-bit RGB PNG"}, QImage::Format_RGBX64, "PNG"},
        {{"16-bit RGBA PNG"}, QImage::Format_RGBA64, "PNG"},
        {{"8-bit grey PNG"}, QImage::Format_Grayscale8, "PNG"},
        {{"16-bit grey PNG"}, QImage::Format_Grayscale16, "PNG"},
        {{"palette PNG"}, QImage::Format_Indexed8, "PNG"},
        {{"8-bit RGBA TIFF"}, QImage::Format_ARGB32, "TIFF"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::atomic<bool> dropped{false};
    DecodeBudget &budget = DecodeBudget::shared();
    for (const FormatCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto write = [&c, &dir](const QString &name, int width, int height) {
            QImage picture(width, height, QImage::Format_ARGB32);
            picture.fill(QColor(70, 130, 180, 200));
            const QString path = dir.filePath(name + QLatin1Char('.') + QString::fromLatin1(c.fileFormat).toLower());
            return picture.convertToFormat(c.format).save(path, c.fileFormat) ? path : QString();
        };
        const QString path = write(QStringLiteral("picture"), 4000, 3000);
        ASSERT_FALSE(path.isEmpty());
        // What the first picture of a format loads for good (the reader's plug-in) is not the picture's.
        const QString small = write(QStringLiteral("small"), 64, 48);
        ASSERT_FALSE(small.isEmpty());
        ASSERT_FALSE(uprightThumbnail(small, 512, dropped).isNull());

        budget.resetPeak();
        ASSERT_TRUE(resetPeakResidentSize());
        const qint64 before = statusKiB("VmRSS");
        QString error;
        const QImage thumbnail = uprightThumbnail(path, 512, dropped, &error);
        const qint64 growth = (statusKiB("VmHWM") - before) * 1024;

        ASSERT_FALSE(thumbnail.isNull()) << error.toStdString();
        EXPECT_EQ(std::max(thumbnail.width(), thumbnail.height()), 512);
        EXPECT_EQ(budget.held(), 0) << "the thumbnail kept its bytes";
        if (!kFreedMemoryIsKept) {
            EXPECT_LE(growth, budget.peakHeld() + kOverheadBytes)
                << "the process grew by " << growth / 1000000 << " MB, the budget held "
                << budget.peakHeld() / 1000000 << " MB";
        }
    }
}

// A thumbnail no longer wanted while it waits for its bytes reads nothing and makes none.
TEST(UprightThumbnail, AThumbnailDroppedWhileItWaitsMakesNone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(picture.save(path, "PNG"));

    DecodeBudget &budget = DecodeBudget::shared();
    constexpr qint64 kLimit = qint64(16) << 20;
    budget.setLimit(kLimit);
    DecodeBudget::Lease other = budget.admit(budget.nextTicket(), kLimit);
    ASSERT_TRUE(other);
    const std::atomic<bool> dropped{true};
    QString error;
    EXPECT_TRUE(uprightThumbnail(path, 512, dropped, &error).isNull());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(budget.held(), kLimit);
    other.release();
    budget.setLimit(0);
}
