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

// The reason a picture view shows over itself.
QString refusalShownIn(const QWidget *view)
{
    if (!view)
        return QString();
    for (const QLabel *label : view->findChildren<QLabel *>(QStringLiteral("pictureRefusal")))
        if (!label->isHidden())
            return shownText(label);
    return QString();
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
    controller->openFiles({path});
    ASSERT_TRUE(waitUntil(
        [&] {
            return !controller->isScanning() && controller->tableRecords().size() == 1
                && !controller->isLoadingPictures();
        },
        120000));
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

// ---- A picture too large for any window ------------------------------------------------------------

// The input names 40000 x 40000 pixels in the header of a small progressive JPEG, whose decoder
// holds the coefficients of the whole picture at any size it decodes: more than the image layer
// decodes at once, at any size a window asks for. Each window that shows the input says why it
// shows no picture, where the picture would be, in the words the run's list gives such an input.
// (The thumbnails' words add that the picture is progressive, after its size.)
class WindowsOnRefusedInput;

namespace {

struct RefusalCase : NamedCase {
    // Opens the window on the current input; none: the main window shows it already.
    std::function<void(WindowsOnRefusedInput &)> open;
    // What the window says in place of the picture; empty until it says something.
    std::function<QString(WindowsOnRefusedInput &)> said;
};

} // namespace

class WindowsOnRefusedInput : public OtherWindowsFixture, public ::testing::WithParamInterface<RefusalCase>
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

void openMainPreviewPanel(WindowsOnRefusedInput &t)
{
    t.controller->previewWatermark();
}

QString mainPreviewPanelSays(WindowsOnRefusedInput &t)
{
    const shell::FloatingPreviewPanel *panel = t.controller->previewAttachedWindow();
    return panel && panel->isVisible() ? refusalShownIn(panel->imageView()) : QString();
}

QString sharingPreviewSays(WindowsOnRefusedInput &t)
{
    const shell::FloatingPreviewPanel *panel = t.sharing ? t.sharing->previewAttachedWindow() : nullptr;
    return panel && panel->isVisible() ? refusalShownIn(panel->imageView()) : QString();
}

QString editorSays(WindowsOnRefusedInput &t)
{
    qz::editors::WMK4Editor *editor = t.editors ? t.editors->wmkEditor() : nullptr;
    return editor ? refusalShownIn(editor->imageView()) : QString();
}

QString libraryThumbnailSays(WindowsOnRefusedInput &t)
{
    return t.drawer ? refusalShownIn(t.drawer->wmkPreviewView()) : QString();
}

QString mainPageThumbnailSays(WindowsOnRefusedInput &t)
{
    return refusalShownIn(t.controller->previewView()->thumbView());
}

QString panelThumbnailSays(WindowsOnRefusedInput &t)
{
    return refusalShownIn(t.panel->thumbView());
}

QString panelHiddenTextSays(WindowsOnRefusedInput &t)
{
    return t.panel->mComment()->text();
}

} // namespace

TEST_P(WindowsOnRefusedInput, TheWindowSaysWhyItShowsNoPicture)
{
    const QString path = dir(QStringLiteral("in")) + QStringLiteral("/declared.jpg");
    const QByteArray declared = jpegNamingSize(encodedSmallPicture(kColour), 40000, 40000);
    ASSERT_FALSE(declared.isEmpty());
    ASSERT_TRUE(writeFile(path, declared));
    controller->openFiles({path});
    ASSERT_TRUE(waitUntil(
        [&] {
            return !controller->isScanning() && controller->tableRecords().size() == 1
                && !controller->isLoadingPictures();
        },
        120000));
    controller->mainWin()->show();

    if (GetParam().open)
        GetParam().open(*this);
    QString said;
    const bool told = waitUntil([&] { return !(said = GetParam().said(*this)).isEmpty(); }, 60000);

    ASSERT_TRUE(told) << "the window shows neither the picture nor why";
    EXPECT_TRUE(said.startsWith(QStringLiteral("cannot be read: the image is too large to decode (40000 x 40000")))
        << said.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    WindowsOnRefusedInput, WindowsOnRefusedInput,
    ::testing::Values(RefusalCase{{"MainPreviewPanel"}, &openMainPreviewPanel, &mainPreviewPanelSays},
                      RefusalCase{{"SharingPreview"}, &openSharingPreview, &sharingPreviewSays},
                      RefusalCase{{"EditorPreview"}, &openEditor, &editorSays},
                      RefusalCase{{"LibraryDrawerThumbnail"}, &openLibraryDrawer, &libraryThumbnailSays},
                      RefusalCase{{"MainPageThumbnail"}, {}, &mainPageThumbnailSays},
                      RefusalCase{{"InformationPanelThumbnail"}, {}, &panelThumbnailSays},
                      RefusalCase{{"InformationPanelHiddenText"}, {}, &panelHiddenTextSays}),
    [](const auto &info) { return std::string(info.param.name); });
