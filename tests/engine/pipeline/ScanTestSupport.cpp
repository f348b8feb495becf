/*
 * Puts the process-wide settings, preferences and debug level back before and after each test,
 * writes small real pictures into its temporary folder, and watches a scan through its posted
 * records and its log lines. A RecordCollector has to exist before the scan posts anything; the
 * test then calls waitFor, which runs the main thread's events until the queues finish, and reads
 * the records afterwards. ThreadLogCapture takes over Qt's message handler while it lives, and its
 * mutex lets several threads log at once.
 */
#include "ScanTestSupport.h"

#include "engine/settings/QuazelGBSettings.h"
#include "platform/core/DebugLog.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/plist/PreferenceStore.h"
#include "tests/support/TestFiles.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMutexLocker>
#include <QThread>

namespace qz::test {

void ScanFixture::SetUp()
{
    // A fatal failure here keeps the test body from running without a folder to write into.
    ASSERT_TRUE(m_dir.isValid());
    QuazelGBSettings::destroySharedInstance();
    qz::PreferenceStore::application().reset();
    qz::setDebugLevel(0);
}

void ScanFixture::TearDown()
{
    QuazelGBSettings::destroySharedInstance();
    qz::PreferenceStore::application().reset();
    qz::setDebugLevel(0);
}

QuazelGBSettings &ScanFixture::settings()
{
    return *QuazelGBSettings::sharedInstance();
}

QString ScanFixture::path(const QString &relative) const
{
    return m_dir.path() + QLatin1Char('/') + relative;
}

QString ScanFixture::write(const QString &relative, const QByteArray &content)
{
    const QString file = path(relative);
    QDir().mkpath(QFileInfo(file).absolutePath());
    // EXPECT, not ASSERT, because ASSERT needs a function returning void. A folder that mkpath
    // could not make shows up here too, as a failed write.
    EXPECT_TRUE(writeFile(file, content)) << file.toStdString();
    return file;
}

QString ScanFixture::writeJpeg(const QString &relative)
{
    return write(relative, smallJpeg());
}

QString ScanFixture::writePng(const QString &relative)
{
    return write(relative, smallPng());
}

namespace {
QImage smallPicture()
{
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    return image;
}
} // namespace

QByteArray smallJpeg()
{
    // Encoded once, on the first call, so each file written from it has identical bytes.
    static const QByteArray bytes = imageFileBytes(smallPicture(), "JPG");
    return bytes;
}

QByteArray smallPng()
{
    static const QByteArray bytes = imageFileBytes(smallPicture(), "PNG");
    return bytes;
}

RecordCollector::RecordCollector()
    : m_context(std::make_unique<QObject>())
{
    NotificationCenter::defaultCenter().addObserver(kLoadImageDidFinish, m_context.get(),
                                                    [this](const Notification &n) {
                                                        // Appending needs no lock because delivery happens
                                                        // on the main thread, which this line checks.
                                                        EXPECT_EQ(QThread::currentThread(), qApp->thread());
                                                        m_records.append(n.userInfo);
                                                    });
}

RecordCollector::~RecordCollector() = default;

bool RecordCollector::waitFor(const ScanQueues &queues, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!queues.isFinished()) {
        // Tested only while the queues are unfinished: with a timeout of 0, queues already
        // finished still give true.
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    // Every record is posted before its operation ends: one more round delivers the last ones.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return true;
}

QStringList RecordCollector::paths() const
{
    QStringList list;
    for (const FileInfo &record : m_records)
        list.append(record.value(kFileInfoPath).toString());
    // Arrival order depends on the scan's timing; sorting makes the list comparable. A path posted
    // twice stays in it twice.
    list.sort();
    return list;
}

FileInfo RecordCollector::record(const QString &path) const
{
    for (const FileInfo &record : m_records) {
        if (record.value(kFileInfoPath).toString() == path)
            return record;
    }
    return FileInfo();
}

std::atomic<ThreadLogCapture *> ThreadLogCapture::s_current{nullptr};

ThreadLogCapture::ThreadLogCapture(const QString &text)
    : m_text(text)
{
    // Set before the handler is installed, so the first message already finds its capture; the
    // destructor goes the other way round. One pointer means one capture at a time.
    s_current = this;
    m_previous = qInstallMessageHandler(&ThreadLogCapture::handler);
}

ThreadLogCapture::~ThreadLogCapture()
{
    qInstallMessageHandler(m_previous);
    s_current = nullptr;
}

void ThreadLogCapture::handler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    ThreadLogCapture *self = s_current;
    // Messages are not passed to the previous handler, matching or not.
    if (!self || !message.contains(self->m_text))
        return;
    QMutexLocker lock(&self->m_mutex);
    // The set keeps a thread once: five matching lines from two threads give lineCount 5 and
    // threadCount 2.
    self->m_threads.insert(quintptr(QThread::currentThreadId()));
    ++self->m_lines;
}

int ThreadLogCapture::threadCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_threads.size());
}

int ThreadLogCapture::lineCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_lines;
}

} // namespace qz::test
