// Photoshop documents (PSD and the large-document PSB form): the merged composite image with its
// resolution, ICC profile and thumbnail resources. Layers are not read. Every length and count in
// the file is checked against the data before it is used.

#include "platform/imageio/ColorManagement_p.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageCodec_p.h"
#include "platform/imageio/ImageIOSupport_p.h"

#include <QColorSpace>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <vector>

namespace qz::imageio {
namespace {

// The values are those of the mode field in the file, which readHeader() compares with them
// directly. 5 and 6 have no name here, so a document with either is refused as an unsupported
// colour mode.
enum ColorMode { Bitmap = 0, Grayscale = 1, Indexed = 2, Rgb = 3, Cmyk = 4, Multichannel = 7, Duotone = 8, Lab = 9 };

// A bounds-checked big-endian reader over the file data.
class Reader
{
public:
    explicit Reader(const QByteArray &data)
        : data(data)
    {
    }

    // A negative count is refused, so skip() cannot move backwards. The sum is not guarded against
    // overflow: `n` has to come from a 32-bit field or be compared with the data size beforehand,
    // as readHeader() does for the 64-bit layer length.
    bool has(qint64 n) const { return n >= 0 && pos + n <= qint64(data.size()); }
    bool skip(qint64 n)
    {
        if (!has(n))
            return false;
        pos += n;
        return true;
    }
    bool u8(quint8 &v)
    {
        if (!has(1))
            return false;
        v = quint8(data.at(qsizetype(pos++)));
        return true;
    }
    bool u16(quint16 &v)
    {
        if (!has(2))
            return false;
        v = qFromBigEndian<quint16>(data.constData() + pos);
        pos += 2;
        return true;
    }
    bool u32(quint32 &v)
    {
        if (!has(4))
            return false;
        v = qFromBigEndian<quint32>(data.constData() + pos);
        pos += 4;
        return true;
    }
    bool u64(quint64 &v)
    {
        if (!has(8))
            return false;
        v = qFromBigEndian<quint64>(data.constData() + pos);
        pos += 8;
        return true;
    }
    // Counts from the start of the data, not from `pos`, and checks nothing. The caller must have
    // established that the bytes it will read there exist.
    const uchar *at(qint64 offset) const { return reinterpret_cast<const uchar *>(data.constData()) + offset; }

    // Held by reference: the array has to outlive the reader. The readers here are locals of
    // functions that get the array as a parameter.
    const QByteArray &data;
    qint64 pos = 0;
};

// Filled by readHeader() and read by the functions that size, unpack and compose the picture.
// After a failed readHeader() it may be half filled, and the callers drop it.
struct Header {
    bool large = false;   // PSB
    int channels = 0;
    int width = 0;
    int height = 0;
    int depth = 8;
    int mode = Rgb;
    // Set for Indexed documents only: 768 bytes, with all 256 reds first, then the greens, then
    // the blues.
    QByteArray palette;
    QByteArray iccProfile;
    QByteArray thumbnail;   // JPEG data
    // Both stay 0 unless the resolution resource gives two positive values.
    double dpiX = 0;
    double dpiY = 0;
    // What the layer section claims, not proof that the channel exists. Users also compare the
    // channel count, or the number of planes read, with the number of colour channels.
    bool mergedAlpha = false;
    // Where the two-byte compression field stands, directly after the layer section; readPlanes()
    // starts there.
    qint64 imageDataOffset = 0;
};

// How many leading planes make up the colour. The default covers the modes drawn from the first
// plane alone: bitmap, grey, indexed, multichannel and duotone.
int colourChannels(int mode)
{
    switch (mode) {
    case Rgb:
    case Lab:
        return 3;
    case Cmyk:
        return 4;
    default:
        return 1;
    }
}

// Walks the resource blocks up to `end`, which must lie within the data. A malformed block ends
// the walk without an error, since the picture can be decoded without resources; what earlier
// blocks gave is kept. `r.pos` may be left anywhere, so the caller sets it afterwards. If a
// resource occurs twice, the later one wins.
void readResources(Reader &r, qint64 end, Header &h)
{
    // The smallest block takes 12 bytes: 4 of signature, 2 of id, 2 for an empty padded name and 4
    // of size.
    while (r.pos + 12 <= end) {
        quint32 signature = 0;
        quint16 id = 0;
        // A name of 4 characters makes 5 bytes with its length byte and is padded to 6, so 5 are
        // left to skip once the length is read. An empty name still leaves one padding byte.
        quint8 nameLength = 0;
        if (!r.u32(signature) || !r.u16(id) || !r.u8(nameLength))
            return;
        // The name is a Pascal string padded to an even length, its length byte included.
        const qint64 namePadded = (qint64(nameLength) + 1 + 1) / 2 * 2 - 1;
        quint32 size = 0;
        if (!r.skip(namePadded) || !r.u32(size))
            return;
        const qint64 start = r.pos;
        // Checked against the section's end rather than the end of the data, so a block cannot
        // claim bytes of the layer section. The reads through at() below rely on this test.
        if (start + qint64(size) > end)
            return;
        if (signature == 0x3842494du) {   // "8BIM"
            if (id == 0x040f && size > 0) {
                h.iccProfile = r.data.mid(qsizetype(start), qsizetype(size));
            } else if (id == 0x03ed && size >= 16) {
                // The resolutions are 16.16 fixed-point numbers, the second one 8 bytes after the
                // first: 0x00480000 / 65536 gives 72. The size test of 16 covers both.
                const double x = qFromBigEndian<quint32>(r.at(start)) / 65536.0;
                const double y = qFromBigEndian<quint32>(r.at(start + 8)) / 65536.0;
                // Both or neither: a zero in one direction leaves the whole resolution unset.
                if (x > 0 && y > 0) {
                    h.dpiX = x;
                    h.dpiY = y;
                }
            } else if ((id == 0x040c || id == 0x0409) && size > 28) {
                // The JPEG data follow a header of 28 bytes whose first field is the format. The
                // size test above ensures that at least one byte is left after it.
                if (qFromBigEndian<quint32>(r.at(start)) == 1)   // JFIF thumbnail
                    h.thumbnail = r.data.mid(qsizetype(start + 28), qsizetype(size - 28));
            }
        }
        // Block data are padded to an even length and the size leaves the padding out: a size of 5
        // moves on by 6.
        if (!r.skip(qint64(size) + (size & 1)))
            return;
    }
}

// Walks the sections in file order: fixed header, colour data, resources, layers. Each section's
// length leads to the next one, so none can be left out even when its content is not wanted. It
// parses afresh on every call and decodes no pixels.
bool readHeader(const QByteArray &data, Header &h, QString &error)
{
    Reader r(data);
    quint32 signature = 0;
    quint16 version = 0, channels = 0, depth = 0, mode = 0;
    quint32 height = 0, width = 0;
    if (!r.u32(signature) || signature != 0x38425053u || !r.u16(version) || !r.skip(6) || !r.u16(channels)
        || !r.u32(height) || !r.u32(width) || !r.u16(depth) || !r.u16(mode)) {
        error = QStringLiteral("not a Photoshop document");
        return false;
    }
    if (version != 1 && version != 2) {
        error = QStringLiteral("unknown Photoshop document version %1").arg(version);
        return false;
    }
    // The large form has wider fields as well as larger sides: the layer lengths take 8 bytes
    // instead of 4, and the packed row lengths 4 instead of 2.
    h.large = version == 2;
    const quint32 maxSide = h.large ? 300000 : 30000;
    // These limits also keep the later size products, worked out in qint64, far from overflow.
    if (channels < 1 || channels > 56 || width < 1 || height < 1 || width > maxSide || height > maxSide) {
        error = QStringLiteral("the Photoshop document header is damaged");
        return false;
    }
    if (depth != 1 && depth != 8 && depth != 16 && depth != 32) {
        error = QStringLiteral("unsupported Photoshop bit depth %1").arg(depth);
        return false;
    }
    // One bit a sample goes with Bitmap and with no other mode. compose() relies on it when it
    // reads the CMYK and Lab planes through sample16(), which has no case for 1-bit samples.
    switch (mode) {
    case Bitmap:
        if (depth != 1) {
            error = QStringLiteral("the Photoshop document header is damaged");
            return false;
        }
        break;
    case Grayscale: case Indexed: case Rgb: case Cmyk: case Multichannel: case Duotone: case Lab:
        if (depth == 1) {
            error = QStringLiteral("the Photoshop document header is damaged");
            return false;
        }
        break;
    default:
        error = QStringLiteral("unsupported Photoshop colour mode %1").arg(mode);
        return false;
    }
    // compose() takes each byte of the plane as an index into the palette, so no other depth will
    // do.
    if (mode == Indexed && depth != 8) {
        error = QStringLiteral("unsupported Photoshop bit depth %1").arg(depth);
        return false;
    }
    h.channels = channels;
    h.width = int(width);
    h.height = int(height);
    h.depth = depth;
    h.mode = mode;
    if (int(channels) < (mode == Multichannel || mode == Duotone ? 1 : colourChannels(mode))) {
        error = QStringLiteral("the Photoshop document has too few channels");
        return false;
    }

    quint32 colourDataLength = 0;
    // The length is tested here once for both uses below: the copy of the palette and the skip,
    // whose result can therefore be ignored.
    if (!r.u32(colourDataLength) || !r.has(colourDataLength)) {
        error = QStringLiteral("the Photoshop document is truncated");
        return false;
    }
    if (mode == Indexed) {
        if (colourDataLength < 768) {
            error = QStringLiteral("the Photoshop document has no colour table");
            return false;
        }
        h.palette = data.mid(qsizetype(r.pos), 768);
    }
    r.skip(colourDataLength);

    quint32 resourcesLength = 0;
    if (!r.u32(resourcesLength) || !r.has(resourcesLength)) {
        error = QStringLiteral("the Photoshop document is truncated");
        return false;
    }
    const qint64 resourcesEnd = r.pos + resourcesLength;
    readResources(r, resourcesEnd, h);
    // Set whether or not the walk reached the end, so that a damaged resource block does not shift
    // the sections that follow.
    r.pos = resourcesEnd;

    // A length that cannot be read becomes the largest value, and the test below then reports it
    // as truncation like any other length that is too big.
    quint64 layersLength = 0;
    if (h.large) {
        if (!r.u64(layersLength))
            layersLength = quint64(-1);
    } else {
        quint32 length = 0;
        layersLength = r.u32(length) ? length : quint64(-1);
    }
    // The unsigned comparison has to come first: a value of 2^63 or more would turn negative in
    // the cast to qint64.
    if (layersLength > quint64(data.size()) || !r.has(qint64(layersLength))) {
        error = QStringLiteral("the Photoshop document is truncated");
        return false;
    }
    const qint64 layersEnd = r.pos + qint64(layersLength);
    // A negative layer count says that the first extra channel is the merged image's transparency.
    quint64 layerInfoLength = 0;
    bool haveLayerInfo = false;
    if (h.large) {
        haveLayerInfo = r.u64(layerInfoLength);
    } else {
        quint32 length = 0;
        haveLayerInfo = r.u32(length);
        layerInfoLength = length;
    }
    quint16 layerCount = 0;
    // The count is signed: 0xfffd reads as -3 and sets the flag. With an empty layer section the
    // length just read came from beyond `layersEnd`; the position test rejects it, and the flag
    // stays false.
    if (haveLayerInfo && layerInfoLength >= 2 && r.pos + 2 <= layersEnd && r.u16(layerCount))
        h.mergedAlpha = qint16(layerCount) < 0;
    h.imageDataOffset = layersEnd;
    return true;
}

// PackBits: answers false when the row's data run out or overflow the row.
bool unpackRow(const uchar *in, qint64 inLength, uchar *out, qint64 outLength)
{
    qint64 i = 0, o = 0;
    while (o < outLength) {
        if (i >= inLength)
            return false;
        // The control byte is signed. 0 to 127 copies the next n + 1 bytes, -1 to -127 repeats the
        // next byte 1 - n times, and -128 does nothing. So fe 41 01 42 43 unpacks to 41 41 41 42
        // 43.
        const int n = qint8(in[i++]);
        if (n >= 0) {
            const qint64 count = n + 1;
            if (i + count > inLength || o + count > outLength)
                return false;
            std::memcpy(out + o, in + i, size_t(count));
            i += count;
            o += count;
        } else if (n != -128) {
            const qint64 count = 1 - n;
            if (i >= inLength || o + count > outLength)
                return false;
            std::memset(out + o, in[i++], size_t(count));
            o += count;
        }
    }
    return true;
}

// Reads the first `wanted` channels of the merged image into planes of rowBytes * height bytes.
bool readPlanes(const QByteArray &data, const Header &h, int wanted, std::vector<std::vector<uchar>> &planes,
                QString &error)
{
    Reader r(data);
    r.pos = h.imageDataOffset;
    quint16 compression = 0;
    if (!r.u16(compression)) {
        error = QStringLiteral("the Photoshop document has no image data");
        return false;
    }
    if (compression != 0 && compression != 1) {
        error = QStringLiteral("unsupported Photoshop compression %1").arg(compression);
        return false;
    }
    // Rows of 1-bit samples are rounded up to whole bytes: a width of 10 takes 2 bytes, while at
    // 16 bits it takes 20.
    const qint64 rowBytes = h.depth == 1 ? (qint64(h.width) + 7) / 8 : qint64(h.width) * (h.depth / 8);
    const qint64 planeBytes = rowBytes * h.height;
    // Nothing is allocated before the data are known to be there: raw planes must be present in
    // full, and PackBits turns two bytes into at most 128.
    const qint64 rows = qint64(h.channels) * h.height;
    const int countSize = h.large ? 4 : 2;
    if (compression == 0 && !r.has(planeBytes * wanted)) {
        error = QStringLiteral("the Photoshop image data are truncated");
        return false;
    }
    if (compression == 1) {
        // The table has an entry for each row of every channel, including the channels not wanted,
        // so it is measured with `rows`. The reads of the table through at() depend on this test.
        if (!r.has(rows * countSize)) {
            error = QStringLiteral("the Photoshop image data are truncated");
            return false;
        }
        // Only the wanted channels are summed; the rest may be cut off without harm to the
        // picture.
        qint64 packed = 0;
        for (qint64 row = 0; row < qint64(wanted) * h.height; ++row)
            packed += h.large ? qint64(qFromBigEndian<quint32>(r.at(r.pos + row * 4)))
                              : qint64(qFromBigEndian<quint16>(r.at(r.pos + row * 2)));
        // The second test is the 64-to-1 limit of PackBits. Three 8-bit planes of 100 x 100 need
        // 30000 bytes, so fewer than 469 packed bytes cannot fill them, and no memory is taken for
        // them.
        if (r.pos + rows * countSize + packed > qint64(data.size()) || packed * 64 < planeBytes * wanted) {
            error = QStringLiteral("the Photoshop image data are damaged");
            return false;
        }
    }
    planes.assign(size_t(wanted), std::vector<uchar>());
    for (auto &plane : planes)
        plane.resize(size_t(planeBytes));
    if (compression == 0) {
        for (int c = 0; c < wanted; ++c) {
            if (!r.has(planeBytes)) {
                error = QStringLiteral("the Photoshop image data are truncated");
                return false;
            }
            std::memcpy(planes[size_t(c)].data(), r.at(r.pos), size_t(planeBytes));
            r.pos += planeBytes;
        }
        return true;
    }
    const qint64 countsAt = r.pos;
    // The packed rows start after the whole table, not after the entries of the wanted channels.
    qint64 dataAt = countsAt + rows * countSize;
    for (int c = 0; c < wanted; ++c) {
        for (int y = 0; y < h.height; ++y) {
            // Entries run channel by channel: with a height of 100, row 5 of channel 2 is entry
            // 205.
            const qint64 row = qint64(c) * h.height + y;
            const qint64 length = h.large ? qint64(qFromBigEndian<quint32>(r.at(countsAt + row * 4)))
                                          : qint64(qFromBigEndian<quint16>(r.at(countsAt + row * 2)));
            // The sum tested earlier bounds the total; this test keeps the individual row within
            // the data before it is unpacked. `dataAt` adds up the lengths because a row's
            // position is not stored.
            if (dataAt + length > qint64(data.size())
                || !unpackRow(r.at(dataAt), length, planes[size_t(c)].data() + y * rowBytes, rowBytes)) {
                error = QStringLiteral("the Photoshop image data are damaged");
                return false;
            }
            dataAt += length;
        }
    }
    return true;
}

// Brings a sample of 8, 16 or 32 bits to the range 0 to 65535. It does not check the index: the
// caller must know that the plane holds the sample.
quint16 sample16(const std::vector<uchar> &plane, qint64 index, int depth)
{
    switch (depth) {
    case 8:
        // 257 is 65535 / 255, so 255 becomes exactly 65535. It also puts the byte in both halves,
        // and a later shift by 8 gives the same byte back.
        return quint16(plane[size_t(index)] * 257);
    case 16:
        return qFromBigEndian<quint16>(plane.data() + index * 2);
    default: {
        float f;
        // The 32-bit samples are floats in big-endian order. The bits are swapped as an integer
        // and then copied, which avoids reading a float through a pointer of another type.
        const quint32 bits = qFromBigEndian<quint32>(plane.data() + index * 4);
        std::memcpy(&f, &bits, 4);
        // Written as a negated comparison so that NaN ends up here too, along with zero and
        // negative values. Without it NaN would reach lround(), whose result is then unspecified.
        if (!(f > 0))
            return 0;
        return f >= 1 ? 65535 : quint16(std::lround(f * 65535.0f));
    }
    }
}

// The sample at (x, y) of a plane of the image's depth, read only inside the plane: a 1-bit plane
// (a bitmap image's transparency) holds eight pixels a byte, set bits dark, as its colour plane does.
quint16 sampleAt(const std::vector<uchar> &plane, int x, int y, int width, int depth)
{
    if (depth == 1) {
        // The leftmost pixel is the highest bit. With a width of 12 a row takes 2 bytes, and x =
        // 10 is found in the second one under the mask 0x20.
        const qint64 at = qint64(y) * ((qint64(width) + 7) / 8) + x / 8;
        if (at >= qint64(plane.size()))
            return 0;
        return (plane[size_t(at)] & (0x80 >> (x % 8))) ? 0 : 65535;
    }
    const qint64 index = qint64(y) * width + x;
    if ((index + 1) * (depth / 8) > qint64(plane.size()))
        return 0;
    return sample16(plane, index, depth);
}

// Makes the frame from the planes of readPlanes(), which must hold at least the colour channels of
// the mode. CMYK and Lab go row by row through a colour converter and return early; the other
// modes are widened to 16 bits a sample, unmatted where needed and written in the chosen format.
QImage compose(const Header &h, const std::vector<std::vector<uchar>> &planes, QString &error)
{
    const int colours = h.mode == Multichannel || h.mode == Duotone ? 1 : colourChannels(h.mode);
    // The flag alone is not enough: a document may claim transparency without having the extra
    // channel, and then planes[colours] would not exist.
    const bool alpha = h.mergedAlpha && int(planes.size()) > colours;
    const int w = h.width;
    const int height = h.height;
    const bool deep = h.depth > 8;
    const bool grey = h.mode == Grayscale || h.mode == Multichannel || h.mode == Duotone || h.mode == Bitmap;

    if (h.mode == Cmyk || h.mode == Lab) {
        QImage image(w, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (image.isNull()) {
            error = QStringLiteral("not enough memory for a %1 x %2 image").arg(w).arg(height);
            return QImage();
        }
        const bool lab = h.mode == Lab;
        // The embedded profile goes into the converter here, so this branch does not call
        // applyEmbeddedProfile() afterwards. `deep` covers 32-bit samples as well, since
        // sample16() has brought them down to 16.
        const PixelConverter converter(lab ? (deep ? PixelConverter::Input::Lab16 : PixelConverter::Input::Lab8)
                                           : (deep ? PixelConverter::Input::Cmyk16 : PixelConverter::Input::Cmyk8Inverted),
                                       h.iccProfile);
        // Both buffers have four slots a pixel, enough for CMYK; Lab fills three of them and is
        // packed together below.
        std::vector<quint16> row16(size_t(w) * 4);
        std::vector<uchar> row8(size_t(w) * 4);
        for (int y = 0; y < height; ++y) {
            auto *out = reinterpret_cast<quint32 *>(image.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const qint64 i = qint64(y) * w + x;
                for (int c = 0; c < colours; ++c) {
                    if (deep) {
                        quint16 v = sample16(planes[size_t(c)], i, h.depth);
                        if (!lab)
                            v = quint16(65535 - v);   // Photoshop stores CMYK inverted
                        row16[size_t(x) * 4 + size_t(c)] = v;
                    } else {
                        row8[size_t(x) * 4 + size_t(c)] = planes[size_t(c)][size_t(i)];
                    }
                }
            }
            // Pixel 1 moves from bytes 4-6 to 3-5. The ranges overlap, hence memmove, and going
            // from left to right overwrites no pixel that is still to be moved.
            if (lab && !deep) {
                // lcms2's 8-bit Lab is packed three to a pixel.
                for (int x = 0; x < w; ++x)
                    std::memmove(&row8[size_t(x) * 3], &row8[size_t(x) * 4], 3);
            }
            // The same packing for 16-bit samples, where three of them take 6 bytes.
            if (lab && deep) {
                for (int x = 0; x < w; ++x)
                    std::memmove(&row16[size_t(x) * 3], &row16[size_t(x) * 4], 6);
            }
            converter.convertRow(deep ? static_cast<const void *>(row16.data()) : row8.data(), out, w);
            if (alpha) {
                for (int x = 0; x < w; ++x) {
                    const quint16 a = sampleAt(planes[size_t(colours)], x, y, w, h.depth);
                    // The converted colour stays in the low three bytes, and only the top byte is
                    // replaced with the upper half of the 16-bit alpha.
                    out[x] = (out[x] & 0x00ffffffu) | (quint32(a >> 8) << 24);
                }
            }
        }
        image.setColorSpace(QColorSpace::SRgb);
        return image;
    }

    QImage::Format format;
    // The two grey formats have no room for alpha, so a grey picture with transparency becomes an
    // RGB one with three equal channels.
    if (deep)
        format = grey && !alpha ? QImage::Format_Grayscale16 : (alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64);
    else
        format = grey && !alpha ? QImage::Format_Grayscale8 : (alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QImage image(w, height, format);
    if (image.isNull()) {
        error = QStringLiteral("not enough memory for a %1 x %2 image").arg(w).arg(height);
        return QImage();
    }
    // Gives the colour of one pixel as three 16-bit values, whatever the mode. Bitmap has to be
    // tested before `grey`, which is true for it as well.
    const auto rgbOf = [&](qint64 i, int x, int y, quint16 &r, quint16 &g, quint16 &b) {
        if (h.mode == Bitmap) {
            const qint64 rowBytes = (qint64(w) + 7) / 8;
            const bool black = planes[0][size_t(y * rowBytes + x / 8)] & (0x80 >> (x % 8));
            r = g = b = black ? 0 : 65535;
        } else if (h.mode == Indexed) {
            // The table is stored colour by colour: index 5 takes its red from byte 5, its green
            // from 261 and its blue from 517.
            const uchar index = planes[0][size_t(i)];
            r = quint16(quint8(h.palette.at(index)) * 257);
            g = quint16(quint8(h.palette.at(256 + index)) * 257);
            b = quint16(quint8(h.palette.at(512 + index)) * 257);
        } else if (grey) {
            r = g = b = sampleAt(planes[0], x, y, w, h.depth);
        } else {
            r = sampleAt(planes[0], x, y, w, h.depth);
            g = sampleAt(planes[1], x, y, w, h.depth);
            b = sampleAt(planes[2], x, y, w, h.depth);
        }
    };
    // Photoshop mattes the merged colours of a transparent document against white; undo that.
    const auto unmatte = [](quint16 v, quint16 a) -> quint16 {
        // A fully transparent pixel is nothing but matte, so no colour can be recovered, and the
        // division below would be by zero.
        if (a == 0)
            return 0;
        // The matte adds 65535 - a of white to the colour scaled by a. With a = 32768 and v =
        // 49151, taking off 32767 leaves 16384, which scales back to 32767. The product can pass
        // 32 bits, hence qint64. A value darker than the matte permits comes out negative and is
        // clamped to 0.
        const qint64 c = (qint64(v) - (65535 - qint64(a))) * 65535 / a;
        return quint16(std::clamp<qint64>(c, 0, 65535));
    };
    for (int y = 0; y < height; ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const qint64 i = qint64(y) * w + x;
            quint16 r, g, b;
            rgbOf(i, x, y, r, g, b);
            // Without transparency alpha is 65535, which also fills the fourth sample of RGBX64
            // and the top byte of RGB32 with the opaque value those formats require.
            const quint16 a = alpha ? sampleAt(planes[size_t(colours)], x, y, w, h.depth) : 65535;
            if (alpha && a != 65535) {
                r = unmatte(r, a);
                g = unmatte(g, a);
                b = unmatte(b, a);
            }
            switch (format) {
            case QImage::Format_Grayscale8:
                line[x] = uchar(r >> 8);
                break;
            case QImage::Format_Grayscale16:
                // Grey modes set r, g and b to the same value, so any one of them would do.
                reinterpret_cast<quint16 *>(line)[x] = r;
                break;
            case QImage::Format_RGBA64:
            case QImage::Format_RGBX64: {
                auto *px = reinterpret_cast<quint16 *>(line) + x * 4;
                px[0] = r;
                px[1] = g;
                px[2] = b;
                px[3] = a;
                break;
            }
            default:
                reinterpret_cast<quint32 *>(line)[x] = qRgba(r >> 8, g >> 8, b >> 8, a >> 8);
                break;
            }
        }
    }
    if (!h.iccProfile.isEmpty() && h.mode != Bitmap && h.mode != Indexed)
        applyEmbeddedProfile(image, h.iccProfile);
    return image;
}

// The format compose() makes of the merged image: CMYK and Lab become 8-bit RGB, the others keep
// 8 or 16 bits a channel, grey without transparency staying grey.
QImage::Format composedFormat(const Header &h)
{
    const int colours = h.mode == Multichannel || h.mode == Duotone ? 1 : colourChannels(h.mode);
    const bool alpha = h.mergedAlpha && h.channels > colours;
    if (h.mode == Cmyk || h.mode == Lab)
        return alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    const bool grey = h.mode == Grayscale || h.mode == Multichannel || h.mode == Duotone || h.mode == Bitmap;
    if (h.depth > 8)
        return grey && !alpha ? QImage::Format_Grayscale16 : (alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64);
    return grey && !alpha ? QImage::Format_Grayscale8 : (alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

// What decoding the merged image holds at once: the planes of the channels it reads, whole (a
// bitmap's at one bit a pixel), the frame made of them, and a row of 16-bit samples of four
// channels for the colour conversion.
qint64 psdDecodeCost(const Header &h)
{
    const int colours = h.mode == Multichannel || h.mode == Duotone ? 1 : colourChannels(h.mode);
    const int wanted = std::min(h.channels, colours + (h.mergedAlpha ? 1 : 0));
    const qint64 rowBytes = h.depth == 1 ? (qint64(h.width) + 7) / 8 : qint64(h.width) * (h.depth / 8);
    // The last term is 12 bytes for each pixel of a row: four 16-bit samples in `row16` and four
    // 8-bit ones in `row8`. It is counted for all modes, although only CMYK and Lab allocate them.
    return rowBytes * h.height * wanted + frameBytes(h.width, h.height, composedFormat(h)) + qint64(h.width) * 4 * 3;
}

// Keeps its own QByteArray and parses the header anew in readInfo(), decode() and
// embeddedPreview(). decodedFormat() and decodeCost() instead answer from the header kept by
// readInfo(), so they mean something only after it has succeeded.
class PsdDecoder : public ImageDecoder
{
public:
    explicit PsdDecoder(const QByteArray &data)
        : data(data)
    {
    }

    bool readInfo(ImageInfo &info, QString &error) override
    {
        Header h;
        if (!readHeader(data, h, error))
            return false;
        info.width = h.width;
        info.height = h.height;
        // Samples of 32 bits are reported as 16, the depth sample16() brings them to.
        info.depth = h.depth > 8 ? 16 : 8;
        const int colours = h.mode == Multichannel || h.mode == Duotone ? 1 : colourChannels(h.mode);
        info.hasAlpha = h.mergedAlpha && h.channels > colours;
        switch (h.mode) {
        case Cmyk:
            info.colorModel = qz::kCGImagePropertyColorModelCMYK;
            break;
        case Lab:
            info.colorModel = qz::kCGImagePropertyColorModelLab;
            break;
        case Rgb:
        case Indexed:
            info.colorModel = qz::kCGImagePropertyColorModelRGB;
            break;
        default:
            info.colorModel = qz::kCGImagePropertyColorModelGray;
            break;
        }
        info.iccProfile = h.iccProfile;
        info.dpiX = h.dpiX;
        info.dpiY = h.dpiY;
        // Stored last, so a failed call leaves the header of an earlier successful one in place.
        header = h;
        return true;
    }

    QImage::Format decodedFormat(int index, const ImageInfo &info) const override
    {
        Q_UNUSED(index)
        Q_UNUSED(info)
        return composedFormat(header);
    }

    // Any size: the merged image is decoded whole.
    qint64 decodeCost(int index, int minLongSide, const ImageInfo &info) const override
    {
        Q_UNUSED(index)
        Q_UNUSED(minLongSide)
        Q_UNUSED(info)
        return psdDecodeCost(header);
    }

    QImage decode(int index, int minLongSide, QString &error) override
    {
        Q_UNUSED(minLongSide)
        if (index != 0) {
            error = QStringLiteral("a Photoshop document holds one merged image");
            return QImage();
        }
        Header h;
        if (!readHeader(data, h, error))
            return QImage();
        const int colours = h.mode == Multichannel || h.mode == Duotone ? 1 : colourChannels(h.mode);
        // One plane beyond the colours is read, and only if the document claims transparency and
        // has that channel. An RGB document with 5 channels and the flag set reads 4.
        const int wanted = std::min(h.channels, colours + (h.mergedAlpha ? 1 : 0));
        // Comes before readPlanes(), which allocates the planes, so a picture over the limit is
        // turned down while only the header's data are held.
        if (!decodeCostAllowed(h.width, h.height, psdDecodeCost(h), QString(), error))
            return QImage();
        std::vector<std::vector<uchar>> planes;
        if (!readPlanes(data, h, wanted, planes, error))
            return QImage();
        return compose(h, planes, error);
    }

    // Answers null for a damaged header, a missing thumbnail or one that cannot be decoded; the
    // reason is dropped, as the caller gets no error text.
    QImage embeddedPreview(int minLongSide) override
    {
        Header h;
        QString error;
        if (!readHeader(data, h, error) || h.thumbnail.isEmpty())
            return QImage();
        const QImage thumb = decodeJpegData(h.thumbnail, 0, error);
        // A thumbnail whose longer side falls short of the request is refused rather than returned
        // too small. A request of 0 or less accepts any size.
        if (thumb.isNull() || (minLongSide > 0 && std::max(thumb.width(), thumb.height()) < minLongSide))
            return QImage();
        return thumb;
    }

private:
    QByteArray data;
    // Default values until readInfo() succeeds: 0 x 0 pixels, 8-bit RGB.
    Header header;
};

} // namespace

std::unique_ptr<ImageDecoder> createPsdDecoder(const QByteArray &data)
{
    return std::make_unique<PsdDecoder>(data);
}

} // namespace qz::imageio
