#include "tests/app/shell/InputRunSupport.h"

#include "engine/settings/ApplicationObjects.h"
#include "engine/settings/QuazelGBSettings.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace qz::test {

bool MemoryIptcPanel::loadqzlkMetaSet(const QString &path)
{
    loadedSets.append(path);
    return true;
}

bool convertPicture(const QStringList &arguments)
{
    return runTool(QStringLiteral("convert"), QStringLiteral("imagemagick"), arguments);
}

bool exiftool(const QStringList &arguments, QByteArray *out)
{
    return runTool(QStringLiteral("exiftool"), QStringLiteral("libimage-exiftool-perl"), arguments, out);
}

void InputRunFixture::SetUp()
{
    ShellFixture::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    ASSERT_TRUE(tmp.isValid());
    qz::ApplicationObjects::setIptcCtrl(&iptcPanel);
    QuazelGBSettings *s = settings();
    s->setOutputFolder(dir(QStringLiteral("out")));
    s->setWatermarkImages(true);
    s->setResizingPictures(false);
    s->setThumbnails(false);
    s->setAutoProcess(false);
    s->setResetInput(0);
    s->setFilterFilesOn(false);
    s->setInputFolderList(QStringList());
    controller = std::make_unique<qz::shell::MainViewController>();
    controller->awakeFromNib();
}

void InputRunFixture::TearDown()
{
    controller.reset();
    qz::ApplicationObjects::setIptcCtrl(nullptr);
    ShellFixture::TearDown();
}

QString InputRunFixture::dir(const QString &name) const
{
    const QString path = tmp.filePath(name);
    QDir().mkpath(path);
    return path;
}

bool InputRunFixture::copiesOfOnePicture(const QString &folder, const QStringList &names)
{
    const QString model = tmp.filePath(QStringLiteral("model.jpg"));
    if (!QFile::exists(model) && !convertPicture({QStringLiteral("-size"), QStringLiteral("160x120"),
                                                   QStringLiteral("xc:steelblue"), model}))
        return false;
    QDir().mkpath(folder);
    for (const QString &name : names) {
        if (!QFile::copy(model, folder + QLatin1Char('/') + name))
            return false;
    }
    return true;
}

bool InputRunFixture::waitForScanEnd(int timeoutMs)
{
    return waitUntil([this] { return !controller->isScanning(); }, timeoutMs);
}

bool InputRunFixture::waitForScanIdleWithoutEvents()
{
    QElapsedTimer waited;
    waited.start();
    while (!controller->isScanIdle() && waited.elapsed() < 60000)
        QThread::msleep(5);
    return controller->isScanIdle();
}

void InputRunFixture::selectWatermark(const QVariantMap &document)
{
    list->addObject(document);
    list->setSelectionIndexes({list->arrangedObjects().size() - 1});
}

QVariantMap InputRunFixture::redTextWatermark()
{
    const QVariantMap item{{QStringLiteral("watermarkType_iOS"), 1},
                           {QStringLiteral("string_UTF8TEXT"), QStringLiteral("RED MARK")},
                           {QStringLiteral("foregroundColorRGBA"), QStringLiteral("RGBA:1.000000,0.000000,0.000000,1.000000")},
                           {QStringLiteral("opacity"), 1.0},
                           {QStringLiteral("textFontSize"), 72.0},
                           {QStringLiteral("location"), 4}};
    return {{QStringLiteral("Name"), QStringLiteral("Red")},
            {QStringLiteral("ID"), QStringLiteral("Red-ID")},
            {QStringLiteral("WatermarkItems"), QVariantList{item}}};
}

QVariantMap InputRunFixture::redTextWatermarkWithHiddenText(const QString &hidden)
{
    QVariantMap document = redTextWatermark();
    QVariantList items = document.value(QStringLiteral("WatermarkItems")).toList();
    items.append(QVariantMap{{QStringLiteral("watermarkType_iOS"), 8}, {QStringLiteral("string_UTF8TEXT"), hidden}});
    document.insert(QStringLiteral("WatermarkItems"), items);
    return document;
}

QStringList InputRunFixture::outputs() const
{
    return QDir(tmp.filePath(QStringLiteral("out"))).entryList(QDir::Files, QDir::Name);
}

QStringList InputRunFixture::recordPaths() const
{
    QStringList paths;
    for (const QVariantMap &record : controller->tableRecords())
        paths.append(record.value(QStringLiteral("path")).toString());
    return paths;
}

} // namespace qz::test
