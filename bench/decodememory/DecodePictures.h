#pragma once

// The pictures of the decode-memory benchmarks, made once in a folder and kept:
//   hostile  small files whose pictures are large for their decoder (a JPEG 2000 of 16 components,
//            progressive JPEGs of 18000 x 18000 and 13000 x 13000, PNGs of 16 bits a channel and
//            of 16000 x 16000 RGBA, a grey and a CMYK JPEG, a TIFF of one strip of 768 MB);
//   decoders a picture of each decoder the program uses, as large as cameras and phones make
//            them: a HEIC of 8000 x 6000 at 10 bits (a phone's 48 megapixels) and one made of
//            192 tiles, lossless and lossy WebP, GIF, BMP, a 16-bit PSD, a DNG behind a Bayer
//            filter, a JPEG 2000 photograph, a 16-bit TIFF in one strip and a 100-megapixel JPEG.
// Some need outside programs: opj_compress (libopenjp2-tools), convert (imagemagick) and heif-enc
// (libheif-examples).

#include <QString>

#include <functional>
#include <span>

namespace qz::bench {

struct BenchPicture {
    const char *name;
    const char *file;
    std::function<bool(const QString &folder, const QString &path)> make;
};

std::span<const BenchPicture> hostilePictures();
std::span<const BenchPicture> decoderPictures();

// The folder the pictures are kept in: $QZ_BENCH_DIR/decode-memory, or decode-memory in the
// temporary folder's qz-bench; made when it is not there.
QString decodePicturesFolder();

// The picture's path in the folder, made first when it is not there; empty (with a line) when it
// could not be made.
QString madePicture(const BenchPicture &picture, const QString &folder);

} // namespace qz::bench
