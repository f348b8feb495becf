// Every blend mode drawn over a gradient, checked against a reference that Python computes from
// the W3C compositing formulas in their unpremultiplied form.

#include "platform/graphics/CgBlend.h"
#include "platform/graphics/CgContext.h"
#include "platform/graphics/CgImage.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <map>

using namespace qz;

using qz::CgBlendMode;
using qz::CgContext;

namespace {

// The width fits the colour ramp of backdrop(): x * 4 runs from 0 to 252, and the last column adds
// 3 to reach 255.
constexpr int kW = 64;
constexpr int kH = 16;

// The images below are in premultiplied format, where setPixel stores the value as given, so the
// colour has to be multiplied by its alpha beforehand.
QRgb premul(int r, int g, int b, int a)
{
    return qPremultiply(qRgba(r, g, b, a));
}

// Backdrop: colours running across, opaque in the upper half and half transparent below; the
// extremes 0 and 255 occur so the special cases of dodge and burn are met.
QImage backdrop()
{
    QImage img(kW, kH, QImage::Format_ARGB32_Premultiplied);
    // Rows 0 to 7 get alpha 255 and rows 8 to 15 alpha 128. Red rises from 0 to 255 while green
    // falls from 255 to 3, so each row meets both dark and bright values.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            img.setPixel(x, y, premul(std::min(255, x * 4 + (x == kW - 1 ? 3 : 0)), 255 - x * 4, (x * 37 + y * 11) % 256,
                                      y < kH / 2 ? 255 : 128));
    return img;
}

// Source: colours running down and across, opaque on the left, alpha 153 on the right.
QImage source()
{
    QImage img(kW, kH, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Row 0 has full red, which takes the s >= 1 branch of dodge; row 1 has zero green,
            // which takes the s <= 0 branch of burn.
            const int r = y == 0 ? 255 : (y * 16 + x * 3) % 256;
            // The sum stays positive, at least 200 - 135 = 65, so % never yields a negative
            // channel. In row 0 it wraps at the right: x = 63 gives 263 % 256 = 7.
            const int g = y == 1 ? 0 : (200 - y * 9 + x) % 256;
            const int b = (x * 5 + 40) % 256;
            img.setPixel(x, y, premul(r, g, b, x < kW / 2 ? 255 : 153));
        }
    return img;
}

// Reads the mode names and [source, backdrop] pixel pairs from stdin and writes, for each mode, a
// list of premultiplied [r, g, b, a] results in the same order. composite() divides the alpha out,
// clamps to 1 because 8-bit rounding can overshoot, applies the mode and multiplies alpha in
// again. For example, plus-darker on opaque channels 200 and 100 gives 255 - (55 + 155) = 45, and
// xor of two opaque pixels gives alpha 0. An unknown mode ends the script with a non-zero exit
// code.
const char *kReference = R"PY(
import json, sys, math
data = json.load(sys.stdin)

def lum(c): return 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2]
def clip_color(c):
    l = lum(c); n = min(c); x = max(c)
    if n < 0: c = [l + (v - l) * l / (l - n) for v in c]
    if x > 1: c = [l + (v - l) * (1 - l) / (x - l) for v in c]
    return c
def set_lum(c, l):
    d = l - lum(c)
    return clip_color([v + d for v in c])
def sat(c): return max(c) - min(c)
def set_sat(c, s):
    order = sorted(range(3), key=lambda i: c[i])
    lo, mid, hi = order
    out = [0.0, 0.0, 0.0]
    if c[hi] > c[lo]:
        out[mid] = (c[mid] - c[lo]) * s / (c[hi] - c[lo])
        out[hi] = s
    return out

def hard_light(b, s): return b * 2 * s if s <= 0.5 else b + (2 * s - 1) - b * (2 * s - 1)
def soft_light(b, s):
    if s <= 0.5: return b - (1 - 2 * s) * b * (1 - b)
    d = ((16 * b - 12) * b + 4) * b if b <= 0.25 else math.sqrt(b)
    return b + (2 * s - 1) * (d - b)
def dodge(b, s):
    if b == 0: return 0.0
    if s >= 1: return 1.0
    return min(1.0, b / (1 - s))
def burn(b, s):
    if b >= 1: return 1.0
    if s <= 0: return 0.0
    return 1 - min(1.0, (1 - b) / s)

SEPARABLE = {
    'multiply': lambda b, s: b * s,
    'screen': lambda b, s: b + s - b * s,
    'overlay': lambda b, s: hard_light(s, b),
    'darken': min, 'lighten': max,
    'color-dodge': dodge, 'color-burn': burn,
    'hard-light': hard_light, 'soft-light': soft_light,
    'difference': lambda b, s: abs(b - s),
    'exclusion': lambda b, s: b + s - 2 * b * s,
}
NONSEPARABLE = {
    'hue': lambda b, s: set_lum(set_sat(s, sat(b)), lum(b)),
    'saturation': lambda b, s: set_lum(set_sat(b, sat(s)), lum(b)),
    'color': lambda b, s: set_lum(s, lum(b)),
    'luminosity': lambda b, s: set_lum(b, lum(s)),
}

def composite(mode, s, b):
    a_s = s[3] / 255.0; a_b = b[3] / 255.0
    Cs = [s[i] / 255.0 / a_s if a_s > 0 else 0.0 for i in range(3)]
    Cb = [b[i] / 255.0 / a_b if a_b > 0 else 0.0 for i in range(3)]
    Cs = [min(1.0, v) for v in Cs]; Cb = [min(1.0, v) for v in Cb]
    if mode in SEPARABLE or mode in NONSEPARABLE or mode == 'normal':
        if mode == 'normal': B = Cs
        elif mode in SEPARABLE: B = [SEPARABLE[mode](Cb[i], Cs[i]) for i in range(3)]
        else: B = NONSEPARABLE[mode](Cb, Cs)
        # source-over with the blended colour: Cs' = (1 - ab) Cs + ab B
        co = [a_s * ((1 - a_b) * Cs[i] + a_b * B[i]) + (1 - a_s) * a_b * Cb[i] for i in range(3)]
        ao = a_s + a_b * (1 - a_s)
    elif mode == 'xor':
        co = [a_s * (1 - a_b) * Cs[i] + a_b * (1 - a_s) * Cb[i] for i in range(3)]
        ao = a_s * (1 - a_b) + a_b * (1 - a_s)
    elif mode == 'plus-lighter':
        co = [min(1.0, a_s * Cs[i] + a_b * Cb[i]) for i in range(3)]
        ao = min(1.0, a_s + a_b)
    elif mode == 'plus-darker':
        # R = max(0, 1 - ((1 - D) + (1 - S))) with alpha: 1 becomes the result alpha.
        ao = min(1.0, a_s + a_b)
        co = [max(0.0, ao - ((a_s - a_s * Cs[i]) + (a_b - a_b * Cb[i]))) for i in range(3)]
    else:
        raise SystemExit('unknown mode ' + mode)
    return [int(round(v * 255)) for v in co] + [int(round(ao * 255))]

out = {}
for mode in data['modes']:
    out[mode] = [composite(mode, p[0], p[1]) for p in data['pixels']]
json.dump(out, sys.stdout)
)PY";

// w3cName serves as the key sent to the Python script, the key of the stored results and the base
// of the test's name, so it must be unique within kCases.
struct ModeCase {
    CgBlendMode mode;
    const char *w3cName;
};

// Each name here must also be known to composite() in the script. One unknown name ends the
// script, and then no mode has a reference. Modes of the enum that are absent here are met only by
// the loops over enum values further down.
const ModeCase kCases[] = {
    {CgBlendMode::Normal, "normal"},
    {CgBlendMode::PlusDarker, "plus-darker"},
    {CgBlendMode::PlusLighter, "plus-lighter"},
    {CgBlendMode::Darken, "darken"},
    {CgBlendMode::Lighten, "lighten"},
    {CgBlendMode::ColorDodge, "color-dodge"},
    {CgBlendMode::ColorBurn, "color-burn"},
    {CgBlendMode::SoftLight, "soft-light"},
    {CgBlendMode::HardLight, "hard-light"},
    {CgBlendMode::Hue, "hue"},
    {CgBlendMode::Saturation, "saturation"},
    {CgBlendMode::Color, "color"},
    {CgBlendMode::Luminosity, "luminosity"},
    {CgBlendMode::Difference, "difference"},
    {CgBlendMode::Multiply, "multiply"},
    {CgBlendMode::Screen, "screen"},
    {CgBlendMode::Overlay, "overlay"},
    {CgBlendMode::XOR, "xor"},
    {CgBlendMode::Exclusion, "exclusion"},
};

void PrintTo(const ModeCase &c, std::ostream *os)
{
    *os << c.w3cName;
}

// Sends the channels still premultiplied, alpha last, as composite() expects when it reads index 3
// as the alpha.
QJsonArray pixelJson(QRgb p)
{
    return QJsonArray{qRed(p), qGreen(p), qBlue(p), qAlpha(p)};
}

// The Python reference for every mode over every pixel of the two gradients, computed once.
class BlendReference : public ::testing::TestWithParam<ModeCase>
{
protected:
    // googletest calls this once before the first test of the suite, so one Python process serves
    // all modes. The ASSERT below leaves only this function; s_expected then stays empty.
    static void SetUpTestSuite()
    {
        const QImage b = backdrop();
        const QImage s = source();
        QJsonArray pixels;
        // Row by row, so pixel (x, y) has index y * kW + x in every result list; (5, 2) is entry
        // 133. The tests index with the same formula. Within a pair the source comes first.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                pixels.append(QJsonArray{pixelJson(s.pixel(x, y)), pixelJson(b.pixel(x, y))});
        QJsonArray modes;
        for (const ModeCase &c : kCases)
            modes.append(QLatin1String(c.w3cName));
        const QJsonObject input{{QStringLiteral("modes"), modes}, {QStringLiteral("pixels"), pixels}};
        // The script travels as an argument to -c, which leaves stdin free for the JSON data.
        const auto result = qz::test::runProgram(QStringLiteral("python3"),
                                                 {QStringLiteral("-c"), QString::fromUtf8(kReference)},
                                                 QJsonDocument(input).toJson(QJsonDocument::Compact));
        ASSERT_EQ(result.exitCode, 0) << result.err.constData();
        const QJsonObject out = QJsonDocument::fromJson(result.out).object();
        // Results are matched by mode name, so the order of keys in the output does not matter.
        for (auto it = out.begin(); it != out.end(); ++it) {
            std::vector<QRgb> expected;
            for (const QJsonValue &v : it.value().toArray()) {
                const QJsonArray a = v.toArray();
                expected.push_back(qRgba(a.at(0).toInt(), a.at(1).toInt(), a.at(2).toInt(), a.at(3).toInt()));
            }
            s_expected[it.key()] = expected;
        }
    }

    // operator[] adds an empty vector for a name without a result instead of failing, which is why
    // tests compare the size with kW * kH before indexing. The reference stays valid when other
    // entries are added, since a std::map does not move its elements.
    static const std::vector<QRgb> &expected(const char *mode) { return s_expected[QLatin1String(mode)]; }

    // Static because googletest builds a new fixture object for each test; an ordinary member
    // would lose the results computed in SetUpTestSuite.
    static inline std::map<QString, std::vector<QRgb>> s_expected;
};

// Channel differences of at most one step.
::testing::AssertionResult nearPixel(QRgb actual, QRgb expected, int x, int y)
{
    // The largest of the four channel differences decides, so small deviations in several channels
    // do not add up.
    const int d = std::max({std::abs(qRed(actual) - qRed(expected)), std::abs(qGreen(actual) - qGreen(expected)),
                            std::abs(qBlue(actual) - qBlue(expected)), std::abs(qAlpha(actual) - qAlpha(expected))});
    if (d <= 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex << actual
                                         << ", reference " << expected;
}

} // namespace

// Goes through the public drawing path of the context. The rectangle has exactly the size of the
// source and starts at the origin, so each source pixel meets one backdrop pixel and no scaling
// blurs the comparison.
TEST_P(BlendReference, DrawnImageMatchesW3CFormulaOverGradient)
{
    const ModeCase c = GetParam();
    const std::vector<QRgb> &want = expected(c.w3cName);
    ASSERT_EQ(want.size(), std::size_t(kW * kH));
    auto ctx = CgContext::createWithImage(backdrop());
    ASSERT_TRUE(ctx);
    ctx->setBlendMode(c.mode);
    ctx->drawImage(QRectF(0, 0, kW, kH), source());
    // Both loops stop after five bad pixels; a wrong mode could otherwise report all 1024.
    int failures = 0;
    for (int y = 0; y < kH && failures < 5; ++y)
        for (int x = 0; x < kW && failures < 5; ++x) {
            const auto r = nearPixel(ctx->bitmap().pixel(x, y), want[std::size_t(y * kW + x)], x, y);
            EXPECT_TRUE(r) << qz::CgBlend::name(c.mode).toStdString();
            failures += r ? 0 : 1;
        }
}

// A clip mixes the blended result with the backdrop by its coverage: half-covered pixels land
// half way, pixels outside keep the backdrop.
TEST_P(BlendReference, ClipCoverageMixesWithBackdrop)
{
    const ModeCase c = GetParam();
    const std::vector<QRgb> &want = expected(c.w3cName);
    const QImage b = backdrop();
    auto ctx = CgContext::createWithImage(b);
    ASSERT_TRUE(ctx);
    // Left third fully paintable, middle third at half coverage, right third masked out.
    QImage mask(3, 1, QImage::Format_Grayscale8);
    // White lets paint through, black blocks it, and 128 of 255 stands for about half coverage.
    mask.setPixel(0, 0, qRgb(255, 255, 255));
    mask.setPixel(1, 0, qRgb(128, 128, 128));
    mask.setPixel(2, 0, qRgb(0, 0, 0));
    // With smoothing, the three mask pixels would run into each other and the bands would lose
    // their sharp edges at x = 22 and x = 44.
    ctx->setInterpolationQuality(qz::CgInterpolationQuality::None);
    // 66 is the multiple of three just above kW: each mask pixel covers 22 columns, and the last
    // band is cut off at x = 63.
    ctx->clipToMask(QRectF(0, 0, 66, kH), mask);
    ctx->setBlendMode(c.mode);
    ctx->drawImage(QRectF(0, 0, kW, kH), source());
    // Rows 0, 5, 10 and 15 take two from the opaque half of the backdrop and two from the
    // translucent one; the columns take one from each band.
    for (int y = 0; y < kH; y += 5)
        for (int x : {3, 30, 60}) {
            const QRgb got = ctx->bitmap().pixel(x, y);
            const QRgb full = want[std::size_t(y * kW + x)];
            const QRgb back = b.pixel(x, y);
            if (x < 22) {
                EXPECT_TRUE(nearPixel(got, full, x, y));
            } else if (x >= 44) {
                // Exact, without tolerance: where the coverage is zero, nothing may be written.
                EXPECT_EQ(got, back) << x;
            } else {
                // Weights 127 and 128 add up to 255, and the extra 127 rounds to nearest. Backdrop
                // 200 and result 100 give (25400 + 12800 + 127) / 255 = 150.
                auto mid = [](int u, int v) { return (u * 127 + v * 128 + 127) / 255; };
                const QRgb half = qRgba(mid(qRed(back), qRed(full)), mid(qGreen(back), qGreen(full)),
                                        mid(qBlue(back), qBlue(full)), mid(qAlpha(back), qAlpha(full)));
                const int d = std::max({std::abs(qRed(got) - qRed(half)), std::abs(qGreen(got) - qGreen(half)),
                                        std::abs(qBlue(got) - qBlue(half)), std::abs(qAlpha(got) - qAlpha(half))});
                // Two steps, because the reference may already be one off and mixing rounds once
                // more.
                EXPECT_LE(d, 2) << "x " << x << " y " << y;
            }
        }
}

// Tests are expanded when googletest is initialised, so the TEST_P defined further down also runs
// for every case of this table.
INSTANTIATE_TEST_SUITE_P(EveryTableMode, BlendReference, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ModeCase> &info) {
                             std::string n = info.param.w3cName;
                             // googletest rejects hyphens in parameter names, so "color-dodge"
                             // becomes "colordodge".
                             std::erase(n, '-');
                             return n;
                         });

// A transparent source pixel leaves the backdrop as it was in every blend mode; the Porter-Duff
// operators that replace the backdrop do not.
TEST(BlendPixel, TransparentSourceKeepsBackdropExceptReplacingOperators)
{
    const QRgb backdropPixel = premul(10, 200, 30, 200);
    // Walks the enum by number, up to and including PlusLighter; a mode with a higher value would
    // not be visited here or in the similar loops below.
    for (int m = 0; m <= int(CgBlendMode::PlusLighter); ++m) {
        const auto mode = CgBlendMode(m);
        // The source comes first, then the backdrop; 0 is the fully transparent pixel.
        const QRgb r = qz::CgBlend::compositePixel(0, backdropPixel, mode);
        if (qz::CgBlend::keepsBackdropUnderClearSource(mode))
            EXPECT_EQ(r, backdropPixel) << qz::CgBlend::name(mode).toStdString();
        else
            EXPECT_EQ(qAlpha(r), 0) << qz::CgBlend::name(mode).toStdString();
    }
}

// Our own code for every mode of the table, QPainter's included, against the same reference.
TEST_P(BlendReference, OwnCodeMatchesW3CFormulaOverGradient)
{
    const ModeCase c = GetParam();
    const std::vector<QRgb> &want = expected(c.w3cName);
    ASSERT_EQ(want.size(), std::size_t(kW * kH));
    QImage dest = backdrop();
    // Calls the blending code directly, without a context, coverage mask or offset, and writes the
    // result into dest.
    qz::CgBlend::compositeOwn(dest, QPoint(0, 0), source(), nullptr, c.mode);
    int failures = 0;
    for (int y = 0; y < kH && failures < 5; ++y)
        for (int x = 0; x < kW && failures < 5; ++x) {
            const auto r = nearPixel(dest.pixel(x, y), want[std::size_t(y * kW + x)], x, y);
            EXPECT_TRUE(r) << qz::CgBlend::name(c.mode).toStdString();
            failures += r ? 0 : 1;
        }
}

namespace {

// Premultiplied pixels of every kind: transparent, opaque and in between, colour up to the alpha.
QImage randomPixels(int w, int h, quint32 seed)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    quint32 state = seed;
    // Gives a number from 0 to n - 1. The unsigned state wraps by definition, so a seed repeats
    // the same pixels on every run. The shift drops the lowest bits, which have short periods in
    // this kind of generator.
    const auto next = [&state](int n) {
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % quint32(n));
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // One pixel in eight is forced transparent and one in eight opaque, since purely
            // random alphas would seldom hit these special cases.
            const int pick = next(8);
            const int a = pick == 0 ? 0 : pick == 1 ? 255 : next(256);
            // Drawing from a + 1 values keeps each colour at or below its alpha, as premultiplied
            // pixels require. With a = 0 every channel is 0, so a transparent pixel equals 0 as a
            // whole, which BlendRows relies on.
            img.setPixel(x, y, qRgba(next(a + 1), next(a + 1), next(a + 1), a));
        }
    return img;
}

QImage randomCoverage(int w, int h, quint32 seed)
{
    QImage cov(w, h, QImage::Format_Alpha8);
    const QImage values = randomPixels(w, h, seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = qAlpha(values.pixel(x, y));
            // Along each row, every run of five pixels holds one coverage of 0 and one of 255; the
            // other three take random values. This makes sure all three kinds occur next to each
            // other.
            cov.scanLine(y)[x] = uchar((x + y) % 5 == 0 ? 0 : (x + y) % 5 == 1 ? 255 : v);
        }
    return cov;
}

int channelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

// A source wider than the run of pixels our code works on at a time, placed partly off the
// destination, so runs start and end anywhere in a row.
constexpr int kDestW = 150;
constexpr int kDestH = 4;
constexpr int kSrcW = 211;
constexpr int kSrcH = 6;
// The source covers columns -13 to 197 and rows -1 to 4, beyond the destination on every side.
// Destination pixel (0, 0) takes source pixel (13, 1).
const QPoint kAt(-13, -1);

} // namespace

// Row by row, our code gives what the one-pixel function gives for every pixel it reaches, and
// leaves every other pixel alone; under a coverage mask, pixels without coverage keep the
// backdrop, fully covered ones take the composite and the others lie between.
TEST(BlendRows, EveryPixelOfARowTakesThePixelFunctionsResult)
{
    const QImage back = randomPixels(kDestW, kDestH, 7);
    const QImage src = randomPixels(kSrcW, kSrcH, 11);
    const QImage cov = randomCoverage(kSrcW, kSrcH, 13);
    for (int m = 0; m <= int(CgBlendMode::PlusLighter); ++m) {
        const auto mode = CgBlendMode(m);
        const std::string name = qz::CgBlend::name(mode).toStdString();
        // back is read again below as the expected backdrop, so each call works on its own copy.
        QImage plain = back;
        qz::CgBlend::compositeOwn(plain, kAt, src, nullptr, mode);
        QImage covered = back;
        qz::CgBlend::compositeOwn(covered, kAt, src, &cov, mode);
        int failures = 0;
        for (int y = 0; y < kDestH && failures < 3; ++y)
            for (int x = 0; x < kDestW && failures < 3; ++x) {
                const QPoint s = QPoint(x, y) - kAt;
                // Only the upper bounds need a test: kAt is negative in both directions, so s is
                // at least (13, 1).
                const bool inside = s.x() < kSrcW && s.y() < kSrcH;
                const QRgb d = back.pixel(x, y);
                const QRgb full = inside ? qz::CgBlend::compositePixel(src.pixel(s), d, mode) : d;
                // A clear source pixel must leave the backdrop bit for bit in modes that promise
                // so.
                const bool keep = !inside || (qz::CgBlend::keepsBackdropUnderClearSource(mode) && src.pixel(s) == 0);
                const QRgb want = keep ? d : full;
                const int c = inside ? cov.constScanLine(s.y())[s.x()] : 0;
                const QRgb got = covered.pixel(x, y);
                const bool plainOk = plain.pixel(x, y) == want;
                // For partial coverage, a value between two ends has distances to them that add up
                // to the distance of the ends; 2 allows for rounding. With backdrop 200 and
                // composite 100 in one channel, 150 passes with 50 + 50 <= 102, while 210 fails
                // with 110 + 10 > 102.
                const bool coveredOk = c == 0     ? got == d
                                       : c == 255 ? got == want
                                                  : channelDistance(got, want) + channelDistance(got, d)
                                                        <= channelDistance(want, d) + 2;
                EXPECT_TRUE(plainOk) << name << " at " << x << "," << y << std::hex << ": " << plain.pixel(x, y)
                                     << " instead of " << want;
                EXPECT_TRUE(coveredOk) << name << " at " << x << "," << y << " coverage " << c << std::hex << ": "
                                       << got << ", composite " << want << ", backdrop " << d;
                failures += plainOk && coveredOk ? 0 : 1;
            }
    }
}

// The modes handed to QPainter give our own code's result within one step, with and without a
// coverage mask, wherever the source is placed; the other modes are never handed over.
TEST(BlendPainter, PainterModesGiveOurOwnResult)
{
    const CgBlendMode handed[] = {CgBlendMode::Multiply, CgBlendMode::Screen,     CgBlendMode::Overlay,
                                  CgBlendMode::Darken,   CgBlendMode::Lighten,    CgBlendMode::Difference,
                                  CgBlendMode::PlusLighter};
    // Checks both directions: a listed mode that is not handed over fails, and so does a handed
    // one that is not listed.
    for (int m = 0; m <= int(CgBlendMode::PlusLighter); ++m)
        EXPECT_EQ(qz::CgBlend::compositesWithPainter(CgBlendMode(m)), std::ranges::count(handed, CgBlendMode(m)) == 1)
            << qz::CgBlend::name(CgBlendMode(m)).toStdString();

    const QImage back = randomPixels(kDestW, kDestH, 17);
    const QImage src = randomPixels(kSrcW, kSrcH, 19);
    const QImage cov = randomCoverage(kSrcW, kSrcH, 23);
    // Each mode runs four times, with and without coverage at two positions. The second position,
    // (40, 2), leaves the left 40 columns and the top two rows uncovered, so the edges of the
    // source fall inside the destination.
    for (const CgBlendMode mode : handed)
        for (const QImage *coverage : {static_cast<const QImage *>(nullptr), &cov})
            for (const QPoint at : {kAt, QPoint(40, 2)}) {
                QImage painter = back;
                qz::CgBlend::composite(painter, at, src, coverage, mode);
                QImage own = back;
                qz::CgBlend::compositeOwn(own, at, src, coverage, mode);
                int worst = 0;
                QPoint where;
                // Looks for the worst pixel first and reports once per combination, rather than
                // once for each differing pixel.
                for (int y = 0; y < kDestH; ++y)
                    for (int x = 0; x < kDestW; ++x)
                        if (const int d = channelDistance(painter.pixel(x, y), own.pixel(x, y)); d > worst) {
                            worst = d;
                            where = QPoint(x, y);
                        }
                // Applying coverage brings in another rounding, so the limit is 2 with a mask and
                // 1 without.
                EXPECT_LE(worst, coverage ? 2 : 1)
                    << qz::CgBlend::name(mode).toStdString() << (coverage ? " with coverage" : "") << " at "
                    << at.x() << "," << at.y() << ": worst pixel " << where.x() << "," << where.y() << std::hex
                    << " " << painter.pixel(where) << " against " << own.pixel(where);
            }
}
