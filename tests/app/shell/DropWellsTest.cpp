// The input and output drop wells: their label images and what a drop does.

#include "app/shell/ImageFileWell.h"
#include "app/shell/MainViewController.h"
#include "app/shell/OutputFolderWell.h"
#include "app/shell/WellLabel.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedInteraction.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

using namespace qz;

using namespace qz::test;
using namespace qz::shell;

namespace {

// The frame of the wells in these cases: the label is 390 x 90.
const QSize kFrame(400, 100);

// Reads a pixel by a height counted from the bottom edge, the way the cases below state positions:
// in a label 90 high, yUp 1 is row 88 of the image.
QColor pixel(const QImage &image, int x, int yUp)
{
    // QImage::pixel returns the stored value of a premultiplied image as it is, so the colour is
    // divided by its alpha before comparing. Opaque pixels come out unchanged, and a fully
    // transparent one has alpha 0.
    return QColor::fromRgba(qUnpremultiply(image.pixel(x, image.height() - 1 - yUp)));
}

// How many of the icon's opaque pixels the label shows in the icon's colour, drawn with its
// lower-left corner at (x, yUp).
double iconMatch(const QImage &label, const QImage &icon, int x, int yUp)
{
    // Only fully opaque icon pixels are counted, since the soft edges blend with whatever
    // background the label has and would match no fixed colour.
    int opaque = 0;
    int matching = 0;
    for (int iy = 0; iy < icon.height(); ++iy) {
        for (int ix = 0; ix < icon.width(); ++ix) {
            const QRgb expected = icon.pixel(ix, iy);
            if (qAlpha(expected) < 255)
                continue;
            ++opaque;
            // The icon's top row in the label is the label height less yUp and the icon height.
            // With a label 90 high, an icon 32 high and yUp 4, rows 54 to 85 are read, which
            // leaves 4 rows below. The icon must lie wholly within the label, as nothing here
            // clips it.
            const QColor got = QColor::fromRgba(qUnpremultiply(label.pixel(x + ix, label.height() - (yUp + icon.height()) + iy)));
            // Each channel may be off by up to 39, which leaves room for small drawing differences
            // while a different icon or bare background still scores low.
            if (std::abs(got.red() - qRed(expected)) < 40 && std::abs(got.green() - qGreen(expected)) < 40
                && std::abs(got.blue() - qBlue(expected)) < 40)
                ++matching;
        }
    }
    // An icon without opaque pixels scores 0, so it fails the comparison instead of dividing by
    // zero.
    return opaque ? double(matching) / opaque : 0.0;
}

// The caller owns the result: drag and drop events only point to their data, so it has to outlive
// the events sent with it.
QMimeData *urlData(const QStringList &paths)
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    // A string with "://" in it is kept as a URL as it stands; any other is taken as a local path.
    // That lets one helper build both file drops and remote ones.
    for (const QString &path : paths)
        urls << (path.contains(QLatin1String("://")) ? QUrl(path) : QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

// Sends a drop of the data to the widget; answers whether the widget took it.
bool drop(QWidget *widget, QMimeData *data)
{
    // The enter comes before the drop, as in a real drag. Its own answer is not read; the result
    // is taken from the drop event alone.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &enter);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction | Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
    // Cleared first, so that a true result can only come from the drop being accepted during
    // delivery.
    event.setAccepted(false);
    QCoreApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

class DropWells : public ShellFixture
{
protected:
    // Creates the folder below the test's home and returns its full path. An existing folder is no
    // error to mkpath, so a case may ask for the same name twice.
    QString folder(const QString &name)
    {
        const QString path = homePath() + QLatin1Char('/') + name;
        QDir().mkpath(path);
        return path;
    }
    // The content is a single letter whatever the suffix, so a case that expects an icon or a
    // count for such a file cannot depend on readable image data.
    QString file(const QString &name)
    {
        const QString path = homePath() + QLatin1Char('/') + name;
        writeFile(path, "x");
        return path;
    }
};

} // namespace

TEST_F(DropWells, InputLabelSummarisesFoldersFilesAndIconFamilies)
{
    // Six paths, but the expected texts count 2 folders and 3 files: the missing one is left out.
    // The text file is counted, yet adds no icon to the row checked below.
    const QStringList paths = {folder(QStringLiteral("one")), folder(QStringLiteral("two")), file(QStringLiteral("a.nef")),
                               file(QStringLiteral("b.jpg")), file(QStringLiteral("c.txt")),
                               homePath() + QStringLiteral("/missing.jpg")};
    const QImage nef = WellLabel::icon(WellLabel::IconFamily::Nef);
    const QImage jpeg = WellLabel::icon(WellLabel::IconFamily::Jpeg);
    const QImage openFolder = WellLabel::icon(WellLabel::IconFamily::OpenFolder);
    // Checked up front because an icon that failed to load would otherwise only show as a poor
    // match further down, hiding the cause.
    ASSERT_FALSE(nef.isNull()) << "the application image NEF is missing from the resources";
    ASSERT_FALSE(jpeg.isNull() || openFolder.isNull()) << "install the Debian package adwaita-icon-theme";

    struct Case {
        const char *name;
        qint64 processCount;
        bool filterOn;
        const char *summary;
        bool yellow;
    };
    const Case cases[] = {
        {"count not known yet", -1, false, "Input: 2 folders & 3 files", false},
        {"nothing to process with the filter on", 0, true, "2 folders & 3 files, with filtering on 0 images to process.", true},
        {"images to process", 7, false, "2 folders & 3 files, 7 images to process.", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const WellLabel::InputSummary summary = WellLabel::summarise(paths);
        EXPECT_EQ(WellLabel::inputSummaryText(summary, c.processCount, c.filterOn), QString::fromUtf8(c.summary));

        const QImage label = WellLabel::makeInputLabel(kFrame, paths, c.processCount, c.filterOn);
        ASSERT_EQ(label.size(), QSize(390, 90));
        // This close to the corner there is neither text nor icon, so the pixel stands for the
        // background: yellow when no image is left to process, transparent otherwise.
        const QColor corner = pixel(label, 1, 1);
        if (c.yellow)
            EXPECT_EQ(corner, QColor(255, 255, 0));
        else
            EXPECT_EQ(corner.alpha(), 0);

        // NEF, jpg and the open folder, right-aligned 8 points from the edge, zig-zagging.
        const int left = 390 - 3 * 32 - 8;
        // The row starts at 390 - 96 - 8 = 286, so the icons stand at 286, 318 and 350 and the
        // last ends at 382. The middle one sits 8 points higher than its neighbours.
        EXPECT_GT(iconMatch(label, nef, left, 4), 0.9);
        EXPECT_GT(iconMatch(label, jpeg, left + 32, 12), 0.9);
        EXPECT_GT(iconMatch(label, openFolder, left + 64, 4), 0.9);
        // Nothing of the icons left of the row: the background shows there.
        for (int x = left - 20; x < left - 1; ++x)
            ASSERT_EQ(pixel(label, x, 20), corner) << x;
    }
}

TEST_F(DropWells, InputLabelWordsFollowTheCounts)
{
    struct Case {
        // A trailing slash asks for a folder and is cut off before the folder is made: "f1/"
        // creates f1. Other names become files.
        QStringList names;
        qint64 processCount;
        const char *summary;
        bool filterOn = false;
    };
    // With one kind of item no comma stands before the image count, unlike the mixed input above.
    // Singular and plural follow each number on its own, and 2000 is written without a thousands
    // separator.
    const Case cases[] = {
        {{QStringLiteral("f1/")}, -1, "Input: 1 folder"},
        {{QStringLiteral("f1/"), QStringLiteral("f2/")}, 3, "2 folders 3 images to process."},
        {{QStringLiteral("x.png")}, -1, "Input: 1 file"},
        {{QStringLiteral("x.png"), QStringLiteral("y.tif")}, 1, "2 files 1 image to process."},
        {{QStringLiteral("x.png"), QStringLiteral("y.tif")}, 1, "2 files with filtering on 1 image to process.", true},
        {{QStringLiteral("x.png")}, 1, "1 file 1 image to process."},
        {{QStringLiteral("x.png"), QStringLiteral("y.tif")}, 2000, "2 files 2000 images to process."},
    };
    for (const Case &c : cases) {
        QStringList paths;
        for (const QString &name : c.names)
            paths << (name.endsWith(QLatin1Char('/')) ? folder(name.chopped(1)) : file(name));
        EXPECT_EQ(WellLabel::inputSummaryText(WellLabel::summarise(paths), c.processCount, c.filterOn), QString::fromUtf8(c.summary));
    }
}

TEST_F(DropWells, EmptyInputAndOutputLabelsAreYellowInvitations)
{
    const QImage input = WellLabel::makeInputLabel(kFrame, {}, -1, false);
    EXPECT_EQ(pixel(input, 1, 1), QColor(255, 255, 0));
    // The invitation is written in black in the middle.
    int dark = 0;
    // Pure yellow has a lightness of 127, so the limit of 60 counts the dark lettering and not the
    // background.
    for (int y = 10; y < 80; ++y) {
        for (int x = 100; x < 290; ++x)
            dark += pixel(input, x, y).lightness() < 60 ? 1 : 0;
    }
    EXPECT_GT(dark, 0);

    // No path and a path to a folder that does not exist give the same yellow label; only an
    // existing folder turns it grey.
    EXPECT_EQ(pixel(WellLabel::makeOutputLabel(kFrame, QString()), 1, 1), QColor(255, 255, 0));
    EXPECT_EQ(pixel(WellLabel::makeOutputLabel(kFrame, homePath() + QStringLiteral("/nowhere")), 1, 1), QColor(255, 255, 0));
    const QColor set = pixel(WellLabel::makeOutputLabel(kFrame, folder(QStringLiteral("out"))), 1, 1);
    EXPECT_EQ(set, QColor(170, 170, 170));
    EXPECT_EQ(pixel(WellLabel::makeOutputLabel(kFrame, QStringLiteral("file://localhost") + folder(QStringLiteral("out"))), 1, 1),
              QColor(170, 170, 170));
}

TEST_F(DropWells, ContainerPartIsRemovedFromTheShownPath)
{
    // Everything from Library/Containers through Data is cut out and the rest joined up again; a
    // path without that part comes back unchanged.
    EXPECT_EQ(OutputFolderWell::getFixedSandboxPath(
                  QStringLiteral("/Users/me/Library/Containers/com.corvanta.quazelpro/Data/Pictures/out")),
              QStringLiteral("/Users/me/Pictures/out"));
    EXPECT_EQ(OutputFolderWell::getFixedSandboxPath(QStringLiteral("/home/me/out")), QStringLiteral("/home/me/out"));
}

TEST_F(DropWells, InputDropHandsEveryFileNameOnAndRedrawsTheLabel)
{
    ImageFileWell well;
    well.resize(kFrame);
    QSignalSpy dropped(&well, &ImageFileWell::pathsDropped);
    const QStringList paths = {folder(QStringLiteral("one")), folder(QStringLiteral("two")), file(QStringLiteral("a.jpg"))};
    std::unique_ptr<QMimeData> data(urlData(paths));
    EXPECT_TRUE(drop(&well, data.get()));
    // One signal carries the whole list in the order of the drop, rather than one signal for each
    // path.
    ASSERT_EQ(dropped.size(), 1);
    EXPECT_EQ(dropped.first().first().toStringList(), paths);
    EXPECT_EQ(well.labelPaths(), paths);
    EXPECT_EQ(well.labelProcessCount(), -1);
}

TEST_F(DropWells, DropsWithoutFileNamesAreRefused)
{
    ImageFileWell input;
    OutputFolderWell output;
    QSignalSpy dropped(&input, &ImageFileWell::pathsDropped);
    const QString before = settings()->outputFolder();

    std::unique_ptr<QMimeData> remote(urlData({QStringLiteral("https://example.com/a.jpg")}));
    {
        // The capture covers the input well's refusal only, so both messages must come from that
        // drop: no file names, but one URL.
        LogCapture log;
        EXPECT_FALSE(drop(&input, remote.get()));
        EXPECT_TRUE(log.contains(QStringLiteral("no file types of NSFilenamesPboardType")));
        EXPECT_TRUE(log.contains(QStringLiteral("file types URL 1")));
    }
    EXPECT_FALSE(drop(&output, remote.get()));

    QMimeData text;
    // The text is the path of an existing folder, which shows that a path given as plain text does
    // not count as a file drop.
    text.setText(homePath());
    EXPECT_FALSE(drop(&input, &text));
    EXPECT_FALSE(drop(&output, &text));
    EXPECT_TRUE(dropped.isEmpty());
    EXPECT_EQ(settings()->outputFolder(), before);

    // Text still lights the wells up while it is dragged over them; an image only the input well.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::LinkAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&input, &enter);
    EXPECT_TRUE(enter.isAccepted());
    // Copy and link are both on offer, and the well has to settle on copy.
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    EXPECT_TRUE(input.isLit());
    QMimeData picture;
    picture.setImageData(QImage(4, 4, QImage::Format_RGB32));
    QDragEnterEvent imageEnter(QPoint(5, 5), Qt::CopyAction, &picture, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&output, &imageEnter);
    EXPECT_FALSE(imageEnter.isAccepted());
}

TEST_F(DropWells, OutputDropTakesTheFirstFolderOnly)
{
    OutputFolderWell well;
    well.resize(kFrame);
    ScriptedInteraction user;
    const QString first = folder(QStringLiteral("first"));
    // The order matters here: both entries are usable folders, and only the first may reach the
    // settings.
    std::unique_ptr<QMimeData> folders(urlData({first, folder(QStringLiteral("second"))}));
    EXPECT_TRUE(drop(&well, folders.get()));
    EXPECT_EQ(settings()->outputFolder(), first);
    EXPECT_EQ(pixel(well.image(), 1, 1), QColor(170, 170, 170));
    EXPECT_EQ(user.beeps(), 0);

    // A file first: beep, "not a folder", nothing changes, and the drop still counts as taken.
    std::unique_ptr<QMimeData> files(urlData({file(QStringLiteral("a.jpg")), folder(QStringLiteral("third"))}));
    LogCapture log;
    // Taking the drop does not mean that the folder changed. The valid folder behind the file is
    // not searched for, so the setting keeps the value from the first drop.
    EXPECT_TRUE(drop(&well, files.get()));
    EXPECT_EQ(user.beeps(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("not a folder")));
    EXPECT_EQ(settings()->outputFolder(), first);
}

TEST_F(DropWells, ClickSendsTheActionOnlyWhenThereIsOne)
{
    ImageFileWell well;
    well.resize(kFrame);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 20), QPointF(20, 20), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The same press is sent again once an action is set, so the action is the only difference
    // between the two deliveries.
    QCoreApplication::sendEvent(&well, &press);   // no target: nothing happens

    WellLabelView *sender = nullptr;
    well.setAction([&](WellLabelView *from) { sender = from; });
    QCoreApplication::sendEvent(&well, &press);
    EXPECT_EQ(sender, &well);
}

TEST_F(DropWells, OutputWellLogsANewURLOnce)
{
    OutputFolderWell well;
    LogCapture log;
    const QUrl url = QUrl::fromLocalFile(folder(QStringLiteral("out")));
    // Setting an equal URL a second time must add no further log line, while the well still
    // reports that URL afterwards.
    well.setURL(url);
    well.setURL(url);
    EXPECT_EQ(log.count(QStringLiteral("SetURL ") + url.toString()), 1);
    EXPECT_EQ(well.url(), url);
}

TEST_F(DropWells, InputWellOfTheMainWindowMergesTheDropIntoTheRememberedInput)
{
    const QString earlier = folder(QStringLiteral("earlier"));
    // The remembered input is stored before the controller is set up, so the drop meets an earlier
    // entry. The merged list keeps that entry first and appends the dropped paths in their order.
    settings()->setInputFolderList({earlier});
    MainViewController controller;
    controller.awakeFromNib();
    ImageFileWell *well = controller.inputWell();
    ASSERT_NE(well, nullptr);
    const QStringList paths = {folder(QStringLiteral("one")), folder(QStringLiteral("two")), file(QStringLiteral("a.jpg"))};
    std::unique_ptr<QMimeData> data(urlData(paths));
    EXPECT_TRUE(drop(well, data.get()));
    EXPECT_EQ(settings()->inputFolderList(), QStringList{earlier} + paths);
    EXPECT_TRUE(settings()->inputDropped());
    // Waits for scanning to come to rest before the controller goes out of scope; both conditions
    // have to hold at the same moment.
    EXPECT_TRUE(waitUntil([&] { return controller.isScanIdle() && !controller.isScanning(); }));
}
