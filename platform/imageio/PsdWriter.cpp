// Flat Photoshop documents: one merged RGB or grey image, 8 or 16 bits per channel, PackBits
// compressed, with resolution and ICC profile resources. An image with transparency also
// gets one layer holding it, and its merged image's extra channel is marked as the transparency,
// which is how Photoshop itself records it; the merged colours are then matted against white, as
// Photoshop stores them. Larger than 30000 pixels a side, the large-document
// form (PSB) is written.

#include "platform/imageio/ImageCodec_p.h"
#include "platform/imageio/PackBits_p.h"

#include <QColorSpace>
#include <QtEndian>

#include <vector>

#include "platform/imageio/BigEndianWriter_p.h"

namespace qz::imageio {
namespace {

using Writer = BigEndianWriter;

void resource(Writer &w, quint16 id, const QByteArray &data)
{
    w.bytes(QByteArrayLiteral("8BIM"));
    w.u16(id);
    w.u16(0);   // empty name, padded to even length
    w.u32(quint32(data.size()));
    w.bytes(data);
    if (data.size() & 1)
        w.u8(0);
}

QByteArray resolutionInfo(double dpiX, double dpiY)
{
    Writer w;
    w.u32(quint32(std::lround(dpiX * 65536)));
    w.u16(1);   // pixels per inch
    w.u16(1);   // width in inches
    w.u32(quint32(std::lround(dpiY * 65536)));
    w.u16(1);
    w.u16(1);
    return w.out;
}

} // namespace

bool encodePsd(const QImage &source, const EncodeOptions &options, QByteArray &out, QString &error)
{
    if (source.isNull()) {
        error = QStringLiteral("no image to encode");
        return false;
    }
    const bool deep = source.depth() == 64 || source.format() == QImage::Format_Grayscale16;
    const bool alpha = source.hasAlphaChannel();
    const bool grey = source.isGrayscale() && !alpha && source.format() != QImage::Format_Indexed8;
    QImage image;
    if (grey)
        image = source.convertToFormat(deep ? QImage::Format_Grayscale16 : QImage::Format_Grayscale8);
    else
        image = source.convertToFormat(deep ? QImage::Format_RGBA64 : QImage::Format_ARGB32);
    if (image.isNull()) {
        error = QStringLiteral("not enough memory to convert the image");
        return false;
    }
    const int width = image.width();
    const int height = image.height();
    const bool large = width > 30000 || height > 30000;
    if (width > 300000 || height > 300000) {
        error = QStringLiteral("the image is too large for a Photoshop document");
        return false;
    }
    const int colours = grey ? 1 : 3;
    const int channels = colours + (alpha ? 1 : 0);
    const int bytesPerSample = deep ? 2 : 1;
    const qsizetype rowBytes = qsizetype(width) * bytesPerSample;

    // Channel c of row y, big-endian samples; `matted` blends colours with white by their alpha.
    std::vector<uchar> row(static_cast<size_t>(rowBytes));
    const auto channelRow = [&](int c, int y, bool matted) {
        const uchar *line = image.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            quint16 v;
            if (grey) {
                v = deep ? reinterpret_cast<const quint16 *>(line)[x] : line[x];
            } else if (deep) {
                const quint16 *p = reinterpret_cast<const quint16 *>(line) + x * 4;
                v = p[c];
                if (matted && c < 3)
                    v = quint16((quint32(v) * p[3] + 65535u * (65535u - p[3]) + 32767u) / 65535u);
            } else {
                const QRgb p = reinterpret_cast<const QRgb *>(line)[x];
                v = quint16(c == 0 ? qRed(p) : c == 1 ? qGreen(p) : c == 2 ? qBlue(p) : qAlpha(p));
                if (matted && c < 3)
                    v = quint16((v * qAlpha(p) + 255 * (255 - qAlpha(p)) + 127) / 255);
            }
            if (deep)
                qToBigEndian(v, row.data() + x * 2);
            else
                row[size_t(x)] = uchar(v);
        }
        return row.data();
    };

    Writer w;
    w.bytes(QByteArrayLiteral("8BPS"));
    w.u16(large ? 2 : 1);
    w.u32(0);
    w.u16(0);
    w.u16(quint16(channels));
    w.u32(quint32(height));
    w.u32(quint32(width));
    w.u16(quint16(deep ? 16 : 8));
    w.u16(grey ? 1 : 3);
    w.u32(0);   // no colour mode data

    const qsizetype resourcesAt = w.size();
    w.u32(0);
    if (options.dpiX > 0 && options.dpiY > 0)
        resource(w, 0x03ed, resolutionInfo(options.dpiX, options.dpiY));
    if (options.writeProfile && source.colorSpace().isValid() && !grey) {
        const QByteArray icc = source.colorSpace().iccProfile();
        if (!icc.isEmpty())
            resource(w, 0x040f, icc);
    }
    w.patch32(resourcesAt, quint32(w.size() - resourcesAt - 4));

    // Layer and mask information: one layer for an image with transparency, nothing otherwise.
    const qsizetype layersAt = w.size();
    if (large)
        w.u64(0);
    else
        w.u32(0);
    if (alpha) {
        const qsizetype infoAt = w.size();
        if (large)
            w.u64(0);
        else
            w.u32(0);
        w.u16(quint16(-1));   // one layer; the merged image's first extra channel is its transparency
        w.u32(0);
        w.u32(0);
        w.u32(quint32(height));
        w.u32(quint32(width));
        w.u16(quint16(channels));
        const qint64 channelLength = 2 + qint64(rowBytes) * height;
        for (int c = 0; c < channels; ++c) {
            w.u16(quint16(c == colours ? -1 : c));
            if (large)
                w.u64(quint64(channelLength));
            else
                w.u32(quint32(channelLength));
        }
        w.bytes(QByteArrayLiteral("8BIMnorm"));
        w.u8(255);   // opacity
        w.u8(0);     // clipping
        w.u8(0);     // flags
        w.u8(0);
        const QByteArray name = QByteArrayLiteral("Layer 1");
        const qsizetype namePadded = (name.size() + 1 + 3) / 4 * 4;
        w.u32(quint32(4 + 4 + namePadded));
        w.u32(0);   // no layer mask
        w.u32(0);   // no blending ranges
        w.u8(quint8(name.size()));
        w.bytes(name);
        for (qsizetype i = name.size() + 1; i < namePadded; ++i)
            w.u8(0);
        for (int c = 0; c < channels; ++c) {
            w.u16(0);   // raw
            for (int y = 0; y < height; ++y)
                w.out.append(reinterpret_cast<const char *>(channelRow(c, y, false)), rowBytes);
        }
        if ((w.size() - infoAt) & 1)
            w.u8(0);
        if (large)
            w.patch64(infoAt, quint64(w.size() - infoAt - 8));
        else
            w.patch32(infoAt, quint32(w.size() - infoAt - 4));
        w.u32(0);   // no global layer mask
    }
    if (large)
        w.patch64(layersAt, quint64(w.size() - layersAt - 8));
    else
        w.patch32(layersAt, quint32(w.size() - layersAt - 4));

    // The merged image, PackBits compressed: all row lengths first, then the rows.
    w.u16(1);
    const qsizetype countsAt = w.size();
    const int countSize = large ? 4 : 2;
    w.out.append(QByteArray(qsizetype(channels) * height * countSize, '\0'));
    QByteArray packed;
    for (int c = 0; c < channels; ++c) {
        for (int y = 0; y < height; ++y) {
            packed.clear();
            packBits(channelRow(c, y, alpha), rowBytes, packed);
            const qsizetype at = countsAt + (qsizetype(c) * height + y) * countSize;
            if (large)
                qToBigEndian(quint32(packed.size()), w.out.data() + at);
            else
                qToBigEndian(quint16(packed.size()), w.out.data() + at);
            w.bytes(packed);
        }
    }
    out = w.out;
    return true;
}

} // namespace qz::imageio
