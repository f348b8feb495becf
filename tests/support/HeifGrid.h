#pragma once

// A HEIF file whose primary image is a grid of tiles, as phones write their photographs: the
// picture is assembled from rows x columns coded tiles. Every tile item points at the same coded
// data, that of a HEIC file of one tile (with no metadata), so a picture of many megapixels is a
// file of a few kilobytes.
//
//     const QByteArray tile = encode(QImage(512, 512, ...), kUTTypeHEIC);   // one coded image
//     const QByteArray grid = heifGridOf(tile, 512, 12, 16, 8000, 6000);    // 16 x 12 tiles

#include <QByteArray>
#include <QtEndian>

namespace qz::test {

namespace heifgrid {

inline QByteArray be16(quint32 v)
{
    QByteArray b(2, Qt::Uninitialized);
    qToBigEndian(quint16(v), b.data());
    return b;
}

inline QByteArray be32(quint32 v)
{
    QByteArray b(4, Qt::Uninitialized);
    qToBigEndian(v, b.data());
    return b;
}

inline QByteArray box(const char *type, const QByteArray &payload)
{
    return be32(quint32(8 + payload.size())) + QByteArray(type, 4) + payload;
}

inline QByteArray fullBox(const char *type, quint8 version, quint32 flags, const QByteArray &payload)
{
    return box(type, be32((quint32(version) << 24) | (flags & 0xffffff)) + payload);
}

// The whole box of that type found first in the data (its size field first); empty when none.
inline QByteArray findBox(const QByteArray &data, const char *type)
{
    const qsizetype at = data.indexOf(QByteArray(type, 4));
    if (at < 4)
        return QByteArray();
    const quint32 size = qFromBigEndian<quint32>(data.constData() + at - 4);
    if (size < 8 || at - 4 + qsizetype(size) > data.size())
        return QByteArray();
    return data.mid(at - 4, size);
}

} // namespace heifgrid

// The grid of rows x columns tiles of tileSide pixels, cut to width x height, each tile the coded
// image of `tileHeic` (a HEIC file of one tileSide x tileSide HEVC image and nothing else). Empty
// when the tile file does not hold what that needs.
inline QByteArray heifGridOf(const QByteArray &tileHeic, int tileSide, int rows, int columns, int width, int height)
{
    using namespace heifgrid;
    const QByteArray hvcC = findBox(tileHeic, "hvcC");
    const QByteArray mdat = findBox(tileHeic, "mdat");
    if (hvcC.isEmpty() || mdat.size() <= 8 || rows < 1 || columns < 1 || rows > 256 || columns > 256)
        return QByteArray();
    const QByteArray coded = mdat.mid(8);
    const int tiles = rows * columns;
    // The grid's own data: version, flags (16-bit sizes), rows and columns less one, the size.
    const QByteArray gridData = QByteArray(1, 0) + QByteArray(1, 0) + QByteArray(1, char(rows - 1))
        + QByteArray(1, char(columns - 1)) + be16(quint32(width)) + be16(quint32(height));

    const auto metaFor = [&](quint32 dataAt) {
        const QByteArray hdlr = fullBox("hdlr", 0, 0, be32(0) + QByteArray("pict", 4) + QByteArray(12, 0) + QByteArray(1, 0));
        const QByteArray pitm = fullBox("pitm", 0, 0, be16(1));
        // Version 1: offsets and lengths of 32 bits, no base offset; the grid's data first in the
        // media data, then the one tile's, shared by every tile item.
        QByteArray iloc = QByteArray(1, char(0x44)) + QByteArray(1, 0) + be16(quint32(tiles + 1));
        iloc += be16(1) + be16(0) + be16(0) + be16(1) + be32(dataAt) + be32(quint32(gridData.size()));
        for (int t = 0; t < tiles; ++t)
            iloc += be16(quint32(t + 2)) + be16(0) + be16(0) + be16(1) + be32(dataAt + quint32(gridData.size()))
                + be32(quint32(coded.size()));
        QByteArray entries = be16(quint32(tiles + 1));
        entries += fullBox("infe", 2, 0, be16(1) + be16(0) + QByteArray("grid", 4) + QByteArray(1, 0));
        for (int t = 0; t < tiles; ++t)   // hidden tiles
            entries += fullBox("infe", 2, 1, be16(quint32(t + 2)) + be16(0) + QByteArray("hvc1", 4) + QByteArray(1, 0));
        QByteArray dimg = be16(1) + be16(quint32(tiles));
        for (int t = 0; t < tiles; ++t)
            dimg += be16(quint32(t + 2));
        const QByteArray iref = fullBox("iref", 0, 0, box("dimg", dimg));
        // Properties: 1 the tiles' decoder configuration, 2 the tiles' extent, 3 the grid's.
        const QByteArray ipco = box("ipco", hvcC + fullBox("ispe", 0, 0, be32(quint32(tileSide)) + be32(quint32(tileSide)))
                                                + fullBox("ispe", 0, 0, be32(quint32(width)) + be32(quint32(height))));
        QByteArray associations = be32(quint32(tiles + 1)) + be16(1) + QByteArray(1, 1) + QByteArray(1, 3);
        for (int t = 0; t < tiles; ++t)
            associations += be16(quint32(t + 2)) + QByteArray(1, 2) + QByteArray(1, char(0x81)) + QByteArray(1, 2);
        const QByteArray iprp = box("iprp", ipco + fullBox("ipma", 0, 0, associations));
        return fullBox("meta", 0, 0, hdlr + pitm + fullBox("iloc", 1, 0, iloc) + fullBox("iinf", 0, 0, entries) + iref + iprp);
    };
    const QByteArray ftyp = box("ftyp", QByteArray("heic", 4) + be32(0) + QByteArray("mif1", 4) + QByteArray("heic", 4));
    // The meta box's size does not depend on the offsets it names.
    const quint32 dataAt = quint32(ftyp.size() + metaFor(0).size() + 8);
    return ftyp + metaFor(dataAt) + box("mdat", gridData + coded);
}

} // namespace qz::test
