// TIFFs read through Qt's reader: a file opened from disk tells its pages, every page decodes at
// its own size and colour, and neither the opening nor the decodes leave a libtiff message in the
// log, even with the general debug bit on (the scan, every thumbnail and every preview open the
// file again).

#include "platform/core/DebugLog.h"
#include "platform/imageio/ImageSource.h"
#include "platform/types/TypeIdentifiers.h"
#include "tests/platform/imageio/ImageTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NamedCase.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ZeroTiff.h"

#include <gtest/gtest.h>

#include <QFile>

#include <tiffio.h>

#include <functional>
#include <vector>

using namespace qz;
using namespace qz::test;

namespace {

struct Page {
    int width;
    int height;
    int grey;   // every sample's value, at 8 bits
};

// 8-bit RGB pages of one grey each, one strip a page, written by libtiff: each directory follows
// its strip, and the first lies past the file's start.
bool writePages(const QString &path, const QList<Page> &pages)
{
    TIFF *tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tif)
        return false;
    bool ok = true;
    for (const Page &page : pages) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(page.width));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(page.height));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_RGB));
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(page.height));
        const std::vector<unsigned char> row(size_t(page.width) * 3, (unsigned char)page.grey);
        for (int y = 0; ok && y < page.height; ++y)
            ok = TIFFWriteScanline(tif, const_cast<unsigned char *>(row.data()), uint32_t(y), 0) == 1;
        ok = ok && TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
    return ok;
}

QString qtWrittenTiff(const Page &page)
{
    QImage image(page.width, page.height, QImage::Format_RGB32);
    image.fill(qRgb(page.grey, page.grey, page.grey));
    const QString path = tempPath(QStringLiteral("qt-written.tif"));
    return writeFile(path, encode(image, kUTTypeTIFF)) ? path : QString();
}

// The general debug bit on while it lives: what the program logs when the user asks for it.
class GeneralDebugging
{
public:
    GeneralDebugging() { setDebugLevel(m_saved | DebugGeneral); }
    ~GeneralDebugging() { setDebugLevel(m_saved); }
    GeneralDebugging(const GeneralDebugging &) = delete;
    GeneralDebugging &operator=(const GeneralDebugging &) = delete;

private:
    const quint32 m_saved = debugLevel();
};

struct TiffCase : NamedCase {
    QList<Page> pages;
    std::function<QString(const QList<Page> &)> write;   // the file's path, empty on failure
};

const TiffCase kTiffs[] = {
    {{"one page written by Qt"}, {{64, 48, 90}}, [](const QList<Page> &pages) { return qtWrittenTiff(pages.first()); }},
    {{"16-bit RGB in one Deflate strip"},
     {{300, 200, 0}},
     [](const QList<Page> &pages) {
         const QString path = tempPath(QStringLiteral("zero16.tif"));
         return writeZeroTiff(path, quint32(pages.first().width), quint32(pages.first().height)) ? path : QString();
     }},
    {{"three pages of different sizes"},
     {{20, 10, 50}, {30, 12, 200}, {16, 40, 128}},
     [](const QList<Page> &pages) {
         const QString path = tempPath(QStringLiteral("pages.tif"));
         return writePages(path, pages) ? path : QString();
     }},
};

class TiffPages : public ::testing::TestWithParam<TiffCase>
{
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Layouts, TiffPages, ::testing::ValuesIn(kTiffs));

TEST_P(TiffPages, EveryPageDecodesAtItsOwnSizeAndNothingOfLibtiffIsLogged)
{
    const TiffCase &c = GetParam();
    const QString path = c.write(c.pages);
    ASSERT_FALSE(path.isEmpty());
    const GeneralDebugging debugging;
    const LogCapture logged;

    QString error;
    const auto source = ImageSource::createWithFile(path, &error);
    ASSERT_TRUE(source) << error.toStdString();
    ASSERT_EQ(source->status(), ImageSource::Status::Complete) << source->errorString().toStdString();
    ASSERT_EQ(source->count(), c.pages.size());
    // Backwards as well as forwards: a viewer turns the pages either way.
    for (int i : {2, 1, 0, 1, 2}) {
        if (i >= c.pages.size())
            continue;
        SCOPED_TRACE(i);
        const Page &page = c.pages.at(i);
        const QImage image = source->createImageAtIndex(i);
        ASSERT_FALSE(image.isNull()) << source->errorString().toStdString();
        EXPECT_EQ(image.size(), QSize(page.width, page.height));
        EXPECT_TRUE(nearColour(image.pixel(page.width / 2, page.height / 2), qRgb(page.grey, page.grey, page.grey), 1))
            << std::hex << image.pixel(page.width / 2, page.height / 2);
    }
    EXPECT_EQ(logged.lines(), QStringList());
}
