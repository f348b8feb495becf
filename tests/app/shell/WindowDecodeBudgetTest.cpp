// Every window that decodes a picture does it inside the process's decode budget, beside the
// pictures of runs: while a lease holds almost all of it, the window reads and decodes nothing and
// shows nothing, and its main thread keeps turning; once the lease goes, the window shows the
// picture, and the budget never held more than its limit.

#include "tests/app/shell/InputRunSupport.h"

#include "app/lighttable/LTBackgroundLoader.h"
#include "app/metadata/ImageInfoPanel.h"
#include "app/metadata/QZLThumbView.h"
#include "app/sharing/ExportCtrlObject.h"
#include "app/shell/MainPreviewView.h"
#include "engine/pipeline/DecodeBudget.h"
#include "engine/pipeline/HiddenTextCodecHook.h"
#include "engine/pipeline/hiddentext/HiddenTextCodec.h"
#include "tests/support/BytesRead.h"
#include "tests/support/GrainPicture.h"
#include "tests/support/Heartbeat.h"
#include "tests/support/NamedCase.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>

using namespace qz;
using namespace qz::test;

namespace {

// The decode budget the test holds back: room for any one of the windows' decodes of the picture.
constexpr qint64 kLimit = qint64(64) << 20;
// A picture without a reduced decode (PNG), decoded whole by every window.
constexpr int kWidth = 2400;
constexpr int kHeight = 1600;
// The longest the main thread may be away from its event loop.
constexpr qint64 kLongestStallMs = 1000;

} // namespace

class WindowDecodeBudget;

namespace {

struct BudgetCase : NamedCase {
    // Sets the window to work on the picture at the path.
    std::function<void(WindowDecodeBudget &, const QString &path)> open;
    // Whether the window shows what it made of the picture.
    std::function<bool(WindowDecodeBudget &)> shown;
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

void saveFromSharing(WindowDecodeBudget &t, const QString &path)
{
    t.setInput(path);
    t.saved = t.dir(QStringLiteral("saved")) + QStringLiteral("/out.jpg");
    t.sharing = std::make_unique<shell::ExportCtrlObject>();
    t.sharing->saveFileImageWithWaterMark(t.saved);
}

bool savedFileIsThere(WindowDecodeBudget &t)
{
    return !t.saved.isEmpty() && QFile::exists(t.saved) && !t.sharing->isDrawingExport();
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
    constexpr qint64 kHeld = kLimit - 1024;
    DecodeBudget::Lease runPicture = budget.admit(budget.nextTicket(), kHeld);
    ASSERT_TRUE(runPicture);
    budget.resetPeak();

    Heartbeat heartbeat;
    GetParam().open(*this, path);
    // What the scan of the input read of the file is not the window's.
    QTest::qWait(200);
    const qint64 readBefore = bytesRead();
    QTest::qWait(1000);
    EXPECT_FALSE(GetParam().shown(*this)) << "the window showed the picture while its bytes did not fit";
    EXPECT_EQ(budget.held(), kHeld) << "the window read or decoded the picture beside the run's";
    EXPECT_LT(bytesRead() - readBefore, fileBytes / 2) << "the window read the file while its bytes did not fit";

    runPicture.release();
    EXPECT_TRUE(waitUntil([this] { return GetParam().shown(*this); }, 60000)) << "the window never showed the picture";
    EXPECT_LT(heartbeat.longestGapMs(), kLongestStallMs);
    EXPECT_LE(budget.peakHeld(), kLimit);
    EXPECT_TRUE(waitUntil([&budget] { return budget.held() == 0; }, 10000))
        << "the window kept " << budget.held() << " bytes after it showed the picture";
}

INSTANTIATE_TEST_SUITE_P(
    WindowDecodeBudget, WindowDecodeBudget,
    ::testing::Values(BudgetCase{{"MainPageThumbnail"}, &setAsInput, &mainPageShows},
                      BudgetCase{{"InformationPanelProperties"}, &setWithPanelOpen, &panelShowsProperties},
                      BudgetCase{{"InformationPanelThumbnail"}, &setWithPanelOpen, &panelShowsThumbnail},
                      BudgetCase{{"InformationPanelHiddenText"}, &setWithPanelOpen, &panelShowsHiddenText},
                      BudgetCase{{"SharingSave"}, &saveFromSharing, &savedFileIsThere},
                      BudgetCase{{"LightTableBackground"}, &loadInLightTable, &lightTableShows}),
    [](const auto &info) { return std::string(info.param.name); });
