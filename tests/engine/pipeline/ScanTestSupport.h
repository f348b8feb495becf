#pragma once

// Helpers of the input scan tests: fresh settings per test, small image files, and a scan run that
// collects the posted records on the main thread.

#include "engine/pipeline/FileInfo.h"
#include "engine/pipeline/ScanQueues.h"

#include <gtest/gtest.h>

#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <memory>

namespace qz {
class QuazelGBSettings;
}

namespace qz::test {

// Every test starts with the built-in settings and debug level 0.
class ScanFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QuazelGBSettings &settings();
    // A path inside this test's temporary folder.
    QString path(const QString &relative) const;
    // Writes a file (making its folders); answers its path.
    QString write(const QString &relative, const QByteArray &content);
    QString writeJpeg(const QString &relative);
    QString writePng(const QString &relative);

    QTemporaryDir m_dir;
};

// JPEG and PNG bytes of a small picture.
QByteArray smallJpeg();
QByteArray smallPng();

// Collects "LoadImageDidFinish" records while it lives.
class RecordCollector
{
public:
    RecordCollector();
    ~RecordCollector();
    RecordCollector(const RecordCollector &) = delete;
    RecordCollector &operator=(const RecordCollector &) = delete;

    // Processes events until the queues are finished and every record has arrived; false on timeout.
    bool waitFor(const ScanQueues &queues, int timeoutMs = 60000);

    const QList<FileInfo> &records() const { return m_records; }
    QStringList paths() const;
    // The record of a path; empty when none arrived.
    FileInfo record(const QString &path) const;

private:
    std::unique_ptr<QObject> m_context;
    QList<FileInfo> m_records;
};

// Records the threads that write log lines containing a text, from any thread, while it lives.
class ThreadLogCapture
{
public:
    explicit ThreadLogCapture(const QString &text);
    ~ThreadLogCapture();
    ThreadLogCapture(const ThreadLogCapture &) = delete;
    ThreadLogCapture &operator=(const ThreadLogCapture &) = delete;

    int threadCount() const;
    int lineCount() const;

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message);
    static std::atomic<ThreadLogCapture *> s_current;
    QString m_text;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QSet<quintptr> m_threads;
    int m_lines = 0;
};

} // namespace qz::test
