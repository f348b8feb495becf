#pragma once

// The pixel side of the codec: the fixed walk over the image's 8x8 blocks and the one bit each
// block carries in the DCT coefficients of its blue values.

#include <opencv2/core.hpp>

#include <cstdint>

namespace qz::hiddentext {

inline constexpr int kBlockSize = 8;

// The blocks in the order the codec uses them: left to right along a block row, block rows top to
// bottom, floor(width / 8) blocks to a row.
class BlockWalk
{
public:
    BlockWalk(int width, int height);

    // Top-left pixel of block k.
    cv::Point origin(std::int64_t k) const;
    // True when the first count blocks all lie wholly inside the image.
    bool fits(std::int64_t count) const;
    // Blocks in the block rows that have at least one more whole block row below them.
    std::int64_t blocksAboveLastRow() const;

private:
    int m_width;
    int m_height;
    std::int64_t m_perRow;
};

// Stores one bit in the block at origin of a three-channel 8-bit image (blue first): the four
// carrier coefficients go to the reference mean plus the strength for 1, minus it for 0. A block
// whose new blue values would fall outside 0..255 is moved into the range (and, when its values
// span more than the range, flattened about its mean first) instead of being clipped, which
// would change its coefficients unevenly and lose the bit.
void embedBit(cv::Mat &image, cv::Point origin, bool bit, int strength);

// Moves a block's values into 0..255 as embedBit does: values already in the range are left
// exactly as they are.
void fitIntoByteRange(cv::Mat_<float> &pixels);

// The bit the block at origin holds: 1 when at least three carriers lie above the reference mean.
bool readBit(const cv::Mat &image, cv::Point origin);

} // namespace qz::hiddentext
