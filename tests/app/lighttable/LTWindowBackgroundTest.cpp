// The light-table window's background: the list it comes from, stepping through it with wrap-around,
// the information panel's quick version followed by the larger one made off the main thread, and
// loads that are overtaken or outlived by their window.

#include "LTWindowFixture.h"
#include "QuartersImage.h"

#include "app/lighttable/LTBackingLayer.h"
#include "app/lighttable/LTImageBrowserView.h"
#include "app/lighttable/LTThumbnailModel.h"
#include "app/lighttable/LTSegmentedControl.h"
#include "app/lighttable/LTView.h"
#include "app/metadata/BackgroundLoad.h"
#include "tests/support/DeclaredPictures.h"
#include "tests/support/NamedCase.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ShownText.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QLabel>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QTransform>
#include <QWheelEvent>

#include <functional>

#include <sys/stat.h>

using namespace qz;

namespace qz::lighttable::test {
namespace {

using qz::test::homePath;

class LTWindowBackground : public LTWindowFixture
{
protected:
    void SetUp() override
    {
        LTWindowFixture::SetUp();
        QuazelGBSettings::sharedInstance()->setEditorSwitchTemplateInput(1);
        panel = std::make_unique<ImageInfoPanel>();
        ASSERT_EQ(ImageInfoPanel::ImageInfoPanelShared(), panel.get());
    }
    void TearDown() override
    {
        LTWindowFixture::TearDown();
        panel.reset();
    }

    QString addInput(const QString &name, const QImage &image)
    {
        const QString path = QDir(homePath()).filePath(name);
        EXPECT_TRUE(image.save(path, nullptr, 100));
        inputs.append(QVariantMap{{QStringLiteral("path"), path}});
        return path;
    }

    static QImage background(LTWindowController *window)
    {
        return window->lightTableView()->backingLayer()->image().convertToFormat(QImage::Format_RGB32);
    }

    std::unique_ptr<ImageInfoPanel> panel;
};

TEST_F(LTWindowBackground, ARotatedInputIsShownUprightAsTheReferenceIs)
{
    const QImage stored = quarters(240, 160, Qt::red);
    const QString path = addInput(QStringLiteral("turned.jpg"), stored);
    ASSERT_TRUE(qz::test::runTool(QStringLiteral("exiftool"), QStringLiteral("libimage-exiftool-perl"),
                                  {QStringLiteral("-Orientation=6"), QStringLiteral("-n"), QStringLiteral("-overwrite_original"), path}));

    LTWindowController *window = openWindow();
    waitForLoads();

    const QImage shown = background(window);
    ASSERT_EQ(shown.size(), QSize(160, 240)) << "orientation 6 stands the picture up";
    EXPECT_EQ(window->imageRect(), QRectF(0, 0, 160, 240));
    const QString shownPath = QDir(homePath()).filePath(QStringLiteral("shown.png"));
    const QString referencePath = QDir(homePath()).filePath(QStringLiteral("upright.png"));
    ASSERT_TRUE(shown.save(shownPath));
    ASSERT_TRUE(stored.transformed(QTransform().rotate(90)).save(referencePath));
    const qz::test::ProcessResult compared = qz::test::runProgram(
        QStringLiteral("compare"), {QStringLiteral("-metric"), QStringLiteral("AE"), QStringLiteral("-fuzz"), QStringLiteral("15%"),
                                    shownPath, referencePath, QStringLiteral("null:")});
    ASSERT_TRUE(compared.started) << "compare is missing: install the Debian package imagemagick";
    // JPEG softens the borders between the quarters: the pixels along them may differ; a wrong turn
    // would differ in half the picture.
    EXPECT_LT(compared.err.trimmed().toDouble(), 160 * 240 * 0.03) << compared.err.constData();
}

TEST_F(LTWindowBackground, NextAndPreviousWrapAroundAndTheDescriptionFollows)
{
    const QStringList paths{addInput(QStringLiteral("a.png"), quarters(40, 30, Qt::red)),
                            addInput(QStringLiteral("b.png"), quarters(40, 30, Qt::cyan)),
                            addInput(QStringLiteral("c.png"), quarters(40, 30, Qt::magenta))};
    LTWindowController *window = openWindow();
    EXPECT_EQ(window->currentImagePath(), paths.at(0));
    EXPECT_EQ(window->imageDescriptionLabel()->text(), QStringLiteral("1 of 3"));

    window->previousImputImage();
    EXPECT_EQ(window->inputIndex(), 2);
    EXPECT_EQ(window->imageURL().toLocalFile(), paths.at(2));
    EXPECT_EQ(window->imageDescriptionLabel()->text(), QStringLiteral("3 of 3"));
    window->nextImputImage();
    EXPECT_EQ(window->inputIndex(), 0);
    EXPECT_EQ(window->imageURL().toLocalFile(), paths.at(0));

    // The strip's segmented control: 2 next, 1 previous, 0 the first, 3 nothing.
    LTSegmentedControl *rewind = window->rewindControl();
    rewind->clickSegment(2);
    rewind->clickSegment(2);
    EXPECT_EQ(window->inputIndex(), 2);
    rewind->clickSegment(1);
    EXPECT_EQ(window->inputIndex(), 1);
    window->rewindImputImage(3);
    EXPECT_EQ(window->inputIndex(), 1);
    rewind->clickSegment(0);
    EXPECT_EQ(window->inputIndex(), 0);
    window->rewindImputImage(1);
    window->rewindImputImage();
    EXPECT_EQ(window->inputIndex(), 0) << "a plain sender rewinds";
    window->previousOrNextInputImage(1);
    EXPECT_EQ(window->inputIndex(), 1);
    window->previousOrNextInputImage(5);
    EXPECT_EQ(window->inputIndex(), 1);

    // Past the end: no path, and showing resets to the first.
    window->setInputIndex(7);
    EXPECT_EQ(window->currentImagePath(), QString());
    window->inputImageChanged();
    EXPECT_EQ(window->inputIndex(), 0);
}

TEST_F(LTWindowBackground, SwipesAndSidewaysWheelStepThroughTheImages)
{
    addInput(QStringLiteral("a.png"), quarters(40, 30, Qt::red));
    addInput(QStringLiteral("b.png"), quarters(40, 30, Qt::cyan));
    LTWindowController *window = openWindow();
    LTView *canvas = window->lightTableView();

    QNativeGestureEvent swipe(Qt::SwipeNativeGesture, QPointingDevice::primaryPointingDevice(), 1, QPointF(5, 5),
                              QPointF(5, 5), QPointF(5, 5), 0.0, QPointF(1, 0), 0);
    QApplication::sendEvent(canvas, &swipe);
    EXPECT_EQ(window->inputIndex(), 1);

    // Half a notch does nothing yet; the second half steps.
    for (int i = 0; i < 2; ++i) {
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(60, 0), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &wheel);
        EXPECT_EQ(window->inputIndex(), 1 - i) << i;
    }

    // A vertical swipe toggles the information panel.
    ASSERT_FALSE(panel->isVisible());
    window->swipeWithEvent(0, 1);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->imageIndex(), window->inputIndex() + 1);
    window->swipeWithEvent(0, -1);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(LTWindowBackground, WithoutInputsOrWithTheSwitchOffTheTemplatesAreTheList)
{
    const QString input = addInput(QStringLiteral("input.png"), quarters(40, 30, Qt::red));
    const QString path = QDir(homePath()).filePath(QStringLiteral("whiteL.png"));
    ASSERT_TRUE(quarters(80, 60, Qt::white).save(path));
    templates = {QVariantMap{{QStringLiteral("path"), path}}};

    LTWindowController *window = openWindow();
    EXPECT_EQ(window->currentImagePath(), input);
    QuazelGBSettings::sharedInstance()->setEditorSwitchTemplateInput(0);
    EXPECT_EQ(window->currentImagePath(), path);
    QuazelGBSettings::sharedInstance()->setEditorSwitchTemplateInput(1);
    inputs.clear();
    EXPECT_EQ(window->currentBGList().size(), 1);
    EXPECT_EQ(window->currentImagePath(), path);

    templates.clear();
    window->inputImageChanged();
    EXPECT_EQ(window->inputIndex(), 0);
    EXPECT_EQ(panel->total(), 0) << "an empty list clears the panel";
    EXPECT_EQ(window->imageURL().toLocalFile(), input) << "the shown background stays";
}

// The second of two inputs cannot be read, for one of the reasons a window meets: swapped for a
// pipe or deleted after it was listed, or too large to decode at any size the window asks for (its
// header names 40000 x 40000 pixels of a progressive JPEG, whose decoder holds the coefficients of
// the whole picture). Stepping to it, the window says why over the table, where the picture would
// be, in the words the run's list gives, and nothing of the background before (the built-in help
// text, a photo) is left under the words; the strip under the table says why in the picture's place
// and in its tool tip. Stepping back, the first is shown again and the words are gone.
struct UnreadableBackground : qz::test::NamedCase {
    // Makes the listed input unreadable (before the window looks at it).
    std::function<bool(const QString &path)> spoil;
    // How what the window says starts.
    const char *said;
};

class LTWindowUnreadableBackground : public LTWindowBackground,
                                     public ::testing::WithParamInterface<UnreadableBackground>
{
};

QString refusalOver(LTWindowController *window)
{
    for (const QLabel *label : window->lightTableView()->findChildren<QLabel *>(QStringLiteral("pictureRefusal")))
        if (!label->isHidden())
            return label->text();
    return QString();
}

// The pixels of the image that are nearly white.
int whitePixels(const QImage &image)
{
    int white = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            white += qGray(image.pixel(x, y)) > 220 ? 1 : 0;
    return white;
}

TEST_P(LTWindowUnreadableBackground, TheTableSaysWhyInPlaceOfTheBackgroundAndTheStripToo)
{
    addInput(QStringLiteral("first.png"), quarters(240, 160, Qt::red));
    // Named by the case: the test home is shared by the process, and a pipe left by one case
    // must not be written to by the next.
    const QString second =
        addInput(QStringLiteral("second-%1.jpg").arg(QLatin1String(GetParam().name)), quarters(240, 160, Qt::blue));
    ASSERT_TRUE(GetParam().spoil(second));
    LTWindowController *window = openWindow();
    LTImageBrowserView *strip = window->editorToolbarCtrl()->imageBrowserCtrl()->imageBrowser();
    LTThumbnailModel *model = strip->thumbnailModel();
    // The strip asks for its thumbnails once it is shown.
    QSignalSpy ready(model, &LTThumbnailModel::thumbnailReady);
    window->show();
    waitForLoads();
    ASSERT_FALSE(background(window).isNull());

    window->nextImputImage();
    QString said;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(said = refusalOver(window)).isEmpty(); }, 60000))
        << "the window shows neither the picture nor why";
    const QString expected = QString::fromUtf8(GetParam().said);
    EXPECT_TRUE(said.startsWith(expected)) << said.toStdString() << "\ninstead of\n" << expected.toStdString();
    EXPECT_TRUE(window->lightTableView()->backingLayer()->image().isNull())
        << "the reason is drawn over the background before";

    // The strip: the second input's place and its tool tip.
    const QModelIndex cell = model->index(1);
    model->data(cell, LTThumbnailModel::ThumbnailRole);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QList<QVariant> &arguments : std::as_const(ready))
                if (arguments.value(0).toString() == second)
                    return true;
            return false;
        },
        60000))
        << "the strip never made its thumbnail";
    QCoreApplication::processEvents();
    const QRect place = strip->visualRect(cell);
    ASSERT_FALSE(place.isEmpty());
    const QString tip = qz::test::shownToolTip(strip->viewport(), place.center());
    EXPECT_TRUE(tip.contains(expected)) << tip.toStdString();
    const QImage drawn = strip->viewport()->grab(place).toImage();
    const QRect middle(drawn.width() / 4, drawn.height() / 4, drawn.width() / 2, drawn.height() / 2);
    EXPECT_GT(whitePixels(drawn.copy(middle)), 0) << "the strip shows a plain box for it";

    window->previousImputImage();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !background(window).isNull() && refusalOver(window).isEmpty(); }, 60000))
        << "the first input shown: " << !background(window).isNull() << ", said: " << refusalOver(window).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, LTWindowUnreadableBackground,
    ::testing::Values(
        UnreadableBackground{{"PipeSwappedIn"},
                             [](const QString &path) {
                                 return QFile::remove(path) && ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
                             },
                             "cannot be read: not a regular file"},
        UnreadableBackground{{"Deleted"},
                             [](const QString &path) { return QFile::remove(path); },
                             "cannot be read: No such file or directory"},
        UnreadableBackground{{"TooLargeAtAnySize"},
                             [](const QString &path) {
                                 return qz::test::writeFile(
                                     path, qz::test::jpegNamingSize(qz::test::encodedSmallPicture(), 40000, 40000));
                             },
                             "cannot be read: the image is too large to decode (40000 x 40000"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LTWindowBackground, ThePanelsSmallVersionComesFirstThenTheLargerOne)
{
    addInput(QStringLiteral("large.png"), quarters(2400, 1600, Qt::red));
    LTWindowController *window = openWindow();
    // At once: the panel's thumbnail, at most 1024 pixels.
    EXPECT_LE(std::max(window->imageRect().width(), window->imageRect().height()), 1024);
    EXPECT_FALSE(window->imageRect().isEmpty());

    waitForLoads();
    EXPECT_EQ(window->imageRect(), QRectF(0, 0, 1440, 960));
    EXPECT_EQ(window->lightTableView()->imageRect(), QRectF(0, 0, 1440, 960));

    // Picking the image shown already starts no load.
    const LTBackgroundLoader::Load before = window->backgroundLoad();
    window->inputImageChanged();
    EXPECT_EQ(window->backgroundLoad(), before);
}

// The information panel makes its small version on a worker too: the window shows it as soon as
// it is made, without waiting for the larger one.
TEST_F(LTWindowBackground, TheInputIsShownBeforeTheLargerVersionIsMade)
{
    addInput(QStringLiteral("large.png"), quarters(2400, 1600, Qt::red));
    // Both workers of the larger versions are held until the end.
    QSemaphore held;
    const int workers = LTBackgroundLoader::pool().maxThreadCount();
    for (int i = 0; i < workers; ++i)
        LTBackgroundLoader::pool().start([&held] { held.acquire(); });
    const auto release = qScopeGuard([&held, workers] { held.release(workers); });

    LTWindowController *window = openWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !background(window).isNull(); }, 30000)) << "nothing is shown";
    const QImage shown = background(window);
    EXPECT_LE(std::max(shown.width(), shown.height()), 1024) << "the panel's small version";
    EXPECT_EQ(window->imageRect(), QRectF(0, 0, shown.width(), shown.height()));
    EXPECT_EQ(shown.pixel(0, 0), QColor(Qt::red).rgb());
    EXPECT_FALSE(window->backgroundLoad()->load()) << "the larger version is still to come";
}

// The larger version may come before the panel's small one (the panel's workers busy): the small
// one made afterwards does not replace it.
TEST_F(LTWindowBackground, ThePanelsSmallVersionMadeAfterTheLargerOneIsNotShown)
{
    addInput(QStringLiteral("large.png"), quarters(2400, 1600, Qt::red));
    // The panel's workers are held until the larger version is shown.
    QSemaphore held;
    const int workers = qz::BackgroundLoad::pool().maxThreadCount();
    for (int i = 0; i < workers; ++i)
        qz::BackgroundLoad::pool().start([&held] { held.acquire(); });
    auto release = qScopeGuard([&held, workers] { held.release(workers); });

    LTWindowController *window = openWindow();
    ASSERT_TRUE(panel->fileLoading() || panel->thumbnailLoading()) << "the panel makes its small version on a worker";
    waitForLoads();
    ASSERT_EQ(window->imageRect(), QRectF(0, 0, 1440, 960)) << "the larger version is shown";

    QSignalSpy made(panel.get(), &ImageInfoPanel::imageThumbMade);
    release.dismiss();
    held.release(workers);
    ASSERT_TRUE(made.wait(30000)) << "the panel made no small version";
    QCoreApplication::processEvents();
    EXPECT_EQ(window->imageRect(), QRectF(0, 0, 1440, 960)) << "the small version replaced the larger one";
    EXPECT_EQ(background(window).size(), QSize(1440, 960));
}

TEST_F(LTWindowBackground, OfTwoQuickChangesOnlyTheSecondImageIsShown)
{
    addInput(QStringLiteral("first.png"), quarters(400, 300, Qt::white));
    addInput(QStringLiteral("second.png"), quarters(1800, 1200, Qt::red));
    addInput(QStringLiteral("third.png"), quarters(1600, 1200, Qt::cyan));
    LTWindowController *window = openWindow();
    waitForLoads();

    window->setInputIndex(1);
    window->inputImageChanged();
    const LTBackgroundLoader::Load overtaken = window->backgroundLoad();
    window->setInputIndex(2);
    window->inputImageChanged();
    EXPECT_TRUE(overtaken->load()) << "the first load was cancelled";

    QList<QRgb> shownAfterwards;
    QObject::connect(window, &LTWindowController::backgroundShown, window,
                     [&] { shownAfterwards.append(background(window).pixel(0, 0)); });
    waitForLoads();
    EXPECT_EQ(window->imageRect(), QRectF(0, 0, 1440, 1080));
    EXPECT_EQ(background(window).pixel(0, 0), QColor(Qt::cyan).rgb());
    EXPECT_FALSE(shownAfterwards.contains(QColor(Qt::red).rgb())) << "the overtaken load delivered";
}

TEST_F(LTWindowBackground, ClosingDuringALoadCancelsItAndNothingArrives)
{
    addInput(QStringLiteral("first.png"), quarters(400, 300, Qt::white));
    addInput(QStringLiteral("big.png"), quarters(3000, 2000, Qt::red));
    QPointer<LTWindowController> window = openWindow();
    window->show();
    waitForLoads();
    window->nextImputImage();
    const LTBackgroundLoader::Load running = window->backgroundLoad();

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window.isNull());
    EXPECT_TRUE(running->load());
    waitForLoads();   // a delivery to the deleted window would crash here
}

} // namespace
} // namespace qz::lighttable::test
