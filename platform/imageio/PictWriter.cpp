// QuickDraw PICT version 2 pictures: the image as 32-bit direct pixels (DirectBitsRect, PackBits
// per colour plane), in tiles of at most 4000 pixels across because a row may not exceed 16 KB.
// Transparency is not kept.

#include "platform/imageio/ImageCodec_p.h"
#include "platform/imageio/PackBits_p.h"

#include <QtEndian>

#include <vector>

#include "platform/imageio/BigEndianWriter_p.h"

namespace qz::imageio {
namespace {

using Writer = BigEndianWriter;

// A QuickDraw rectangle: top, left, bottom, right.
void writeRect(Writer &w, int top, int left, int bottom, int right)
{
    w.u16(quint16(top));
    w.u16(quint16(left));
    w.u16(quint16(bottom));
    w.u16(quint16(right));
}

constexpr int kTileWidth = 4000;

} // namespace

bool encodePict(const QImage &source, const EncodeOptions &options, QByteArray &out, QString &error)
{
    if (source.isNull()) {
        error = QStringLiteral("no image to encode");
        return false;
    }
    if (source.width() > 32767 || source.height() > 32767) {
        error = QStringLiteral("the image is too large for a PICT picture");
        return false;
    }
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) {
        error = QStringLiteral("not enough memory to convert the image");
        return false;
    }
    const int width = image.width();
    const int height = image.height();
    const double dpiX = options.dpiX > 0 ? options.dpiX : 72.0;
    const double dpiY = options.dpiY > 0 ? options.dpiY : 72.0;

    Writer w;
    w.out.fill('\0', 512);   // the file header, unused
    w.u16(0);                // picture size, patched below (its low 16 bits)
    writeRect(w, 0, 0, height, width);
    w.u16(0x0011);           // version
    w.u16(0x02ff);
    w.u16(0x0c00);           // header
    w.u16(quint16(-2));      // extended version 2
    w.u16(0);
    w.fixed(dpiX);
    w.fixed(dpiY);
    writeRect(w, 0, 0, height, width);
    w.u32(0);
    w.u16(0x0001);           // clip region
    w.u16(10);
    writeRect(w, 0, 0, height, width);

    std::vector<uchar> planes;
    QByteArray packed;
    for (int left = 0; left < width; left += kTileWidth) {
        const int tile = std::min(kTileWidth, width - left);
        const int rowBytes = tile * 4;
        w.u16(0x009a);       // DirectBitsRect
        w.u32(0x000000ff);   // base address (unused)
        w.u16(quint16(rowBytes | 0x8000));
        writeRect(w, 0, 0, height, tile);
        w.u16(0);            // pixmap version
        w.u16(rowBytes < 8 ? 1 : 4);   // packing: none, or PackBits per component
        w.u32(0);
        w.fixed(dpiX);
        w.fixed(dpiY);
        w.u16(16);           // direct pixels
        w.u16(32);
        w.u16(3);            // components
        w.u16(8);
        w.u32(0);
        w.u32(0);
        w.u32(0);
        writeRect(w, 0, 0, height, tile);                // source
        writeRect(w, 0, left, height, left + tile);      // destination
        w.u16(0);                                  // copy mode
        planes.resize(size_t(tile) * 3);
        for (int y = 0; y < height; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y)) + left;
            if (rowBytes < 8) {
                for (int x = 0; x < tile; ++x) {
                    w.u8(0);
                    w.u8(quint8(qRed(line[x])));
                    w.u8(quint8(qGreen(line[x])));
                    w.u8(quint8(qBlue(line[x])));
                }
                continue;
            }
            for (int x = 0; x < tile; ++x) {
                planes[size_t(x)] = uchar(qRed(line[x]));
                planes[size_t(tile + x)] = uchar(qGreen(line[x]));
                planes[size_t(2 * tile + x)] = uchar(qBlue(line[x]));
            }
            packed.clear();
            packBits(planes.data(), qsizetype(planes.size()), packed);
            if (rowBytes > 250)
                w.u16(quint16(packed.size()));
            else
                w.u8(quint8(packed.size()));
            w.out.append(packed);
        }
        if ((w.out.size() - 512) & 1)
            w.u8(0);
    }
    w.u16(0x00ff);   // end of picture
    qToBigEndian(quint16((w.out.size() - 512) & 0xffff), w.out.data() + 512);
    out = w.out;
    return true;
}

} // namespace qz::imageio
