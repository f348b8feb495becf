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
#include "tests/support/Heartbeat.h"
#include "tests/support/NamedCase.h"
#include "tests/support/ResidentMemory.h"
#include "tests/support/SolidJpeg.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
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
    }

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
        // The information panel as the user keeps it open beside the main window.
        panel = std::make_unique<ImageInfoPanel>();
        panel->show();
    }
    void TearDown() override
    {
        closeMainWindow();
        panel.reset();
        InputRunFixture::TearDown();
    }

    std::unique_ptr<ImageInfoPanel> panel;
};

TEST_P(LargePicture, TheWindowKeepsAnsweringAndThePictureIsNeverDecodedWhole)
{
    const QString path = dir(QStringLiteral("in")) + QStringLiteral("/huge.jpg");
    ASSERT_TRUE(writeSolidJpeg(path, kSide, kSide, kColour));

    // The preview panel is open on the sample picture while the input is set.
    controller->previewWatermark();
    ASSERT_TRUE(waitUntil([this] { return !controller->getExistingPreviewImage().isNull(); }));
    const QImage sample = controller->getExistingPreviewImage();

    ASSERT_TRUE(resetPeakResidentSize()) << "/proc/self/clear_refs cannot be written";
    Heartbeat heartbeat;
    controller->openFiles({path});
    const bool settled = waitUntil(
        [&] {
            return !controller->isScanning() && controller->tableRecords().size() == 1
                && !controller->previewView()->thumbView()->image().isNull()
                && !panel->thumbView()->image().isNull() && !panel->mComment()->text().isEmpty()
                && (GetParam().preview.isEmpty() || controller->getExistingPreviewImage().size() == GetParam().preview);
        },
        120000);
    // Whatever may still be under way gets its chance to stall the window too.
    QTest::qWait(1500);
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
    EXPECT_EQ(panel->mComment()->text(), QStringLiteral("none or wrong password."));
    const QImage preview = controller->getExistingPreviewImage();
    if (GetParam().preview.isEmpty()) {
        EXPECT_EQ(preview, sample) << "a picture too large to draw whole leaves the preview as it was";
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
class WindowsOnLargeInput;

namespace {

struct WindowCase : NamedCase {
    // Opens the window on the current input.
    std::function<void(WindowsOnLargeInput &)> open;
    // The picture the window shows; null until it is there.
    std::function<QImage(WindowsOnLargeInput &)> shown;
    // The size of the picture shown: the resized output's, or the cell's it is fitted into.
    std::function<QSize(WindowsOnLargeInput &)> size;
};

} // namespace

class WindowsOnLargeInput : public LargeInputFixture, public ::testing::WithParamInterface<WindowCase>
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
    std::unique_ptr<shell::ExportCtrlObject> sharing;
    std::unique_ptr<qz::editors::EditorWindowsRegistry> editors;
    std::unique_ptr<shell::DrawerControllerWmk> drawer;

private:
    qz::editors::EditorMainWindowHooks m_savedHooks;
};

namespace {

void openSharingPreview(WindowsOnLargeInput &t)
{
    t.sharing = std::make_unique<shell::ExportCtrlObject>();
    t.sharing->previewStart();
}

QImage sharingPreview(WindowsOnLargeInput &t)
{
    shell::FloatingPreviewPanel *panel = t.sharing->previewAttachedWindow();
    return panel ? panel->imageView()->image() : QImage();
}

void openBlendModes(WindowsOnLargeInput &t)
{
    t.sharing = std::make_unique<shell::ExportCtrlObject>();
    t.sharing->setBlendMode(shell::ExportCtrlObject::newBlendModeMenu());
    t.sharing->previewBlendModes();
}

shell::BlendModeGridPanel *blendModeGrid(WindowsOnLargeInput &t)
{
    return qobject_cast<shell::BlendModeGridPanel *>(t.sharing->previewAttachedWindow());
}

QImage firstBlendModeCell(WindowsOnLargeInput &t)
{
    shell::BlendModeGridPanel *grid = blendModeGrid(t);
    if (!grid || grid->cells().isEmpty())
        return QImage();
    auto *view = qobject_cast<QZLThumbView *>(grid->cells().first().imageView);
    return view ? view->image() : QImage();
}

// The square picture fitted into a cell.
QSize squareInCell(WindowsOnLargeInput &t)
{
    const QSize cell = blendModeGrid(t)->cellSize();
    const int side = std::min(cell.width(), cell.height());
    return QSize(side, side);
}

QSize resizedOutput(WindowsOnLargeInput &)
{
    return QSize(768, 768);
}

void openEditor(WindowsOnLargeInput &t)
{
    t.editors = std::make_unique<qz::editors::EditorWindowsRegistry>();
    t.editors->editWatermarkByUID(QStringLiteral("Red-ID"));
}

QImage editorPreview(WindowsOnLargeInput &t)
{
    qz::editors::WMK4Editor *editor = t.editors->wmkEditor();
    return editor ? editor->imageView()->image() : QImage();
}

void openLibraryDrawer(WindowsOnLargeInput &t)
{
    t.drawer = openLibraryDrawerOn(*t.controller, QStringLiteral("Red-ID"));
}

QImage libraryThumbnail(WindowsOnLargeInput &t)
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
    QTest::qWait(1500);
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
