// Every window's preview of the watermark on the current input is drawn on a worker: while the
// drawing is held there the main thread keeps turning, and once it is let go the window shows the
// picture the single-image preview draws (the mark on the output's own size), fitted where it is
// shown. A preview asked for again drops the one under way: of three requests in a row only the
// last is shown, and one that waits for memory or decodes a slow picture gives that up at once.

#include "tests/app/shell/InputRunSupport.h"
#include "tests/app/shell/LibraryDrawerSupport.h"

#include "app/editors/EditorImage.h"
#include "app/editors/EditorMainWindowHooks.h"
#include "app/editors/EditorWindowsRegistry.h"
#include "app/library/DrawerControllerWmk.h"
#include "app/library/DrawerThumbView.h"
#include "app/library/QzlkArrayController.h"
#include "app/metadata/BackgroundLoad.h"
#include "app/metadata/PreviewDrawing.h"
#include "app/metadata/QZLThumbView.h"
#include "app/pipeline/PreviewRenderers.h"
#include "app/sharing/BlendModeGridPanel.h"
#include "app/sharing/ExportCtrlObject.h"
#include "app/sharing/FloatingPreviewPanel.h"
#include "app/shell/MainViewEditorHooks.h"
#include "app/shell/MainWindow.h"
#include "engine/pipeline/DecodeBudget.h"
#include "engine/pipeline/DrawWatermark.h"
#include "engine/pipeline/QuazelFiltering.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/imageio/ImageSource.h"
#include "tests/support/Heartbeat.h"
#include "tests/support/HeldPreviewDraw.h"
#include "tests/support/ManyScanJpeg.h"
#include "tests/support/NamedCase.h"
#include "tests/support/PictureDifference.h"
#include "tests/support/SolidJpeg.h"
#include "tests/support/TestFiles.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QSet>
#include <QThreadPool>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

using namespace qz;
using namespace qz::test;

namespace {

// The longest the main thread may be away from its event loop while a preview is drawn.
constexpr qint64 kLongestStallMs = 1000;
// How long a drawing is held at most: longer than a busy machine takes to get to the checks made
// meanwhile. A drawing on the main thread holds the window that long.
constexpr int kHeldMs = 60000;
const QColor kColours[] = {QColor(70, 130, 180), QColor(40, 160, 60), QColor(200, 200, 40), QColor(120, 60, 160)};

bool nearColour(QRgb pixel, const QColor &colour)
{
    return std::abs(qRed(pixel) - colour.red()) <= 8 && std::abs(qGreen(pixel) - colour.green()) <= 8
        && std::abs(qBlue(pixel) - colour.blue()) <= 8;
}

// The picture the preview of a window drew before it moved to a worker: the shared renderer with
// a snapshot of the settings, the watermark drawn on the output's own size.
QImage drawnTheOldWay(const QString &path, const QVariantMap &watermark, const std::optional<QVariantMap> &iptc,
                      quint64 total, const QString &outputFormat, bool resize, double width, double height)
{
    DrawWatermark *renderer = DrawWatermark::sharedDrawWatermark();
    renderer->takeSettingsSnapshot();
    QuazelFiltering filter;
    QVariantMap additions = iptc.value_or(QVariantMap());
    QImage image;
    static_cast<void>(renderer->copyPreviewImageForPath(path, watermark, &filter, iptc ? &additions : nullptr, total,
                                                        outputFormat, &image, resize, width, height));
    return image;
}

// The old picture made the size of the one shown, for a comparison.
double differenceFromShown(const QImage &shown, const QImage &old)
{
    if (old.isNull())
        return 1.0;
    const QImage same = old.size() == shown.size()
        ? old
        : old.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return meanAbsoluteDifference(shown, same);
}

} // namespace

class PreviewWindows;

namespace {

struct ViewCase : NamedCase {
    // Opens the view on the current input, which asks for its preview.
    std::function<void(PreviewWindows &)> open;
    // Whether the view's preview is still on its way.
    std::function<bool(PreviewWindows &)> busy;
    // The picture the view shows; null until there is one.
    std::function<QImage(PreviewWindows &)> shown;
    // The picture of the same preview drawn the old way, at the output's size.
    std::function<QImage(PreviewWindows &)> old;
};

} // namespace

// The main window with the red text watermark selected and pictures of a few colours as input,
// the first one current.
class PreviewWindows : public InputRunFixture
{
public:
    void SetUp() override
    {
        InputRunFixture::SetUp();
        if (HasFatalFailure())
            return;
        selectWatermark(redTextWatermark());
        settings()->setResizingPictures(false);
        shell::ExportCtrlObject::setDefaultMainWindow(controller.get());
        m_savedHooks = qz::editors::setEditorMainWindowHooks(qz::shell::editorHooksFor(controller.get()));
        for (int i = 0; i < 4; ++i) {
            const QString path = dir(QStringLiteral("in")) + QStringLiteral("/picture%1.jpg").arg(i);
            ASSERT_TRUE(writeSolidJpeg(path, 400, 300, kColours[i]));
            controller->handleLoadedImage({{QStringLiteral("path"), path}});
            paths.append(path);
        }
        controller->inputImageUpdated();
        ASSERT_TRUE(waitUntil([this] { return !controller->isLoadingPictures(); }));
        controller->mainWin()->show();
    }
    void TearDown() override
    {
        drawer.reset();
        editors.reset();
        sharing.reset();
        shell::DrawerControllerWmk::setThumbnailRenderer({});
        qz::editors::setEditorMainWindowHooks(std::move(m_savedHooks));
        shell::ExportCtrlObject::setDefaultMainWindow(nullptr);
        for (QMessageBox *sheet : controller->mainWin()->findChildren<QMessageBox *>())
            sheet->close();
        InputRunFixture::TearDown();
    }

    QVariantMap watermark() const { return QuazelGBSettings::currentSettings(); }
    QString format() { return settings()->fileFormatUTType(); }
    quint64 count() const { return quint64(controller->tableRecords().size()); }

    using InputRunFixture::controller;
    using InputRunFixture::redTextWatermark;
    QStringList paths;
    std::unique_ptr<shell::ExportCtrlObject> sharing;
    std::unique_ptr<qz::editors::EditorWindowsRegistry> editors;
    std::unique_ptr<shell::DrawerControllerWmk> drawer;

private:
    qz::editors::EditorMainWindowHooks m_savedHooks;
};

class PreviewOffMainThread : public PreviewWindows, public ::testing::WithParamInterface<ViewCase>
{
};

namespace {

// ---- The main window's preview panel ----

void openMainPreview(PreviewWindows &t)
{
    t.controller->previewWatermark();
}

bool mainPreviewBusy(PreviewWindows &t)
{
    return t.controller->isLoadingPictures();
}

QImage mainPreview(PreviewWindows &t)
{
    return t.controller->getExistingPreviewImage();
}

QImage mainPreviewTheOldWay(PreviewWindows &t)
{
    return drawnTheOldWay(t.controller->currentImagePath(), t.watermark(), shell::ExportCtrlObject::GetIPTCDict(),
                          t.count(), t.format(), false, 0, 0);
}

// ---- The library drawer's thumbnail ----

void openLibraryDrawer(PreviewWindows &t)
{
    t.drawer = openLibraryDrawerOn(*t.controller, QStringLiteral("Red-ID"));
}

bool libraryThumbnailBusy(PreviewWindows &t)
{
    return t.drawer && t.drawer->isLoadingThumbnail();
}

QImage libraryThumbnail(PreviewWindows &t)
{
    return t.drawer ? t.drawer->wmkPreviewView()->image() : QImage();
}

QImage libraryThumbnailTheOldWay(PreviewWindows &t)
{
    return drawnTheOldWay(t.controller->currentImagePath(), PreviewWindows::redTextWatermark(), std::nullopt, 1,
                          t.format(), false, 0, 0);
}

// ---- The editor's preview ----

void openEditor(PreviewWindows &t)
{
    t.editors = std::make_unique<qz::editors::EditorWindowsRegistry>();
    t.editors->editWatermarkByUID(QStringLiteral("Red-ID"));
}

bool editorBusy(PreviewWindows &t)
{
    qz::editors::WMK4Editor *editor = t.editors ? t.editors->wmkEditor() : nullptr;
    return editor && editor->isLoadingImage();
}

QImage editorPreview(PreviewWindows &t)
{
    qz::editors::WMK4Editor *editor = t.editors ? t.editors->wmkEditor() : nullptr;
    return editor ? editor->imageView()->image() : QImage();
}

QImage editorPreviewTheOldWay(PreviewWindows &t)
{
    return drawnTheOldWay(t.controller->currentImagePath(), t.editors->wmkEditor()->currentSettings(), std::nullopt,
                          t.count(), QStringLiteral("public.jpeg"), false, 0, 0);
}

// ---- The sharing preview and its blend-mode cells ----

void openSharingPreview(PreviewWindows &t)
{
    t.sharing = std::make_unique<shell::ExportCtrlObject>();
    t.sharing->previewStart();
}

bool sharingBusy(PreviewWindows &t)
{
    return t.sharing && t.sharing->isLoadingPreview();
}

QImage sharingPreview(PreviewWindows &t)
{
    shell::FloatingPreviewPanel *panel = t.sharing ? t.sharing->previewAttachedWindow() : nullptr;
    return panel ? panel->imageView()->image() : QImage();
}

QImage sharingPreviewTheOldWay(PreviewWindows &t)
{
    return drawnTheOldWay(t.controller->currentImagePath(), t.watermark(), shell::ExportCtrlObject::GetIPTCDict(),
                          t.count(), t.format(), false, 0, 0);
}

void openBlendModes(PreviewWindows &t)
{
    t.sharing = std::make_unique<shell::ExportCtrlObject>();
    t.sharing->setBlendMode(shell::ExportCtrlObject::newBlendModeMenu());
    t.sharing->previewBlendModes();
}

shell::BlendModeGridPanel *blendModeGrid(PreviewWindows &t)
{
    return t.sharing ? qobject_cast<shell::BlendModeGridPanel *>(t.sharing->previewAttachedWindow()) : nullptr;
}

QImage firstBlendModeCell(PreviewWindows &t)
{
    shell::BlendModeGridPanel *grid = blendModeGrid(t);
    if (!grid || grid->cells().isEmpty())
        return QImage();
    auto *view = qobject_cast<QZLThumbView *>(grid->cells().first().imageView);
    return view ? view->image() : QImage();
}

QImage blendModeCellTheOldWay(PreviewWindows &t)
{
    // Without a light-table window nothing is selected: every cell is the watermark as it is,
    // fitted into the cell.
    const QSize cell = blendModeGrid(t)->cellSize();
    return drawnTheOldWay(t.controller->currentImagePath(), t.watermark(), shell::ExportCtrlObject::GetIPTCDict(),
                          t.count(), t.format(), true, cell.width(), cell.height());
}

} // namespace

TEST_P(PreviewOffMainThread, TheMainThreadOnlyShowsWhatAWorkerDrew)
{
    QImage shown;
    {
        HeldPreviewDraw hold(kHeldMs);
        Heartbeat heartbeat;
        GetParam().open(*this);
        const bool held = waitUntil([&] { return hold.held(); });
        // The drawing stays held a while (the heartbeat's timer fires 25 times); the window goes
        // on meanwhile.
        const int ticksAtHold = heartbeat.ticks();
        waitUntil([&] { return heartbeat.ticks() >= ticksAtHold + 25; });
        const qint64 longest = heartbeat.longestGapMs();
        EXPECT_FALSE(hold.drewOnMainThread()) << "the preview was drawn on the main thread";
        EXPECT_LT(longest, kLongestStallMs)
            << "the main thread was away from its event loop for " << longest << " ms while the preview was drawn";
        ASSERT_TRUE(held) << "the preview's drawing was never seen held on a worker";
        EXPECT_TRUE(GetParam().shown(*this).isNull()) << "a picture was shown before it was drawn";
        hold.letGo();
        ASSERT_TRUE(waitUntil([&] { return !GetParam().busy(*this) && !GetParam().shown(*this).isNull(); }))
            << "the preview never came once let go";
        shown = GetParam().shown(*this);
    }
    EXPECT_TRUE(nearColour(shown.pixel(5, 5), kColours[0])) << std::hex << shown.pixel(5, 5);
    const QImage old = GetParam().old(*this);
    ASSERT_FALSE(old.isNull());
    EXPECT_LT(differenceFromShown(shown, old), 0.01) << "shown " << shown.width() << " x " << shown.height()
                                                     << ", drawn the old way " << old.width() << " x " << old.height();
}

INSTANTIATE_TEST_SUITE_P(
    PreviewOffMainThread, PreviewOffMainThread,
    ::testing::Values(
        ViewCase{{"MainPreview"}, &openMainPreview, &mainPreviewBusy, &mainPreview, &mainPreviewTheOldWay},
        ViewCase{{"LibraryDrawerThumbnail"}, &openLibraryDrawer, &libraryThumbnailBusy, &libraryThumbnail,
                 &libraryThumbnailTheOldWay},
        ViewCase{{"EditorPreview"}, &openEditor, &editorBusy, &editorPreview, &editorPreviewTheOldWay},
        ViewCase{{"SharingPreview"}, &openSharingPreview, &sharingBusy, &sharingPreview, &sharingPreviewTheOldWay},
        ViewCase{{"BlendModeGrid"}, &openBlendModes, &sharingBusy, &firstBlendModeCell, &blendModeCellTheOldWay}),
    [](const auto &info) { return std::string(info.param.name); });

// Three pictures asked for in a row while the first is drawn: the main window's preview panel
// shows one drawing, the last, without waiting for the first, whose drawing is dropped when it
// ends.
using StalePreview = PreviewWindows;

TEST_F(StalePreview, OfThreeRequestsInARowOnlyTheLastIsShown)
{
    controller->previewWatermark();
    ASSERT_TRUE(waitUntil([this] { return !controller->isLoadingPictures() && !mainPreview(*this).isNull(); }));
    ASSERT_TRUE(nearColour(mainPreview(*this).pixel(5, 5), kColours[0]));

    // Every picture the panel shows from now on.
    QList<QImage> seen;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        const QImage now = mainPreview(*this);
        if ((seen.isEmpty() && !nearColour(now.pixel(5, 5), kColours[0]))
            || (!seen.isEmpty() && seen.last().cacheKey() != now.cacheKey()))
            seen.append(now);
    });
    watch.start();

    // Only the first drawing is held, longer than the wait for the last one.
    HeldPreviewDraw hold(2 * kHeldMs, 1);
    controller->nextImputImage(nullptr);
    ASSERT_TRUE(waitUntil([&] { return hold.held(); })) << "the first drawing was never seen held on a worker";
    controller->nextImputImage(nullptr);
    controller->nextImputImage(nullptr);
    const bool lastShown = waitUntil([&] { return !seen.isEmpty(); }, kHeldMs);
    EXPECT_TRUE(hold.held()) << "the first drawing ended before the last was shown";
    hold.letGo();
    ASSERT_TRUE(lastShown) << "the last request waited behind the first one's drawing";
    // The first drawing ends and is dropped; anything it would show is on its way once its worker
    // is done, and the watch has looked after it came.
    ASSERT_TRUE(waitUntil([this] { return !controller->isLoadingPictures() && !BackgroundLoad::anyRunning(); }));
    ASSERT_TRUE(waitForQueuedCalls());
    watch.stop();

    ASSERT_EQ(seen.size(), 1) << "pictures shown after the three requests: " << seen.size();
    EXPECT_TRUE(nearColour(seen.first().pixel(5, 5), kColours[3])) << std::hex << seen.first().pixel(5, 5);
}

// The decode budget of the process with a limit of the test's own, back to the default at the end.
class BudgetLimit
{
public:
    explicit BudgetLimit(qint64 bytes) { DecodeBudget::shared().setLimit(bytes); }
    ~BudgetLimit() { DecodeBudget::shared().setLimit(0); }
    BudgetLimit(const BudgetLimit &) = delete;
    BudgetLimit &operator=(const BudgetLimit &) = delete;
};

// A preview counts in the decode budget beside the images of a run: it waits while its bytes do
// not fit (the main thread turning meanwhile), and one that needs more than the whole budget is
// drawn from a smaller decode instead of passing it.
using PreviewMemory = PreviewWindows;

TEST_F(PreviewMemory, APreviewWaitsUntilItsBytesFitBesideTheRunsImages)
{
    constexpr qint64 kLimit = qint64(64) << 20;
    const BudgetLimit limit(kLimit);
    DecodeBudget &budget = DecodeBudget::shared();
    // A run's image holds all but a little of the budget.
    DecodeBudget::Lease runImage = budget.admit(budget.nextTicket(), kLimit - 1024);
    ASSERT_TRUE(runImage);
    budget.resetPeak();

    HeldPreviewDraw counted;
    counted.letGo();
    Heartbeat heartbeat;
    controller->previewWatermark();
    ASSERT_TRUE(waitUntil([&] { return budget.waiting() > 0 || counted.begun() > 0; }))
        << "the preview neither waited for its bytes nor was drawn";
    EXPECT_EQ(counted.begun(), 0) << "the preview was drawn while its bytes did not fit";
    EXPECT_TRUE(mainPreview(*this).isNull());
    EXPECT_TRUE(controller->isLoadingPictures()) << "the preview gave up instead of waiting";

    runImage.release();
    ASSERT_TRUE(waitUntil([this] { return !controller->isLoadingPictures() && !mainPreview(*this).isNull(); }));
    EXPECT_LT(heartbeat.longestGapMs(), kLongestStallMs);
    EXPECT_EQ(mainPreview(*this).size(), QSize(400, 300));
    EXPECT_LE(budget.peakHeld(), kLimit);
    EXPECT_EQ(budget.held(), 0) << "the preview kept its bytes after it was shown";
}

// Asked for again while it waits for memory a run holds, a preview gives its wait up at once: its
// worker is free again while the run still holds the memory, and only the newer preview waits.
TEST_F(PreviewMemory, ASupersededPreviewGivesItsWaitForMemoryUp)
{
    constexpr qint64 kLimit = qint64(64) << 20;
    const BudgetLimit limit(kLimit);
    DecodeBudget &budget = DecodeBudget::shared();
    DecodeBudget::Lease runImage = budget.admit(budget.nextTicket(), kLimit - 1024);
    ASSERT_TRUE(runImage);
    QThreadPool &workers = BackgroundLoad::pool();

    controller->previewWatermark();
    ASSERT_TRUE(waitUntil([&] { return workers.activeThreadCount() == 1; })) << "the preview never began";
    ASSERT_TRUE(waitUntil([&] { return budget.waiting() > 0 || !controller->isLoadingPictures(); }));
    ASSERT_TRUE(controller->isLoadingPictures()) << "the preview did not wait for its memory";

    // The newer preview takes the other worker at once.
    controller->updatePreview(count());
    EXPECT_TRUE(waitUntil([&] { return workers.activeThreadCount() == 1; }))
        << "the first preview still waits for memory beside the newer one";

    runImage.release();
    ASSERT_TRUE(waitUntil([this] { return !controller->isLoadingPictures() && !mainPreview(*this).isNull(); }));
    EXPECT_EQ(budget.held(), 0);
}

// Asked for again during a slow decode (a progressive picture that a decoder takes a minute or
// more to read whole), a preview gives the decode up where it is: its worker is free and its
// memory given back long before that decode could have ended, and only the newer one is shown.
TEST_F(PreviewMemory, ASupersededPreviewGivesItsSlowDecodeUp)
{
    const QString slow = dir(QStringLiteral("in")) + QStringLiteral("/slow.jpg");
    ASSERT_TRUE(writeFile(slow, manyScanJpeg(4096, 4096, 30000)));
    DecodeBudget &budget = DecodeBudget::shared();
    QThreadPool &workers = BackgroundLoad::pool();
    PreviewDrawing drawing;
    QList<QSize> shown;
    const auto show = [&shown](DrawnPreview drawn) { shown.append(drawn.image.size()); };
    PreviewRequest request;
    request.path = slow;
    request.watermark = redTextWatermark();
    request.outputFormat = format();
    drawing.draw(request, show);
    // Its lease raised from the file's bytes to the decode's: the decode is under way.
    const qint64 fileBytes = QFileInfo(slow).size();
    ASSERT_TRUE(waitUntil([&] { return budget.held() > fileBytes; }))
        << "the slow picture was never admitted to its decode";

    request.path = paths.first();
    drawing.draw(request, show);
    EXPECT_TRUE(waitUntil([&] { return workers.activeThreadCount() == 0 && budget.held() == 0; }, 20000))
        << "the superseded preview still decodes its picture";
    ASSERT_TRUE(waitUntil([&] { return !drawing.isDrawing(); }));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first(), QSize(400, 300));
}

TEST_F(PreviewMemory, APreviewLargerThanTheWholeBudgetIsDrawnFromASmallerDecode)
{
    const QString path = dir(QStringLiteral("in")) + QStringLiteral("/large.jpg");
    ASSERT_TRUE(writeSolidJpeg(path, 2400, 1600, kColours[1]));
    controller->handleLoadedImage({{QStringLiteral("path"), path}});
    controller->previousImputImage(nullptr);   // the last one, the large picture
    ASSERT_TRUE(waitUntil([this] { return !controller->isLoadingPictures(); }));
    ASSERT_EQ(controller->currentImagePath(), path);

    // Far less than the 2400 x 1600 picture's decode and drawing, beside what reading its
    // metadata may hold.
    const qint64 kLimit = ImageSource::metadataCost() + (qint64(8) << 20);
    const BudgetLimit limit(kLimit);
    DecodeBudget::shared().resetPeak();
    controller->previewWatermark();
    ASSERT_TRUE(waitUntil([this] { return !controller->isLoadingPictures() && !mainPreview(*this).isNull(); }));
    const QImage shown = mainPreview(*this);
    EXPECT_LE(DecodeBudget::shared().peakHeld(), kLimit);
    EXPECT_LT(shown.width(), 2400);
    EXPECT_GT(shown.width(), 200) << "a preview as small as a thumbnail";
    EXPECT_NEAR(double(shown.width()) / shown.height(), 1.5, 0.02);
    EXPECT_TRUE(nearColour(shown.pixel(5, 5), kColours[1])) << std::hex << shown.pixel(5, 5);
}

namespace {

// A window that shows a picture drawn on a worker.
struct WindowCase : NamedCase {
    std::function<void(PreviewWindows &)> open;
    // The window, once it is there.
    std::function<QWidget *(PreviewWindows &)> window;
    // Whether the window says that its picture is on its way.
    std::function<bool(PreviewWindows &)> loading;
    std::function<QImage(PreviewWindows &)> shown;
};

QWidget *mainPreviewPanel(PreviewWindows &t)
{
    return t.controller->previewAttachedWindow();
}

bool mainPreviewLoading(PreviewWindows &t)
{
    return t.controller->previewAttachedWindow() && t.controller->previewAttachedWindow()->isLoading();
}

QWidget *sharingPreviewPanel(PreviewWindows &t)
{
    return t.sharing ? t.sharing->previewAttachedWindow() : nullptr;
}

bool sharingPreviewLoading(PreviewWindows &t)
{
    shell::FloatingPreviewPanel *panel = t.sharing ? t.sharing->previewAttachedWindow() : nullptr;
    return panel && panel->isLoading();
}

QWidget *editorWindow(PreviewWindows &t)
{
    qz::editors::WMK4Editor *editor = t.editors ? t.editors->wmkEditor() : nullptr;
    return editor && editor->imageView() ? editor->imageView()->window() : nullptr;
}

bool editorLoading(PreviewWindows &t)
{
    qz::editors::WMK4Editor *editor = t.editors ? t.editors->wmkEditor() : nullptr;
    return editor && editor->imageView()->isLoading();
}

} // namespace

// A window asked for while a run's images hold the memory its picture needs opens at once and says
// that its picture is loading; once the memory is free it shows the picture.
class WindowDuringARun : public PreviewWindows, public ::testing::WithParamInterface<WindowCase>
{
};

TEST_P(WindowDuringARun, OpensAtOnceAndSaysItsPictureIsLoadingUntilItsBytesFit)
{
    const WindowCase &c = GetParam();
    constexpr qint64 kLimit = qint64(64) << 20;
    const BudgetLimit limit(kLimit);
    DecodeBudget &budget = DecodeBudget::shared();
    DecodeBudget::Lease runImage = budget.admit(budget.nextTicket(), kLimit - 1024);
    ASSERT_TRUE(runImage);

    c.open(*this);
    QApplication::processEvents();
    QWidget *window = c.window(*this);
    ASSERT_TRUE(window) << "no window opened while the run held the memory";
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(c.loading(*this)) << "the window does not say that its picture is loading";
    ASSERT_TRUE(waitUntil([&] { return budget.waiting() > 0 || !c.shown(*this).isNull(); }))
        << "the window's picture neither waited for its bytes nor came";
    EXPECT_TRUE(c.shown(*this).isNull()) << "a picture was shown before its bytes fit";
    EXPECT_TRUE(c.loading(*this));

    runImage.release();
    ASSERT_TRUE(waitUntil([&] { return !c.shown(*this).isNull(); })) << "the picture never came";
    EXPECT_FALSE(c.loading(*this)) << "the window still says its picture is loading";
    EXPECT_TRUE(nearColour(c.shown(*this).pixel(5, 5), kColours[0])) << std::hex << c.shown(*this).pixel(5, 5);
}

INSTANTIATE_TEST_SUITE_P(
    WindowDuringARun, WindowDuringARun,
    ::testing::Values(WindowCase{{"MainPreview"}, &openMainPreview, &mainPreviewPanel, &mainPreviewLoading, &mainPreview},
                      WindowCase{{"SharingPreview"}, &openSharingPreview, &sharingPreviewPanel, &sharingPreviewLoading,
                                 &sharingPreview},
                      WindowCase{{"Editor"}, &openEditor, &editorWindow, &editorLoading, &editorPreview}),
    [](const auto &info) { return std::string(info.param.name); });
