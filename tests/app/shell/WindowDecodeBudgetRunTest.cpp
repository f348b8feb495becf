// A run started at once after the scan, while the main window still reads the first picture for
// its thumbnail: the window's lease and the run's share the decode budget, and neither waits for
// the other for good. The run writes every picture and the window shows its thumbnail.

#include "tests/app/shell/InputRunSupport.h"

#include "app/metadata/QZLThumbView.h"
#include "app/shell/MainPreviewView.h"
#include "engine/pipeline/DecodeBudget.h"
#include "engine/pipeline/RunWorkers.h"
#include "tests/support/BlackTiff.h"
#include "tests/support/ScriptedProgressPanel.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <tuple>

using namespace qz;
using namespace qz::test;

namespace {

// Uncompressed pictures, whose decode holds more than their file, each larger than what the
// budget leaves beside the other's file.
constexpr int kSide = 2000;
// No lease nor output made a step for this long: the run waits for good.
constexpr qint64 kStuckMs = 20000;

} // namespace

class WindowDecodeBudgetRun : public InputRunFixture
{
protected:
    void TearDown() override
    {
        qz::pipeline::setRunWorkerCount(0);
        DecodeBudget::shared().setLimit(0);
        InputRunFixture::TearDown();
    }
};

TEST_F(WindowDecodeBudgetRun, ARunStartedWhileTheWindowReadsALargePictureEnds)
{
    selectWatermark(redTextWatermark());
    const QString in = dir(QStringLiteral("in"));
    for (const char *name : {"first.tif", "second.tif"})
        ASSERT_TRUE(writeBlackTiff(in + QLatin1Char('/') + QLatin1String(name), kSide, kSide));
    const qint64 fileBytes = QFileInfo(in + QStringLiteral("/first.tif")).size();
    // Room for the two files at once, not for either picture's decode beside the other's file.
    const qint64 limit = 2 * fileBytes + (1 << 20);
    DecodeBudget &budget = DecodeBudget::shared();
    budget.setLimit(limit);
    // Held until the window's thumbnail and the run's first picture both wait: they then go at
    // once, the window's first (its ticket is the earlier).
    DecodeBudget::Lease holdBack = budget.admit(budget.nextTicket(), limit);
    ASSERT_TRUE(holdBack);

    controller->openFiles({in});
    ASSERT_TRUE(waitForScanEnd());
    ASSERT_EQ(controller->tableRecords().size(), 2);
    ASSERT_TRUE(waitUntil([&budget] { return budget.waiting() >= 1; })) << "the main page never asked for its thumbnail";

    qz::pipeline::setRunWorkerCount(2);
    ScriptedProgressPanel panel;
    QElapsedTimer sinceStep;
    sinceStep.start();
    std::tuple<qint64, int, qsizetype> seen;
    QString stuck;
    panel.onPoll = [&] {
        if (holdBack && budget.waiting() >= 2)
            holdBack.release();
        const std::tuple<qint64, int, qsizetype> now{budget.held(), budget.waiting(), outputs().size()};
        if (now != seen) {
            seen = now;
            sinceStep.restart();
        } else if (stuck.isEmpty() && sinceStep.elapsed() > kStuckMs) {
            stuck = QStringLiteral("%1 bytes held, %2 leases waiting, %3 outputs")
                        .arg(std::get<0>(now))
                        .arg(std::get<1>(now))
                        .arg(std::get<2>(now));
            panel.setCanceled(true);
        }
    };
    controller->startProcessing();
    holdBack.release();

    EXPECT_TRUE(stuck.isEmpty()) << "the run waited for good beside the window: " << stuck.toStdString();
    EXPECT_EQ(outputs(), (QStringList{QStringLiteral("first.jpg"), QStringLiteral("second.jpg")}));
    EXPECT_TRUE(waitUntil([this] { return !controller->previewView()->thumbView()->image().isNull(); }))
        << "the main page never showed the picture";
    EXPECT_TRUE(waitUntil([&budget] { return budget.held() == 0; }))
        << budget.held() << " bytes still held after the run and the thumbnail";
}
