// The current image and the views that follow it: the sample image of an empty list, navigation
// that wraps at both ends, the counter, the upright thumbnail, an input that can no longer be read,
// and the floating preview panel (sheet, size, watermark, titles, toggling and its saved frame).

#include "tests/app/shell/InputRunSupport.h"

#include "app/metadata/QZLThumbView.h"
#include "app/shell/MainPreviewView.h"
#include "app/shell/MainWindow.h"
#include "app/sharing/FloatingPreviewPanel.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/plist/PreferenceStore.h"
#include "tests/support/NamedCase.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

using namespace qz;

using namespace qz::test;
using qz::shell::MainViewController;

namespace {

// Pixels that are clearly red: the red text watermark, never the blue or grey pictures below it.
int redPixels(const QImage &image)
{
    // One known 32-bit format lets each scan line be read as QRgb values, whatever format the
    // picture came in.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        // Full red (255, 0, 0) counts and steelblue (70, 130, 180) does not. An edge pixel half
        // red and half steelblue, about (162, 65, 90), fails the first limit, so the count is
        // somewhat below the area of the text.
        for (int x = 0; x < rgb.width(); ++x)
            count += qRed(line[x]) > 180 && qGreen(line[x]) < 90 && qBlue(line[x]) < 90 ? 1 : 0;
    }
    return count;
}

} // namespace

class MainPreview : public InputRunFixture
{
protected:
    void SetUp() override
    {
        InputRunFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the code below would go on with a half-made fixture.
        if (HasFatalFailure())
            return;
        selectWatermark(redTextWatermark());
    }
    void TearDown() override
    {
        // The sheets are children of the main window and stay open after a test, so they are
        // closed while the controller and its window still exist.
        for (QMessageBox *sheet : controller->mainWin()->findChildren<QMessageBox *>())
            sheet->close();
        InputRunFixture::TearDown();
    }

    // A picture of the size, written with ImageMagick; the name tells the size.
    QString picture(int width, int height, const QString &colour = QStringLiteral("steelblue"))
    {
        // The colour is not part of the name: a second call with the same size returns the file
        // already there, even when it asks for another colour. Tests that need distinct inputs
        // therefore vary the size.
        const QString path = dir(QStringLiteral("in")) + QStringLiteral("/%1x%2.jpg").arg(width).arg(height);
        if (!QFile::exists(path)) {
            EXPECT_TRUE(convertPicture({QStringLiteral("-size"), QStringLiteral("%1x%2").arg(width).arg(height),
                                        QStringLiteral("xc:") + colour, path}));
        }
        return path;
    }

    // Puts the paths into the input list as a finished scan leaves them, and brings the views up.
    void useInput(const QStringList &paths)
    {
        // The paths are added one by one in the given order, which lets tests use a position in
        // their own list as the image index. Nothing is cleared first, so a second call in the
        // same test adds to the input.
        for (const QString &path : paths)
            controller->handleLoadedImage({{QStringLiteral("path"), path}});
        controller->inputImageUpdated();
        settle();
    }

    // Lets the pictures the views decode on worker threads arrive.
    void settle()
    {
        // A timeout is recorded as a failure but does not end the test, so the checks after it
        // still run.
        EXPECT_TRUE(waitUntil([this] { return !controller->isLoadingPictures(); }));
    }

    QString counterText() const { return controller->previewView()->counter()->text(); }
    // Null while no panel is held by the controller. Tests ask again after each toggle, since the
    // panel may have been closed or replaced.
    qz::shell::FloatingPreviewPanel *panel() const { return controller->previewAttachedWindow(); }
};

TEST_F(MainPreview, EmptyListPreviewsTheSampleAfterTheSheet)
{
    controller->inputImageUpdated();
    settle();
    EXPECT_EQ(controller->currentImagePath(), MainViewController::samplePreviewPath());
    EXPECT_TRUE(QFile::exists(controller->currentImagePath()));
    // The current image is counted from one and the index from zero, so an empty list still gives
    // 1 here beside a total of 0.
    EXPECT_EQ(controller->currentImage(), 1);
    EXPECT_EQ(controller->totalImages(), 0);
    EXPECT_TRUE(counterText().isEmpty());

    controller->previewWatermark(controller->mainWin());
    settle();
    const QList<QMessageBox *> sheets = controller->mainWin()->findChildren<QMessageBox *>();
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets.first()->text(), QStringLiteral("Currently only previewing built-in image."));
    EXPECT_EQ(sheets.first()->informativeText(),
              QStringLiteral("To preview your own photos. Drag or select photos to input tray. Adjust filtering if needed."));
    ASSERT_NE(panel(), nullptr);
    // The sample's size is read from the file itself, so the check holds if the picture is
    // exchanged for one of another size.
    const QImage shown = controller->getExistingPreviewImage();
    EXPECT_EQ(shown.size(), QImage(MainViewController::samplePreviewPath()).size());
    EXPECT_GT(redPixels(shown), 200) << "the sample is drawn with the watermark";
}

TEST_F(MainPreview, PanelShowsTheInputAtItsSizeWithTheWatermark)
{
    useInput({picture(400, 300)});
    controller->previewWatermark(controller->mainWin());
    settle();
    ASSERT_NE(panel(), nullptr);
    EXPECT_TRUE(controller->mainWin()->findChildren<QMessageBox *>().isEmpty()) << "no sheet with input";
    const QImage shown = controller->getExistingPreviewImage();
    EXPECT_EQ(shown.size(), QSize(400, 300));
    EXPECT_GT(redPixels(shown), 200);
    EXPECT_EQ(panel()->contentView()->size(), QSize(400, 300));
    EXPECT_EQ(panel()->windowTitle(), QStringLiteral("Preview of Watermark: Red (Using Picture: 1 of 1)"));
}

TEST_F(MainPreview, LargeInputFillsTheScreenLessItsMargin)
{
    useInput({picture(3000, 2000)});
    controller->previewWatermark();
    settle();
    ASSERT_NE(panel(), nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The margin is taken on both sides, 32 pixels off each dimension: an available area of 1280
    // by 800 gives 1248 by 768. The content takes the screen's proportions, not the 3:2 of the
    // picture.
    EXPECT_EQ(panel()->contentView()->size(), screen.adjusted(16, 16, -16, -16).size());
}

TEST_F(MainPreview, TitleTellsWhenWatermarkingIsOff)
{
    // Switched off before the input comes in, so no view is ever drawn with the watermark. The
    // blue pictures have no red of their own, which makes a count of exactly zero a fair check
    // below.
    settings()->setWatermarkImages(false);
    useInput({picture(400, 300), picture(320, 240)});
    controller->previewWatermark();
    settle();
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->windowTitle(), QStringLiteral("Preview - watermarking turned off, Picture: 1 of 2"));
    EXPECT_EQ(redPixels(controller->getExistingPreviewImage()), 0);
}

// The title counts the pictures the preview chooses from: with no input the built-in sample is
// the one picture there is.
TEST_F(MainPreview, TitleCountsThePicturesItChoosesFrom)
{
    struct Case {
        const char *name;
        int inputs;
        bool watermarking;
        const char *title;
    };
    // One controller goes through all the cases, so each case has to undo what the one before
    // left: its inputs, its panel and its sheet.
    const Case cases[] = {
        {"the built-in sample", 0, true, "Preview of Watermark: Red (Using Picture: 1 of 1)"},
        {"the built-in sample, watermarking off", 0, false, "Preview - watermarking turned off, Picture: 1 of 1"},
        {"the first of three inputs", 3, true, "Preview of Watermark: Red (Using Picture: 1 of 3)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the list of the case before; otherwise the new inputs would be added to the old
        // ones and the total in the title would be wrong.
        controller->cancelClearInputOperation(0);
        settings()->setWatermarkImages(c.watermarking);
        QStringList inputs;
        for (int i = 0; i < c.inputs; ++i)
            inputs << picture(320 + 10 * i, 240);
        useInput(inputs);
        controller->previewWatermark(controller->mainWin());
        settle();
        ASSERT_NE(panel(), nullptr);
        EXPECT_EQ(panel()->windowTitle(), QString::fromUtf8(c.title));
        // The preview command is a toggle: a panel left open here would be closed by the next case
        // instead of being shown with its title.
        controller->closePreview();
        for (QMessageBox *sheet : controller->mainWin()->findChildren<QMessageBox *>())
            sheet->close();
    }
}

TEST_F(MainPreview, TogglingClosesThePanelAndItsFrameComesBack)
{
    useInput({picture(400, 300)});
    controller->previewWatermark();
    settle();
    ASSERT_NE(panel(), nullptr);
    // Differs from the 400 by 300 the picture would give, so a panel that comes back with this
    // frame can only have taken it from the saved one.
    panel()->setGeometry(QRect(QPoint(60, 70), QSize(300, 220)));
    // The second call finds the panel open and closes it; the frame is expected to be saved by
    // then.
    controller->previewWatermark();
    settle();
    EXPECT_EQ(panel(), nullptr);
    EXPECT_TRUE(controller->getExistingPreviewImage().isNull());
    EXPECT_EQ(qz::shell::FloatingPreviewPanel::savedFrame(QStringLiteral("watermarkPreview")), QRect(60, 70, 300, 220));

    // A new panel (as after a relaunch, which reads the frame from the preference file) comes back there.
    QString error;
    ASSERT_TRUE(qz::PreferenceStore::application().synchronize(&error)) << error.toStdString();
    controller->previewWatermark();
    settle();
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->geometry(), QRect(60, 70, 300, 220));
}

TEST_F(MainPreview, APanelHiddenByOtherMeansIsMadeAnew)
{
    useInput({picture(400, 300)});
    controller->previewWatermark();
    settle();
    // The QPointer turns null if the controller deletes the old panel. Either way the comparison
    // below holds: the new panel differs from null, or from an old one that is still alive.
    QPointer<qz::shell::FloatingPreviewPanel> first = panel();
    ASSERT_NE(first, nullptr);
    // The panel is hidden without the controller being asked, so the next toggle has to go by what
    // is on screen and open a panel, not close the hidden one.
    first->hide();   // its close button
    controller->previewWatermark();
    settle();
    ASSERT_NE(panel(), nullptr);
    EXPECT_NE(panel(), first.data());
    EXPECT_TRUE(panel()->isVisible());
}

TEST_F(MainPreview, ClickingTheThumbnailTogglesThePanel)
{
    useInput({picture(400, 300)});
    QZLThumbView *thumb = controller->previewView()->thumbView();
    // Makes sure the thumbnail has its picture before it is clicked, so a failure further down is
    // about the click and not about loading.
    ASSERT_FALSE(thumb->image().isNull());
    QTest::mouseClick(thumb, Qt::LeftButton, {}, thumb->rect().center());
    settle();
    ASSERT_NE(panel(), nullptr);
    QTest::mouseClick(thumb, Qt::LeftButton, {}, thumb->rect().center());
    settle();
    EXPECT_EQ(panel(), nullptr);
}

TEST_F(MainPreview, OpenPanelFollowsTheCurrentImageAndTheWatermark)
{
    useInput({picture(400, 300), picture(320, 240), picture(200, 150)});
    controller->previewWatermark();
    settle();
    ASSERT_NE(panel(), nullptr);
    // Only the index moves here. Calling the preview command again would close the panel, so the
    // new picture has to reach it through the navigation itself.
    controller->nextImputImage();
    settle();
    EXPECT_EQ(controller->getExistingPreviewImage().size(), QSize(320, 240));
    EXPECT_EQ(panel()->windowTitle(), QStringLiteral("Preview of Watermark: Red (Using Picture: 2 of 3)"));

    // Another watermark selected: the panel is drawn again, now without red.
    QVariantMap blue = redTextWatermark();
    // The variant containers hand out copies, so the changed item has to be put back into the list
    // and the list back into the map; changing the copy alone would leave the watermark red.
    QVariantList items = blue.value(QStringLiteral("WatermarkItems")).toList();
    QVariantMap item = items.first().toMap();
    item.insert(QStringLiteral("foregroundColorRGBA"), QStringLiteral("RGBA:0.000000,0.000000,1.000000,1.000000"));
    blue.insert(QStringLiteral("WatermarkItems"), QVariantList{item});
    blue.insert(QStringLiteral("Name"), QStringLiteral("Blue"));
    blue.insert(QStringLiteral("ID"), QStringLiteral("Blue-ID"));
    selectWatermark(blue);
    controller->wmkChangedUpdatePreview();
    settle();
    EXPECT_EQ(redPixels(controller->getExistingPreviewImage()), 0);
    EXPECT_EQ(panel()->windowTitle(), QStringLiteral("Preview of Watermark: Blue (Using Picture: 2 of 3)"));
}

TEST_F(MainPreview, ChangedWatermarkWithoutPanelOpensNone)
{
    useInput({picture(400, 300)});
    controller->wmkChangedUpdatePreview();
    settle();
    EXPECT_EQ(panel(), nullptr);
}

// One walk through a list of pictures: how many there are, the index to start from, the steps, and
// what is expected at the end. The index counts from zero and the counter text from one, so index
// 2 of three goes with "3 of 3"; an empty list has an empty counter.
struct NavigationCase : NamedCase {
    int records;
    qint64 start;
    const char *steps;   // n: next, p: previous, u: bring the views up to date
    qint64 index;
    const char *counter;
};

class Navigation : public MainPreview, public ::testing::WithParamInterface<NavigationCase>
{
};

TEST_P(Navigation, WrapsAtBothEnds)
{
    const NavigationCase &c = GetParam();
    QStringList paths;
    // Widths 40, 41, 42 and so on give each record a file of its own.
    for (int i = 0; i < c.records; ++i)
        paths.append(picture(40 + i, 30));
    useInput(paths);
    // The index is set directly and may lie past the end: the last case sets 5 with two records
    // and expects the update step to bring it back to 0.
    controller->setImageIndex(c.start);
    // The steps follow each other without waiting for pictures, so only the last position has to
    // be settled. "nnnp" from 0 with three records goes 1, 2, 0 and back to 2.
    for (const char *step = c.steps; *step; ++step) {
        if (*step == 'n')
            controller->nextImputImage();
        else if (*step == 'p')
            controller->previousImputImage();
        else
            controller->inputImageUpdated();
    }
    settle();
    EXPECT_EQ(controller->imageIndex(), c.index);
    EXPECT_EQ(controller->currentImage(), c.index + 1);
    EXPECT_EQ(counterText(), QString::fromUtf8(c.counter));
    // With no records the conditional keeps paths.at() from being called on an empty list, and the
    // sample's path is expected.
    EXPECT_EQ(controller->currentImagePath(), c.records ? paths.at(c.index) : MainViewController::samplePreviewPath());
    if (c.records) {
        EXPECT_EQ(controller->previewPathCache(), paths.at(c.index)) << "the thumbnail follows";
    }
}

// The last argument turns each case's name into part of the test's name, so the names must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(MainPreview, Navigation,
                         ::testing::Values(NavigationCase{{"NextMovesOn"}, 3, 0, "n", 1, "2 of 3"},
                                           NavigationCase{{"NextOnTheLastGoesToTheFirst"}, 3, 2, "n", 0, "1 of 3"},
                                           NavigationCase{{"PreviousOnTheFirstGoesToTheLast"}, 3, 0, "p", 2, "3 of 3"},
                                           NavigationCase{{"AroundAndBack"}, 3, 0, "nnnp", 2, "3 of 3"},
                                           NavigationCase{{"SingleImageStays"}, 1, 0, "npn", 0, "1 of 1"},
                                           NavigationCase{{"PreviousOnAnEmptyListKeepsZero"}, 0, 0, "p", 0, ""},
                                           NavigationCase{{"NextOnAnEmptyListKeepsZero"}, 0, 0, "n", 0, ""},
                                           NavigationCase{{"AnIndexPastTheListFallsBackToTheFirst"}, 2, 5, "u", 0,
                                                          "1 of 2"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(MainPreview, ThumbnailIsUprightAndAtMost512)
{
    // A landscape picture stored on its side (orientation 6: the camera was turned right).
    const QString turned = picture(1200, 600);
    // The # makes exiftool take 6 as the raw number, and -overwrite_original keeps it from leaving
    // a backup copy in the input folder. The stored pixels stay 1200 by 600.
    ASSERT_TRUE(exiftool({QStringLiteral("-overwrite_original"), QStringLiteral("-Orientation#=6"), turned}));
    useInput({turned});
    const QImage thumb = controller->previewView()->thumbView()->image();
    // Turned upright the picture is 600 by 1200; bringing the long side to 512 makes the short one
    // 256. A thumbnail that ignored the orientation would be 512 by 256.
    EXPECT_EQ(thumb.size(), QSize(256, 512));
}

// The thumbnail says why in place of the picture before, which is another input's.
TEST_F(MainPreview, AnInputThatCannotBeReadSaysWhyAndTellsTheUser)
{
    const QString kept = picture(400, 300);
    const QString gone = picture(320, 240);
    useInput({kept, gone});
    ASSERT_FALSE(controller->previewView()->thumbView()->image().isNull());
    // The file goes only after its path is in the list, so the input still counts two pictures and
    // the failure shows when navigation reaches it.
    ASSERT_TRUE(QFile::remove(gone));
    controller->nextImputImage();
    settle();
    EXPECT_TRUE(controller->previewView()->thumbView()->image().isNull()) << "the thumbnail of the input before";
    QString said;
    // Takes the text of a refusal label that is not hidden; with none, the text stays empty and
    // the check fails. isHidden() looks at the label's own state, whereas isVisible() would also
    // be false when a parent is not shown.
    for (const QLabel *label : controller->previewView()->thumbView()->findChildren<QLabel *>(QStringLiteral("pictureRefusal")))
        said = label->isHidden() ? said : label->text();
    EXPECT_EQ(said, QStringLiteral("cannot be read: No such file or directory"));
    EXPECT_EQ(counterText(), QStringLiteral("2 of 2"));
    // Ends the test here if nothing was told, since last() may not be called on an empty list.
    ASSERT_FALSE(user.notifications().isEmpty());
    EXPECT_EQ(user.notifications().last().title, QStringLiteral("Error restoring input."));
    EXPECT_EQ(user.notifications().last().subtitle, gone);
    EXPECT_EQ(user.notifications().last().informativeText, QStringLiteral("Reselect or mount server!"));
}

TEST_F(MainPreview, ADamagedInputClearsTheThumbnail)
{
    const QString good = picture(400, 300);
    const QString damaged = dir(QStringLiteral("in")) + QStringLiteral("/damaged.jpg");
    // The first bytes are those a JPEG file begins with and the rest is plain text, so the file
    // can be opened and read but not decoded, unlike the removed file in the test before.
    ASSERT_TRUE(writeFile(damaged, QByteArray("\xFF\xD8\xFF\xE0 not really a picture", 24)));
    useInput({good, damaged});
    controller->nextImputImage();
    settle();
    EXPECT_TRUE(controller->previewView()->thumbView()->image().isNull());
    // The cached path must not stay on a picture that is no longer displayed, or going back to it
    // could pass for no change and leave the thumbnail empty.
    EXPECT_TRUE(controller->previewPathCache().isEmpty());
    EXPECT_EQ(counterText(), QStringLiteral("2 of 2"));
    // Back to the good one: shown again, although it was the cached path before.
    controller->previousImputImage();
    settle();
    EXPECT_FALSE(controller->previewView()->thumbView()->image().isNull());
    EXPECT_EQ(counterText(), QStringLiteral("1 of 2"));
}

TEST_F(MainPreview, ClearingTheInputEmptiesTheViews)
{
    useInput({picture(400, 300), picture(320, 240)});
    // Moves off the first picture, so that the index of 0 after clearing shows a real reset.
    controller->nextImputImage();
    settle();
    controller->cancelClearInputOperation(0);
    EXPECT_EQ(controller->imageIndex(), 0);
    EXPECT_TRUE(controller->previewView()->thumbView()->image().isNull());
    EXPECT_TRUE(counterText().isEmpty());
    // With the list empty the current image is the built-in sample again, although the thumbnail
    // and the counter stay empty.
    EXPECT_EQ(controller->currentImagePath(), MainViewController::samplePreviewPath());
}
