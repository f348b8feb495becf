#pragma once

// Styled text in the open fonts every build machine has (scripts/install-deps), with metrics
// taken from the font files' own tables, and pixel helpers for drawn text.
//
// Liberation Mono: 2048 units per em, every advance 1229 units (0.6 em: 12 pixels at 20 points),
// ascent 1705, descent 615, no line gap. Liberation Sans: ascent 1854, descent 434, line gap 67;
// "A" and "V" advance 1366 and kern as a pair.

#include "platform/fonts/FontResolver.h"
#include "platform/graphics/CgContext.h"
#include "platform/text/AttributedString.h"
#include "tests/support/PixelMeasures.h"

#include <gtest/gtest.h>

#include <QRect>

namespace qz::test {

inline const QString kMono = QStringLiteral("LiberationMono");
inline const QString kSans = QStringLiteral("LiberationSans");
inline const QString kDejaVu = QStringLiteral("DejaVuSans");
inline const QString kDejaVuBold = QStringLiteral("DejaVuSans-Bold");

inline double fontUnits(double units, double size)
{
    return units * size / 2048.0;
}

inline TextAttributes fontAttributes(const QString &font, double size)
{
    TextAttributes a;
    a.font = TextFont{font, size};
    return a;
}

inline AttributedString styled(const QString &text, const QString &font, double size)
{
    return AttributedString(text, fontAttributes(font, size));
}

inline AttributedString coloured(const QString &text, const QString &font, double size, const RgbaColor &color)
{
    TextAttributes a = fontAttributes(font, size);
    a.drawingColor = color;
    return AttributedString(text, a);
}

inline bool isReddish(QRgb p)
{
    return qAlpha(p) > 200 && qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
}
inline bool isBluish(QRgb p)
{
    return qAlpha(p) > 200 && qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60;
}
inline bool isGreenish(QRgb p)
{
    return qAlpha(p) > 200 && qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60;
}
inline bool isBlackish(QRgb p)
{
    return qAlpha(p) > 200 && qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60;
}

// The fonts the tests measure against are part of the build machine (scripts/install-deps).
class InstalledFonts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const QString &name : {kMono, kSans, kDejaVu, kDejaVuBold})
            ASSERT_TRUE(fonts::fontExists(name)) << name.toStdString() << " is not installed";
    }
};

} // namespace qz::test
