// What a batch run writes to the log at the default debug level: the main window's run over 100
// camera photos leaves a few lines for the run, none for each photo. The drawers' dumps and the
// metadata diagnostics wait for their debug bits.

#include "tests/app/shell/InputRunSupport.h"

#include "engine/settings/WatermarkItemKind.h"
#include "engine/settings/wmkDemoCreate.h"
#include "platform/core/DebugLog.h"
#include "tests/support/LogCapture.h"

#include <QFile>
#include <QRegularExpression>

using namespace qz;

using namespace qz::test;

namespace {

// A watermark of the kinds a run draws most: a plain text, a text with camera tags, an arc text,
// a banner, crossing lines and a graphic.
QVariantMap manyKindsWatermark(const QString &graphic)
{
    using Entries = QList<std::pair<const char *, QVariant>>;
    const auto item = [](const Entries &entries) {
        QVariantMap map;
        for (const auto &[key, value] : entries)
            map.insert(QString::fromLatin1(key), value);
        return QVariant(map);
    };
    const QVariantList items{
        item({{"watermarkType_iOS", 1}, {"string_UTF8TEXT", QStringLiteral("(c) Ann Lee")}, {"textFontSize", 24.0},
              {"location", 4}}),
        item({{"watermarkType_iOS", 1},
              {"textFontName", QStringLiteral("Quazel Missing Sans")},
              {"string_UTF8TEXT",
               QStringLiteral("<Make> <Model> <Exposure Time>s f/<FNumber> ISO <ISOSpeedRatings> <Latitude>")},
              {"textFontSize", 12.0},
              {"location", 7}}),
        item({{"watermarkType_iOS", 2},
              {"opacity", 1.0},
              {"locationUnits", 0},
              {"textFontSize", 5},
              {"textFontName", QStringLiteral("Helvetica")},
              {"string_UTF8TEXT", QStringLiteral("Arc text")}}),
        item({{"watermarkType_iOS", 12},
              {"opacity", 1.0},
              {"locationUnits", 0},
              {"textboxPadding", 2},
              {"textFontSize", 10},
              {"string_UTF8TEXT", QStringLiteral("Banner")}}),
        item({{"watermarkType_iOS", 13}, {"opacity", 0.5}}),
        item({{"watermarkType_iOS", 3},
              {"opacity", 0.5},
              {"location", 1},
              {"graphicsPath", graphic}}),
    };
    return {{QStringLiteral("Name"), QStringLiteral("Many kinds")},
            {QStringLiteral("ID"), QStringLiteral("Many-ID")},
            {QStringLiteral("WatermarkItems"), items}};
}

} // namespace

class BatchRunLog : public InputRunFixture
{
};

TEST_F(BatchRunLog, AHundredPhotosLeaveNoLinePerPhoto)
{
    ASSERT_EQ(qz::debugLevel(), 0u) << "the default debug level";
    // One small photo as a camera writes it, large enough for every mark at a legible size; 1/13 s is a common third stop that has no entry in
    // the exposure table.
    const QString model = tmp.filePath(QStringLiteral("camera.jpg"));
    ASSERT_TRUE(convertPicture({QStringLiteral("-size"), QStringLiteral("320x240"), QStringLiteral("gradient:steelblue-orange"),
                                model}));
    ASSERT_TRUE(exiftool({QStringLiteral("-overwrite_original"), QStringLiteral("-Make=Canon"),
                          QStringLiteral("-Model=Canon EOS 5D"), QStringLiteral("-ExposureTime=1/13"),
                          QStringLiteral("-FNumber=5.6"), QStringLiteral("-ISO=400"),
                          QStringLiteral("-DateTimeOriginal=2023:05:01 10:11:12"), QStringLiteral("-Orientation#=1"),
                          QStringLiteral("-GPSLatitude=48.8566"), QStringLiteral("-GPSLatitudeRef=N"),
                          QStringLiteral("-GPSLongitude=2.3522"), QStringLiteral("-GPSLongitudeRef=E"), model}));
    const QString in = dir(QStringLiteral("in"));
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(QFile::copy(model, QStringLiteral("%1/IMG_%2.jpg").arg(in).arg(i, 4, 10, QLatin1Char('0'))));
    const QString graphic = tmp.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(convertPicture({QStringLiteral("-size"), QStringLiteral("40x30"), QStringLiteral("xc:firebrick"), graphic}));
    selectWatermark(manyKindsWatermark(graphic));
    controller->openFiles({in});
    ASSERT_TRUE(waitForScanEnd());
    ASSERT_EQ(controller->tableRecords().size(), 100);

    LogCapture log;
    controller->startProcessing();
    ASSERT_EQ(outputs().size(), 100u) << qPrintable(log.lines().join(u'\n'));

    // A line per photo names it or repeats for every photo: both show once numbers and addresses
    // are set aside.
    QMap<QString, int> shapes;
    for (const QString &line : log.lines())
        ++shapes[QString(line)
                     .replace(QRegularExpression(QStringLiteral("0x[0-9a-f]+")), QStringLiteral("#"))
                     .replace(QRegularExpression(QStringLiteral("[0-9]+")), QStringLiteral("#"))];
    const QString all = log.lines().join(QStringLiteral("\n---\n"));
    for (auto shape = shapes.cbegin(); shape != shapes.cend(); ++shape) {
        EXPECT_FALSE(shape.key().contains(QStringLiteral("IMG_"))) << qPrintable(shape.key());
        EXPECT_LE(shape.value(), 2) << shape.value() << " times:\n" << qPrintable(shape.key());
    }
    EXPECT_LE(log.lines().size(), 10) << qPrintable(all);
}

TEST_F(BatchRunLog, APhotoWithoutRoomForItsMarkIsNamedOnce)
{
    ASSERT_EQ(qz::debugLevel(), 0u) << "the default debug level";
    // The default copyright line takes 90 % of the width: on a sliver 6 pixels high it would have
    // to be made smaller than a legible size.
    const QString in = dir(QStringLiteral("in"));
    ASSERT_TRUE(convertPicture({QStringLiteral("-size"), QStringLiteral("600x6"), QStringLiteral("xc:steelblue"),
                                in + QStringLiteral("/sliver.jpg")}));
    ASSERT_TRUE(convertPicture({QStringLiteral("-size"), QStringLiteral("640x480"), QStringLiteral("xc:steelblue"),
                                in + QStringLiteral("/photo.jpg")}));
    QVariantMap item = wmkDemoCreate::makeCopyrightSettings(4);
    item.insert(QStringLiteral("watermarkType_iOS"), qz::watermarkItemKind(item));
    selectWatermark({{QStringLiteral("Name"), QStringLiteral("Copyright")},
                     {QStringLiteral("ID"), QStringLiteral("Copyright-ID")},
                     {QStringLiteral("WatermarkItems"), QVariantList{item}}});
    controller->openFiles({in});
    ASSERT_TRUE(waitForScanEnd());

    LogCapture log;
    controller->startProcessing();
    ASSERT_EQ(outputs(), QStringList{QStringLiteral("photo.jpg")});

    QStringList saysNoRoom;
    for (const QString &line : log.lines()) {
        if (line.contains(QStringLiteral("no room"), Qt::CaseInsensitive))
            saysNoRoom.append(line);
    }
    ASSERT_EQ(saysNoRoom.size(), 1) << qPrintable(log.lines().join(u'\n'));
    EXPECT_TRUE(saysNoRoom.first().contains(in + QStringLiteral("/sliver.jpg"))) << qPrintable(saysNoRoom.first());
}
