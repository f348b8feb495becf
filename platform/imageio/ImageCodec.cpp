/*
 * Names the format of encoded data by its leading bytes and picks the decoder for it.
 * detectFormat() compares fixed signatures in order and the first match wins; the type hint
 * decides only for data with a TIFF header or with no known signature. createDecoder() turns the
 * answer into a decoder, or null for Unknown. Neither function keeps state between calls.
 */
#include "platform/imageio/ImageCodec_p.h"

#include "platform/imageio/ImageIOSupport_p.h"
#include "platform/types/TypeIdentifiers.h"

namespace qz::imageio {
namespace {

// The match is exact, so a brand cut short by the end of the data is refused.
bool isHeifBrand(const QByteArray &brand)
{
    static const char *const brands[] = {"heic", "heix", "hevc", "hevx", "heim", "heis", "hevm", "hevs", "mif1", "msf1"};
    for (const char *b : brands) {
        if (brand == b)
            return true;
    }
    return false;
}

} // namespace

FileFormat detectFormat(const QByteArray &data, const QString &typeHint)
{
    const bool rawHint = !typeHint.isEmpty() && types::conformsTo(typeHint, kUTTypeCameraRawImage);
    if (startsWith(data, "\xff\xd8\xff", 3))
        return FileFormat::Jpeg;
    if (startsWith(data, "\x89PNG\r\n\x1a\n", 8))
        return FileFormat::Png;
    if (startsWith(data, "GIF87a", 6) || startsWith(data, "GIF89a", 6))
        return FileFormat::Gif;
    if (startsWith(data, "8BPS", 4))
        return FileFormat::Psd;
    if (startsWith(data, "RIFF", 4) && startsWith(data, "WEBP", 4, 8))
        return FileFormat::WebP;
    // The lengths are passed along because a signature may contain zero bytes, which would end a C
    // string early.
    if (startsWith(data, "\x00\x00\x00\x0cjP  \r\n\x87\n", 12) || startsWith(data, "\xff\x4f\xff\x51", 4))
        return FileFormat::Jpeg2000;
    if (startsWith(data, "ftyp", 4, 4)) {
        const QByteArray brand = data.mid(8, 4);
        if (brand == "crx ")
            return FileFormat::Raw;   // Canon CR3
        if (isHeifBrand(brand))
            return FileFormat::Heif;
        // Compatible brands follow the major brand and its version.
        const quint32 boxSize = data.size() >= 4 ? quint32(quint8(data[0])) << 24 | quint32(quint8(data[1])) << 16
                                                       | quint32(quint8(data[2])) << 8 | quint8(data[3])
                                                 : 0;
        // Both the box size and the size of the data bound the scan, so a cut-off file is not read
        // past its end. With a box size of 24 the brands at 16 and 20 are tested; a size below 20
        // tests none and gives Unknown.
        for (qsizetype at = 16; at + 4 <= qsizetype(boxSize) && at + 4 <= data.size(); at += 4) {
            if (isHeifBrand(data.mid(at, 4)))
                return FileFormat::Heif;
        }
        return FileFormat::Unknown;
    }
    // Raw formats with their own signatures.
    if (startsWith(data, "FUJIFILMCCD-RAW", 15) || startsWith(data, "\x00MRM", 4) || startsWith(data, "FOVb", 4)
        || startsWith(data, "II\x1a\x00\x00\x00HEAPCCDR", 14) || startsWith(data, "IIRO", 4)
        || startsWith(data, "IIRS", 4) || startsWith(data, "IIU\x00", 4))
        return FileFormat::Raw;
    if (startsWith(data, "II*\x00", 4) || startsWith(data, "MM\x00*", 4)) {
        // Canon's CR2 says so after the TIFF header; other raw formats only by their name.
        if (startsWith(data, "CR", 2, 8) || rawHint)
            return FileFormat::Raw;
        return FileFormat::Tiff;
    }
    // Two letters are weak evidence, so at least 26 bytes are required too; shorter data goes on
    // to the hint.
    if (startsWith(data, "BM", 2) && data.size() >= 26)
        return FileFormat::Bmp;
    if (rawHint)
        return FileFormat::Raw;
    return FileFormat::Unknown;
}

std::unique_ptr<ImageDecoder> createDecoder(FileFormat format, const QByteArray &data)
{
    switch (format) {
    case FileFormat::Jpeg:
        return createJpegDecoder(data);
    case FileFormat::Png:
    case FileFormat::Tiff:
    case FileFormat::Gif:
    case FileFormat::Bmp:
    case FileFormat::WebP:
        return createQtDecoder(data, format);
    case FileFormat::Heif:
        return createHeifDecoder(data);
    case FileFormat::Jpeg2000:
        return createJpeg2000Decoder(data);
    case FileFormat::Psd:
        return createPsdDecoder(data);
    case FileFormat::Raw:
        return createRawDecoder(data);
    // With no default label, the compiler can warn about a format added to the enum but not
    // handled here.
    case FileFormat::Unknown:
        break;
    }
    return nullptr;
}

} // namespace qz::imageio
