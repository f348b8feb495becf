// Every writer of the program against what may stand at the name it writes: a link to the user's
// private file (the user's own, or one another user planted in a folder both may write in), a
// named pipe, a folder; and a full disk. Nothing is written through the link or into the pipe,
// what stands there stays, an earlier file on a full disk stays whole, and the writer says why in
// the place it tells its failures (the alert, its error, the log), in the system's words.

#include "tests/app/shell/InputRunSupport.h"
#include "tests/app/sharing/StandInLightTable.h"

#include "app/scripting/ImageWatermarkAppScripts.h"
#include "app/settings/wmkImportExport.h"
#include "app/sharing/ExportCtrlObject.h"
#include "app/slideshow/HTMLOuputObject.h"
#include "engine/drawing/ZUPTextLayer.h"
#include "engine/pipeline/wkmLogging.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/plist/PropertyList.h"
#include "tests/support/FullDisk.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NamedCase.h"
#include "tests/support/PlantedAtName.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QUrl>

#include <iostream>
#include <optional>

using namespace qz;
using namespace qz::test;

namespace {

// What a writer answered and what it told.
struct Written {
    bool succeeded = true;   // a writer that answers nothing counts as having written
    QString said;            // its alerts, its error, the log lines it wrote meanwhile
};

class WriterContext;

struct Writer : NamedCase {
    const char *fileName;   // the name it writes
    Written (*write)(WriterContext &context, const QString &path);
};

// What the writers need of the fixture.
class WriterContext
{
public:
    ScriptedInteraction &user;
    qz::shell::MainViewController *controller;
    QString picture;
    QVariantMap watermark;
};

QString saidIn(const QList<ui::AlertRequest> &alerts, qsizetype from)
{
    QString said;
    for (const ui::AlertRequest &alert : alerts.mid(from))
        said += alert.message + QLatin1Char('\n') + alert.informativeText + QLatin1Char('\n');
    return said;
}

Written sharingSave(WriterContext &context, const QString &path)
{
    StandInLightTable host;
    host.path = context.picture;
    host.watermark = context.watermark;
    qz::shell::ExportCtrlObject sharing;
    sharing.setWindow(&host);
    sharing.setMainWindow(context.controller);
    const qsizetype before = context.user.alerts().size();
    std::optional<bool> written;
    sharing.saveFileImageWithWaterMark(path, [&written](bool ok) { written = ok; });
    if (!waitUntil([&written] { return written.has_value(); }))
        return {true, QStringLiteral("the Save never ended")};
    return {*written, saidIn(context.user.alerts(), before)};
}

Written watermarkExport(WriterContext &context, const QString &path)
{
    LogCapture log;
    const bool written = qz::wmkImportExport::exportWatermarkData(context.watermark, path, false, false, true);
    return {written, log.lines().join(QLatin1Char('\n'))};
}

Written settingsScript(WriterContext &context, const QString &path)
{
    LogCapture log;
    qz::shell::ImageWatermarkAppScripts scripts(nullptr, nullptr, context.controller);
    const bool written = scripts.saveScriptToURL(QUrl::fromLocalFile(path));
    return {written, log.lines().join(QLatin1Char('\n'))};
}

Written slideShowPage(WriterContext &, const QString &path)
{
    LogCapture log;
    qz::shell::HTMLOuputObject show;
    show.slideName = QStringLiteral("No Such Show");   // no resources to copy beside the page
    show.slideMain = QStringLiteral("<html><body>[SLIDE:Objects]</body></html>");
    show.slideShowObjects = QStringLiteral("<p>a slide</p>");
    const bool written = show.saveHTMLtoFile(QFileInfo(path).path());
    return {written, log.lines().join(QLatin1Char('\n'))};
}

Written propertyList(WriterContext &, const QString &path)
{
    QString error;
    const bool written = qz::plist::writeXmlFile(path, QVariantMap{{QStringLiteral("key"), QStringLiteral("value")}},
                                                 &error);
    return {written, error};
}

Written historyLog(WriterContext &, const QString &path)
{
    LogCapture log;
    qz::wkmLogging::addToLog(QStringLiteral("a line of the history, longer than nothing at all\n"), path);
    const QString said = log.lines().join(QLatin1Char('\n'));
    // It answers nothing: a failure is what it logs.
    return {said.isEmpty(), said};
}

Written imageDestination(WriterContext &, const QString &path)
{
    QString error;
    const std::unique_ptr<qz::ImageDestination> destination =
        qz::ImageDestination::createWithFile(path, QStringLiteral("public.jpeg"), &error);
    if (!destination)
        return {false, error};
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::gray);
    destination->addImage(image);
    const bool written = destination->finalize();
    return {written, destination->errorString()};
}

Written textLayerImage(WriterContext &, const QString &path)
{
    LogCapture log;
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    const bool written = qz::ZUPTextLayer::writeDebugImage(image, path);
    return {written, log.lines().join(QLatin1Char('\n'))};
}

const Writer kWriters[] = {
    {{"the sharing window's Save"}, "photo.jpg", &sharingSave},
    {{"the watermark export"}, "Red.qzk4", &watermarkExport},
    {{"the settings saved as a script"}, "settings.applescript", &settingsScript},
    {{"the slide-show page"}, "slideshow.html", &slideShowPage},
    {{"the property lists and the preference store"}, "prefs.plist", &propertyList},
    {{"the history log"}, "Quazel History.log", &historyLog},
    {{"an image written to a file"}, "image.jpg", &imageDestination},
    {{"the text layer's picture"}, "layer.png", &textLayerImage},
};

// What stands at the name: one of the planted things, or an earlier file on a full disk.
constexpr int kFullDisk = int(std::size(kThingsAtTheName));

using WriterCase = std::tuple<Writer, int>;

std::string caseName(const ::testing::TestParamInfo<WriterCase> &info)
{
    const int at = std::get<1>(info.param);
    return asTestName(std::string(std::get<0>(info.param).name) + " at "
                      + (at == kFullDisk ? "a full disk" : kThingsAtTheName[at].name));
}

} // namespace

class WritersAtTheName : public InputRunFixture, public ::testing::WithParamInterface<WriterCase>
{
protected:
    void SetUp() override
    {
        InputRunFixture::SetUp();
        if (HasFatalFailure())
            return;
        settings()->setImageFormat(QStringLiteral("JPEG"));
        selectWatermark(redTextWatermark());
        // A page that is written is opened: by a stand-in here.
        const QString bin = dir(QStringLiteral("bin"));
        ASSERT_TRUE(writeFile(bin + QStringLiteral("/xdg-open"), "#!/bin/sh\nexit 0\n"));
        QFile::setPermissions(bin + QStringLiteral("/xdg-open"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_path = qgetenv("PATH");
        qputenv("PATH", bin.toLocal8Bit() + ':' + m_path);
    }
    void TearDown() override
    {
        qputenv("PATH", m_path);
        InputRunFixture::TearDown();
    }

    WriterContext context()
    {
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(QColor(150, 150, 150));
        const QString picture = dir(QStringLiteral("in")) + QStringLiteral("/harbour.jpg");
        EXPECT_TRUE(image.save(picture, "JPEG"));
        return WriterContext{user, controller.get(), picture, redTextWatermark()};
    }

private:
    QByteArray m_path;
};

TEST_P(WritersAtTheName, WriteNothingThroughWhatStandsThereAndSayWhy)
{
    const Writer &writer = std::get<0>(GetParam());
    const int at = std::get<1>(GetParam());
    const QString shared = dir(QStringLiteral("shared"));
    const QString fileName = QString::fromUtf8(writer.fileName);

    if (at == kFullDisk) {
        if (fullDiskFolder().isEmpty()) {
            EXPECT_TRUE(rerunOnAFullDisk(shared));
            return;
        }
        // In the child: the folder is a small file system, filled once an earlier file is there,
        // a whole page of it, so that nothing more fits in its last page.
        const QString folder = fullDiskFolder();
        const QString path = QDir(folder).filePath(fileName);
        const QByteArray earlier = QByteArray("{}").leftJustified(4096, ' ');
        ASSERT_TRUE(writeFile(path, earlier));
        WriterContext writing = context();
        ASSERT_TRUE(fillDisk(folder));
        const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        const Written written = writer.write(writing, path);

        EXPECT_FALSE(written.succeeded);
        EXPECT_TRUE(written.said.contains(QStringLiteral("No space left on device"))) << written.said.toStdString();
        EXPECT_EQ(readFile(path), earlier) << "the earlier file is not whole";
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        return;
    }

    const AtTheName &thing = kThingsAtTheName[at];
    PlantedAtName planted(thing, QDir(shared).filePath(fileName), dir(QStringLiteral("private")));
    if (!planted.plantable()) {
        std::cerr << "left out: \"" << thing.name << "\" (giving a link to another user needs root; CI runs as root)\n";
        return;
    }
    ASSERT_TRUE(planted.plant());
    WriterContext writing = context();

    const Written written = writer.write(writing, QDir(shared).filePath(fileName));

    EXPECT_TRUE(planted.leftAsItWas());
    EXPECT_FALSE(written.succeeded);
    EXPECT_TRUE(written.said.contains(QString::fromUtf8(thing.reason))) << written.said.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, WritersAtTheName,
                         ::testing::Combine(::testing::ValuesIn(kWriters), ::testing::Range(0, kFullDisk + 1)),
                         caseName);
