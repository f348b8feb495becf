// Thumbnails: their size (fitted, never enlarged, width raised to a multiple of 4), upright with
// orientation 1 like their outputs, their names and folders, and the two alerts with their shared
// "Apply to All" memory. A run's worker makes the thumbnail (makeThumbnail) and the image's turn
// writes it (writeThumbnails); the cases of the alerts hand such a thumbnail to the writer.

#include "BatchRunSupport.h"

#include "engine/metadata/OutputMetaData.h"
#include "platform/core/DebugLog.h"
#include "platform/imageio/ImageSource.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NamedCase.h"

#include <QImage>

using namespace qz;

using namespace qz::test;

namespace {

QString operator""_s(const char *text, size_t length)
{
    return QString::fromUtf8(text, qsizetype(length));
}

struct Decoded {
    QImage image;
    int orientation = 0;
};

Decoded decoded(const QString &path)
{
    const auto source = qz::ImageSource::createWithFile(path);
    if (!source || source->count() == 0)
        return {};
    return {source->createImageAtIndex(0), DrawWatermarkMetaData::orientation(source->propertiesAtIndex(0))};
}

// A stored picture: red on its left half, blue on its right half.
QImage halves(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    return image;
}

bool reddish(QRgb p)
{
    return qRed(p) > 180 && qBlue(p) < 80;
}

bool bluish(QRgb p)
{
    return qBlue(p) > 180 && qRed(p) < 80;
}

} // namespace

class Thumbnails : public BatchRunTest
{
protected:
    void SetUp() override
    {
        BatchRunTest::SetUp();
        useThumbnailFormat(QStringLiteral("JPEG"));
        set(Key::thumbnails, true);
        set(Key::thumbnailsSeparateFolder, true);
        set(Key::thumbnailsFolder, thumbFolder());
        set(Key::thumbnailsExtension, "_thumb"_s);
        set(Key::thumbnailsWidth, 100);
        set(Key::thumbnailsHeight, 100);
        ASSERT_TRUE(QDir().mkpath(thumbFolder()));
    }

    void useThumbnailFormat(const QString &format)
    {
        QuazelGBSettings *shared = QuazelGBSettings::sharedInstance();
        const QString before = shared->thumbnailsFormat();
        shared->setThumbnailsFormat(format);
        useOutputFormat(m_settings.value(Key::imageFormat).toString());
        shared->setThumbnailsFormat(before);
        set(Key::thumbnailsFormat, format);
    }

    QString thumbFolder() const { return m_dir.filePath(QStringLiteral("thumbs")); }
    QString thumb(const QString &name) const { return thumbFolder() + QLatin1Char('/') + name; }

    // A renderer as the run leaves it for one image of stored size width x height.
    std::unique_ptr<DrawWatermark> renderer(quint64 width, quint64 height, int orientation = 1)
    {
        auto r = std::make_unique<DrawWatermark>(m_settings);
        r->logfile = wkmLogging::logFileName();
        r->width = width;
        r->height = height;
        r->counter = 1;
        r->total = 3;
        r->mMetadata = {{QStringLiteral("Orientation"), orientation}};
        return r;
    }
    // The thumbnail a run's worker makes of a 300 x 200 picture for that renderer.
    static QImage made(DrawWatermark &r) { return r.makeThumbnail(halves(300, 200), QStringLiteral("photo.jpg")); }
};

// Where the red half of a stored picture (red left, blue right) is once it is upright.
enum class Red { Left, Top, Bottom };

struct SizeCase : NamedCase {
    int width;
    int height;
    int orientation;
    int box;
    QSize expected;
    Red red;
};

class ThumbnailSizes : public Thumbnails, public ::testing::WithParamInterface<SizeCase>
{
};

// A run's thumbnail, made by the worker from the picture it decoded and written at the image's
// turn.
TEST_P(ThumbnailSizes, FitTheBoxUprightWithAWidthThatIsAMultipleOfFour)
{
    const SizeCase &c = GetParam();
    set(Key::thumbnailsWidth, c.box);
    set(Key::thumbnailsHeight, c.box);
    const QString picture = input("photo.jpg"_s);
    ASSERT_TRUE(halves(c.width, c.height).save(picture, "JPEG", 95));
    if (c.orientation != 1)
        ASSERT_TRUE(exiftoolRun({"-Orientation=%1"_s.arg(c.orientation), "-n"_s, "-overwrite_original"_s, picture}));
    EXPECT_TRUE(run(records({"photo.jpg"_s}), textWatermark()));
    const Decoded written = decoded(thumb("photo_thumb.jpg"_s));
    ASSERT_EQ(written.image.size(), c.expected);
    EXPECT_EQ(written.orientation, 1);
    EXPECT_TRUE(history().contains(QStringLiteral("\t-->Thumbnail\t%1\n").arg(thumb("photo_thumb.jpg"_s))));
    // The red half, upright, and the blue half opposite it.
    const QImage &image = written.image;
    const int w = image.width();
    const int h = image.height();
    const QPoint red = c.red == Red::Left ? QPoint(w / 6, h / 2) : c.red == Red::Top ? QPoint(w / 2, h / 6) : QPoint(w / 2, h - 1 - h / 6);
    const QPoint blue(w - 1 - red.x(), h - 1 - red.y());
    EXPECT_TRUE(reddish(image.pixel(red))) << red.x() << "," << red.y();
    EXPECT_TRUE(bluish(image.pixel(blue))) << blue.x() << "," << blue.y();
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, ThumbnailSizes,
    ::testing::Values(SizeCase{{"Camera"}, 4000, 3000, 1, 200, QSize(200, 150), Red::Left},
                      SizeCase{{"WidthRaisedToAMultipleOfFour"}, 1000, 999, 1, 101, QSize(104, 100), Red::Left},
                      SizeCase{{"SmallerThanTheBoxNotEnlarged"}, 50, 30, 1, 256, QSize(52, 30), Red::Left},
                      SizeCase{{"TurnedSourceFitsUpright"}, 300, 200, 6, 100, QSize(68, 100), Red::Top},
                      SizeCase{{"MirroredAndTurnedSource"}, 300, 200, 7, 100, QSize(68, 100), Red::Bottom}),
    [](const ::testing::TestParamInfo<SizeCase> &info) { return std::string(info.param.name); });

// A thumbnail that cannot be made says which part failed: its bitmap (a picture too thin for one
// row of pixels) or the picture drawn into it (here: no decoded picture to draw). Nothing is
// written for it, and the run goes on.
TEST_F(Thumbnails, AFailedThumbnailSaysWhetherItsBitmapOrItsPictureFailed)
{
    struct Failure {
        const char *name;
        int width, height;
        QImage source;
        QString line;
        QString otherLine;
    };
    const Failure failures[] = {
        {"400 x 2 into a 100 x 100 box: 100 x 0.5, no row", 400, 2, halves(400, 2),
         "Error: File: 'photo.jpg'  thumbnails CGBitmapContextCreate(100.0 x0.500000) failed."_s,
         "CGBitmapContextCreateImage"_s},
        {"no picture to draw", 400, 300, QImage(), "Error: thumbnails CGBitmapContextCreateImage failed."_s,
         "CGBitmapContextCreate("_s},
    };
    const quint32 before = qz::debugLevel();
    for (const quint32 bits : {0u, quint32(qz::DebugOutput)}) {
        for (const Failure &f : failures) {
            SCOPED_TRACE(std::string(f.name) + ", debug bits " + std::to_string(bits));
            auto r = renderer(quint64(f.width), quint64(f.height));
            qz::setDebugLevel(bits);
            LogCapture log;
            const QImage made = r->makeThumbnail(f.source, "photo.jpg"_s);
            const bool stop = r->writeThumbnails("photo.jpg"_s, thumbFolder(), made, "Stamp"_s, {});
            qz::setDebugLevel(before);
            EXPECT_TRUE(made.isNull());
            EXPECT_FALSE(stop) << "the run goes on";
            EXPECT_FALSE(QFileInfo::exists(thumb("photo_thumb.jpg"_s)));
            EXPECT_EQ(log.count(f.line), 1);
            EXPECT_FALSE(log.contains(f.otherLine));
            // The follow-up line is a trace.
            EXPECT_EQ(log.contains("thumbnailImageRef nil"_s), bits != 0);
            EXPECT_FALSE(history().contains("Thumbnail"_s));
        }
    }
}

TEST_F(Thumbnails, ANameEqualToTheOutputsRaisesTheConflictAlertAndWritesNothing)
{
    set(Key::thumbnailsSeparateFolder, false);
    set(Key::thumbnailsExtension, QString());
    auto r = renderer(300, 200);
    const QString name = "a."_s + m_settings.thumbnailsFormatTypeExt();

    m_user.queueAnswers({0});   // Ignore
    EXPECT_FALSE(r->writeThumbnails(name, outputFolder(), made(*r), "Stamp"_s, {}));
    ASSERT_EQ(m_user.alerts().size(), 1);
    EXPECT_EQ(m_user.alerts().first().message, "Thumbnail / Output conflicts!"_s);
    EXPECT_EQ(m_user.alerts().first().informativeText,
              QStringLiteral("Item 1 of 3, thumbnail named \"%1\" conflicts with Output name.\n\nIgnoring thumbnails!")
                  .arg(name));
    EXPECT_EQ(m_user.alerts().first().buttons, (QStringList{"Ignore"_s, "Stop"_s}));
    EXPECT_FALSE(QFileInfo::exists(output(name)));
    EXPECT_FALSE(r->abortNow);

    m_user.queueAnswers({1});   // Stop
    EXPECT_TRUE(r->writeThumbnails(name, outputFolder(), made(*r), "Stamp"_s, {}));
    EXPECT_TRUE(r->abortNow);
}

struct DuplicateCase : NamedCase {
    int button;             // the answer to the duplicate alert
    bool stops;
    bool replaced;
};

class DuplicateThumbnails : public Thumbnails, public ::testing::WithParamInterface<DuplicateCase>
{
};

TEST_P(DuplicateThumbnails, AskBeforeAnExistingFileIsTouched)
{
    const DuplicateCase &c = GetParam();
    ASSERT_TRUE(writeFile(thumb("photo_thumb.jpg"_s), QByteArray("older thumbnail")));
    auto r = renderer(300, 200);
    m_user.queueAnswers({c.button});
    EXPECT_EQ(r->writeThumbnails("photo.jpg"_s, thumbFolder(), made(*r), "Stamp"_s, {}), c.stops);
    ASSERT_EQ(m_user.alerts().size(), 1);
    EXPECT_EQ(m_user.alerts().first().message, "File already exists!"_s);
    EXPECT_EQ(m_user.alerts().first().informativeText,
              "Item 1 of 3, named \"photo_thumb.jpg\" already exists in this location.\n\nDo you want to replace it "
              "with thumbnail you're creating?"_s);
    EXPECT_EQ(readFile(thumb("photo_thumb.jpg"_s)) != QByteArray("older thumbnail"), c.replaced);
    EXPECT_EQ(r->abortNow, c.stops);
}

INSTANTIATE_TEST_SUITE_P(Answers, DuplicateThumbnails,
                         ::testing::Values(DuplicateCase{{"Replace"}, 0, false, true},
                                           DuplicateCase{{"Stop"}, 1, true, false},
                                           DuplicateCase{{"DontReplace"}, 2, false, false}),
                         [](const ::testing::TestParamInfo<DuplicateCase> &info) { return std::string(info.param.name); });

TEST_F(Thumbnails, ApplyToAllInOneAlertAnswersTheOther)
{
    auto r = renderer(300, 200);
    // Ignore with "Apply to All" on a name conflict ...
    set(Key::thumbnailsSeparateFolder, false);
    set(Key::thumbnailsExtension, QString());
    r->setSettings(m_settings);
    m_user.queueAnswers({0});
    m_user.queueSuppression({true});
    const QString same = "a."_s + m_settings.thumbnailsFormatTypeExt();
    EXPECT_FALSE(r->writeThumbnails(same, outputFolder(), made(*r), "Stamp"_s, {}));
    // ... later replaces existing thumbnails without a question.
    set(Key::thumbnailsSeparateFolder, true);
    set(Key::thumbnailsExtension, "_thumb"_s);
    r->setSettings(m_settings);
    ASSERT_TRUE(writeFile(thumb("photo_thumb.jpg"_s), QByteArray("older thumbnail")));
    EXPECT_FALSE(r->writeThumbnails("photo.jpg"_s, thumbFolder(), made(*r), "Stamp"_s, {}));
    EXPECT_EQ(m_user.alerts().size(), 1);
    EXPECT_NE(readFile(thumb("photo_thumb.jpg"_s)), QByteArray("older thumbnail"));
}

TEST_F(Thumbnails, ARunWritesThemInTheStructuresFoldersAndAThumbnailsOnlyRunShowsThem)
{
    set(Key::outputStructure, 1);   // Landscape / Portrait
    set(Key::watermarkImages, false);
    ASSERT_TRUE(convert({"-size"_s, "300x200"_s, "xc:orange"_s, input("wide.jpg"_s)}));
    ASSERT_TRUE(convert({"-size"_s, "200x300"_s, "xc:orange"_s, input("tall.jpg"_s)}));
    ScriptedProgressPanel panel;
    EXPECT_TRUE(run(records({"wide.jpg"_s, "tall.jpg"_s}), textWatermark()));
    EXPECT_EQ(decoded(thumb("Landscape/wide_thumb.jpg"_s)).image.size(), QSize(100, 66));
    EXPECT_EQ(decoded(thumb("Portrait/tall_thumb.jpg"_s)).image.size(), QSize(68, 100));
    EXPECT_TRUE(history().contains(QStringLiteral("\t-->Thumbnail\t%1\n").arg(thumb("Portrait/tall_thumb.jpg"_s))));
    // Each image's output in the panel, then its thumbnail.
    EXPECT_EQ(panel.thumbnails, 4);
}
