/*
 * Compares two pictures pixel by pixel in straight ARGB and turns the outcome into a test
 * assertion. compareImages does the counting, and goes no further than the sizes when they differ.
 * imagesMatch holds those counts against the limits and writes to disk only on failure, in a
 * folder named after the running test. Counting and the difference picture both judge a pixel
 * through channelDifference, so the pixels painted red are the ones counted.
 */
#include "tests/support/ImageCompare.h"

#include <QDir>

#include <algorithm>
#include <cstdlib>

namespace qz::test {

namespace {

// The largest of the four channel differences, not their sum: #ff102030 against #ff122030 gives 2.
int channelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

// The folder for this test's pictures, below the build tree.
QString failureFolder()
{
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    // gtest gives null when no test is running, hence the fallback name.
    QString test = info ? QString::fromUtf8(info->test_suite_name()) + u'.' + QString::fromUtf8(info->name())
                        : QStringLiteral("outside-a-test");
    // Names of parameterised tests contain slashes, which would make nested folders.
    test.replace(u'/', u'_');
    return QStringLiteral(QZ_BINARY_DIR "/test-images/") + test;
}

// Differing pixels in red over a faint grey copy of the expected picture.
QImage differenceImage(const QImage &actual, const QImage &expected, int tolerance)
{
    QImage diff(expected.size(), QImage::Format_ARGB32);
    for (int y = 0; y < diff.height(); ++y)
        for (int x = 0; x < diff.width(); ++x) {
            const QRgb e = expected.pixel(x, y);
            const bool differs = channelDifference(actual.pixel(x, y), e) > tolerance;
            // Maps grey 0-255 to 192-255, so that the red stands out: black becomes 192, white 192
            // + 63 = 255.
            const int grey = 192 + qGray(e) / 4;
            diff.setPixel(x, y, differs ? qRgb(255, 0, 0) : qRgb(grey, grey, grey));
        }
    return diff;
}

} // namespace

ImageDifference compareImages(const QImage &actual, const QImage &expected, int tolerance)
{
    ImageDifference result;
    result.sameSize = actual.size() == expected.size();
    // The counts stay 0 here, so they mean something only when sameSize is true.
    if (!result.sameSize)
        return result;
    // One 32-bit format for both lets the rows be read as QRgb and undoes premultiplied alpha.
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32);
    const QImage e = expected.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y) {
        const auto *rowA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *rowE = reinterpret_cast<const QRgb *>(e.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int delta = channelDifference(rowA[x], rowE[x]);
            result.maxChannelDifference = std::max(result.maxChannelDifference, delta);
            if (delta > tolerance) {
                // The scan goes row by row, so this is the leftmost differing pixel of the topmost
                // such row.
                if (result.differingPixels == 0)
                    result.firstDiffering = QPoint(x, y);
                ++result.differingPixels;
            }
        }
    }
    return result;
}

::testing::AssertionResult imagesMatch(const QImage &actual, const QImage &expected, ImageTolerance limits,
                                       const char *name)
{
    const ImageDifference difference = compareImages(actual, expected, limits.tolerance);
    if (difference.sameSize && difference.differingPixels <= limits.allowedPixels)
        return ::testing::AssertionSuccess();

    const QString folder = failureFolder();
    QDir().mkpath(folder);
    const QString base = folder + u'/' + QString::fromUtf8(name);
    actual.save(base + QStringLiteral("-actual.png"));
    expected.save(base + QStringLiteral("-expected.png"));
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    if (!difference.sameSize) {
        failure << name << ": size " << actual.width() << "x" << actual.height() << ", expected " << expected.width()
                << "x" << expected.height();
    } else {
        // Converted again so that the message prints the same straight ARGB values that were
        // compared.
        const QImage a = actual.convertToFormat(QImage::Format_ARGB32);
        const QImage e = expected.convertToFormat(QImage::Format_ARGB32);
        differenceImage(a, e, limits.tolerance).save(base + QStringLiteral("-difference.png"));
        const QPoint p = difference.firstDiffering;
        failure << name << ": " << difference.differingPixels << " pixels differ by more than " << limits.tolerance
                << " (" << limits.allowedPixels << " allowed), largest difference " << difference.maxChannelDifference
                << "; first at (" << p.x() << ", " << p.y() << "): #" << std::hex << a.pixel(p) << " instead of #"
                << e.pixel(p) << std::dec;
    }
    failure << "\n  pictures: " << folder.toStdString();
    return failure;
}

} // namespace qz::test
