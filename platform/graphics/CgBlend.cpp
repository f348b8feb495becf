/*
 * Composites a source image onto a premultiplied ARGB32 image with the Core Graphics blend modes,
 * optionally weighted by an 8-bit coverage mask. composite first lets prepare convert the source
 * and clip the area, then hands the work to QPainter where painterBlend names a mode, and
 * otherwise to the row function found in kModes. That function moves runs of pixels through float
 * arrays: load, blend, mix by coverage, store. The template blend holds the formula of each mode
 * and serves both the rows and compositePixel, so the two agree. Colours stay premultiplied
 * throughout, except inside the blend functions B, which take plain colours.
 */
#include "platform/graphics/CgBlend.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace qz {

namespace {

struct Px {
    float r, g, b, a; // premultiplied, 0..1
};

Q_ALWAYS_INLINE Px load(QRgb p)
{
    constexpr float k = 1.0f / 255.0f;
    return {qRed(p) * k, qGreen(p) * k, qBlue(p) * k, qAlpha(p) * k};
}

// Adding 0.5 before the cut to int rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128. The clamp
// comes first so that small float overshoots cannot leave the byte range.
Q_ALWAYS_INLINE int toByte(float v)
{
    return int(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

Q_ALWAYS_INLINE QRgb store(const Px &p)
{
    // Alpha is rounded first because it is the ceiling for the three colours below.
    const int a = toByte(p.a);
    // Premultiplied colour never exceeds its alpha.
    return qRgba(std::min(toByte(p.r), a), std::min(toByte(p.g), a), std::min(toByte(p.b), a), a);
}

// Recovers the plain colour: 0.25 at alpha 0.5 is 0.5. A fully transparent pixel has no colour to
// recover and gives 0 instead of a division by zero; the upper limit catches a colour that exceeds
// its alpha.
Q_ALWAYS_INLINE float unpremul(float c, float a)
{
    return a > 0.0f ? std::min(1.0f, c / a) : 0.0f;
}

// ---- separable blend functions B(Cb, Cs) ----
Q_ALWAYS_INLINE float bMultiply(float cb, float cs) { return cb * cs; }
// Screen is multiply on the inverted values, 1 - (1 - cb)(1 - cs): 0.5 and 0.5 give 0.75.
Q_ALWAYS_INLINE float bScreen(float cb, float cs) { return cb + cs - cb * cs; }
// The source picks the branch: its dark half multiplies, its light half screens. The halves meet
// without a step, as at cs = 0.5 both multiply(cb, 1) and screen(cb, 0) return cb.
Q_ALWAYS_INLINE float bHardLight(float cb, float cs)
{
    return cs <= 0.5f ? bMultiply(cb, 2.0f * cs) : bScreen(cb, 2.0f * cs - 1.0f);
}
// Hard light with the arguments swapped, so here the backdrop chooses between multiply and screen.
Q_ALWAYS_INLINE float bOverlay(float cb, float cs) { return bHardLight(cs, cb); }
Q_ALWAYS_INLINE float bDarken(float cb, float cs) { return std::min(cb, cs); }
Q_ALWAYS_INLINE float bLighten(float cb, float cs) { return std::max(cb, cs); }
// The order of the tests matters when cb is 0 and cs is 1: black backdrop stays black. The second
// test keeps the divisor above zero. With cb = 0.25 and cs = 0.5 the result is 0.25 / 0.5 = 0.5.
Q_ALWAYS_INLINE float bColorDodge(float cb, float cs)
{
    if (cb <= 0.0f)
        return 0.0f;
    if (cs >= 1.0f)
        return 1.0f;
    return std::min(1.0f, cb / (1.0f - cs));
}
// The mirror image of the dodge: a white backdrop stays white even under black, and the second
// test prevents a division by zero. With cb = 0.75 and cs = 0.5 the result is 1 - 0.25 / 0.5 =
// 0.5.
Q_ALWAYS_INLINE float bColorBurn(float cb, float cs)
{
    if (cb >= 1.0f)
        return 1.0f;
    if (cs <= 0.0f)
        return 0.0f;
    return 1.0f - std::min(1.0f, (1.0f - cb) / cs);
}
Q_ALWAYS_INLINE float bSoftLight(float cb, float cs)
{
    // At cs = 0.5 the factor 1 - 2cs is zero and the backdrop comes back unchanged; darker sources
    // lower it from there.
    if (cs <= 0.5f)
        return cb - (1.0f - 2.0f * cs) * cb * (1.0f - cb);
    // The polynomial replaces the square root near black, where the root is too steep. Both give
    // 0.5 at cb = 0.25, so the curve has no jump.
    const float d = cb <= 0.25f ? ((16.0f * cb - 12.0f) * cb + 4.0f) * cb : std::sqrt(cb);
    return cb + (2.0f * cs - 1.0f) * (d - cb);
}
Q_ALWAYS_INLINE float bDifference(float cb, float cs) { return std::abs(cb - cs); }
// A white source inverts the backdrop (cb + 1 - 2cb = 1 - cb), and a black one leaves it alone.
Q_ALWAYS_INLINE float bExclusion(float cb, float cs) { return cb + cs - 2.0f * cb * cs; }

// ---- non-separable helpers ----
struct Rgb {
    float r, g, b;
};
Q_ALWAYS_INLINE float min3(float a, float b, float c) { return std::min(a, std::min(b, c)); }
Q_ALWAYS_INLINE float max3(float a, float b, float c) { return std::max(a, std::max(b, c)); }
// The weights add up to 1, so adding the same amount to the three components raises the luminosity
// by that amount. setLum and clipColor depend on this.
Q_ALWAYS_INLINE float lum(const Rgb &c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }
// Pulls components that left 0..1 back towards the luminosity by a common factor, which keeps the
// luminosity itself. {1.2, 0.5, 0.5} has luminosity 0.71; the factor 0.29 / 0.49 brings the first
// to 1 and the others to about 0.586.
Q_ALWAYS_INLINE Rgb clipColor(Rgb c)
{
    const float l = lum(c);
    const float n = min3(c.r, c.g, c.b);
    const float x = max3(c.r, c.g, c.b);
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
// Shifts the colour to luminosity l; the shift can push a component out of range, hence the
// clipColor at the end.
Q_ALWAYS_INLINE Rgb setLum(const Rgb &c, float l)
{
    const float d = l - lum(c);
    return clipColor({c.r + d, c.g + d, c.b + d});
}
Q_ALWAYS_INLINE float sat(const Rgb &c) { return max3(c.r, c.g, c.b) - min3(c.r, c.g, c.b); }
// SetSat: the largest component becomes s, the smallest 0, the middle one keeps its place
// between them (ties come out the same as with an ordered assignment).
Q_ALWAYS_INLINE Rgb setSat(const Rgb &c, float s)
{
    const float mx = max3(c.r, c.g, c.b);
    const float mn = min3(c.r, c.g, c.b);
    // A grey has no largest or smallest component to spread, and the division below would be by
    // zero.
    if (mx <= mn)
        return {0.0f, 0.0f, 0.0f};
    // {0.2, 0.4, 0.6} with s = 0.8 has a spread of 0.4, so k is 2 and the result is {0, 0.4, 0.8}.
    const float k = s / (mx - mn);
    return {(c.r - mn) * k, (c.g - mn) * k, (c.b - mn) * k};
}

// Sums three parts: the source where the backdrop is clear, the backdrop where the source is
// clear, and B where both are present. B is a template argument, so it can be inlined into the
// loops.
template <float (*B)(float, float)>
Q_ALWAYS_INLINE Px separable(const Px &s, const Px &d)
{
    const float as = s.a, ab = d.a;
    const float k = as * ab;
    // The source and backdrop terms need just the other layer's transparency as a factor, because
    // their own alpha is already multiplied in.
    const float ts = 1.0f - ab, tb = 1.0f - as;
    const float Csr = unpremul(s.r, as), Csg = unpremul(s.g, as), Csb = unpremul(s.b, as);
    const float Cbr = unpremul(d.r, ab), Cbg = unpremul(d.g, ab), Cbb = unpremul(d.b, ab);
    // Multiply, with a source of 0.5 at alpha 0.5 (stored 0.25) over an opaque 0.5: 0.25 * 0 + 0.5
    // * 0.5 + 0.5 * 0.25 = 0.375, and the alpha is 0.5 + 1 - 0.5 = 1.
    return {s.r * ts + d.r * tb + k * B(Cbr, Csr), s.g * ts + d.g * tb + k * B(Cbg, Csg),
            s.b * ts + d.b * tb + k * B(Cbb, Csb), as + ab - k};
}

// The same sum as in separable, for functions that need the three channels together because they
// work on luminosity and saturation.
template <Rgb (*B)(const Rgb &, const Rgb &)>
Q_ALWAYS_INLINE Px nonSeparable(const Px &s, const Px &d)
{
    const float as = s.a, ab = d.a;
    const float k = as * ab;
    const float ts = 1.0f - ab, tb = 1.0f - as;
    const Rgb cs{unpremul(s.r, as), unpremul(s.g, as), unpremul(s.b, as)};
    const Rgb cb{unpremul(d.r, ab), unpremul(d.g, ab), unpremul(d.b, ab)};
    // The backdrop goes first. The hue, saturation, colour and luminosity functions are not
    // symmetric, so swapping the arguments would change the result.
    const Rgb m = B(cb, cs);
    return {s.r * ts + d.r * tb + k * m.r, s.g * ts + d.g * tb + k * m.g, s.b * ts + d.b * tb + k * m.b,
            as + ab - k};
}

// setLum has to come last, because setSat moves the luminosity as it stretches the components.
Q_ALWAYS_INLINE Rgb nHue(const Rgb &cb, const Rgb &cs) { return setLum(setSat(cs, sat(cb)), lum(cb)); }
Q_ALWAYS_INLINE Rgb nSaturation(const Rgb &cb, const Rgb &cs) { return setLum(setSat(cb, sat(cs)), lum(cb)); }
Q_ALWAYS_INLINE Rgb nColor(const Rgb &cb, const Rgb &cs) { return setLum(cs, lum(cb)); }
// nColor with the roles exchanged: the backdrop's colour at the source's luminosity.
Q_ALWAYS_INLINE Rgb nLuminosity(const Rgb &cb, const Rgb &cs) { return setLum(cb, lum(cs)); }

Q_ALWAYS_INLINE Px scale(const Px &p, float f) { return {p.r * f, p.g * f, p.b * f, p.a * f}; }
Q_ALWAYS_INLINE Px add(const Px &a, const Px &b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }

// The mode is a template argument, so the chain is settled at compile time and the pixel loops
// carry no test of the mode. Modes with a blend function go through separable or nonSeparable; the
// others weight the premultiplied pixels directly by the two alphas.
template <CgBlendMode M>
Q_ALWAYS_INLINE Px blend(const Px &s, const Px &d)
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
        // s.a - cs is how far a premultiplied channel lies below its alpha, that is, its darkness.
        // The darknesses of the two layers add up and are taken from the result's alpha: opaque
        // 0.75 and 0.5 give 1 - (0.25 + 0.5) = 0.25. Anything below zero becomes black.
        auto ch = [&](float cs, float cb) { return std::max(0.0f, ao - ((s.a - cs) + (d.a - cb))); };
        return {ch(s.r, d.r), ch(s.g, d.g), ch(s.b, d.b), ao};
    }
}

template <CgBlendMode M>
Q_ALWAYS_INLINE QRgb compositeOne(QRgb s, QRgb d, int coverage)
{
    const Px dp = load(d);
    Px r = blend<M>(load(s), dp);
    if (coverage < 255) {
        const float c = coverage * (1.0f / 255.0f);
        // Moves from the backdrop towards the blended pixel by the coverage. Alpha is mixed like
        // the colours, which keeps the pixel premultiplied.
        r = {dp.r + (r.r - dp.r) * c, dp.g + (r.g - dp.g) * c, dp.b + (r.b - dp.b) * c, dp.a + (r.a - dp.a) * c};
    }
    return store(r);
}

// ---- rows ----
// A row is composited in runs of kRun pixels spread over one array per channel, so that each step
// is a plain loop over floats the compiler turns into vector instructions; the arithmetic is the
// one of compositeOne above, pixel for pixel.
constexpr int kRun = 64;

// One run of pixels with a separate array per channel. The alignment of 32 bytes equals eight
// floats, the width of a 256-bit vector register.
struct Lanes {
    alignas(32) float r[kRun];
    alignas(32) float g[kRun];
    alignas(32) float b[kRun];
    alignas(32) float a[kRun];
};

inline void loadLanes(const QRgb *p, int n, Lanes &l)
{
    constexpr float k = 1.0f / 255.0f;
    for (int i = 0; i < n; ++i) {
        // A QRgb holds alpha in its top byte, then red, green and blue. Alpha needs no mask, as
        // the shift of an unsigned value leaves nothing above it.
        l.r[i] = float((p[i] >> 16) & 0xff) * k;
        l.g[i] = float((p[i] >> 8) & 0xff) * k;
        l.b[i] = float(p[i] & 0xff) * k;
        l.a[i] = float(p[i] >> 24) * k;
    }
}

// d is the backdrop on entry and the result on return. Entries from n upwards are not touched, so
// the load, blend and store of a run must use the same n.
template <CgBlendMode M>
inline void blendLanes(const Lanes &s, Lanes &d, const float *coverage, int n)
{
    for (int i = 0; i < n; ++i) {
        // The backdrop pixel is copied first, since the writes below overwrite the channels it is
        // read from.
        const Px dp{d.r[i], d.g[i], d.b[i], d.a[i]};
        const Px r = blend<M>(Px{s.r[i], s.g[i], s.b[i], s.a[i]}, dp);
        const float c = coverage[i];
        // At full coverage the blended value is taken as it is: dp + (r - dp) * 1 can differ from
        // r by a float rounding. Written as a selection, the loop body has no branch around the
        // stores.
        const bool whole = c >= 1.0f;
        d.r[i] = whole ? r.r : dp.r + (r.r - dp.r) * c;
        d.g[i] = whole ? r.g : dp.g + (r.g - dp.g) * c;
        d.b[i] = whole ? r.b : dp.b + (r.b - dp.b) * c;
        d.a[i] = whole ? r.a : dp.a + (r.a - dp.a) * c;
    }
}

// Gives the same bytes as toByte, spelled with plain comparisons for use in the row loops.
inline int toByteLane(float v)
{
    const float c = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return int(c * 255.0f + 0.5f);
}

// Stores the results, except where `keep` marks a pixel whose backdrop stays as it was.
inline void storeLanes(const Lanes &l, const uchar *keep, QRgb *out, int n)
{
    for (int i = 0; i < n; ++i) {
        const int a = toByteLane(l.a[i]);
        const int r = std::min(toByteLane(l.r[i]), a);
        const int g = std::min(toByteLane(l.g[i]), a);
        const int b = std::min(toByteLane(l.b[i]), a);
        const QRgb v = (QRgb(a) << 24) | (QRgb(r) << 16) | (QRgb(g) << 8) | QRgb(b);
        // A kept pixel is written back from out itself, so it stays bit for bit the same and does
        // not pass through the float conversion.
        out[i] = keep[i] ? out[i] : v;
    }
}

// Both images must be 32 bits a pixel, and area must lie inside dest as well as inside the source
// placed at `at`; prepare sees to this. Coverage, when given, has the size of the source and is
// addressed in the same way.
template <CgBlendMode M>
void compositeRows(QImage &dest, const QRect &area, const QPoint &at, const QImage &source, const QImage *coverage)
{
    constexpr float k = 1.0f / 255.0f;
    const bool skipClear = CgBlend::keepsBackdropUnderClearSource(M);
    Lanes s;
    Lanes d;
    alignas(32) float weight[kRun];
    alignas(32) uchar keep[kRun];
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // area is in dest coordinates, and subtracting `at` gives source coordinates. With `at` at
        // x = -10 and area starting at 0, reading begins in source column 10.
        QRgb *outRow = reinterpret_cast<QRgb *>(dest.scanLine(y)) + area.left();
        const QRgb *inRow = reinterpret_cast<const QRgb *>(source.constScanLine(y - at.y())) + (area.left() - at.x());
        const uchar *covRow = coverage ? coverage->constScanLine(y - at.y()) + (area.left() - at.x()) : nullptr;
        // A row of 150 pixels is done as runs of 64, 64 and 22.
        for (int x0 = 0; x0 < area.width(); x0 += kRun) {
            const int n = std::min(kRun, area.width() - x0);
            const QRgb *in = inRow + x0;
            QRgb *out = outRow + x0;
            for (int i = 0; i < n; ++i) {
                const int c = covRow ? covRow[x0 + i] : 255;
                // Full coverage is set to exactly 1 instead of being computed, because blendLanes
                // tests for it.
                weight[i] = c >= 255 ? 1.0f : float(c) * k;
                // Pixels outside the mask keep their backdrop in every mode. A clear source pixel
                // keeps it just in the modes that allow it; Copy or SourceIn must still change the
                // backdrop there.
                keep[i] = uchar(c == 0 || (skipClear && in[i] == 0));
            }
            loadLanes(in, n, s);
            loadLanes(out, n, d);
            blendLanes<M>(s, d, weight, n);
            storeLanes(d, keep, out, n);
        }
    }
}

using RowsFn = void (*)(QImage &, const QRect &, const QPoint &, const QImage &, const QImage *);

template <CgBlendMode M>
QRgb pixelFn(QRgb s, QRgb d)
{
    return compositeOne<M>(s, d, 255);
}

// What is known about one mode: its function for whole areas, its function for a single pixel, and
// its Core Graphics name.
struct ModeEntry {
    CgBlendMode mode;
    RowsFn rows;
    QRgb (*pixel)(QRgb, QRgb);
    const char *name;
};

#define QZ_MODE(M, N) {CgBlendMode::M, &compositeRows<CgBlendMode::M>, &pixelFn<CgBlendMode::M>, N}
// entry uses the enum value as the index, so the order here must be the order of CgBlendMode. A
// mode added to the enum needs its line at the same position.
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

// A value outside the table is treated as Normal, so the returned reference is valid for any
// input.
const ModeEntry &entry(CgBlendMode mode)
{
    const int i = int(mode);
    if (i >= 0 && i < int(std::size(kModes)))
        return kModes[i];
    return kModes[0];
}

// Mixes `blended` into the backdrop by the coverage: (c * blended + (255 - c) * backdrop) / 255,
// rounded, per channel.
void mixByCoverage(QImage &dest, const QRect &area, const QImage &blended, const QImage &coverage,
                   const QPoint &coverageAt)
{
    for (int y = 0; y < area.height(); ++y) {
        QRgb *out = reinterpret_cast<QRgb *>(dest.scanLine(area.top() + y)) + area.left();
        // blended holds just the area and is read from its own corner, whereas dest and the
        // coverage are read at an offset.
        const QRgb *in = reinterpret_cast<const QRgb *>(blended.constScanLine(y));
        const uchar *cov = coverage.constScanLine(coverageAt.y() + y) + coverageAt.x();
        for (int x = 0; x < area.width(); ++x) {
            const quint32 c = cov[x];
            const quint32 ic = 255 - c;
            const QRgb b = in[x];
            const QRgb d = out[x];
            quint32 v = 0;
            // The four bytes are treated alike, so the channel order plays no part. The same c for
            // colour and alpha also keeps each colour at or below its alpha.
            for (int shift = 0; shift < 32; shift += 8) {
                // Adding 127 before the division rounds to nearest. With c = 128, 200 over 100
                // gives (25600 + 12700 + 127) / 255 = 150. The largest sum is 255 * 255 + 127, far
                // within 32 bits.
                const quint32 mixed = (((b >> shift) & 0xff) * c + ((d >> shift) & 0xff) * ic + 127) / 255;
                v |= mixed << shift;
            }
            out[x] = v;
        }
    }
}

// QPainter's composition mode for the blend modes whose formula in Qt is the W3C one. Qt's
// exclusion has the formula too, but rounds one term apart and lands up to two steps off: it stays
// with our own code.
std::optional<QPainter::CompositionMode> painterBlend(CgBlendMode mode)
{
    switch (mode) {
    case CgBlendMode::Multiply:
        return QPainter::CompositionMode_Multiply;
    case CgBlendMode::Screen:
        return QPainter::CompositionMode_Screen;
    case CgBlendMode::Overlay:
        return QPainter::CompositionMode_Overlay;
    case CgBlendMode::Darken:
        return QPainter::CompositionMode_Darken;
    case CgBlendMode::Lighten:
        return QPainter::CompositionMode_Lighten;
    case CgBlendMode::Difference:
        return QPainter::CompositionMode_Difference;
    case CgBlendMode::PlusLighter:
        return QPainter::CompositionMode_Plus;
    // No value means that the caller uses the row functions of this file. Normal and the modes
    // that isPainterMode accepts end up here too.
    default:
        return std::nullopt;
    }
}

void compositeWithPainter(QImage &dest, const QRect &area, const QPoint &at, const QImage &source,
                          const QImage *coverage, QPainter::CompositionMode mode)
{
    // The same area in source coordinates, which are also those of the coverage.
    const QRect from = area.translated(-at);
    // Without a mask QPainter can draw straight into dest.
    if (!coverage) {
        QPainter p(&dest);
        p.setCompositionMode(mode);
        p.drawImage(area.topLeft(), source, from);
        return;
    }
    // QPainter blends into a copy at full strength, and the mask is applied afterwards between
    // that copy and the untouched dest. Drawing into dest directly would destroy the backdrop the
    // mix needs.
    QImage blended = dest.copy(area);
    {
        // The inner scope ends this painter before mixByCoverage reads the image.
        QPainter p(&blended);
        p.setCompositionMode(mode);
        p.drawImage(QPoint(0, 0), source, from);
    }
    mixByCoverage(dest, area, blended, *coverage, from.topLeft());
}

} // namespace

// Accepts Normal and the modes that depend on the alphas alone, for which painterMode has a direct
// counterpart. The modes of painterBlend are not among them; compositesWithPainter answers for
// those.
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

// The default covers Normal, but also the modes without a counterpart here, such as Hue. Ask
// isPainterMode first to tell the two apart.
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

// Tells whether a fully clear source pixel leaves the backdrop as it is. Put s = 0 into the
// formulas of blend: the modes listed give a clear pixel, DestinationAtop for instance through d *
// s.a, while the rest reduce to d. compositeRows relies on this to skip such pixels, so a new mode
// must be sorted to the right side.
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

// Both pixels are premultiplied, as is the result. It uses the formulas of this file even for
// modes that composite gives to QPainter.
QRgb CgBlend::compositePixel(QRgb source, QRgb backdrop, CgBlendMode mode)
{
    return entry(mode).pixel(source, backdrop);
}

namespace {

// The source in ARGB32 premultiplied, the coverage when it fits it, and the part of dest it
// reaches; false when nothing is to be done.
bool prepare(const QImage &dest, const QPoint &at, const QImage &source, const QImage *&coverage, QImage &src,
             QRect &area)
{
    // Has to come before the assertion, as a null image has no valid format.
    if (dest.isNull() || source.isNull())
        return false;
    // The rows are later read and written as QRgb, which fits just this layout. Unlike the source,
    // dest is not converted, since the result must land in the caller's own image.
    Q_ASSERT(dest.format() == QImage::Format_ARGB32_Premultiplied);
    // Without conversion src shares the source's pixels. If dest shares them too, Qt's copy on
    // write detaches dest at the first write, and src still reads the original values.
    src = source.format() == QImage::Format_ARGB32_Premultiplied
              ? source
              : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The caller's pointer itself is reset, and the later steps take null as full coverage.
    if (coverage && (coverage->size() != src.size() || coverage->format() != QImage::Format_Alpha8))
        coverage = nullptr;
    // The source may hang over any edge. A 50 x 50 source at (80, -10) on a 100 x 100 dest leaves
    // the 20 x 40 area at (80, 0).
    area = dest.rect().intersected(QRect(at, src.size()));
    return !area.isEmpty();
}

} // namespace

// Tells which of the two ways composite takes for the mode.
bool CgBlend::compositesWithPainter(CgBlendMode mode)
{
    return painterBlend(mode).has_value();
}

void CgBlend::composite(QImage &dest, const QPoint &at, const QImage &source, const QImage *coverage,
                        CgBlendMode mode)
{
    QImage src;
    QRect area;
    if (!prepare(dest, at, source, coverage, src, area))
        return;
    // The row functions handle every mode; QPainter takes over just where painterBlend finds a
    // match.
    if (const auto painter = painterBlend(mode))
        compositeWithPainter(dest, area, at, src, coverage, *painter);
    else
        entry(mode).rows(dest, area, at, src, coverage);
}

// Like composite, but stays with the row functions even for modes that QPainter could do, so its
// results follow the same arithmetic as compositePixel.
void CgBlend::compositeOwn(QImage &dest, const QPoint &at, const QImage &source, const QImage *coverage,
                           CgBlendMode mode)
{
    QImage src;
    QRect area;
    if (prepare(dest, at, source, coverage, src, area))
        entry(mode).rows(dest, area, at, src, coverage);
}

// A value outside the table yields the name of Normal, in line with how it would be composited.
QString CgBlend::name(CgBlendMode mode)
{
    return QLatin1String(entry(mode).name);
}

} // namespace qz
