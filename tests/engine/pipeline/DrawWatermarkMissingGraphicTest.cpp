// A watermark graphic whose file is gone during a batch run: drawn from the document's embedded
// copy for every item; without a copy the run stops on its first image with the alert and
// nothing written, while on a later image the image is written without it.

#include "BatchRunSupport.h"

#include "engine/pipeline/RunAccount.h"
#include "platform/imageio/ImageSource.h"
#include "tests/support/QtPrinters.h"

#include <QImage>

using namespace qz;
using namespace qz::test;

namespace {

QString operator""_s(const char *text, size_t length)
{
    return QString::fromUtf8(text, qsizetype(length));
}

QVariantMap graphicItem(const QString &path, const QString &storeId, int location)
{
    return {{QStringLiteral("watermarkType_iOS"), 3},
            {QStringLiteral("graphicsPath"), path},
            {QStringLiteral("GraphicsStoreUID"), storeId},
            {QStringLiteral("opacity"), 1.0},
            {QStringLiteral("location"), location},
            {QStringLiteral("locationUnits"), 1}};
}

QByteArray pngOf(QColor colour, int side)
{
    QImage square(side, side, QImage::Format_RGB32);
    square.fill(colour);
    return imageFileBytes(square, "PNG");
}

// ImageMagick's "gray".
constexpr int kGrey = 126;

} // namespace

class RunWithMissingGraphic : public BatchRunTest
{
protected:
    void SetUp() override
    {
        BatchRunTest::SetUp();
        for (const QString &name : {"a.jpg"_s, "b.jpg"_s, "c.jpg"_s})
            ASSERT_TRUE(convert({"-size"_s, "400x300"_s, "xc:gray"_s, input(name)}));
    }

    QString gone(const QString &name) const { return m_dir.filePath("moved-away/"_s + name); }

    // A watermark of two graphic items whose files are gone: red at the top left, blue at the
    // bottom right; with `embedded` the document carries both graphics.
    QVariantMap twoGraphics(bool embedded) const
    {
        QVariantMap watermark{{QStringLiteral("Name"), QStringLiteral("Logos")},
                              {QStringLiteral("WatermarkItems"),
                               QVariantList{graphicItem(gone("red.png"_s), "R"_s, 0),
                                            graphicItem(gone("blue.png"_s), "B"_s, 8)}}};
        if (embedded)
            watermark.insert(QStringLiteral("GraphicsStoreDict"),
                             QVariantMap{{"R"_s, pngOf(Qt::red, 60)}, {"B"_s, pngOf(Qt::blue, 60)}});
        return watermark;
    }
};

TEST_F(RunWithMissingGraphic, EveryItemOfEveryImageIsDrawnFromTheEmbeddedCopy)
{
    EXPECT_TRUE(run(records({"a.jpg"_s, "b.jpg"_s, "c.jpg"_s}), twoGraphics(true)));
    EXPECT_EQ(outputs(), (QStringList{"a.jpg"_s, "b.jpg"_s, "c.jpg"_s}));
    EXPECT_TRUE(m_user.alerts().isEmpty());
    EXPECT_FALSE(history().contains("Failed to load graphic"_s));
    for (const QString &name : outputs()) {
        const QImage out(output(name));
        ASSERT_EQ(out.size(), QSize(400, 300)) << name.toStdString();
        const QRgb topLeft = out.pixel(20, 20);
        const QRgb bottomRight = out.pixel(379, 279);
        EXPECT_TRUE(qRed(topLeft) > 200 && qBlue(topLeft) < 60) << name.toStdString();
        EXPECT_TRUE(qBlue(bottomRight) > 200 && qRed(bottomRight) < 60) << name.toStdString();
        // The middle stays grey.
        EXPECT_NEAR(qGray(out.pixel(200, 150)), kGrey, 12) << name.toStdString();
    }
}

TEST_F(RunWithMissingGraphic, OnTheFirstImageAlertsOnceWritesNothingAndFails)
{
    ScriptedProgressPanel panel;
    EXPECT_FALSE(run(records({"a.jpg"_s, "b.jpg"_s, "c.jpg"_s}), twoGraphics(false)));
    EXPECT_TRUE(outputs().isEmpty());
    EXPECT_EQ(m_renderer->counter, 0u);
    ASSERT_EQ(m_user.alerts().size(), 1);
    EXPECT_EQ(m_user.alerts().first().message, QStringLiteral("Graphics missing from watermark!"));
    EXPECT_TRUE(m_user.alerts().first().informativeText.contains("Graphic named:\n\tred.png"_s));
    const QString log = history();
    EXPECT_TRUE(log.contains(QStringLiteral("\tFailed to load graphic: %1 of 2\nWM:Logos\n").arg(gone("red.png"_s))));
    EXPECT_FALSE(log.contains("\t\t-->\t"_s));
}

TEST_F(RunWithMissingGraphic, OnALaterImageTheImageIsWrittenWithoutItAndTheHistorySaysSo)
{
    // The first record ends unread, so the missing graphic is first met on a later image.
    ASSERT_TRUE(writeFile(input("empty.jpg"_s), QByteArray()));
    EXPECT_TRUE(run(records({"empty.jpg"_s, "a.jpg"_s, "b.jpg"_s}), twoGraphics(false)));
    EXPECT_EQ(outputs(), (QStringList{"a.jpg"_s, "b.jpg"_s}));
    EXPECT_TRUE(m_user.alerts().isEmpty());
    EXPECT_EQ(m_renderer->counter, 3u);
    const QString log = history();
    EXPECT_EQ(log.count(QStringLiteral("\tFailed to load graphic: %1 of 2\nWM:Logos\n").arg(gone("red.png"_s))), 2);
    EXPECT_EQ(log.count(QStringLiteral("\tFailed to load graphic: %1 of 2\nWM:Logos\n").arg(gone("blue.png"_s))), 2);
    // Written without the graphics: plain grey.
    const QImage out(output("a.jpg"_s));
    EXPECT_NEAR(qGray(out.pixel(20, 20)), kGrey, 12);
    // The run's account counts them written and names what they lack.
    const RunAccount &account = m_renderer->account;
    EXPECT_EQ(account.countsText(3), "2 of 3 written, 1 failed, 2 not fully marked"_s);
    ASSERT_EQ(account.entries().size(), 3);
    for (const qsizetype i : {1, 2}) {
        const RunAccount::Entry &entry = account.entries().at(i);
        EXPECT_EQ(entry.outcome, RunAccount::Outcome::Unmarked) << entry.path.toStdString();
        EXPECT_EQ(entry.reason, QStringLiteral("not marked: the graphic %1 could not be loaded; not marked: the graphic %2 "
                                               "could not be loaded")
                                    .arg(gone("red.png"_s), gone("blue.png"_s)));
    }
}
