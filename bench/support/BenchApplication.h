#pragma once

// What the benchmarks of whole runs share: a private home for the process, the folder their
// generated photographs are kept in, and the application as it is after start-up, offscreen (the
// shared progress panel and the information panel, the watermark list with the benchmark's
// watermark selected, and the main window's controller with a folder scanned into its input list).

#include "app/library/QzlkArrayController.h"
#include "app/metadata/IPTCViewController.h"
#include "app/metadata/ImageInfoPanel.h"
#include "app/pipeline/OuputProgressPanelWindow.h"
#include "app/shell/MainViewController.h"
#include "engine/settings/ApplicationObjects.h"
#include "engine/settings/QuazelGBSettings.h"
#include "tests/support/PrivateHome.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

namespace qz::bench {

// Points HOME and the XDG folders into `home`, so that a run reads no one's preferences and
// writes no one's history. Before the application object is made.
inline void usePrivateHome(const QTemporaryDir &home)
{
    qz::test::usePrivateHome(home.path());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The folder `name` below $QZ_BENCH_DIR, or below <temporary folder>/<fallback>; kept between runs.
inline QString keptFolder(const QString &fallback, const QString &name)
{
    const QString base = qEnvironmentVariableIsEmpty("QZ_BENCH_DIR") ? QDir::tempPath() + QLatin1Char('/') + fallback
                                                                     : qEnvironmentVariable("QZ_BENCH_DIR");
    return base + QLatin1Char('/') + name;
}

class BenchApplication
{
public:
    // `setUp` sets the run's settings before the folder is scanned.
    BenchApplication(const QString &folder, const QVariantMap &watermark,
                     const std::function<void(QuazelGBSettings &)> &setUp)
    {
        QuazelGBSettings *s = QuazelGBSettings::sharedInstance();
        s->loadPrefs();
        s->setWatermarkImages(true);
        s->setRenameExt(QStringLiteral("jpg"));
        s->setSavingEmbed(true);
        s->setThumbnails(false);
        s->setCopyCreationDate(false);
        s->setOutputStructure(0);
        s->setAutoProcess(false);
        s->setResetInput(0);
        s->setFilterFilesOn(false);
        s->setInputFolderList(QStringList());
        setUp(*s);
        m_list.addObject(watermark);
        m_list.setSelectionIndexes({0});
        m_controller.awakeFromNib();
        qz::ApplicationObjects::setIptcCtrl(m_controller.iptcPanel());
        m_controller.openFiles({folder});
        // The scan ends on the controller's timer.
        const QDeadlineTimer deadline(600000);
        while ((m_controller.isScanning() || !m_controller.isScanIdle()) && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(10);
        }
    }
    ~BenchApplication() { qz::ApplicationObjects::setIptcCtrl(nullptr); }
    BenchApplication(const BenchApplication &) = delete;
    BenchApplication &operator=(const BenchApplication &) = delete;

    qsizetype inputs() const { return m_controller.tableRecords().size(); }
    OuputProgressPanelWindow &progressPanel() { return m_progress; }
    // The next run writes into `out`, made empty.
    void useOutputFolder(const QString &out)
    {
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        QuazelGBSettings::sharedInstance()->setOutputFolder(out);
    }
    // A run started as the process button starts it.
    void run() { m_controller.startProcessingNow(); }

private:
    OuputProgressPanelWindow m_progress;
    ImageInfoPanel m_info;
    qz::shell::QzlkArrayController m_list;
    qz::shell::MainViewController m_controller;
};

} // namespace qz::bench
