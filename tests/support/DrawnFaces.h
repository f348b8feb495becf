#pragma once

// Faces drawn for the face tests with ImageMagick: a skin-coloured oval with hair, brows, eyes
// (open: white with iris and pupil; closed: lids), a nose and a mouth (plain or a wide smile
// showing teeth), 300 x 300 pixels on a blue-grey ground. Made for the purpose; no licence
// applies.

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace qz::test {

enum class Eyes { Open, Closed };
enum class Mouth { Plain, Smile };

inline QStringList drawnFaceArguments(Eyes eyes, Mouth mouth)
{
    QStringList a{QStringLiteral("-size"), QStringLiteral("300x300"), QStringLiteral("xc:rgb(90,110,140)"),
                  QStringLiteral("-fill"), QStringLiteral("rgb(225,185,160)"), QStringLiteral("-draw"),
                  QStringLiteral("ellipse 150,150 75,100 0,360"), QStringLiteral("-fill"),
                  QStringLiteral("rgb(60,40,30)"), QStringLiteral("-draw"), QStringLiteral("ellipse 150,70 78,40 180,360"),
                  QStringLiteral("-fill"), QStringLiteral("rgb(70,50,40)"), QStringLiteral("-draw"),
                  QStringLiteral("rectangle 98,108 138,114"), QStringLiteral("-draw"),
                  QStringLiteral("rectangle 162,108 202,114")};
    if (eyes == Eyes::Open)
        a << QStringLiteral("-fill") << QStringLiteral("white") << QStringLiteral("-draw")
          << QStringLiteral("ellipse 118,135 20,11 0,360") << QStringLiteral("-draw")
          << QStringLiteral("ellipse 182,135 20,11 0,360") << QStringLiteral("-fill") << QStringLiteral("rgb(90,60,40)")
          << QStringLiteral("-draw") << QStringLiteral("circle 118,135 118,145") << QStringLiteral("-draw")
          << QStringLiteral("circle 182,135 182,145") << QStringLiteral("-fill") << QStringLiteral("black")
          << QStringLiteral("-draw") << QStringLiteral("circle 118,135 118,140") << QStringLiteral("-draw")
          << QStringLiteral("circle 182,135 182,140") << QStringLiteral("-stroke") << QStringLiteral("rgb(40,25,20)")
          << QStringLiteral("-strokewidth") << QStringLiteral("3") << QStringLiteral("-fill") << QStringLiteral("none")
          << QStringLiteral("-draw") << QStringLiteral("ellipse 118,135 20,11 0,360") << QStringLiteral("-draw")
          << QStringLiteral("ellipse 182,135 20,11 0,360") << QStringLiteral("-stroke") << QStringLiteral("none");
    else
        a << QStringLiteral("-stroke") << QStringLiteral("rgb(40,25,20)") << QStringLiteral("-strokewidth")
          << QStringLiteral("3") << QStringLiteral("-fill") << QStringLiteral("none") << QStringLiteral("-draw")
          << QStringLiteral("ellipse 118,132 20,8 20,160") << QStringLiteral("-draw")
          << QStringLiteral("ellipse 182,132 20,8 20,160") << QStringLiteral("-stroke") << QStringLiteral("none");
    a << QStringLiteral("-fill") << QStringLiteral("rgb(195,150,130)") << QStringLiteral("-draw")
      << QStringLiteral("polygon 150,140 138,190 162,190");
    if (mouth == Mouth::Plain)
        a << QStringLiteral("-fill") << QStringLiteral("rgb(170,90,90)") << QStringLiteral("-draw")
          << QStringLiteral("rectangle 128,212 172,217");
    else
        a << QStringLiteral("-fill") << QStringLiteral("rgb(110,30,30)") << QStringLiteral("-draw")
          << QStringLiteral("ellipse 150,208 40,22 0,180") << QStringLiteral("-fill") << QStringLiteral("white")
          << QStringLiteral("-draw") << QStringLiteral("rectangle 118,209 182,218");
    a << QStringLiteral("-blur") << QStringLiteral("0x1.5");
    return a;
}

// Writes one drawn face to `path` (any format ImageMagick writes); false with a failure naming
// the package when convert is missing.
inline bool drawFace(const QString &path, Eyes eyes, Mouth mouth)
{
    return runTool(QStringLiteral("convert"), QStringLiteral("imagemagick"), drawnFaceArguments(eyes, mouth) << path);
}

// Two faces side by side: `left` and `right` are files made by drawFace.
inline bool sideBySide(const QString &left, const QString &right, const QString &path)
{
    const ProcessResult made = runProgram(QStringLiteral("convert"), {left, right, QStringLiteral("+append"), path});
    EXPECT_EQ(made.exitCode, 0) << made.err.constData();
    return made.exitCode == 0;
}

} // namespace qz::test
