#pragma once

// Where an item sits on the image: the nine positions of a three-by-three grid, stored in documents
// as their index, row by row from the top ("Top,Left" is 0, "Bottom,Right" is 8). The centred
// positions ignore the offset along the axis they are centred on.

#include <QtGlobal>

#include <optional>

namespace qz {

enum class WatermarkLocation : quint8 {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    CenterLeft = 3,
    CenterCenter = 4,
    CenterRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
};

inline constexpr int kWatermarkLocationCount = 9;

// The stored index as a location; none for an index outside the grid.
constexpr std::optional<WatermarkLocation> watermarkLocation(qint64 index)
{
    if (index < 0 || index >= kWatermarkLocationCount)
        return std::nullopt;
    return WatermarkLocation(index);
}

// The middle column: the horizontal offset does not apply.
constexpr bool isCentredHorizontally(WatermarkLocation location)
{
    return location == WatermarkLocation::TopCenter || location == WatermarkLocation::CenterCenter
        || location == WatermarkLocation::BottomCenter;
}

// The middle row: the vertical offset does not apply.
constexpr bool isCentredVertically(WatermarkLocation location)
{
    return location == WatermarkLocation::CenterLeft || location == WatermarkLocation::CenterCenter
        || location == WatermarkLocation::CenterRight;
}

// The same for a stored index; an index outside the grid is centred on neither axis.
constexpr bool isCentredHorizontally(qint64 index)
{
    const std::optional<WatermarkLocation> location = watermarkLocation(index);
    return location && isCentredHorizontally(*location);
}

constexpr bool isCentredVertically(qint64 index)
{
    const std::optional<WatermarkLocation> location = watermarkLocation(index);
    return location && isCentredVertically(*location);
}

} // namespace qz
