// Every window that decodes a picture does it inside the process's decode budget, beside the
// pictures of runs: while a lease holds almost all of it, the window reads and decodes nothing and
// shows nothing, and its main thread keeps turning; once the lease goes, the window shows the
// picture, and the budget never held more than its limit.

#include "tests/app/shell/InputRunSupport.h"

#include "app/lighttable/LTBackgroundLoader.h"
#include "app/metadata/ImageInfoPanel.h"
#include "app/metadata/QZLThumbView.h"
#include "app/sharing/ExportCtrlObject.h"
#include "app/sharing/FloatingPreviewPanel.h"
#include "app/shell/MainPreviewView.h"
#include "engine/pipeline/DecodeBudget.h"
#include "engine/pipeline/HiddenTextCodecHook.h"
#include "engine/pipeline/hiddentext/HiddenTextCodec.h"
#include "platform/imageio/ImageSource.h"
#include "tests/support/BytesRead.h"
#include "tests/support/GrainPicture.h"
#include "tests/support/Heartbeat.h"
#include "tests/support/NamedCase.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>

#include <functional>
#include <memory>

using namespace qz;
using namespace qz::test;

namespace {

// The decode budget the test holds back: room for any one of the windows' decodes of the picture,
// with what reading its metadata may hold.
const qint64 kLimit = ImageSource::metadataCost() + (qint64(64) << 20);
// A picture without a reduced decode (PNG), decoded whole by every window.
constexpr int kWidth = 2400;
constexpr int kHeight = 1600;
// The longest the main thread may be away from its event loop.
constexpr qint64 kLongestStallMs = 1000;

} // namespace

class WindowDecodeBudget;

namespace {

struct BudgetCase : NamedCase {
    // What comes before the window is asked for the picture at the path (none: nothing).
    std::function<void(WindowDecodeBudget &, const QString &path)> prepare;
    // Asks the window to work on the picture at the path.
    std::function<void(WindowDecodeBudget &, const QString &path)> request;
    // Whether the window shows what it made of the picture.
    std::function<bool(WindowDecodeBudget &)> shown;
    // The windows' leases that wait for the picture's bytes once every window working on it has
    // asked for them: the main page's thumbnail's, and those of the window under test.
    int waiting;
    // Whether the request sets the picture as the input: the scan reads the file once.
    bool scanned;
};


} // namespace

class WindowDecodeBudget : public InputRunFixture, public ::testing::WithParamInterface<BudgetCase>
{
public:
    void SetUp() override
    {
        InputRunFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_saved = qz::setHiddenTextCodec({&EmbedText, &RecoverText, &AnalyzeImageForMaxMsgLength});
        selectWatermark(redTextWatermark());
        shell::ExportCtrlObject::setDefaultMainWindow(controller.get());
    }
    void TearDown() override
    {
        DecodeBudget::shared().setLimit(0);
        lighttable::LTBackgroundLoader::cancel(lightTableLoad);
        sharing.reset();
        panel.reset();
        shell::ExportCtrlObject::setDefaultMainWindow(nullptr);
        controller.reset();
        qz::setHiddenTextCodec(m_saved);
        InputRunFixture::TearDown();
    }

    void setInput(const QString &path)
    {
        controller->openFiles({path});
        EXPECT_TRUE(waitForScanEnd());
    }
    // The information panel, open beside the main window.
    void openPanel()
    {
        panel = std::make_unique<ImageInfoPanel>();
        panel->show();
    }

    using InputRunFixture::controller;
    using InputRunFixture::dir;
    std::unique_ptr<ImageInfoPanel> panel;
    std::unique_ptr<shell::ExportCtrlObject> sharing;
    QString saved;
    std::shared_ptr<QImage> lightTableImage = std::make_shared<QImage>();
    lighttable::LTBackgroundLoader::Load lightTableLoad;

private:
    qz::HiddenTextCodecFunctions m_saved;
};

namespace {

void setAsInput(WindowDecodeBudget &t, const QString &path)
{
    t.setInput(path);
}

bool mainPageShows(WindowDecodeBudget &t)
{
    return !t.controller->previewView()->thumbView()->image().isNull();
}

void setWithPanelOpen(WindowDecodeBudget &t, const QString &path)
{
    t.openPanel();
    t.setInput(path);
}

// The panel's type, size and metadata tree: the whole file is read for them.
bool panelShowsProperties(WindowDecodeBudget &t)
{
    return t.panel && !t.panel->fileTypeText().isEmpty() && !t.panel->treeContent().isEmpty();
}

bool panelShowsThumbnail(WindowDecodeBudget &t)
{
    return t.panel && !t.panel->thumbView()->image().isNull();
}

// The hidden text is looked for once the panel shows the picture: the field gets the codec's
// answer (this picture holds none).
bool panelShowsHiddenText(WindowDecodeBudget &t)
{
    return t.panel && !t.panel->mComment()->text().isEmpty();
}

void saveFromSharing(WindowDecodeBudget &t, const QString &)
{
    t.saved = t.dir(QStringLiteral("saved")) + QStringLiteral("/out.jpg");
    t.sharing = std::make_unique<shell::ExportCtrlObject>();
    t.sharing->saveFileImageWithWaterMark(t.saved);
}

bool savedFileIsThere(WindowDecodeBudget &t)
{
    return !t.saved.isEmpty() && QFile::exists(t.saved) && !t.sharing->isDrawingExport();
}

void copyFromSharing(WindowDecodeBudget &t, const QString &)
{
    QGuiApplication::clipboard()->clear();
    t.sharing = std::make_unique<shell::ExportCtrlObject>();
    t.sharing->copyImageWithWaterMark();
}

bool clipboardHoldsTheCopy(WindowDecodeBudget &t)
{
    const QMimeData *held = QGuiApplication::clipboard()->mimeData();
    return held && !held->formats().isEmpty() && !t.sharing->isDrawingExport();
}

void openSharingPreview(WindowDecodeBudget &t, const QString &)
{
    t.sharing = std::make_unique<shell::ExportCtrlObject>();
    t.sharing->previewStart();
}

bool sharingPreviewShows(WindowDecodeBudget &t)
{
    shell::FloatingPreviewPanel *panel = t.sharing ? t.sharing->previewAttachedWindow() : nullptr;
    return panel && !panel->imageView()->image().isNull();
}

void openMainPreview(WindowDecodeBudget &t, const QString &)
{
    t.controller->previewWatermark();
}

bool mainPreviewShows(WindowDecodeBudget &t)
{
    return !t.controller->getExistingPreviewImage().isNull();
}

void loadInLightTable(WindowDecodeBudget &t, const QString &path)
{
    t.lightTableLoad = lighttable::LTBackgroundLoader::replace(
        nullptr, path, [image = t.lightTableImage](const QImage &made) { *image = made; });
}

bool lightTableShows(WindowDecodeBudget &t)
{
    return !t.lightTableImage->isNull();
}

} // namespace

TEST_P(WindowDecodeBudget, AWindowDecodesOnlyOnceItsBytesFitInTheBudget)
{
    // Grain: a file that does not compress, whose read shows in the bytes the process reads.
    QImage picture = grainPicture(kWidth, kHeight, QImage::Format_ARGB32, 200);
    const QString path = dir(QStringLiteral("in")) + QStringLiteral("/wide.png");
    ASSERT_TRUE(picture.save(path, "PNG", 100));
    picture = QImage();
    const qint64 fileBytes = QFileInfo(path).size();

    DecodeBudget &budget = DecodeBudget::shared();
    budget.setLimit(kLimit);
    // A run's picture holds all but a little of the budget.
    const qint64 kHeld = kLimit - 1024;
    DecodeBudget::Lease runPicture = budget.admit(budget.nextTicket(), kHeld);
    ASSERT_TRUE(runPicture);
    budget.resetPeak();

    Heartbeat heartbeat;
    const BudgetCase &c = GetParam();
    if (c.prepare)
        c.prepare(*this, path);
    // From the request on, the windows read nothing of the file until their leases are granted;
    // the scan of the input, when the request sets it, reads the file once.
    const qint64 readBefore = bytesRead();
    c.request(*this, path);
    ASSERT_TRUE(waitUntil([&] { return budget.waiting() >= c.waiting; }, 60000))
        << budget.waiting() << " of the windows' leases wait for the picture's bytes, not " << c.waiting;
    EXPECT_FALSE(c.shown(*this)) << "the window showed the picture while its bytes did not fit";
    EXPECT_EQ(budget.held(), kHeld) << "the window read or decoded the picture beside the run's";
    EXPECT_LT(bytesRead() - readBefore, (c.scanned ? fileBytes : 0) + fileBytes / 2)
        << "the window read the file while its bytes did not fit";

    runPicture.release();
    EXPECT_TRUE(waitUntil([this] { return GetParam().shown(*this); }, 60000)) << "the window never showed the picture";
    EXPECT_LT(heartbeat.longestGapMs(), kLongestStallMs);
    EXPECT_LE(budget.peakHeld(), kLimit);
    EXPECT_TRUE(waitUntil([&budget] { return budget.held() == 0; }, 60000))
        << "the window kept " << budget.held() << " bytes after it showed the picture";
}

INSTANTIATE_TEST_SUITE_P(
    WindowDecodeBudget, WindowDecodeBudget,
    ::testing::Values(
        BudgetCase{{"MainPageThumbnail"}, {}, &setAsInput, &mainPageShows, 1, true},
        BudgetCase{{"InformationPanelProperties"}, {}, &setWithPanelOpen, &panelShowsProperties, 2, true},
        BudgetCase{{"InformationPanelThumbnail"}, {}, &setWithPanelOpen, &panelShowsThumbnail, 2, true},
        BudgetCase{{"InformationPanelHiddenText"}, {}, &setWithPanelOpen, &panelShowsHiddenText, 2, true},
        BudgetCase{{"SharingSave"}, &setAsInput, &saveFromSharing, &savedFileIsThere, 2, false},
        BudgetCase{{"SharingCopy"}, &setAsInput, &copyFromSharing, &clipboardHoldsTheCopy, 2, false},
        BudgetCase{{"SharingPreview"}, &setAsInput, &openSharingPreview, &sharingPreviewShows, 2, false},
        BudgetCase{{"MainWindowPreview"}, &setAsInput, &openMainPreview, &mainPreviewShows, 2, false},
        BudgetCase{{"LightTableBackground"}, {}, &loadInLightTable, &lightTableShows, 1, false}),
    [](const auto &info) { return std::string(info.param.name); });
