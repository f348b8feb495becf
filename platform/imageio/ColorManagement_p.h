#pragma once

// ICC colour handling through lcms2: profile names and colour models, CMYK and Lab pixels turned
// into RGB with the profile the file embeds, and RGB profiles Qt cannot represent turned into sRGB.
// Private to platform/imageio.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>

namespace qz::imageio {

// The profile's description ("sRGB IEC61966-2.1"), empty when it has none or is not a profile.
QString iccProfileDescription(const QByteArray &profile);

// "RGB", "Gray", "CMYK" or "Lab" for the profile's colour space; empty when unknown.
QString iccProfileColorModel(const QByteArray &profile);

// Converts rows of CMYK (or Lab) pixels into rows of an RGB32 image. Made once per image, used
// row by row, so that no second full-size buffer is needed.
class PixelConverter
{
public:
    enum class Input {
        Cmyk8,          // C, M, Y, K bytes, 0 = no ink
        Cmyk8Inverted,  // Adobe's inverted CMYK (255 = no ink), as in most CMYK JPEG files
        Cmyk16,         // 16-bit CMYK, host byte order
        Lab8,           // L 0..255 for 0..100, a and b offset by 128
        Lab16,
    };
    // The embedded profile is used when it matches the input; otherwise a standard one (CMYK
    // without a profile falls back to a plain formula).
    PixelConverter(Input input, const QByteArray &embeddedProfile);
    ~PixelConverter();
    PixelConverter(const PixelConverter &) = delete;
    PixelConverter &operator=(const PixelConverter &) = delete;

    // Converts `count` pixels into `out` (0xffRRGGBB each).
    void convertRow(const void *in, quint32 *out, int count) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Tags the image with the profile. When Qt cannot represent the profile (look-up-table profiles,
// say) and it is an RGB profile, the pixels are converted to sRGB with lcms2 and tagged sRGB.
// Grey images with a grey profile stay untagged.
void applyEmbeddedProfile(QImage &image, const QByteArray &profile);

} // namespace qz::imageio
