// A picture far larger than the image layer decodes whole (30000 x 30000 pixels, a few megabytes
// of JPEG) set as input: the main window keeps answering while the picture is scanned, its
// thumbnail made, the information panel filled and its hidden text looked for, and the preview
// drawn; the process never holds the picture's full size in memory.

#include "tests/app/shell/InputRunSupport.h"
#include "tests/app/shell/LibraryDrawerSupport.h"

#include "app/editors/EditorMainWindowHooks.h"
#include "app/editors/EditorWindowsRegistry.h"
#include "app/editors/EditorImage.h"
#include "app/editors/WMK4EditorText.h"
#include "app/library/DrawerControllerWmk.h"
#include "app/library/DrawerThumbView.h"
#include "app/library/QzlkArrayController.h"
#include "app/metadata/BackgroundLoad.h"
#include "app/metadata/ImageInfoPanel.h"
#include "app/pipeline/PreviewRenderers.h"
#include "app/sharing/BlendModeGridPanel.h"
#include "app/sharing/ExportCtrlObject.h"
#include "app/metadata/QZLThumbView.h"
#include "app/sharing/FloatingPreviewPanel.h"
#include "app/shell/MainPreviewView.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MainViewEditorHooks.h"
#include "engine/pipeline/HiddenTextCodecHook.h"
#include "engine/pipeline/hiddentext/HiddenTextCodec.h"
#include "engine/settings/QuazelGBSettings.h"
#include "tests/support/BlankTiff.h"
#include "tests/support/DeclaredPictures.h"
#include "tests/support/Heartbeat.h"
#include "tests/support/NamedCase.h"
#include "tests/support/ResidentMemory.h"
#include "tests/support/ShownText.h"
#include "tests/support/SolidJpeg.h"
#include "tests/support/TestFiles.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <tuple>

#include <sys/stat.h>

using namespace qz;
using namespace qz::test;

namespace {

constexpr int kSide = 30000;
const QColor kColour(70, 130, 180);
// The longest the main thread may be away from its event loop.
constexpr qint64 kLongestStallMs = 1000;
constexpr qint64 kGiB = qint64(1) << 30;

bool nearColour(QRgb pixel, const QColor &colour)
{
    return std::abs(qRed(pixel) - colour.red()) <= 6 && std::abs(qGreen(pixel) - colour.green()) <= 6
        && std::abs(qBlue(pixel) - colour.blue()) <= 6;
}

// The label a picture view shows its reason in; null while it shows none.
QLabel *refusalLabelIn(const QWidget *view)
{
    if (!view)
        return nullptr;
    for (QLabel *label : view->findChildren<QLabel *>(QStringLiteral("pictureRefusal")))
        if (!label->isHidden())
            return label;
    return nullptr;
}

// The reason a picture view shows over itself.
QString refusalShownIn(const QWidget *view)
{
    const QLabel *label = refusalLabelIn(view);
    return label ? shownText(label) : QString();
}

struct LargeCase : NamedCase {
    bool resize;
    QSize preview;   // the preview's size; empty: no preview can be made of the picture
};

} // namespace

// The main window with the red text watermark selected and the hidden-text reader installed, the
// output resized into 1024 x 768 or not.
class LargeInputFixture : public InputRunFixture
{
protected:
    void startWithResizing(bool resize)
    {
        m_saved = qz::setHiddenTextCodec({&EmbedText, &RecoverText, &AnalyzeImageForMaxMsgLength});
        selectWatermark(redTextWatermark());
        QuazelGBSettings *s = settings();
        s->setResizingPictures(resize);
        s->setResizingWidth(1024);
        s->setResizingHeight(768);
    }
    // Closes the main window's sheets and the window itself before the fixture's own end.
    void closeMainWindow()
    {
        for (QMessageBox *sheet : controller->mainWin()->findChildren<QMessageBox *>())
            sheet->close();
        controller.reset();
        qz::setHiddenTextCodec(m_saved);
        panel.reset();
    }
    // The information panel as the user keeps it open beside the main window.
    void openInfoPanel()
    {
        panel = std::make_unique<ImageInfoPanel>();
        panel->show();
    }

    std::unique_ptr<ImageInfoPanel> panel;

private:
    qz::HiddenTextCodecFunctions m_saved;
};

class LargePicture : public LargeInputFixture, public ::testing::WithParamInterface<LargeCase>
{
protected:
    void SetUp() override
    {
        InputRunFixture::SetUp();
        if (HasFatalFailure())
            return;
        startWithResizing(GetParam().resize);
        openInfoPanel();
    }
    void TearDown() override
    {
        closeMainWindow();
        InputRunFixture::TearDown();
    }
};

TEST_P(LargePicture, TheWindowKeepsAnsweringAndThePictureIsNeverDecodedWhole)
{
    const QString path = dir(QStringLiteral("in")) + QStringLiteral("/huge.jpg");
    ASSERT_TRUE(writeSolidJpeg(path, kSide, kSide, kColour));

    // The preview panel is open on the sample picture while the input is set.
    controller->previewWatermark();
    ASSERT_TRUE(waitUntil([this] { return !controller->getExistingPreviewImage().isNull(); }));

    // What the preview panel says in place of a picture.
    const auto previewSays = [this] {
        const shell::FloatingPreviewPanel *shown = controller->previewAttachedWindow();
        return shown ? refusalShownIn(shown->imageView()) : QString();
    };
    ASSERT_TRUE(resetPeakResidentSize()) << "/proc/self/clear_refs cannot be written";
    Heartbeat heartbeat;
    controller->openFiles({path});
    const bool settled = waitUntil(
        [&] {
            return !controller->isScanning() && controller->tableRecords().size() == 1
                && !controller->previewView()->thumbView()->image().isNull()
                && !panel->thumbView()->image().isNull() && !panel->mComment()->text().isEmpty()
                && (GetParam().preview.isEmpty() ? !previewSays().isEmpty()
                                                 : controller->getExistingPreviewImage().size() == GetParam().preview);
        },
        120000);
    // Whatever may still be under way gets its chance to stall the window too: its work ends and
    // what it hands back is taken.
    waitUntil([] { return !BackgroundLoad::anyRunning(); }, 120000);
    waitForQueuedCalls();
    const qint64 longest = heartbeat.longestGapMs();
    const qint64 peakKiB = statusKiB("VmHWM");
    ASSERT_TRUE(settled) << "records " << controller->tableRecords().size() << ", thumbnail "
                         << !controller->previewView()->thumbView()->image().isNull() << ", panel thumbnail "
                         << !panel->thumbView()->image().isNull() << ", comment "
                         << panel->mComment()->text().toStdString();

    EXPECT_LT(longest, kLongestStallMs) << "the main thread was away from its event loop for " << longest << " ms";
    if (!kFreedMemoryIsKept) {
        EXPECT_LT(peakKiB * 1024, kGiB) << "peak resident size " << peakKiB / 1024 << " MiB";
    }

    // What the user sees is the picture itself, made small.
    const QImage thumbnail = controller->previewView()->thumbView()->image();
    EXPECT_EQ(thumbnail.size(), QSize(512, 512));
    EXPECT_TRUE(nearColour(thumbnail.pixel(10, 10), kColour));
    EXPECT_EQ(panel->thumbView()->image().size(), QSize(1024, 1024));
    // Three bytes a pixel of the whole picture are more than the image layer decodes at once.
    EXPECT_EQ(panel->mComment()->text(),
              QStringLiteral("cannot be read: the image is too large to decode (30000 x 30000)"));
    const QImage preview = controller->getExistingPreviewImage();
    if (GetParam().preview.isEmpty()) {
        // The panel tells why in place of the picture it showed before, which is not this one's.
        EXPECT_TRUE(preview.isNull()) << "the preview still shows the picture before";
        EXPECT_TRUE(previewSays().startsWith(QStringLiteral("cannot be read: the image is too large to decode (30000 x 30000)")))
            << previewSays().toStdString();
    } else {
        EXPECT_EQ(preview.size(), GetParam().preview);
        EXPECT_TRUE(nearColour(preview.pixel(10, 10), kColour));
    }
}

INSTANTIATE_TEST_SUITE_P(
    LargePicture, LargePicture,
    ::testing::Values(LargeCase{{"ResizedPreviewIsDrawnFromAReducedDecode"}, true, QSize(768, 768)},
                      LargeCase{{"FullSizePreviewIsRefused"}, false, QSize()}),
    [](const auto &info) { return std::string(info.param.name); });

// The other windows that show the current input: each opened with the large picture as input keeps
// the main window answering, the process small, and shows the picture once it has been decoded.
class OtherWindowsFixture;

namespace {

struct WindowCase : NamedCase {
    // Opens the window on the current input.
    std::function<void(OtherWindowsFixture &)> open;
    // The picture the window shows; null until it is there.
    std::function<QImage(OtherWindowsFixture &)> shown;
    // The size of the picture shown: the resized output's, or the cell's it is fitted into.
    std::function<QSize(OtherWindowsFixture &)> size;
};

} // namespace

// The main window with the output resized, and the other windows that may show its input.
class OtherWindowsFixture : public LargeInputFixture
{
public:
    void SetUp() override
    {
        InputRunFixture::SetUp();
        if (HasFatalFailure())
            return;
        startWithResizing(true);
        shell::ExportCtrlObject::setDefaultMainWindow(controller.get());
        m_savedHooks = qz::editors::setEditorMainWindowHooks(qz::shell::editorHooksFor(controller.get()));
    }
    void TearDown() override
    {
        drawer.reset();
        editors.reset();
        sharing.reset();
        shell::DrawerControllerWmk::setThumbnailRenderer({});
        qz::editors::setEditorMainWindowHooks(std::move(m_savedHooks));
        shell::ExportCtrlObject::setDefaultMainWindow(nullptr);
        closeMainWindow();
        InputRunFixture::TearDown();
    }

    // Sets the pictures as input and waits until they are listed and the main window has loaded
    // what it shows of the first.
    [[nodiscard]] bool openInputs(const QStringList &paths)
    {
        controller->openFiles(paths);
        return waitUntil(
            [&] {
                return !controller->isScanning() && controller->tableRecords().size() == paths.size()
                    && !controller->isLoadingPictures();
            },
            120000);
    }

    using InputRunFixture::controller;
    using LargeInputFixture::panel;
    std::unique_ptr<shell::ExportCtrlObject> sharing;
    std::unique_ptr<qz::editors::EditorWindowsRegistry> editors;
    std::unique_ptr<shell::DrawerControllerWmk> drawer;

private:
    qz::editors::EditorMainWindowHooks m_savedHooks;
};

class WindowsOnLargeInput : public OtherWindowsFixture, public ::testing::WithParamInterface<WindowCase>
{
};

namespace {

void openSharingPreview(OtherWindowsFixture &t)
{
    t.sharing = std::make_unique<shell::ExportCtrlObject>();
    t.sharing->previewStart();
}

QImage sharingPreview(OtherWindowsFixture &t)
{
    shell::FloatingPreviewPanel *panel = t.sharing->previewAttachedWindow();
    return panel ? panel->imageView()->image() : QImage();
}

void openBlendModes(OtherWindowsFixture &t)
{
    t.sharing = std::make_unique<shell::ExportCtrlObject>();
    t.sharing->setBlendMode(shell::ExportCtrlObject::newBlendModeMenu());
    t.sharing->previewBlendModes();
}

shell::BlendModeGridPanel *blendModeGrid(OtherWindowsFixture &t)
{
    return qobject_cast<shell::BlendModeGridPanel *>(t.sharing->previewAttachedWindow());
}

QImage firstBlendModeCell(OtherWindowsFixture &t)
{
    shell::BlendModeGridPanel *grid = blendModeGrid(t);
    if (!grid || grid->cells().isEmpty())
        return QImage();
    auto *view = qobject_cast<QZLThumbView *>(grid->cells().first().imageView);
    return view ? view->image() : QImage();
}

// The square picture fitted into a cell.
QSize squareInCell(OtherWindowsFixture &t)
{
    const QSize cell = blendModeGrid(t)->cellSize();
    const int side = std::min(cell.width(), cell.height());
    return QSize(side, side);
}

QSize resizedOutput(OtherWindowsFixture &)
{
    return QSize(768, 768);
}

void openEditor(OtherWindowsFixture &t)
{
    t.editors = std::make_unique<qz::editors::EditorWindowsRegistry>();
    t.editors->editWatermarkByUID(QStringLiteral("Red-ID"));
}

QImage editorPreview(OtherWindowsFixture &t)
{
    qz::editors::WMK4Editor *editor = t.editors->wmkEditor();
    return editor ? editor->imageView()->image() : QImage();
}

void openLibraryDrawer(OtherWindowsFixture &t)
{
    t.drawer = openLibraryDrawerOn(*t.controller, QStringLiteral("Red-ID"));
}

QImage libraryThumbnail(OtherWindowsFixture &t)
{
    return t.drawer ? t.drawer->wmkPreviewView()->image() : QImage();
}

} // namespace

TEST_P(WindowsOnLargeInput, TheWindowShowsThePictureWithoutStallingOrDecodingItWhole)
{
    const QString path = dir(QStringLiteral("in")) + QStringLiteral("/huge.jpg");
    ASSERT_TRUE(writeSolidJpeg(path, kSide, kSide, kColour));
    ASSERT_TRUE(openInputs({path}));
    controller->mainWin()->show();

    ASSERT_TRUE(resetPeakResidentSize()) << "/proc/self/clear_refs cannot be written";
    Heartbeat heartbeat;
    GetParam().open(*this);
    const bool shown = waitUntil([&] { return !GetParam().shown(*this).isNull(); }, 120000);
    // As above: whatever is still under way ends and hands its work back.
    waitUntil([] { return !BackgroundLoad::anyRunning(); }, 120000);
    waitForQueuedCalls();
    const qint64 longest = heartbeat.longestGapMs();
    const qint64 peakKiB = statusKiB("VmHWM");

    ASSERT_TRUE(shown) << "the window never showed the picture";
    EXPECT_LT(longest, kLongestStallMs) << "the main thread was away from its event loop for " << longest << " ms";
    if (!kFreedMemoryIsKept) {
        EXPECT_LT(peakKiB * 1024, kGiB) << "peak resident size " << peakKiB / 1024 << " MiB";
    }
    const QImage picture = GetParam().shown(*this);
    EXPECT_EQ(picture.size(), GetParam().size(*this));
    EXPECT_TRUE(nearColour(picture.pixel(10, 10), kColour)) << std::hex << picture.pixel(10, 10);
}

INSTANTIATE_TEST_SUITE_P(
    WindowsOnLargeInput, WindowsOnLargeInput,
    ::testing::Values(WindowCase{{"SharingPreview"}, &openSharingPreview, &sharingPreview, &resizedOutput},
                      WindowCase{{"BlendModeGrid"}, &openBlendModes, &firstBlendModeCell, &squareInCell},
                      WindowCase{{"EditorPreview"}, &openEditor, &editorPreview, &resizedOutput},
                      WindowCase{{"LibraryDrawerThumbnail"}, &openLibraryDrawer, &libraryThumbnail, &resizedOutput}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- A picture no window can read --------------------------------------------------------------

// Two inputs: a picture, and one no window can read for one of the reasons a window meets: swapped
// for a pipe or deleted after the scan listed it, or too large (a small progressive JPEG whose
// header names 40000 x 40000 pixels, whose decoder holds the coefficients of the whole picture at
// any size; a TIFF of 16000 x 16000 pixels in one strip, which is decoded whole at any size). Once
// the second is the current input, each window that shows it says why it shows no picture, where
// the picture would be, in the words the run's list gives such an input (the thumbnails' words may
// add what the picture is, after its size). Once the first is current again, the window shows it,
// and nothing of the reason is left over it.
class WindowsOnRefusedInput;

namespace {

struct RefusedReason : NamedCase {
    const char *fileName;
    // Writes the input as the scan finds it.
    std::function<bool(const QString &path)> write;
    // Makes it unreadable once it is listed; none: it is refused as it was written.
    std::function<bool(const QString &path)> spoil;
    // How what every window says starts.
    const char *said;
};

struct RefusalPlace : NamedCase {
    // Opens the window on the current input; none: the main window shows it already.
    std::function<void(WindowsOnRefusedInput &)> open;
    // Has the window show the current input again, as the application does when the current
    // input changes; none: the window follows it by itself.
    std::function<void(WindowsOnRefusedInput &)> follow;
    // What the window says in place of the picture; empty while it says nothing there.
    std::function<QString(WindowsOnRefusedInput &)> said;
    // Whether the window shows the input (the hidden text: its answer about a pass phrase).
    std::function<bool(WindowsOnRefusedInput &)> shows;
};

bool writeSmallJpeg(const QString &path)
{
    return writeSolidJpeg(path, 64, 48, kColour);
}

bool swapForPipe(const QString &path)
{
    return QFile::remove(path) && ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool deleteFile(const QString &path)
{
    return QFile::remove(path);
}

bool writeDeclaredJpeg(const QString &path)
{
    const QByteArray declared = jpegNamingSize(encodedSmallPicture(kColour), 40000, 40000);
    return !declared.isEmpty() && writeFile(path, declared);
}

bool writeOneStripTiff(const QString &path)
{
    return writeBlankTiff(path, {16000, 16000, 16000});
}

const RefusedReason kRefusedReasons[] = {
    {{"PipeSwappedIn"}, "b.jpg", &writeSmallJpeg, &swapForPipe, "cannot be read: not a regular file"},
    {{"DeletedAfterTheScan"}, "b.jpg", &writeSmallJpeg, &deleteFile, "cannot be read: No such file or directory"},
    {{"TooLargeAtAnySize"}, "b.jpg", &writeDeclaredJpeg, {},
     "cannot be read: the image is too large to decode (40000 x 40000"},
    {{"OneStripTooLargeToDecode"}, "b.tif", &writeOneStripTiff, {},
     "cannot be read: the image is too large to decode (16000 x 16000"},
};

} // namespace

class WindowsOnRefusedInput : public OtherWindowsFixture,
                              public ::testing::WithParamInterface<std::tuple<RefusedReason, RefusalPlace>>
{
public:
    void SetUp() override
    {
        OtherWindowsFixture::SetUp();
        if (HasFatalFailure())
            return;
        openInfoPanel();
    }
};

namespace {

void openMainPreviewPanel(OtherWindowsFixture &t)
{
    t.controller->previewWatermark();
}

QString mainPreviewPanelSays(OtherWindowsFixture &t)
{
    const shell::FloatingPreviewPanel *panel = t.controller->previewAttachedWindow();
    return panel && panel->isVisible() ? refusalShownIn(panel->imageView()) : QString();
}

bool mainPreviewPanelShows(WindowsOnRefusedInput &t)
{
    const shell::FloatingPreviewPanel *panel = t.controller->previewAttachedWindow();
    return panel && panel->isVisible() && !panel->imageView()->image().isNull();
}

// The sharing window's preview is drawn once: it is closed and opened again.
void reopenSharingPreview(WindowsOnRefusedInput &t)
{
    t.sharing->previewStart();
    t.sharing->previewStart();
}

QString sharingPreviewSays(WindowsOnRefusedInput &t)
{
    const shell::FloatingPreviewPanel *panel = t.sharing ? t.sharing->previewAttachedWindow() : nullptr;
    return panel && panel->isVisible() ? refusalShownIn(panel->imageView()) : QString();
}

bool sharingPreviewShows(WindowsOnRefusedInput &t)
{
    return !sharingPreview(t).isNull();
}

// The blend-mode preview is drawn once: it is closed and opened again.
void reopenBlendModes(WindowsOnRefusedInput &t)
{
    t.sharing->previewBlendModes();
    t.sharing->previewBlendModes();
}

QString blendModeGridSays(WindowsOnRefusedInput &t)
{
    shell::BlendModeGridPanel *grid = t.sharing ? blendModeGrid(t) : nullptr;
    return grid && grid->isVisible() ? refusalShownIn(grid->grid()) : QString();
}

bool blendModeGridShows(WindowsOnRefusedInput &t)
{
    return t.sharing && blendModeGrid(t) && !firstBlendModeCell(t).isNull();
}

// The editor's "Current Image" button.
void editorShowsCurrentImage(WindowsOnRefusedInput &t)
{
    t.editors->wmkEditor()->refreshSyncImage();
}

QString editorSays(WindowsOnRefusedInput &t)
{
    qz::editors::WMK4Editor *editor = t.editors ? t.editors->wmkEditor() : nullptr;
    return editor ? refusalShownIn(editor->imageView()) : QString();
}

bool editorShows(WindowsOnRefusedInput &t)
{
    return !editorPreview(t).isNull();
}

// What the application connects to the main window's change of the current input.
void libraryFollows(WindowsOnRefusedInput &t)
{
    t.drawer->tableViewSelectionDidChange();
}

QString libraryThumbnailSays(WindowsOnRefusedInput &t)
{
    return t.drawer ? refusalShownIn(t.drawer->wmkPreviewView()) : QString();
}

bool libraryThumbnailShows(WindowsOnRefusedInput &t)
{
    return !libraryThumbnail(t).isNull();
}

QString mainPageThumbnailSays(WindowsOnRefusedInput &t)
{
    return refusalShownIn(t.controller->previewView()->thumbView());
}

bool mainPageThumbnailShows(WindowsOnRefusedInput &t)
{
    return !t.controller->previewView()->thumbView()->image().isNull();
}

QString panelThumbnailSays(WindowsOnRefusedInput &t)
{
    return refusalShownIn(t.panel->thumbView());
}

bool panelThumbnailShows(WindowsOnRefusedInput &t)
{
    return !t.panel->thumbView()->image().isNull();
}

QString panelHiddenTextSays(WindowsOnRefusedInput &t)
{
    return t.panel->mComment()->text();
}

bool panelHiddenTextAnswers(WindowsOnRefusedInput &t)
{
    return t.panel->mComment()->text() == QStringLiteral("none or wrong password.");
}

const RefusalPlace kRefusalPlaces[] = {
    {{"MainPreviewPanel"}, &openMainPreviewPanel, {}, &mainPreviewPanelSays, &mainPreviewPanelShows},
    {{"SharingPreview"}, &openSharingPreview, &reopenSharingPreview, &sharingPreviewSays, &sharingPreviewShows},
    {{"BlendModeGrid"}, &openBlendModes, &reopenBlendModes, &blendModeGridSays, &blendModeGridShows},
    {{"EditorPreview"}, &openEditor, &editorShowsCurrentImage, &editorSays, &editorShows},
    {{"LibraryDrawerThumbnail"}, &openLibraryDrawer, &libraryFollows, &libraryThumbnailSays, &libraryThumbnailShows},
    {{"MainPageThumbnail"}, {}, {}, &mainPageThumbnailSays, &mainPageThumbnailShows},
    {{"InformationPanelThumbnail"}, {}, {}, &panelThumbnailSays, &panelThumbnailShows},
    {{"InformationPanelHiddenText"}, {}, {}, &panelHiddenTextSays, &panelHiddenTextAnswers},
};

} // namespace

TEST_P(WindowsOnRefusedInput, TheWindowSaysWhyItShowsNoPictureUntilThePictureIsShown)
{
    const auto &[reason, place] = GetParam();
    const QString picture = dir(QStringLiteral("in")) + QStringLiteral("/a.jpg");
    const QString refused = dir(QStringLiteral("in")) + QLatin1Char('/') + QLatin1String(reason.fileName);
    ASSERT_TRUE(writeSmallJpeg(picture));
    ASSERT_TRUE(reason.write(refused));
    ASSERT_TRUE(openInputs({picture, refused}));
    if (reason.spoil)
        ASSERT_TRUE(reason.spoil(refused));
    controller->mainWin()->show();
    // The refused input becomes the current one.
    if (controller->currentImagePath() != refused)
        controller->nextImputImage();
    ASSERT_EQ(controller->currentImagePath(), refused);

    if (place.open)
        place.open(*this);
    QString said;
    const bool told = waitUntil([&] { return !(said = place.said(*this)).isEmpty(); }, 60000);
    ASSERT_TRUE(told) << "the window shows neither the picture nor why";
    const QString expected = QString::fromUtf8(reason.said);
    EXPECT_TRUE(said.startsWith(expected)) << said.toStdString() << "\ninstead of\n" << expected.toStdString();

    // The picture is current again: shown, with nothing of the reason left over it.
    controller->previousImputImage();
    ASSERT_EQ(controller->currentImagePath(), picture);
    if (place.follow)
        place.follow(*this);
    const QString refusedWords = QStringLiteral("cannot be read");
    const bool shown = waitUntil([&] { return place.shows(*this) && !place.said(*this).startsWith(refusedWords); },
                                 60000);
    EXPECT_TRUE(shown) << "shows the picture " << place.shows(*this) << ", says "
                       << place.said(*this).toStdString();
}

INSTANTIATE_TEST_SUITE_P(ReasonsByWindows, WindowsOnRefusedInput,
                         ::testing::Combine(::testing::ValuesIn(kRefusedReasons), ::testing::ValuesIn(kRefusalPlaces)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "_"
                                 + std::get<1>(info.param).name;
                         });

// The library's thumbnail is smaller than the lines of a long reason (a TIFF of one strip too
// large to decode, which is named with the memory it needs): the label over it shows as much of the
// reason as fits inside it (never lines cut off at its edge), and the whole reason stays readable,
// in the label or, where it is cut, in the label's tool tip: the same words the main window's
// preview panel, which has room for them, shows.
class RefusalInASmallView : public OtherWindowsFixture
{
};

TEST_F(RefusalInASmallView, TheWholeReasonIsReadableInTheLibraryThumbnail)
{
    const QString path = dir(QStringLiteral("in")) + QStringLiteral("/strip.tif");
    ASSERT_TRUE(writeOneStripTiff(path));
    ASSERT_TRUE(openInputs({path}));
    controller->mainWin()->show();
    openLibraryDrawer(*this);
    QLabel *label = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (label = refusalLabelIn(drawer->wmkPreviewView())) != nullptr; }, 60000))
        << "the thumbnail says nothing";
    openMainPreviewPanel(*this);
    QString whole;
    ASSERT_TRUE(waitUntil([&] { return !(whole = mainPreviewPanelSays(*this)).isEmpty(); }, 60000));
    const QString shown = shownText(label);
    const QString tip = shownToolTip(label);
    SCOPED_TRACE("shown: " + shown.toStdString() + "\ntool tip: " + tip.toStdString() + "\nin the preview panel: "
                 + whole.toStdString());

    EXPECT_LE(label->heightForWidth(label->width()), label->height()) << "lines of the reason are cut off";
    EXPECT_LE(label->height(), drawer->wmkPreviewView()->height());
    ASSERT_TRUE(whole.startsWith(QStringLiteral("cannot be read: the image is too large to decode (16000 x 16000")));
    EXPECT_EQ(tip.isEmpty() ? shown : tip, whole) << "the whole reason is nowhere";
    if (!tip.isEmpty()) {
        ASSERT_TRUE(shown.endsWith(QStringLiteral("…")));
        EXPECT_TRUE(tip.startsWith(shown.chopped(1).trimmed())) << "the label shows another text than its tool tip";
    }
}
