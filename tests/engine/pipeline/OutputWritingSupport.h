#pragma once

// What the output-writing tests share: a renderer set up for a run into a temporary output
// folder with the history log switched on, pictures that differ from one write to the next, a
// progress panel double and file digests.

#include "engine/pipeline/DrawWatermark.h"
#include "engine/pipeline/DrawWatermarkSettings.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/ui/OuputProgressPanel.h"
#include "tests/support/ScriptedInteraction.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QColorSpace>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace qz::test {

class PanelDouble final : public OuputProgressPanel
{
public:
    bool canceled() const override { return cancel; }
    void setProgressMsg(const QString &message) override { messages << message; }

    bool cancel = false;
    QStringList messages;
};

// A picture with some structure, different for every seed.
inline QImage writingPicture(int seed, int width = 320, int height = 240)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 3 + seed * 40) % 200 + 30, (y * 2 + seed * 70) % 200 + 30,
                                      static_cast<int>(110 + 60 * std::sin((x + y + seed * 13) / 11.0))));
    image.setColorSpace(QColorSpace::SRgb);
    return image;
}

inline QByteArray fileDigest(const QString &path)
{
    return QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha1).toHex();
}

class OutputWritingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(outputFolder()));
        // The history is written only while its file exists.
        ASSERT_TRUE(writeFile(historyPath(), QByteArray()));
    }

    QString outputFolder() const { return m_dir.filePath(QStringLiteral("out")); }
    QString output(const QString &name) const { return outputFolder() + QLatin1Char('/') + name; }
    QString historyPath() const { return m_dir.filePath(QStringLiteral("history.log")); }
    QString history() const { return QString::fromUtf8(readFile(historyPath())); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // A fresh renderer for a run writing the output format (a settings format name).
    std::unique_ptr<DrawWatermark> runRenderer(const QString &format = QStringLiteral("JPEG"), quint64 total = 3)
    {
        QuazelGBSettings *settings = QuazelGBSettings::sharedInstance();
        settings->setImageFormat(format);
        auto renderer = std::make_unique<DrawWatermark>(DrawWatermarkSettings::capture(*settings));
        renderer->logfile = historyPath();
        renderer->total = total;
        renderer->counter = 1;
        return renderer;
    }

    QTemporaryDir m_dir;
    ScriptedInteraction m_user;
};

} // namespace qz::test
