#pragma once

// One way for tests to compare pictures. A pixel differs when one of its channels (straight ARGB)
// differs by more than the tolerance; the comparison passes when at most `allowedPixels` pixels
// differ and the sizes are equal. A failure says how many pixels differ, where the first one is and
// by how much, and writes the actual, expected and difference pictures to
// <build>/test-images/<suite>.<test>/, printing that folder.
//
//     EXPECT_TRUE(qz::test::imagesMatch(actual, expected, {.tolerance = 2}, "frame"));

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

namespace qz::test {

struct ImageTolerance {
    // Largest difference of one channel (0-255) that still counts as equal.
    int tolerance = 0;
    // How many pixels may differ by more than that.
    qsizetype allowedPixels = 0;
};

struct ImageDifference {
    bool sameSize = false;
    qsizetype differingPixels = 0;
    // The largest channel difference over the whole picture.
    int maxChannelDifference = 0;
    QPoint firstDiffering{-1, -1};
};

// Counts the pixels that differ by more than the tolerance.
ImageDifference compareImages(const QImage &actual, const QImage &expected, int tolerance = 0);

// The comparison as an assertion; `name` tells the pictures of one test apart.
::testing::AssertionResult imagesMatch(const QImage &actual, const QImage &expected, ImageTolerance limits = {},
                                       const char *name = "image");

} // namespace qz::test
