// A picture far larger than the image layer decodes whole (30000 x 30000 pixels, a few megabytes
// of JPEG) set as input: the main window keeps answering while the picture is scanned, its
// thumbnail made, the information panel filled and its hidden text looked for, and the preview
// drawn; the process never holds the picture's full size in memory.

#include "tests/app/shell/InputRunSupport.h"

#include "app/metadata/ImageInfoPanel.h"
#include "app/metadata/QZLThumbView.h"
#include "app/sharing/FloatingPreviewPanel.h"
#include "app/shell/MainPreviewView.h"
#include "app/shell/MainWindow.h"
#include "engine/pipeline/HiddenTextCodecHook.h"
#include "engine/pipeline/hiddentext/HiddenTextCodec.h"
#include "engine/settings/QuazelGBSettings.h"
#include "tests/support/NamedCase.h"
#include "tests/support/ResidentMemory.h"
#include "tests/support/SolidJpeg.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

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

// The longest gap between the ticks of a 20 ms timer on the main thread.
class Heartbeat
{
public:
    Heartbeat()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            m_longest = std::max(m_longest, m_sinceTick.restart());
        });
        m_sinceTick.start();
        m_timer.start();
    }
    qint64 longestGapMs() const { return std::max(m_longest, m_sinceTick.elapsed()); }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};

struct LargeCase : NamedCase {
    bool resize;
    QSize preview;   // the preview's size; empty: no preview can be made of the picture
};

} // namespace

class LargePicture : public InputRunFixture, public ::testing::WithParamInterface<LargeCase>
{
protected:
    void SetUp() override
    {
        InputRunFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_saved = qz::setHiddenTextCodec({&EmbedText, &RecoverText, &AnalyzeImageForMaxMsgLength});
        selectWatermark(redTextWatermark());
        QuazelGBSettings *s = settings();
        s->setResizingPictures(GetParam().resize);
        s->setResizingWidth(1024);
        s->setResizingHeight(768);
        // The information panel as the user keeps it open beside the main window.
        panel = std::make_unique<ImageInfoPanel>();
        panel->show();
    }
    void TearDown() override
    {
        for (QMessageBox *sheet : controller->mainWin()->findChildren<QMessageBox *>())
            sheet->close();
        controller.reset();
        panel.reset();
        qz::setHiddenTextCodec(m_saved);
        InputRunFixture::TearDown();
    }

    std::unique_ptr<ImageInfoPanel> panel;
    qz::HiddenTextCodecFunctions m_saved;
};

TEST_P(LargePicture, TheWindowKeepsAnsweringAndThePictureIsNeverDecodedWhole)
{
    const QString path = dir(QStringLiteral("in")) + QStringLiteral("/huge.jpg");
    ASSERT_TRUE(writeSolidJpeg(path, kSide, kSide, kColour));

    // The preview panel is open on the sample picture while the input is set.
    controller->previewWatermark();
    ASSERT_TRUE(waitUntil([this] { return controller->previewAttachedWindow() != nullptr; }));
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
