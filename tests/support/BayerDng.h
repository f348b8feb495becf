#pragma once

// A camera raw file as most cameras record one: a DNG of 16-bit samples behind a Bayer colour
// filter (red, green / green, blue), uncompressed, written with libtiff row by row. A raw
// developer holds what such a file's mosaic becomes (its samples, four channels a pixel, the
// developed RGB), whatever the samples are: they ramp across the rows so the development has
// something to do.
//
//     qz::test::writeBayerDng(path, 4000, 3000);   // 24 MB on disk

#include <QFile>
#include <QString>

#include <tiffio.h>

#include <vector>

namespace qz::test {

// False when the file cannot be written.
inline bool writeBayerDng(const QString &path, quint32 width, quint32 height)
{
    TIFF *tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tif)
        return false;
    static const quint8 version[4] = {1, 4, 0, 0};
    static const quint16 patternSize[2] = {2, 2};
    static const quint8 pattern[4] = {0, 1, 1, 2};
    static const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    static const float neutral[3] = {1, 1, 1};
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, 0);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, 32803);   // colour filter array
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 64);
    TIFFSetField(tif, TIFFTAG_MAKE, "Quazel");
    TIFFSetField(tif, TIFFTAG_MODEL, "Test Camera");
    TIFFSetField(tif, TIFFTAG_CFAREPEATPATTERNDIM, patternSize);
    TIFFSetField(tif, TIFFTAG_CFAPATTERN, 4, pattern);
    TIFFSetField(tif, TIFFTAG_DNGVERSION, version);
    TIFFSetField(tif, TIFFTAG_UNIQUECAMERAMODEL, "Quazel Test Camera");
    TIFFSetField(tif, TIFFTAG_COLORMATRIX1, 9, identity);
    TIFFSetField(tif, TIFFTAG_ASSHOTNEUTRAL, 3, neutral);
    std::vector<quint16> row(width);
    bool written = true;
    for (quint32 y = 0; y < height && written; ++y) {
        for (quint32 x = 0; x < width; ++x)
            row[x] = quint16(1000 + (x * 7 + y * 3) % 3000);
        written = TIFFWriteScanline(tif, row.data(), y, 0) == 1;
    }
    TIFFClose(tif);
    return written;
}

} // namespace qz::test
