// The watermarks the application installs, run from the main window over ordinary photos from
// 320 x 240 up, portrait and landscape (one of them a camera's upright shot stored sideways),
// taken with a camera of a long model name: every photo is written with its mark, as it is and
// resized into 300 x 200 (a common size for the web).

#include "tests/app/shell/InputRunSupport.h"

#include "app/settings/wmkImportExport.h"
#include "app/shell/MainWindow.h"
#include "engine/pipeline/RunAccount.h"
#include "engine/settings/QuazelGBSettings.h"
#include "tests/support/NamedCase.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QPushButton>

#include <algorithm>

using namespace qz;
using namespace qz::test;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

struct RunCase : NamedCase {
    const char *watermark; // its name in the watermark list
    bool resized;          // into 300 x 200
};

// Every watermark the application installs, as it is and fitted into 300 x 200.
const RunCase kInstalledRuns[] = {
    {{"SampleCopyright"}, "Sample Copyright", false},
    {{"SampleCopyrightResized"}, "Sample Copyright", true},
    {{"SampleLogo"}, "Sample Logo", false},
    {{"SampleLogoResized"}, "Sample Logo", true},
    {{"CopyrightAndCameraModel"}, "© + Camera Model", false},
    {{"CopyrightAndCameraModelResized"}, "© + Camera Model", true},
    {{"CopyrightCentred"}, "© (centered)", false},
    {{"CopyrightCentredResized"}, "© (centered)", true},
    {{"PhotoInfo"}, "Photo Info", false},
    {{"PhotoInfoResized"}, "Photo Info", true},
};

// The photos: their names and sizes as stored; "upright" is stored sideways with the turn in its
// EXIF orientation.
const QList<std::pair<QString, QSize>> kPhotos{
    {s("vga-landscape.jpg"), QSize(320, 240)},   {s("vga-portrait.jpg"), QSize(240, 320)},
    {s("640-landscape.jpg"), QSize(640, 480)},   {s("640-portrait.jpg"), QSize(480, 640)},
    {s("600-portrait.jpg"), QSize(450, 600)},    {s("upright.jpg"), QSize(600, 450)},
    {s("xga-landscape.jpg"), QSize(1024, 768)},  {s("xga-portrait.jpg"), QSize(768, 1024)},
    {s("hd-landscape.jpg"), QSize(1920, 1080)},  {s("hd-portrait.jpg"), QSize(1080, 1920)},
};

// The pixels that differ clearly from the photo's flat colour: the mark.
int markedPixels(const QImage &output, const QColor &photo)
{
    int marked = 0;
    for (int y = 0; y < output.height(); ++y) {
        for (int x = 0; x < output.width(); ++x) {
            const QColor c = output.pixelColor(x, y);
            const int difference = std::max({std::abs(c.red() - photo.red()), std::abs(c.green() - photo.green()),
                                             std::abs(c.blue() - photo.blue())});
            marked += difference > 12 ? 1 : 0;
        }
    }
    return marked;
}

} // namespace

class ShippedMarksRun : public InputRunFixture, public ::testing::WithParamInterface<RunCase>
{
protected:
    void SetUp() override
    {
        InputRunFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // What the application installs on its first start: the sample watermarks and the
        // built-in defaults in an empty list.
        wmkImportExport::installWatermarkListHooks();
        settings()->validateWatermarkList();
    }
    // The photos in one folder, flat steel blue, with the camera's metadata.
    void makePhotos(const QString &folder)
    {
        for (const auto &[name, size] : kPhotos)
            ASSERT_TRUE(convertPicture({s("-size"), s("%1x%2").arg(size.width()).arg(size.height()), s("xc:steelblue"),
                                        s("-quality"), s("92"), folder + QLatin1Char('/') + name}));
        ASSERT_TRUE(exiftool({s("-q"), s("-overwrite_original"), s("-Make=Canon"), s("-Model=Canon EOS DIGITAL REBEL XTi"),
                              s("-ISO=400"), s("-FNumber=5.6"), s("-ExposureTime=1/125"), s("-FocalLength=55"),
                              s("-DateTimeOriginal=2024:05:01 10:20:30"), s("-LensModel=EF-S18-55mm f/3.5-5.6"), folder}));
        ASSERT_TRUE(exiftool({s("-q"), s("-overwrite_original"), s("-Orientation#=6"), folder + s("/upright.jpg")}));
    }
    // Selects the installed watermark of that name alone.
    void selectInstalled(const QString &name)
    {
        const QVariantList installed = list->arrangedObjects();
        const auto found = std::find_if(installed.begin(), installed.end(), [&](const QVariant &document) {
            return document.toMap().value(s("Name")).toString() == name;
        });
        ASSERT_NE(found, installed.end()) << "the application installs " << name.toStdString();
        ASSERT_TRUE(list->setSelectionIndexes({qsizetype(found - installed.begin())}));
    }
    QString results() const { return controller->mainWin()->resultsLine()->text(); }
};

TEST_P(ShippedMarksRun, EveryPhotoIsWrittenWithItsMark)
{
    const RunCase &c = GetParam();
    const QString in = dir(s("in"));
    makePhotos(in);
    ASSERT_FALSE(HasFatalFailure());
    selectInstalled(QString::fromUtf8(c.watermark));
    ASSERT_FALSE(HasFatalFailure());
    QuazelGBSettings *settings = this->settings();
    settings->setResizingPictures(c.resized);
    settings->setResizeType(0);
    settings->setResizingWidth(300);
    settings->setResizingHeight(200);
    controller->openFiles({in});
    ASSERT_TRUE(waitForScanEnd());
    ASSERT_EQ(controller->tableRecords().size(), kPhotos.size());

    controller->mainWin()->processButton()->click();

    const QString kind = c.resized ? s("Generated resized watermarked images.") : s("Generated watermarked images.");
    EXPECT_EQ(results(), s("Finished processing %1 files.\n%2").arg(kPhotos.size()).arg(kind));
    QStringList names;
    for (const auto &[name, size] : kPhotos)
        names << name;
    names.sort();
    ASSERT_EQ(outputs(), names);
    for (const auto &[name, size] : kPhotos) {
        const QImage output(tmp.filePath(s("out/") + name));
        ASSERT_FALSE(output.isNull()) << name.toStdString();
        if (c.resized) {
            // Fitted into 300 x 200, upright.
            EXPECT_TRUE(output.width() == 300 || output.height() == 200) << name.toStdString();
            EXPECT_LE(output.width(), 300);
            EXPECT_LE(output.height(), 200);
        }
        EXPECT_GT(markedPixels(output, QColor(s("steelblue"))), 3) << name.toStdString() << " carries its mark";
    }
}

// Very narrow and very flat photos, as they are and resized into 300 x 200, under every one of the
// watermarks the application installs: each output carries its mark, or the input is not written and
// the run names it "no room for the watermark".
class NarrowPhotosRun : public ShippedMarksRun
{
};

TEST_P(NarrowPhotosRun, ANarrowOrFlatPhotoCarriesItsMarkOrIsNamed)
{
    const RunCase &c = GetParam();
    const QList<std::pair<QString, QSize>> photos{{s("narrow-20x200.jpg"), QSize(20, 200)},
                                                 {s("flat-200x20.jpg"), QSize(200, 20)},
                                                 {s("narrow-30x300.jpg"), QSize(30, 300)},
                                                 {s("line-1x1000.jpg"), QSize(1, 1000)}};
    const QColor grey(102, 102, 102);
    const QString in = dir(s("in"));
    for (const auto &[name, size] : photos)
        ASSERT_TRUE(convertPicture({s("-size"), s("%1x%2").arg(size.width()).arg(size.height()), s("xc:gray40"),
                                    s("-quality"), s("95"), in + QLatin1Char('/') + name}));
    ASSERT_TRUE(exiftool({s("-q"), s("-overwrite_original"), s("-Make=Canon"), s("-Model=Canon EOS DIGITAL REBEL XTi"),
                          s("-DateTimeOriginal=2024:05:01 10:20:30"), in}));
    selectInstalled(QString::fromUtf8(c.watermark));
    ASSERT_FALSE(HasFatalFailure());
    settings()->setResizingPictures(c.resized);
    settings()->setResizeType(0);
    settings()->setResizingWidth(300);
    settings()->setResizingHeight(200);
    controller->openFiles({in});
    ASSERT_TRUE(waitForScanEnd());
    ASSERT_EQ(controller->tableRecords().size(), photos.size());

    controller->mainWin()->processButton()->click();

    QMap<QString, QString> named;
    for (const RunAccount::Entry &entry : controller->lastRunAccount().problems())
        named.insert(QFileInfo(entry.path).fileName(), entry.reason);
    int written = 0;
    for (const auto &[name, size] : photos) {
        SCOPED_TRACE(name.toStdString());
        const QString path = tmp.filePath(s("out/") + name);
        if (named.contains(name)) {
            EXPECT_TRUE(named.value(name).startsWith(s("no room for the watermark"))) << named.value(name).toStdString();
            EXPECT_FALSE(QFileInfo::exists(path)) << "a named input is not written";
            continue;
        }
        ++written;
        const QImage output(path);
        ASSERT_FALSE(output.isNull()) << "neither written nor named";
        EXPECT_GT(markedPixels(output, grey), 0) << "written without its mark and without a word";
    }
    if (!named.isEmpty()) {
        EXPECT_FALSE(results().startsWith(s("Finished processing"))) << results().toStdString();
        EXPECT_TRUE(controller->theStatusStr().contains(s("%1 of %2 written").arg(written).arg(photos.size())))
            << controller->theStatusStr().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, NarrowPhotosRun, ::testing::ValuesIn(kInstalledRuns), ::testing::PrintToStringParamName());

INSTANTIATE_TEST_SUITE_P(Installed, ShippedMarksRun, ::testing::ValuesIn(kInstalledRuns), ::testing::PrintToStringParamName());
