// QR symbols from libqrencode: the quiet zone around the modules, the version growing with the
// data and the level, refusals, and a round trip through zbarimg of the UTF-8 bytes.

#include "platform/filters/QRCodeGenerator.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace qz;


using qz::filters::QRCodeGenerator;

namespace {

// Whether every pixel of the rectangle is white.
bool allWhite(const QImage &image, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

} // namespace

TEST(QRCodeGeneratorTest, modulesSitInsideAFourModuleQuietZone)
{
    QString error;
    const auto symbol = QRCodeGenerator::generate("Quazel", QLatin1Char('M'), &error);
    ASSERT_TRUE(symbol) << error.toStdString();
    EXPECT_EQ(symbol->version, 1);
    EXPECT_EQ(symbol->moduleCount, 21);
    const QImage &image = symbol->image;
    ASSERT_EQ(image.size(), QSize(29, 29));
    EXPECT_FALSE(image.hasAlphaChannel());
    constexpr int q = QRCodeGenerator::kQuietZone;
    EXPECT_TRUE(allWhite(image, QRect(0, 0, 29, q)));
    EXPECT_TRUE(allWhite(image, QRect(0, 29 - q, 29, q)));
    EXPECT_TRUE(allWhite(image, QRect(0, 0, q, 29)));
    EXPECT_TRUE(allWhite(image, QRect(29 - q, 0, q, 29)));
    // The finder patterns start at the corners of the modules: a dark outer ring, a light ring.
    EXPECT_EQ(image.pixel(q, q), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(q + 1, q + 1), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(q + 20, q), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(q, q + 20), qRgb(0, 0, 0));
    // The separator beside the top-left finder is light.
    EXPECT_EQ(image.pixel(q + 7, q), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(q, q + 7), qRgb(255, 255, 255));
}

TEST(QRCodeGeneratorTest, theVersionGrowsWithTheBytesAndTheLevel)
{
    // Version 1 holds 17 bytes at L, 14 at M, 11 at Q and 7 at H.
    const struct {
        char level;
        int fits;
    } cases[] = {{'L', 17}, {'M', 14}, {'Q', 11}, {'H', 7}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.level);
        const auto small = QRCodeGenerator::generate(QByteArray(c.fits, 'x'), QLatin1Char(c.level));
        const auto larger = QRCodeGenerator::generate(QByteArray(c.fits + 1, 'x'), QLatin1Char(c.level));
        ASSERT_TRUE(small && larger);
        EXPECT_EQ(small->version, 1);
        EXPECT_EQ(larger->version, 2);
        EXPECT_EQ(larger->moduleCount, 25);
        EXPECT_EQ(larger->image.width(), 25 + 8);
    }
}

TEST(QRCodeGeneratorTest, refusesWhatCannotBeASymbol)
{
    using Mode = QRCodeGenerator::DataMode;
    const struct {
        const char *name;
        QByteArray data;
        char level;
        Mode mode;
        int version;
    } cases[] = {
        {"no bytes", QByteArray(), 'L', Mode::Byte, 0},
        {"a level that is no letter of LMQH", "text", 'X', Mode::Byte, 0},
        {"a lower-case level", "text", 'l', Mode::Byte, 0},
        {"more bytes than version 40 holds", QByteArray(2954, 'x'), 'L', Mode::Byte, 0},
        {"a version past 40", "text", 'L', Mode::Byte, 41},
        {"a letter in numeric data", "12a4", 'L', Mode::Numeric, 0},
        {"a small letter in alphanumeric data", "ABc", 'L', Mode::Alphanumeric, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(QRCodeGenerator::generate(c.data, QLatin1Char(c.level), c.mode, c.version, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(QRCodeGeneratorTest, aVersionAskedForIsKeptWhenTheDataFits)
{
    const auto symbol = QRCodeGenerator::generate("12345", QLatin1Char('H'), QRCodeGenerator::DataMode::Numeric, 10);
    ASSERT_TRUE(symbol);
    EXPECT_EQ(symbol->version, 10);
    EXPECT_EQ(symbol->moduleCount, 57);
}

TEST(QRCodeGeneratorTest, zbarReadsBackTheUtf8Bytes)
{
    const QByteArray text = QStringLiteral("https://example.org/a b?c=é ünïcödé").toUtf8();
    for (const char level : {'L', 'M', 'Q', 'H'}) {
        SCOPED_TRACE(level);
        const auto symbol = QRCodeGenerator::generate(text, QLatin1Char(level));
        ASSERT_TRUE(symbol);
        // Four pixels a module keep zbar's reading independent of its scaling.
        const QImage large = symbol->image.scaled(symbol->image.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        EXPECT_EQ(qz::test::readBarcodeWithZbar(qz::test::imageFileBytes(large, "PNG")), text);
    }
}
