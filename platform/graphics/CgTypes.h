#pragma once

// The enumerations of the drawing context. Every value equals the value of the matching constant of
// the Core Graphics model, so numbers kept in documents or logs keep their meaning.

namespace qz {

// Blend modes. The first group blends colours (the W3C separable and non-separable blend modes and
// the two "plus" modes); the second group are the Porter-Duff compositing operators.
enum class CgBlendMode : int {
    Normal = 0,
    Multiply = 1,
    Screen = 2,
    Overlay = 3,
    Darken = 4,
    Lighten = 5,
    ColorDodge = 6,
    ColorBurn = 7,
    SoftLight = 8,
    HardLight = 9,
    Difference = 10,
    Exclusion = 11,
    Hue = 12,
    Saturation = 13,
    Color = 14,
    Luminosity = 15,
    Clear = 16,
    Copy = 17,
    SourceIn = 18,
    SourceOut = 19,
    SourceAtop = 20,
    DestinationOver = 21,
    DestinationIn = 22,
    DestinationOut = 23,
    DestinationAtop = 24,
    XOR = 25,
    PlusDarker = 26,
    PlusLighter = 27,
};

// How drawPath() paints the current path.
enum class CgPathDrawingMode : int {
    Fill = 0,         // non-zero winding fill
    EOFill = 1,       // even-odd fill
    Stroke = 2,
    FillStroke = 3,   // winding fill, then stroke
    EOFillStroke = 4, // even-odd fill, then stroke
};

// How glyphs are painted.
enum class CgTextDrawingMode : int {
    Fill = 0,
    Stroke = 1,
    FillStroke = 2,
    Invisible = 3,
    FillClip = 4,
    StrokeClip = 5,
    FillStrokeClip = 6,
    Clip = 7,
};

enum class CgLineCap : int { Butt = 0, Round = 1, Square = 2 };
enum class CgLineJoin : int { Miter = 0, Round = 1, Bevel = 2 };

// Image scaling quality: None draws with nearest-neighbour sampling, every other value smooths.
enum class CgInterpolationQuality : int { Default = 0, None = 1, Low = 2, Medium = 4, High = 3 };

} // namespace qz
