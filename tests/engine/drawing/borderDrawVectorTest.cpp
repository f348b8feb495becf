// Vector borders: border sets made here piece by piece with distinct colours and markers on
// their outer edges, so that the pixels show where each piece lands and which way it faces; and
// the application's own border sets, installed from the archive the build makes.

#include "BorderTestSupport.h"

#include "engine/drawing/borderDraw.h"
#include "engine/settings/PSTemplates.h"
#include "engine/settings/wmkResourcePaths.h"
#include "platform/plist/PropertyList.h"
#include "tests/engine/drawing/vector/BsvgWriter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

using namespace qz;

using qz::test::LogCapture;
using bordertest::borderItem;
using bordertest::colorText;
using bordertest::drawn;
using bordertest::isClear;
using qz::test::PicturePath;

namespace {

const QColor kBody(0, 160, 0), kMarker(255, 0, 0), kBar(0, 0, 255), kBarMarker(0, 0, 80), kSide(255, 0, 255),
    kSideMarker(80, 0, 80), kSole(0, 255, 255), kSoleMarker(0, 80, 80), kSoleEnd(255, 255, 0);

QPainterPath box(double x, double y, double w, double h)
{
    QPainterPath p;
    p.addRect(x, y, w, h);
    return p;
}

// A piece in its own colours (not monochrome), its paths filled and not stroked.
void writePiece(const QString &path, const QList<std::pair<QPainterPath, QColor>> &parts, const QRectF &view)
{
    QList<PicturePath> paths;
    for (const auto &[outline, color] : parts)
        paths.append(PicturePath{outline, color, std::nullopt, 1});
    ASSERT_TRUE(qz::test::writeFile(path, qz::test::bsvgPicture(paths, view)));
}

// A fresh folder below the temporary home.
QString setFolder(const QString &name)
{
    const QString folder = qz::test::homePath() + QStringLiteral("/borders/") + name;
    EXPECT_TRUE(qz::test::removeTestFolder(folder));
    QDir().mkpath(folder);
    return folder;
}

// Corner 50 x 100 with a red marker in its outer (bottom-left) corner; horizontal bar 40 x 100
// and vertical bar 100 x 40, each with a dark marker along its outer 30 %.
void writeCorner(const QString &folder)
{
    writePiece(folder + QStringLiteral("/test_c.bsvg"), {{box(0, 0, 50, 100), kBody}, {box(0, 0, 20, 20), kMarker}},
               QRectF(0, 0, 50, 100));
}
void writeBars(const QString &folder)
{
    writePiece(folder + QStringLiteral("/test_h.bsvg"), {{box(0, 0, 40, 100), kBar}, {box(0, 0, 40, 30), kBarMarker}},
               QRectF(0, 0, 40, 100));
    writePiece(folder + QStringLiteral("/test_v.bsvg"), {{box(0, 0, 100, 40), kSide}, {box(0, 0, 30, 40), kSideMarker}},
               QRectF(0, 0, 100, 40));
}

QVariantMap vectorBorder(const QString &folder, const QString &scheme, const QString &name = QStringLiteral("test"))
{
    return borderItem({{"borderTypeInd", 3},
                       {"lineWidth", 1},
                       {"lineColorStartRGBA", colorText(QColor(0, 0, 0, 0))},
                       {"basePath", folder},
                       {"borderDetails", QVariantMap{{QStringLiteral("outputScheme"), scheme},
                                                     {QStringLiteral("fileName"), name}}}});
}

struct Probe {
    int x, y; // y up
    QColor expected; // invalid: transparent
};

void expectPixels(const qz::CgContext &context, const QList<Probe> &probes)
{
    for (const Probe &p : probes) {
        const QRgb expected = p.expected.isValid() ? p.expected.rgba() : 0u;
        EXPECT_EQ(context.pixelAt(p.x, p.y), expected) << "at " << p.x << "," << p.y;
    }
}

} // namespace

// 400 x 300: the corner scale is (300 / 8) / 100 = 0.375, so the corner renders at 18 x 37 and
// the bars at the same scale: 15 x 37 (horizontal) and 37 x 15 (vertical), filling the strips
// (18, 0, 364, 37), (18, 263, 364, 37), (0, 37, 18, 226) and (382, 37, 18, 226).
TEST(borderDrawVector, TiledBarsSchemePlacesCornersAndFourBars)
{
    const QString folder = setFolder(QStringLiteral("tiled"));
    writeCorner(folder);
    writeBars(folder);
    LogCapture log;
    const auto context = drawn(vectorBorder(folder, QStringLiteral("CORNER_AND_TILED_BARS")), 400, 300);
    EXPECT_FALSE(log.contains(QStringLiteral("Failed")));
    expectPixels(*context, {
                               // corners: the marker at the outermost pixels, facing out
                               {0, 0, kMarker}, {6, 6, kMarker}, {1, 10, kBody}, {10, 20, kBody}, {17, 35, kBody},
                               {0, 299, kMarker}, {6, 293, kMarker}, {10, 280, kBody},
                               {399, 299, kMarker}, {393, 293, kMarker}, {389, 280, kBody},
                               {399, 0, kMarker}, {393, 6, kMarker}, {389, 20, kBody},
                               // bottom and top bars, their markers along the outer edge
                               {18, 2, kBarMarker}, {200, 2, kBarMarker}, {381, 2, kBarMarker}, {200, 25, kBar},
                               {200, 34, kBar}, {200, 37, QColor()},
                               {200, 297, kBarMarker}, {200, 275, kBar}, {200, 262, QColor()},
                               // left and right bars
                               {1, 37, kSideMarker}, {1, 150, kSideMarker}, {12, 150, kSide}, {17, 262, kSide},
                               {18, 150, QColor()},
                               {398, 150, kSideMarker}, {387, 150, kSide}, {381, 150, QColor()},
                               {200, 150, QColor()},
                           });
}

// The sole bar of 60 x 10 at the corner scale (300 / 8) / 75 = 0.5: a 30 x 5 image centred on the
// bottom edge, and its half-turned copy (the end marker moves to the right) on the top edge.
TEST(borderDrawVector, SoleBarSchemePlacesCornersAndTwoBars)
{
    const QString folder = setFolder(QStringLiteral("sole"));
    writePiece(folder + QStringLiteral("/test_c.bsvg"), {{box(0, 0, 75, 75), kBody}, {box(0, 0, 15, 15), kMarker}},
               QRectF(0, 0, 75, 75));
    writePiece(folder + QStringLiteral("/test_b.bsvg"),
               {{box(0, 0, 60, 10), kSole}, {box(0, 0, 60, 4), kSoleMarker}, {box(0, 0, 6, 10), kSoleEnd}},
               QRectF(0, 0, 60, 10));
    LogCapture log;
    const auto context = drawn(vectorBorder(folder, QStringLiteral("CORNER_AND_SOLE_BARS")), 400, 300);
    EXPECT_FALSE(log.contains(QStringLiteral("Failed")));
    expectPixels(*context, {
                               {0, 0, kMarker}, {30, 30, kBody}, {399, 299, kMarker}, {369, 269, kBody},
                               {399, 0, kMarker}, {0, 299, kMarker},
                               {185, 2, kSoleEnd}, {187, 4, kSoleEnd}, {200, 0, kSoleMarker}, {200, 3, kSole},
                               {214, 4, kSole}, {184, 2, QColor()}, {215, 2, QColor()}, {200, 5, QColor()},
                               {214, 297, kSoleEnd}, {200, 299, kSoleMarker}, {200, 296, kSole}, {185, 297, kSole},
                               {200, 294, QColor()},
                               // no other bars
                               {100, 2, QColor()}, {1, 150, QColor()}, {398, 150, QColor()},
                           });
}

// Without a corner the bars take the scale 2 and the corner size 20 x 30.
TEST(borderDrawVector, MissingCornerIsLoggedAndTheBarsTakeTheirFallbackScale)
{
    const QString folder = setFolder(QStringLiteral("nocorner"));
    writeBars(folder);
    LogCapture log;
    const auto context = drawn(vectorBorder(folder, QStringLiteral("CORNER_AND_TILED_BARS")), 400, 300);
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to load vector border ") + folder + QStringLiteral("/test_c.bsvg")));
    expectPixels(*context, {
                               {10, 5, QColor()}, {19, 5, QColor()}, {20, 2, kBarMarker}, {200, 2, kBarMarker},
                               {200, 20, kBar}, {200, 29, kBar}, {200, 30, QColor()}, {379, 20, kBar},
                               {380, 20, QColor()},
                               {1, 30, kSideMarker}, {15, 150, kSide}, {19, 269, kSide}, {20, 150, QColor()},
                               {5, 270, QColor()},
                           });
}

TEST(borderDrawVector, MissingBarIsLoggedAndTheOtherPiecesAreDrawn)
{
    const QString folder = setFolder(QStringLiteral("nobar"));
    writeCorner(folder);
    writeBars(folder);
    QFile::remove(folder + QStringLiteral("/test_v.bsvg"));
    LogCapture log;
    const auto context = drawn(vectorBorder(folder, QStringLiteral("CORNER_AND_TILED_BARS")), 400, 300);
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to load ") + folder + QStringLiteral("/test_v.bsvg")));
    expectPixels(*context, {{0, 0, kMarker}, {200, 2, kBarMarker}, {1, 150, QColor()}});
}

TEST(borderDrawVector, SchemeOutsideTheTableDrawsNothing)
{
    const QString folder = setFolder(QStringLiteral("scheme"));
    writeCorner(folder);
    writeBars(folder);
    {
        LogCapture log;
        EXPECT_TRUE(isClear(*drawn(vectorBorder(folder, QStringLiteral("CORNER_ONLY")), 400, 300)));
        EXPECT_TRUE(log.contains(QStringLiteral("Not handled Schema CORNER_ONLY")));
    }
    LogCapture log;
    QVariantMap item = vectorBorder(folder, QString());
    item.remove(QStringLiteral("borderDetails"));
    EXPECT_TRUE(isClear(*drawn(item, 400, 300)));
    EXPECT_TRUE(log.contains(QStringLiteral("Not handled Schema (null)")));
}

// --- The application's own border sets ------------------------------------------------------------

namespace {

// The number of painted pixels in a rectangle (y up).
int paintedIn(const qz::CgContext &context, const QRect &area)
{
    int painted = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            painted += context.pixelAt(x, y) != 0 ? 1 : 0;
    return painted;
}

} // namespace

// The border archive of the build, installed into the support folder as on first start: every set
// its "border1.xml" lists draws its corners and the bars its scheme names, in the item's colours.
TEST(borderDrawVector, OwnBorderSetsDrawFromTheInstalledArchive)
{
    ASSERT_TRUE(qz::test::requireTool(QStringLiteral("unzip"), QStringLiteral("unzip")));
    PSTemplates::extraBorders(wmkResourcePaths::resourcesFolder());
    const QString folder = wmkResourcePaths::proVersionFolderExpanded() + QStringLiteral("/Quazel Borders");
    const std::optional<QVariant> list = qz::plist::readFile(folder + QStringLiteral("/border1.xml"));
    ASSERT_TRUE(list) << "no border list in " << folder.toStdString();
    const QVariantList sets = list->toList();
    ASSERT_FALSE(sets.isEmpty());
    QSet<QString> schemes;
    for (const QVariant &entry : sets) {
        // Text entries name files and folders beside the sets (the solid frame, a bitmap frame).
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap details = entry.toMap();
        const QString scheme = details.value(QStringLiteral("outputScheme")).toString();
        const QString name = details.value(QStringLiteral("fileName")).toString();
        SCOPED_TRACE(name.toStdString());
        schemes.insert(scheme);
        QVariantMap item = vectorBorder(folder, scheme, name);
        item.insert(QStringLiteral("lineColorStartRGBA"), colorText(Qt::red));
        item.insert(QStringLiteral("cornerAcentColorRGBA"), colorText(Qt::blue));
        LogCapture log;
        const auto context = drawn(item, 400, 300);
        EXPECT_FALSE(log.contains(QStringLiteral("Failed"))) << log.lines().join(QLatin1Char('\n')).toStdString();

        // The corner renders 37 pixels high (one eighth of 300): each corner box holds paint.
        for (const QRect &corner : {QRect(0, 0, 37, 37), QRect(363, 0, 37, 37), QRect(0, 263, 37, 37),
                                    QRect(363, 263, 37, 37)})
            EXPECT_GT(paintedIn(*context, corner), 100) << corner.x() << "," << corner.y();
        const int bottom = paintedIn(*context, QRect(150, 0, 100, 37));
        const int top = paintedIn(*context, QRect(150, 263, 100, 37));
        const int left = paintedIn(*context, QRect(0, 100, 37, 100));
        const int right = paintedIn(*context, QRect(363, 100, 37, 100));
        EXPECT_GT(bottom, 100);
        EXPECT_GT(top, 100);
        if (scheme == QStringLiteral("CORNER_AND_TILED_BARS")) {
            EXPECT_GT(left, 100);
            EXPECT_GT(right, 100);
        } else {
            EXPECT_EQ(left, 0);
            EXPECT_EQ(right, 0);
        }
        EXPECT_EQ(paintedIn(*context, QRect(50, 50, 300, 200)), 0);
        // The pieces are monochrome: filled in the accent colour, outlined in the line colour.
        bool blueFill = false, redOutline = false;
        for (int y = 0; y < 37; ++y)
            for (int x = 0; x < 37; ++x) {
                const QRgb p = context->pixelAt(x, y);
                blueFill = blueFill || p == 0xff0000ffu;
                redOutline = redOutline || qRed(p) > qBlue(p) + 100; // anti-aliased one-pixel lines
            }
        EXPECT_TRUE(blueFill);
        EXPECT_TRUE(redOutline);
        if (qEnvironmentVariableIsSet("QZ_SAVE_BORDERS"))
            context->makeImage().save(qEnvironmentVariable("QZ_SAVE_BORDERS") + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    EXPECT_TRUE(schemes.contains(QStringLiteral("CORNER_AND_TILED_BARS")));
    EXPECT_TRUE(schemes.contains(QStringLiteral("CORNER_AND_SOLE_BARS")));
}
