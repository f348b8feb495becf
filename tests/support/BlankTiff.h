#pragma once

// An 8-bit RGB TIFF of one colour (every sample 0), deflate-compressed, in the strips or tiles
// asked for, written without the picture in memory: each strip or tile is compressed once and
// written as often as the layout needs it. What a TIFF reader holds while it decodes follows
// these figures (a strip of RowsPerStrip rows, a tile), not the file's size: one strip of
// 16000 x 16000 pixels is 768 MB decoded and about 750 KB in the file.
//
//     qz::test::writeBlankTiff(path, {16000, 16000, 16000});   // one strip
//     qz::test::writeBlankTiff(path, {4000, 3000, 0, 256});    // tiles of 256 x 256
//     qz::test::writeBlankTiff(path, {4000, 3000, 3000, 0, true});   // a strip for each plane

#include "tests/support/DeflatedZeros.h"

#include <QFile>
#include <QString>

#include <tiffio.h>

#include <algorithm>
#include <vector>

namespace qz::test {

struct BlankTiffLayout {
    quint32 width = 0;
    quint32 height = 0;
    quint32 rowsPerStrip = 0;   // rows of one strip; 0 for tiles
    quint32 tileSide = 0;       // width and height of one tile (a multiple of 16); 0 for strips
    bool planesApart = false;   // each of red, green and blue in strips of its own (not for tiles)
};

namespace blanktiff {

// The zlib stream of `rows` rows of `rowBytes` zeros; empty when zlib fails.
inline std::vector<unsigned char> deflatedZeros(size_t rowBytes, quint32 rows)
{
    std::vector<unsigned char> out;
    const bool ok = deflateZeroRows(rowBytes, rows, [&out](const char *bytes, qsizetype size) {
        out.insert(out.end(), bytes, bytes + size);
        return true;
    });
    if (!ok)
        out.clear();
    return out;
}

} // namespace blanktiff

// False when the layout names no strips or tiles or the file cannot be written.
inline bool writeBlankTiff(const QString &path, const BlankTiffLayout &layout)
{
    const bool tiled = layout.tileSide > 0;
    if (layout.width == 0 || layout.height == 0 || tiled == (layout.rowsPerStrip > 0) || (tiled && layout.planesApart))
        return false;
    TIFF *tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tif)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, layout.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, layout.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, layout.planesApart ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    bool ok = true;
    if (tiled) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, layout.tileSide);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, layout.tileSide);
        // Tiles at the right and bottom edges are stored whole.
        std::vector<unsigned char> tile = blanktiff::deflatedZeros(size_t(layout.tileSide) * 3, layout.tileSide);
        const ttile_t tiles = TIFFNumberOfTiles(tif);
        for (ttile_t t = 0; ok && t < tiles; ++t)
            ok = !tile.empty() && TIFFWriteRawTile(tif, t, tile.data(), tmsize_t(tile.size())) == tmsize_t(tile.size());
    } else {
        const quint32 rows = std::min(layout.rowsPerStrip, layout.height);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rows);
        const qint64 rowBytes = qint64(layout.width) * (layout.planesApart ? 1 : 3);
        std::vector<unsigned char> strip = blanktiff::deflatedZeros(size_t(rowBytes), rows);
        const tstrip_t strips = TIFFNumberOfStrips(tif);
        const tstrip_t stripsAPlane = layout.planesApart ? strips / 3 : strips;
        // The last strip of each plane holds the rows that are left.
        const quint32 lastRows = layout.height - (stripsAPlane - 1) * rows;
        std::vector<unsigned char> last = lastRows == rows ? strip : blanktiff::deflatedZeros(size_t(rowBytes), lastRows);
        for (tstrip_t s = 0; ok && s < strips; ++s) {
            std::vector<unsigned char> &data = (s + 1) % stripsAPlane == 0 ? last : strip;
            ok = !data.empty() && TIFFWriteRawStrip(tif, s, data.data(), tmsize_t(data.size())) == tmsize_t(data.size());
        }
    }
    ok = TIFFWriteDirectory(tif) && ok;
    TIFFClose(tif);
    return ok;
}

} // namespace qz::test
