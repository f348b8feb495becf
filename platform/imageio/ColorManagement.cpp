/*
 * Reads ICC profiles with lcms2 and turns pixels into sRGB. Profile bytes reach lcms2 through
 * openProfile(), which gives null for data that is too short, too large or unreadable, so its
 * callers have one result to test. PixelConverter settles its method once, in the constructor: a
 * transform from the embedded or a built-in profile, or none, and then convertRow() computes CMYK
 * by formula. applyEmbeddedProfile() asks Qt first and turns to lcms2 only for RGB profiles Qt
 * refuses. Profiles close themselves; transforms are deleted by hand.
 */
#include "platform/imageio/ColorManagement_p.h"

#include "platform/imageio/ImageIOLog.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/MetadataLimits_p.h"
#include "platform/core/DebugLog.h"

#include <QColorSpace>

#include <lcms2.h>

namespace qz::imageio {
namespace {

struct ProfileCloser {
    void operator()(void *p) const
    {
        if (p)
            cmsCloseProfile(p);
    }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

// QImage::Format_RGB32 and ARGB32 in memory order.
constexpr cmsUInt32Number kRgb32 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TYPE_BGRA_8 : TYPE_ARGB_8;

// A profile past the layer's bound (MetadataLimits_p.h) is no profile.
Profile openProfile(const QByteArray &bytes)
{
    // An ICC profile begins with a 128-byte header, so anything shorter cannot be one.
    if (bytes.size() < 128 || !profileWithinLimits(bytes))
        return Profile();
    return Profile(cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size())));
}

QString modelOf(cmsColorSpaceSignature space)
{
    switch (space) {
    case cmsSigRgbData:
        return qz::kCGImagePropertyColorModelRGB;
    case cmsSigGrayData:
        return qz::kCGImagePropertyColorModelGray;
    case cmsSigCmykData:
        return qz::kCGImagePropertyColorModelCMYK;
    case cmsSigLabData:
        return qz::kCGImagePropertyColorModelLab;
    default:
        return QString();
    }
}

} // namespace

QString iccProfileDescription(const QByteArray &profile)
{
    const Profile p = openProfile(profile);
    if (!p)
        return QString();
    // lcms2 takes the size of this buffer in bytes, not in characters, hence the plain sizeof
    // below.
    wchar_t buffer[256] = {};
    const cmsUInt32Number n = cmsGetProfileInfo(p.get(), cmsInfoDescription, "en", "US", buffer, sizeof(buffer));
    if (n == 0)
        return QString();
    return QString::fromWCharArray(buffer).trimmed();
}

QString iccProfileColorModel(const QByteArray &profile)
{
    const Profile p = openProfile(profile);
    return p ? modelOf(cmsGetColorSpace(p.get())) : QString();
}

struct PixelConverter::Private {
    Input input;
    cmsHTRANSFORM transform = nullptr;
};

PixelConverter::PixelConverter(Input input, const QByteArray &embeddedProfile)
    : d(std::make_unique<Private>())
{
    d->input = input;
    const bool lab = input == Input::Lab8 || input == Input::Lab16;
    Profile source = openProfile(embeddedProfile);
    // A profile for another colour space, say an RGB profile in a CMYK file, cannot describe these
    // pixels. It is dropped, and Lab goes on to the built-in profile, CMYK to the formula.
    if (source && cmsGetColorSpace(source.get()) != (lab ? cmsSigLabData : cmsSigCmykData))
        source.reset();
    // Lab values have a fixed meaning, so a standard profile can stand in; a null white point
    // means D50.
    if (!source && lab)
        source.reset(cmsCreateLab4Profile(nullptr));
    if (!source)
        return;   // CMYK without a profile: the plain formula below
    const Profile srgb(cmsCreate_sRGBProfile());
    cmsUInt32Number format = 0;
    switch (input) {
    case Input::Cmyk8:
        format = TYPE_CMYK_8;
        break;
    case Input::Cmyk8Inverted:
        format = TYPE_CMYK_8_REV;
        break;
    case Input::Cmyk16:
        format = TYPE_CMYK_16;
        break;
    case Input::Lab8:
        format = TYPE_Lab_8;
        break;
    case Input::Lab16:
        format = TYPE_Lab_16;
        break;
    }
    d->transform = cmsCreateTransform(source.get(), format, srgb.get(), kRgb32, INTENT_PERCEPTUAL,
                                      cmsFLAGS_BLACKPOINTCOMPENSATION);
    if (!d->transform) {
        QZ_LOG_IF(DebugMetadata, lcImageIO) << "colour management: no transform for the embedded profile";
    }
}

PixelConverter::~PixelConverter()
{
    if (d->transform)
        cmsDeleteTransform(d->transform);
}

// The input row must hold count pixels in the layout given to the constructor: four samples each
// for CMYK, three for Lab.
void PixelConverter::convertRow(const void *in, quint32 *out, int count) const
{
    if (d->transform) {
        cmsDoTransform(d->transform, in, out, cmsUInt32Number(count));
        // lcms2 leaves the fourth byte alone; RGB32 wants it opaque.
        for (int i = 0; i < count; ++i)
            out[i] |= 0xff000000u;
        return;
    }
    // No profile: the textbook formula, R = (1 - C)(1 - K) and so on.
    if (d->input == Input::Cmyk16) {
        const auto *p = static_cast<const quint16 *>(in);
        for (int i = 0; i < count; ++i, p += 4) {
            const quint32 k = 65535u - p[3];
            // The largest product, 65535 * 65535 = 4294836225, still fits in 32 bits. The shift
            // applies last and keeps the high byte: without ink the result is 65535 >> 8 = 255.
            const quint32 r = (65535u - p[0]) * k / 65535u >> 8;
            const quint32 g = (65535u - p[1]) * k / 65535u >> 8;
            const quint32 b = (65535u - p[2]) * k / 65535u >> 8;
            out[i] = 0xff000000u | (r << 16) | (g << 8) | b;
        }
        return;
    }
    const auto *p = static_cast<const uchar *>(in);
    const bool inverted = d->input == Input::Cmyk8Inverted;
    for (int i = 0; i < count; ++i, p += 4) {
        const quint32 c = inverted ? 255u - p[0] : p[0];
        const quint32 m = inverted ? 255u - p[1] : p[1];
        const quint32 y = inverted ? 255u - p[2] : p[2];
        // Unlike c, m and y, k is not the ink but the light that black lets through. With C = 51
        // and K = 51 it is 204, so red is 204 * 204 / 255 = 163, and green without magenta is 204.
        const quint32 k = 255u - (inverted ? 255u - p[3] : p[3]);
        const quint32 r = (255u - c) * k / 255u;
        const quint32 g = (255u - m) * k / 255u;
        const quint32 b = (255u - y) * k / 255u;
        out[i] = 0xff000000u | (r << 16) | (g << 8) | b;
    }
}

void applyEmbeddedProfile(QImage &image, const QByteArray &profile)
{
    if (image.isNull() || !profileWithinLimits(profile))
        return;
    // When Qt understands the profile, tagging is enough and the pixels stay as they are.
    const QColorSpace space = QColorSpace::fromIccProfile(profile);
    if (space.isValid()) {
        image.setColorSpace(space);
        return;
    }
    if (image.isGrayscale() || iccProfileColorModel(profile) != QLatin1String("RGB"))
        return;
    const Profile source = openProfile(profile);
    const Profile srgb(cmsCreate_sRGBProfile());
    if (!source || !srgb)
        return;
    // Decides both the pixel format and whether lcms2 carries the alpha over. ARGB32 is not
    // premultiplied, so the transform sees the true colours.
    const bool alpha = image.hasAlphaChannel();
    // Made before the image is moved from, so that a failure here leaves the caller's image
    // untouched.
    const cmsHTRANSFORM transform =
        cmsCreateTransform(source.get(), kRgb32, srgb.get(), kRgb32, INTENT_PERCEPTUAL,
                           alpha ? cmsFLAGS_COPY_ALPHA : 0);
    if (!transform) {
        QZ_LOG_IF(DebugMetadata, lcImageIO) << "colour management: the embedded profile cannot be used";
        return;
    }
    // Converted where it is when no one else holds the image and its pixels do not grow.
    QImage converted = std::move(image).convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // Source and destination both take four bytes a pixel, so each row can be converted in place.
    for (int y = 0; y < converted.height(); ++y) {
        uchar *row = converted.scanLine(y);
        cmsDoTransform(transform, row, row, cmsUInt32Number(converted.width()));
        if (!alpha) {
            auto *px = reinterpret_cast<quint32 *>(row);
            for (int x = 0; x < converted.width(); ++x)
                px[x] |= 0xff000000u;
        }
    }
    cmsDeleteTransform(transform);
    converted.setColorSpace(QColorSpace::SRgb);
    image = std::move(converted);
}

} // namespace qz::imageio
