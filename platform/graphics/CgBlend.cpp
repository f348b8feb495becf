#include "platform/graphics/CgBlend.h"

#include <algorithm>
#include <cmath>

namespace qz {

namespace {

struct Px {
    float r, g, b, a; // premultiplied, 0..1
};

inline Px load(QRgb p)
{
    constexpr float k = 1.0f / 255.0f;
    return {qRed(p) * k, qGreen(p) * k, qBlue(p) * k, qAlpha(p) * k};
}

inline int toByte(float v)
{
    return int(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

inline QRgb store(const Px &p)
{
    const int a = toByte(p.a);
    // Premultiplied colour never exceeds its alpha.
    return qRgba(std::min(toByte(p.r), a), std::min(toByte(p.g), a), std::min(toByte(p.b), a), a);
}

inline float unpremul(float c, float a)
{
    return a > 0.0f ? std::min(1.0f, c / a) : 0.0f;
}

// ---- separable blend functions B(Cb, Cs) ----
inline float bMultiply(float cb, float cs) { return cb * cs; }
inline float bScreen(float cb, float cs) { return cb + cs - cb * cs; }
inline float bHardLight(float cb, float cs)
{
    return cs <= 0.5f ? bMultiply(cb, 2.0f * cs) : bScreen(cb, 2.0f * cs - 1.0f);
}
inline float bOverlay(float cb, float cs) { return bHardLight(cs, cb); }
inline float bDarken(float cb, float cs) { return std::min(cb, cs); }
inline float bLighten(float cb, float cs) { return std::max(cb, cs); }
inline float bColorDodge(float cb, float cs)
{
    if (cb <= 0.0f)
        return 0.0f;
    if (cs >= 1.0f)
        return 1.0f;
    return std::min(1.0f, cb / (1.0f - cs));
}
inline float bColorBurn(float cb, float cs)
{
    if (cb >= 1.0f)
        return 1.0f;
    if (cs <= 0.0f)
        return 0.0f;
    return 1.0f - std::min(1.0f, (1.0f - cb) / cs);
}
inline float bSoftLight(float cb, float cs)
{
    if (cs <= 0.5f)
        return cb - (1.0f - 2.0f * cs) * cb * (1.0f - cb);
    const float d = cb <= 0.25f ? ((16.0f * cb - 12.0f) * cb + 4.0f) * cb : std::sqrt(cb);
    return cb + (2.0f * cs - 1.0f) * (d - cb);
}
inline float bDifference(float cb, float cs) { return std::abs(cb - cs); }
inline float bExclusion(float cb, float cs) { return cb + cs - 2.0f * cb * cs; }

// ---- non-separable helpers ----
struct Rgb {
    float r, g, b;
};
inline float lum(const Rgb &c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }
inline Rgb clipColor(Rgb c)
{
    const float l = lum(c);
    const float n = std::min({c.r, c.g, c.b});
    const float x = std::max({c.r, c.g, c.b});
    if (n < 0.0f) {
        const float d = l - n;
        c = {l + (c.r - l) * l / d, l + (c.g - l) * l / d, l + (c.b - l) * l / d};
    }
    if (x > 1.0f) {
        const float d = x - l;
        c = {l + (c.r - l) * (1.0f - l) / d, l + (c.g - l) * (1.0f - l) / d, l + (c.b - l) * (1.0f - l) / d};
    }
    return c;
}
inline Rgb setLum(const Rgb &c, float l)
{
    const float d = l - lum(c);
    return clipColor({c.r + d, c.g + d, c.b + d});
}
inline float sat(const Rgb &c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }
// SetSat: the largest component becomes s, the smallest 0, the middle one keeps its place
// between them (ties come out the same as with an ordered assignment).
inline Rgb setSat(const Rgb &c, float s)
{
    const float mx = std::max({c.r, c.g, c.b});
    const float mn = std::min({c.r, c.g, c.b});
    if (mx <= mn)
        return {0.0f, 0.0f, 0.0f};
    const float k = s / (mx - mn);
    return {(c.r - mn) * k, (c.g - mn) * k, (c.b - mn) * k};
}

template <float (*B)(float, float)>
inline Px separable(const Px &s, const Px &d)
{
    const float as = s.a, ab = d.a;
    const float k = as * ab;
    const float ts = 1.0f - ab, tb = 1.0f - as;
    const float Csr = unpremul(s.r, as), Csg = unpremul(s.g, as), Csb = unpremul(s.b, as);
    const float Cbr = unpremul(d.r, ab), Cbg = unpremul(d.g, ab), Cbb = unpremul(d.b, ab);
    return {s.r * ts + d.r * tb + k * B(Cbr, Csr), s.g * ts + d.g * tb + k * B(Cbg, Csg),
            s.b * ts + d.b * tb + k * B(Cbb, Csb), as + ab - k};
}

template <Rgb (*B)(const Rgb &, const Rgb &)>
inline Px nonSeparable(const Px &s, const Px &d)
{
    const float as = s.a, ab = d.a;
    const float k = as * ab;
    const float ts = 1.0f - ab, tb = 1.0f - as;
    const Rgb cs{unpremul(s.r, as), unpremul(s.g, as), unpremul(s.b, as)};
    const Rgb cb{unpremul(d.r, ab), unpremul(d.g, ab), unpremul(d.b, ab)};
    const Rgb m = B(cb, cs);
    return {s.r * ts + d.r * tb + k * m.r, s.g * ts + d.g * tb + k * m.g, s.b * ts + d.b * tb + k * m.b,
            as + ab - k};
}

inline Rgb nHue(const Rgb &cb, const Rgb &cs) { return setLum(setSat(cs, sat(cb)), lum(cb)); }
inline Rgb nSaturation(const Rgb &cb, const Rgb &cs) { return setLum(setSat(cb, sat(cs)), lum(cb)); }
inline Rgb nColor(const Rgb &cb, const Rgb &cs) { return setLum(cs, lum(cb)); }
inline Rgb nLuminosity(const Rgb &cb, const Rgb &cs) { return setLum(cb, lum(cs)); }

inline Px scale(const Px &p, float f) { return {p.r * f, p.g * f, p.b * f, p.a * f}; }
inline Px add(const Px &a, const Px &b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }

template <CgBlendMode M>
inline Px blend(const Px &s, const Px &d)
{
    if constexpr (M == CgBlendMode::Normal)
        return add(s, scale(d, 1.0f - s.a));
    else if constexpr (M == CgBlendMode::Multiply)
        return separable<bMultiply>(s, d);
    else if constexpr (M == CgBlendMode::Screen)
        return separable<bScreen>(s, d);
    else if constexpr (M == CgBlendMode::Overlay)
        return separable<bOverlay>(s, d);
    else if constexpr (M == CgBlendMode::Darken)
        return separable<bDarken>(s, d);
    else if constexpr (M == CgBlendMode::Lighten)
        return separable<bLighten>(s, d);
    else if constexpr (M == CgBlendMode::ColorDodge)
        return separable<bColorDodge>(s, d);
    else if constexpr (M == CgBlendMode::ColorBurn)
        return separable<bColorBurn>(s, d);
    else if constexpr (M == CgBlendMode::SoftLight)
        return separable<bSoftLight>(s, d);
    else if constexpr (M == CgBlendMode::HardLight)
        return separable<bHardLight>(s, d);
    else if constexpr (M == CgBlendMode::Difference)
        return separable<bDifference>(s, d);
    else if constexpr (M == CgBlendMode::Exclusion)
        return separable<bExclusion>(s, d);
    else if constexpr (M == CgBlendMode::Hue)
        return nonSeparable<nHue>(s, d);
    else if constexpr (M == CgBlendMode::Saturation)
        return nonSeparable<nSaturation>(s, d);
    else if constexpr (M == CgBlendMode::Color)
        return nonSeparable<nColor>(s, d);
    else if constexpr (M == CgBlendMode::Luminosity)
        return nonSeparable<nLuminosity>(s, d);
    else if constexpr (M == CgBlendMode::Clear)
        return {0, 0, 0, 0};
    else if constexpr (M == CgBlendMode::Copy)
        return s;
    else if constexpr (M == CgBlendMode::SourceIn)
        return scale(s, d.a);
    else if constexpr (M == CgBlendMode::SourceOut)
        return scale(s, 1.0f - d.a);
    else if constexpr (M == CgBlendMode::SourceAtop)
        return add(scale(s, d.a), scale(d, 1.0f - s.a));
    else if constexpr (M == CgBlendMode::DestinationOver)
        return add(scale(s, 1.0f - d.a), d);
    else if constexpr (M == CgBlendMode::DestinationIn)
        return scale(d, s.a);
    else if constexpr (M == CgBlendMode::DestinationOut)
        return scale(d, 1.0f - s.a);
    else if constexpr (M == CgBlendMode::DestinationAtop)
        return add(scale(s, 1.0f - d.a), scale(d, s.a));
    else if constexpr (M == CgBlendMode::XOR)
        return add(scale(s, 1.0f - d.a), scale(d, 1.0f - s.a));
    else if constexpr (M == CgBlendMode::PlusLighter)
        return {std::min(1.0f, s.r + d.r), std::min(1.0f, s.g + d.g), std::min(1.0f, s.b + d.b),
                std::min(1.0f, s.a + d.a)};
    else if constexpr (M == CgBlendMode::PlusDarker) {
        const float ao = std::min(1.0f, s.a + d.a);
        auto ch = [&](float cs, float cb) { return std::max(0.0f, ao - ((s.a - cs) + (d.a - cb))); };
        return {ch(s.r, d.r), ch(s.g, d.g), ch(s.b, d.b), ao};
    }
}

template <CgBlendMode M>
inline QRgb compositeOne(QRgb s, QRgb d, int coverage)
{
    const Px dp = load(d);
    Px r = blend<M>(load(s), dp);
    if (coverage < 255) {
        const float c = coverage * (1.0f / 255.0f);
        r = {dp.r + (r.r - dp.r) * c, dp.g + (r.g - dp.g) * c, dp.b + (r.b - dp.b) * c, dp.a + (r.a - dp.a) * c};
    }
    return store(r);
}

template <CgBlendMode M>
void compositeRows(QImage &dest, const QRect &area, const QPoint &at, const QImage &source, const QImage *coverage)
{
    const bool skipClear = CgBlend::keepsBackdropUnderClearSource(M);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        QRgb *out = reinterpret_cast<QRgb *>(dest.scanLine(y));
        const QRgb *in = reinterpret_cast<const QRgb *>(source.constScanLine(y - at.y()));
        const uchar *cov = coverage ? coverage->constScanLine(y - at.y()) : nullptr;
        for (int x = area.left(); x <= area.right(); ++x) {
            const int sx = x - at.x();
            const int c = cov ? cov[sx] : 255;
            if (c == 0)
                continue;
            const QRgb s = in[sx];
            if (skipClear && s == 0)
                continue;
            out[x] = compositeOne<M>(s, out[x], c);
        }
    }
}

using RowsFn = void (*)(QImage &, const QRect &, const QPoint &, const QImage &, const QImage *);

template <CgBlendMode M>
QRgb pixelFn(QRgb s, QRgb d)
{
    return compositeOne<M>(s, d, 255);
}

struct ModeEntry {
    CgBlendMode mode;
    RowsFn rows;
    QRgb (*pixel)(QRgb, QRgb);
    const char *name;
};

#define QZ_MODE(M, N) {CgBlendMode::M, &compositeRows<CgBlendMode::M>, &pixelFn<CgBlendMode::M>, N}
const ModeEntry kModes[] = {
    QZ_MODE(Normal, "kCGBlendModeNormal"),
    QZ_MODE(Multiply, "kCGBlendModeMultiply"),
    QZ_MODE(Screen, "kCGBlendModeScreen"),
    QZ_MODE(Overlay, "kCGBlendModeOverlay"),
    QZ_MODE(Darken, "kCGBlendModeDarken"),
    QZ_MODE(Lighten, "kCGBlendModeLighten"),
    QZ_MODE(ColorDodge, "kCGBlendModeColorDodge"),
    QZ_MODE(ColorBurn, "kCGBlendModeColorBurn"),
    QZ_MODE(SoftLight, "kCGBlendModeSoftLight"),
    QZ_MODE(HardLight, "kCGBlendModeHardLight"),
    QZ_MODE(Difference, "kCGBlendModeDifference"),
    QZ_MODE(Exclusion, "kCGBlendModeExclusion"),
    QZ_MODE(Hue, "kCGBlendModeHue"),
    QZ_MODE(Saturation, "kCGBlendModeSaturation"),
    QZ_MODE(Color, "kCGBlendModeColor"),
    QZ_MODE(Luminosity, "kCGBlendModeLuminosity"),
    QZ_MODE(Clear, "kCGBlendModeClear"),
    QZ_MODE(Copy, "kCGBlendModeCopy"),
    QZ_MODE(SourceIn, "kCGBlendModeSourceIn"),
    QZ_MODE(SourceOut, "kCGBlendModeSourceOut"),
    QZ_MODE(SourceAtop, "kCGBlendModeSourceAtop"),
    QZ_MODE(DestinationOver, "kCGBlendModeDestinationOver"),
    QZ_MODE(DestinationIn, "kCGBlendModeDestinationIn"),
    QZ_MODE(DestinationOut, "kCGBlendModeDestinationOut"),
    QZ_MODE(DestinationAtop, "kCGBlendModeDestinationAtop"),
    QZ_MODE(XOR, "kCGBlendModeXOR"),
    QZ_MODE(PlusDarker, "kCGBlendModePlusDarker"),
    QZ_MODE(PlusLighter, "kCGBlendModePlusLighter"),
};
#undef QZ_MODE

const ModeEntry &entry(CgBlendMode mode)
{
    const int i = int(mode);
    if (i >= 0 && i < int(std::size(kModes)))
        return kModes[i];
    return kModes[0];
}

} // namespace

bool CgBlend::isPainterMode(CgBlendMode mode)
{
    switch (mode) {
    case CgBlendMode::Normal:
    case CgBlendMode::Clear:
    case CgBlendMode::Copy:
    case CgBlendMode::SourceIn:
    case CgBlendMode::SourceOut:
    case CgBlendMode::SourceAtop:
    case CgBlendMode::DestinationOver:
    case CgBlendMode::DestinationIn:
    case CgBlendMode::DestinationOut:
    case CgBlendMode::DestinationAtop:
    case CgBlendMode::XOR:
        return true;
    default:
        return false;
    }
}

QPainter::CompositionMode CgBlend::painterMode(CgBlendMode mode)
{
    switch (mode) {
    case CgBlendMode::Clear:
        return QPainter::CompositionMode_Clear;
    case CgBlendMode::Copy:
        return QPainter::CompositionMode_Source;
    case CgBlendMode::SourceIn:
        return QPainter::CompositionMode_SourceIn;
    case CgBlendMode::SourceOut:
        return QPainter::CompositionMode_SourceOut;
    case CgBlendMode::SourceAtop:
        return QPainter::CompositionMode_SourceAtop;
    case CgBlendMode::DestinationOver:
        return QPainter::CompositionMode_DestinationOver;
    case CgBlendMode::DestinationIn:
        return QPainter::CompositionMode_DestinationIn;
    case CgBlendMode::DestinationOut:
        return QPainter::CompositionMode_DestinationOut;
    case CgBlendMode::DestinationAtop:
        return QPainter::CompositionMode_DestinationAtop;
    case CgBlendMode::XOR:
        return QPainter::CompositionMode_Xor;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

bool CgBlend::keepsBackdropUnderClearSource(CgBlendMode mode)
{
    switch (mode) {
    case CgBlendMode::Clear:
    case CgBlendMode::Copy:
    case CgBlendMode::SourceIn:
    case CgBlendMode::SourceOut:
    case CgBlendMode::DestinationIn:
    case CgBlendMode::DestinationAtop:
        return false;
    default:
        return true;
    }
}

QRgb CgBlend::compositePixel(QRgb source, QRgb backdrop, CgBlendMode mode)
{
    return entry(mode).pixel(source, backdrop);
}

void CgBlend::composite(QImage &dest, const QPoint &at, const QImage &source, const QImage *coverage,
                        CgBlendMode mode)
{
    if (dest.isNull() || source.isNull())
        return;
    Q_ASSERT(dest.format() == QImage::Format_ARGB32_Premultiplied);
    const QImage src = source.format() == QImage::Format_ARGB32_Premultiplied
                           ? source
                           : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (coverage && (coverage->size() != src.size() || coverage->format() != QImage::Format_Alpha8))
        coverage = nullptr;
    const QRect area = dest.rect().intersected(QRect(at, src.size()));
    if (area.isEmpty())
        return;
    entry(mode).rows(dest, area, at, src, coverage);
}

QString CgBlend::name(CgBlendMode mode)
{
    return QLatin1String(entry(mode).name);
}

} // namespace qz
