#pragma once

// What the batch run tests share: a run's settings into a temporary output folder with the
// history switched on, input pictures made with ImageMagick, and a text watermark.

#include "engine/pipeline/DrawWatermark.h"
#include "engine/pipeline/DrawWatermarkSettings.h"
#include "engine/pipeline/wkmLogging.h"
#include "engine/settings/QuazelGBSettings.h"
#include "tests/support/ScriptedInteraction.h"
#include "tests/support/ScriptedProgressPanel.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

namespace qz::test {

inline QVariantMap textWatermark(const QString &text = QStringLiteral("Quazel"))
{
    QVariantMap item{{QStringLiteral("watermarkType_iOS"), 1},
                     {QStringLiteral("string_UTF8TEXT"), text},
                     {QStringLiteral("opacity"), 1.0},
                     {QStringLiteral("location"), 4}};
    return {{QStringLiteral("Name"), QStringLiteral("Stamp")}, {QStringLiteral("WatermarkItems"), QVariantList{item}}};
}

// Runs ImageMagick's convert; a missing tool is a failure naming its package.
inline bool convert(const QStringList &arguments)
{
    return runTool(QStringLiteral("convert"), QStringLiteral("imagemagick"), arguments);
}

inline bool exiftoolRun(const QStringList &arguments, QByteArray *out = nullptr)
{
    return runTool(QStringLiteral("exiftool"), QStringLiteral("libimage-exiftool-perl"), arguments, out);
}

class BatchRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(inputFolder()));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(wkmLogging::logFileName()).absolutePath()));
        // The history is written only while its file exists.
        ASSERT_TRUE(writeFile(wkmLogging::logFileName(), QByteArray()));
        m_settings = DrawWatermarkSettings::capture(*QuazelGBSettings::sharedInstance());
        set(Key::outputFolder, outputFolder());
        set(Key::watermarkImages, true);
        set(Key::renameExt, QStringLiteral("jpg"));
        set(Key::resizingPictures, false);
        set(Key::thumbnails, false);
        set(Key::autoOpenProgress, true);
        set(Key::autoCloseProgress, false);
        set(Key::copyCreationDate, false);
        set(Key::sepiaSave, false);
        set(Key::greyScaleSave, false);
        set(Key::outputStructure, 0);
        // Other tests change the shared output format: every run here starts from JPEG.
        useOutputFormat(QStringLiteral("JPEG"));
    }
    void TearDown() override { QFile::remove(wkmLogging::logFileName()); }

    using Key = DrawWatermarkSettings::Key;
    void set(Key key, const QVariant &value) { m_settings.setValue(key, value); }

    // The run's copy of the settings with another output format (a settings format name) and its
    // extension, the values set so far kept; the shared settings are left as they were.
    void useOutputFormat(const QString &format)
    {
        QuazelGBSettings *shared = QuazelGBSettings::sharedInstance();
        const QString before = shared->imageFormat();
        shared->setImageFormat(format);
        DrawWatermarkSettings fresh = DrawWatermarkSettings::capture(*shared);
        shared->setImageFormat(before);
        for (int i = 0; i < QuazelGBSettings::KeyCount; ++i)
            fresh.setValue(static_cast<Key>(i), m_settings.value(static_cast<Key>(i)));
        fresh.setValue(Key::imageFormat, format);
        m_settings = fresh;
        set(Key::renameExt, m_settings.fileFormatTypeExt());
    }

    QString inputFolder() const { return m_dir.filePath(QStringLiteral("in")); }
    QString outputFolder() const { return m_dir.filePath(QStringLiteral("out")); }
    QString input(const QString &name) const { return inputFolder() + QLatin1Char('/') + name; }
    QString output(const QString &name) const { return outputFolder() + QLatin1Char('/') + name; }
    QString history() const { return QString::fromUtf8(readFile(wkmLogging::logFileName())); }
    QStringList outputs() const { return QDir(outputFolder()).entryList(QDir::Files, QDir::Name); }

    static QVariantMap record(const QString &path) { return {{QStringLiteral("path"), path}}; }
    QVariantList records(const QStringList &names) const
    {
        QVariantList list;
        for (const QString &name : names)
            list << record(input(name));
        return list;
    }

    // A fresh renderer for each run, as the application makes one.
    bool run(const QVariantList &list, const QVariantMap &watermark, qint64 startAt = 1, qint64 stopAt = -1)
    {
        m_renderer = std::make_unique<DrawWatermark>(m_settings);
        return m_renderer->workOnCurrentList(list, &m_iptc, watermark, startAt, stopAt < 0 ? list.size() : stopAt);
    }

    QTemporaryDir m_dir;
    DrawWatermarkSettings m_settings;
    QVariantMap m_iptc;
    std::unique_ptr<DrawWatermark> m_renderer;
    ScriptedInteraction m_user;
};

} // namespace qz::test
