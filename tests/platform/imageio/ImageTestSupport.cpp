/*
 * Draws one synthetic picture and turns it into the encoded files that image tests decode, then
 * measures what comes back. quadrantPicture feeds two paths: referencePicturePath saves it as a
 * PNG that magickSample hands to ImageMagick, and linearDng packs its pixels into a hand-built
 * TIFF structure. sampleFiles joins both paths and keeps the result in a static list, so later
 * calls in the process reuse it. The files share one folder under the test home, where equal names
 * mean the same file. Failed conversions come back as empty byte arrays, which callers have to
 * check.
 */
#include "tests/platform/imageio/ImageTestSupport.h"

#include "tests/support/ImageCompare.h"
#include "platform/imageio/ImageDestination.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QtEndian>

#include <cmath>

namespace qz::test {

// Each pixel is computed from its position alone, so any size gives a predictable picture. At
// 80x60 the ramp takes the last 7 rows, the lower quadrants start at row 26 and the right half at
// column 40. Below the middle, blue is on the left and white on the right.
QImage quadrantPicture(int width, int height, bool alpha)
{
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // At least one row goes to the ramp, even when height / 8 rounds down to 0.
    const int strip = std::max(1, height / 8);
    const int body = height - strip;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            QRgb c;
            if (y >= body) {
                // The ramp runs from 0 in the first column to exactly 255 in the last; a single
                // column would divide by zero, so it gets 0.
                const int g = width > 1 ? x * 255 / (width - 1) : 0;
                c = qRgb(g, g, g);
            } else {
                const bool right = x >= width / 2;
                const bool bottom = y >= body / 2;
                c = !bottom ? (right ? qRgb(0, 200, 0) : qRgb(220, 0, 0)) : (right ? qRgb(255, 255, 255) : qRgb(0, 0, 230));
            }
            // This comes after the colour is chosen, so the right half of the ramp becomes half
            // transparent too. ARGB32 is not premultiplied, so the colour channels keep their full
            // values.
            if (alpha && x >= width / 2)
                c = qRgba(qRed(c), qGreen(c), qBlue(c), 128);
            line[x] = c;
        }
    }
    return image;
}

int maxChannelDifference(const QImage &a, const QImage &b)
{
    const ImageDifference difference = compareImages(a, b);
    return difference.sameSize ? difference.maxChannelDifference : -1;
}

// Repeats the strip arithmetic of quadrantPicture, so the two must change together. For 80x60 the
// body is 53 rows and quadrant 1 is read at (60, 13), well away from edges that lossy codecs blur.
// Converting to ARGB32 undoes premultiplied alpha before the channels are read.
QRgb quadrantColour(const QImage &image, int quadrant)
{
    const int body = image.height() - std::max(1, image.height() / 8);
    const int x = (quadrant == 1 || quadrant == 2) ? image.width() * 3 / 4 : image.width() / 4;
    const int y = quadrant >= 2 ? body * 3 / 4 : body / 4;
    return image.convertToFormat(QImage::Format_ARGB32).pixel(x, y);
}

QByteArray magick(const QStringList &arguments, const QString &outputPath)
{
    // A file left by an earlier run must not pass for this run's output.
    QFile::remove(outputPath);
    const ProcessResult r = runProgram(QStringLiteral("convert"), arguments);
    if (r.exitCode != 0)
        return QByteArray();
    return readFile(outputPath);
}

QString tempPath(const QString &name)
{
    const QString dir = homePath() + QStringLiteral("/imageio");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

QByteArray encode(const QImage &image, const QString &type, const QVariantMap &properties)
{
    auto destination = ImageDestination::createWithData(type);
    if (!destination)
        return QByteArray();
    destination->addImage(image, properties);
    // The bytes are fetched only after finalize has succeeded, so an incomplete file is not
    // returned.
    if (!destination->finalize())
        return QByteArray();
    return destination->data();
}

QString referencePicturePath(bool alpha, int width, int height)
{
    const QString path = tempPath(QStringLiteral("reference-%1x%2%3.png").arg(width).arg(height).arg(alpha ? QStringLiteral("-alpha") : QString()));
    // Size and alpha are part of the name, so an existing file already has the wanted form and is
    // reused.
    if (!QFile::exists(path))
        quadrantPicture(width, height, alpha).save(path, "PNG");
    return path;
}

QByteArray magickSample(const QString &output, const QStringList &options, bool alpha, int width, int height)
{
    // "BMP3:sample.bmp" splits into the prefix "BMP3:" and the name "sample.bmp". The prefix goes
    // back in front of the full path for ImageMagick, while the plain path is what gets read
    // afterwards.
    const QString prefix =
        output.contains(QLatin1Char(':')) ? output.section(QLatin1Char(':'), 0, 0) + QLatin1Char(':') : QString();
    const QString out = tempPath(output.section(QLatin1Char(':'), -1));
    QStringList args{referencePicturePath(alpha, width, height)};
    args << options << prefix + out;
    return magick(args, out);
}

QList<std::pair<QString, QByteArray>> sampleFiles()
{
    // Filled on the first call, because every conversion starts a process. A conversion that fails
    // still gets its entry, with empty bytes.
    static QList<std::pair<QString, QByteArray>> files;
    if (!files.isEmpty())
        return files;
    const auto add = [](const QString &name, const QStringList &options = QStringList()) {
        files.append({name.section(QLatin1Char(':'), -1), magickSample(name, options, false, 80, 60)});
    };
    add(QStringLiteral("sample.jpg"), {QStringLiteral("-quality"), QStringLiteral("90")});
    add(QStringLiteral("progressive.jpg"), {QStringLiteral("-interlace"), QStringLiteral("JPEG")});
    add(QStringLiteral("cmyk.jpg"), {QStringLiteral("-colorspace"), QStringLiteral("CMYK")});
    add(QStringLiteral("sample.png"));
    add(QStringLiteral("interlaced.png"), {QStringLiteral("-interlace"), QStringLiteral("PNG")});
    add(QStringLiteral("sample.tif"), {QStringLiteral("-compress"), QStringLiteral("LZW")});
    add(QStringLiteral("cmyk.tif"), {QStringLiteral("-colorspace"), QStringLiteral("CMYK")});
    add(QStringLiteral("sample.gif"));
    add(QStringLiteral("BMP3:sample.bmp"));
    add(QStringLiteral("sample.webp"));
    add(QStringLiteral("sample.heic"));
    add(QStringLiteral("sample.jp2"));
    add(QStringLiteral("sample.j2k"));
    add(QStringLiteral("sample.psd"));
    add(QStringLiteral("cmyk.psd"), {QStringLiteral("-colorspace"), QStringLiteral("CMYK")});
    files.append({QStringLiteral("sample.dng"), linearDng(80, 60)});
    return files;
}

// The exit code is ignored, so a caller judges by the text alone.
QByteArray exiftool(const QStringList &arguments)
{
    return runProgram(QStringLiteral("exiftool"), arguments).out;
}

namespace {

// One TIFF directory entry before layout. The count is in elements of the type, not bytes: three
// 16-bit values have count 3 and a 6-byte value.
struct IfdEntry {
    quint16 tag;
    quint16 type;
    quint32 count;
    QByteArray value;   // the value's bytes, little endian
};

// Writes the low byte first whatever the host's byte order; 34892 (0x884C) becomes 4C 88.
QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

} // namespace

QByteArray linearDng(int width, int height)
{
    const QImage picture = quadrantPicture(width, height);
    QByteArray pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb c = picture.pixel(x, y);
            // Samples are interleaved as red, green, blue, two bytes each, with no row padding.
            // The scale maps 0 to 0 and 255 to 65535, the largest value that fits.
            for (int v : {qRed(c), qGreen(c), qBlue(c)}) {
                // Linear data: undo the sRGB curve roughly with a square.
                const double linear = std::pow(v / 255.0, 2.2);
                pixels.append(le16(quint16(std::lround(linear * 65535))));
            }
        }
    }
    const auto shorts = [](std::initializer_list<quint16> values) {
        QByteArray b;
        for (quint16 v : values)
            b.append(le16(v));
        return b;
    };
    const auto srationals = [](std::initializer_list<std::pair<qint32, qint32>> values) {
        QByteArray b;
        for (auto [n, d] : values) {
            // The cast keeps the two's complement bits, so negative numerators survive.
            b.append(le32(quint32(n)));
            b.append(le32(quint32(d)));
        }
        return b;
    };
    // TIFF wants directory entries in ascending tag order, and they are written as listed, so a
    // new tag must go in its place.
    QList<IfdEntry> entries{
        {254, 4, 1, le32(0)},
        {256, 4, 1, le32(quint32(width))},
        {257, 4, 1, le32(quint32(height))},
        {258, 3, 3, shorts({16, 16, 16})},
        {259, 3, 1, shorts({1})},
        {262, 3, 1, shorts({34892})},   // linear raw
        {271, 2, 5, QByteArrayLiteral("Test\0")},
        {272, 2, 5, QByteArrayLiteral("Unit\0")},
        {273, 4, 1, le32(0)},            // strip offset, patched below
        {274, 3, 1, shorts({1})},
        {277, 3, 1, shorts({3})},
        {278, 4, 1, le32(quint32(height))},
        {279, 4, 1, le32(quint32(pixels.size()))},
        {284, 3, 1, shorts({1})},
        {50706, 1, 4, QByteArray::fromHex("01040000")},   // DNG version 1.4
        {50708, 2, 10, QByteArrayLiteral("Test Unit\0")},
        // XYZ to linear sRGB: the "camera" sees sRGB primaries.
        {50721, 10, 9,
         srationals({{32406, 10000}, {-15372, 10000}, {-4986, 10000}, {-9689, 10000}, {18758, 10000}, {415, 10000},
                     {557, 10000}, {-2040, 10000}, {10570, 10000}})},
        {50728, 5, 3, srationals({{1, 1}, {1, 1}, {1, 1}})},
        {50778, 3, 1, shorts({21})},
    };
    // Layout: header, directory, out-of-line values, pixels.
    const quint32 ifdOffset = 8;
    // A 2-byte entry count, 12 bytes per entry and a 4-byte link to the next directory: 19 entries
    // make 234 bytes, so the out-of-line values start at offset 242.
    const quint32 ifdSize = 2 + quint32(entries.size()) * 12 + 4;
    quint32 valueOffset = ifdOffset + ifdSize;
    QByteArray values;
    QByteArray ifd = le16(quint16(entries.size()));
    QList<qsizetype> stripOffsetAt;
    for (const IfdEntry &e : entries) {
        ifd.append(le16(e.tag));
        ifd.append(le16(e.type));
        ifd.append(le32(e.count));
        // A value of up to four bytes sits in the entry itself, padded with zeros at the end; a
        // longer one is replaced by its file offset.
        if (e.value.size() <= 4) {
            // The pixel offset depends on the size of all values, so the position of this field is
            // remembered and filled in after the loop.
            if (e.tag == 273)
                stripOffsetAt.append(ifd.size());
            QByteArray v = e.value;
            v.resize(4, '\0');
            ifd.append(v);
        } else {
            ifd.append(le32(valueOffset + quint32(values.size())));
            values.append(e.value);
            // Padding keeps each value on an even offset, as TIFF requires: the 5 bytes of
            // "Test\0" take 6.
            if (values.size() & 1)
                values.append('\0');
        }
    }
    ifd.append(le32(0));
    // For the 19 entries the values take 124 bytes, which puts the pixels at 242 + 124 = 366.
    const quint32 pixelOffset = valueOffset + quint32(values.size());
    for (qsizetype at : stripOffsetAt)
        qToLittleEndian(pixelOffset, ifd.data() + at);
    QByteArray file = QByteArrayLiteral("II*\0");
    file.append(le32(ifdOffset));
    file.append(ifd);
    file.append(values);
    file.append(pixels);
    return file;
}

// Alpha is not compared, and a difference equal to the tolerance still passes.
bool nearColour(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace qz::test
