#include "engine/pipeline/hiddentext/HiddenTextBlocks_p.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <array>

namespace qz::hiddentext {

namespace {

struct Coefficient {
    int u; // matrix row
    int v; // matrix column
};

// The 22 coefficients with 3 <= u + v <= 6, by u and then v.
constexpr std::array<Coefficient, 22> kBand{{
    {0, 3}, {0, 4}, {0, 5}, {0, 6},
    {1, 2}, {1, 3}, {1, 4}, {1, 5},
    {2, 1}, {2, 2}, {2, 3}, {2, 4},
    {3, 0}, {3, 1}, {3, 2}, {3, 3},
    {4, 0}, {4, 1}, {4, 2},
    {5, 0}, {5, 1},
    {6, 0},
}};

// Band indices of the four carriers, on the anti-diagonal u + v = 3.
constexpr std::array<int, 4> kCarriers{0, 4, 8, 12};

// The divisor of the reference mean: the band less its carriers.
constexpr float kReferenceCount = 18.0F;

cv::Mat_<float> blueCoefficients(const cv::Mat &image, cv::Point origin)
{
    cv::Mat_<float> pixels(kBlockSize, kBlockSize);
    for (int y = 0; y < kBlockSize; ++y) {
        const auto *row = image.ptr<cv::Vec3b>(origin.y + y) + origin.x;
        for (int x = 0; x < kBlockSize; ++x)
            pixels(y, x) = row[x][0];
    }
    cv::Mat_<float> coefficients;
    cv::dct(pixels, coefficients);
    return coefficients;
}

float &at(cv::Mat_<float> &coefficients, int bandIndex)
{
    const Coefficient position = kBand[static_cast<std::size_t>(bandIndex)];
    return coefficients(position.u, position.v);
}

// The mean of the band values that equal none of the carriers, always over 18.
float referenceMean(cv::Mat_<float> &coefficients)
{
    std::array<float, kCarriers.size()> carriers{};
    for (std::size_t i = 0; i < kCarriers.size(); ++i)
        carriers[i] = at(coefficients, kCarriers[i]);
    float sum = 0.0F;
    for (int i = 0; i < static_cast<int>(kBand.size()); ++i) {
        const float value = at(coefficients, i);
        if (std::find(carriers.begin(), carriers.end(), value) == carriers.end())
            sum += value;
    }
    return sum / kReferenceCount;
}

} // namespace

BlockWalk::BlockWalk(int width, int height)
    : m_width(width)
    , m_height(height)
    // An image narrower than a block still has one (partial) block per row in the walk.
    , m_perRow(std::max(1, width / kBlockSize))
{
}

cv::Point BlockWalk::origin(std::int64_t k) const
{
    return {static_cast<int>(k % m_perRow) * kBlockSize, static_cast<int>(k / m_perRow) * kBlockSize};
}

bool BlockWalk::fits(std::int64_t count) const
{
    if (count <= 0)
        return true;
    if (m_width < kBlockSize)
        return false;
    const std::int64_t lastRow = (count - 1) / m_perRow;
    return (lastRow + 1) * kBlockSize <= m_height;
}

std::int64_t BlockWalk::blocksAboveLastRow() const
{
    if (m_width < kBlockSize)
        return 0;
    return m_perRow * std::max(0, m_height / kBlockSize - 1);
}

void fitIntoByteRange(cv::Mat_<float> &pixels)
{
    double low = 0.0;
    double high = 0.0;
    cv::minMaxLoc(pixels, &low, &high);
    // Values that round into 0..255 are left exactly as they are.
    if (low >= -0.5 && high < 255.5)
        return;
    if (high - low > 255.0) {
        // Flatten the block about its mean until its values span the byte range: every
        // coefficient but the mean shrinks by the same factor, so the carriers keep their side of
        // the reference mean.
        const double mean = cv::mean(pixels)[0];
        const double factor = 255.0 / (high - low);
        pixels = (pixels - mean) * factor + mean;
        low = mean + (low - mean) * factor;
        high = mean + (high - mean) * factor;
    }
    // Move the whole block into the range: only its mean changes.
    const double shift = low < 0.0 ? -low : (high > 255.0 ? 255.0 - high : 0.0);
    pixels += shift;
}

void embedBit(cv::Mat &image, cv::Point origin, bool bit, int strength)
{
    const cv::Mat_<float> original = blueCoefficients(image, origin);
    const auto withCarriers = [&](float distance) {
        cv::Mat_<float> coefficients = original.clone();
        const float mean = referenceMean(coefficients);
        for (const int carrier : kCarriers)
            at(coefficients, carrier) = bit ? mean + distance : mean - distance;
        cv::Mat_<float> pixels;
        cv::idct(coefficients, pixels);
        return pixels;
    };
    cv::Mat_<float> pixels = withCarriers(static_cast<float>(strength));
    double low = 0.0;
    double high = 0.0;
    cv::minMaxLoc(pixels, &low, &high);
    if (low < -0.5 || high >= 255.5) {
        // A block at the edge of the range (white paper, black type) takes the bit at half the
        // distance: it is moved half as far, and the bit still outlasts a JPEG of quality 95.
        pixels = withCarriers(static_cast<float>(strength) / 2.0F);
        fitIntoByteRange(pixels);
    }
    cv::Mat bytes;
    pixels.convertTo(bytes, CV_8U); // nearest integer, limited to 0-255
    for (int y = 0; y < kBlockSize; ++y) {
        auto *row = image.ptr<cv::Vec3b>(origin.y + y) + origin.x;
        const auto *values = bytes.ptr<std::uint8_t>(y);
        for (int x = 0; x < kBlockSize; ++x)
            row[x][0] = values[x];
    }
}

bool readBit(const cv::Mat &image, cv::Point origin)
{
    cv::Mat_<float> coefficients = blueCoefficients(image, origin);
    const float mean = referenceMean(coefficients);
    int above = 0;
    for (const int carrier : kCarriers)
        above += at(coefficients, carrier) > mean ? 1 : 0;
    return above >= 3;
}

} // namespace qz::hiddentext
