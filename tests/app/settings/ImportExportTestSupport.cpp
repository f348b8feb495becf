#include "tests/app/settings/ImportExportTestSupport.h"

#include "app/settings/ExportPreviewRenderer.h"
#include "app/settings/OptionKey.h"
#include "engine/settings/ApplicationObjects.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "engine/settings/wmkFormatUtils.h"
#include "platform/core/Paths.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>

namespace qz::test {

QString idOf(const QString &name)
{
    return name + QStringLiteral("-ID");
}

QVariantMap watermark(const QString &name, const QVariantList &items)
{
    QVariantMap document = wmkFormatUtils::makeWmkHeader(idOf(name), name);
    wmkFormatUtils::updateHeaderDefaults(document);
    document.insert(kWmkDocItems, items);
    return document;
}

QVariantMap textItem(const QString &text)
{
    return {{kWmkItemWatermarkType, qint64(WatermarkTypeText)},
            {kLTViewWmkPropertyText, text},
            {kWmkItemTextUTF8, text},
            {kWmkItemTextRTF, QStringLiteral("{\\rtf1\\ansi %1}").arg(text)},
            {kLTViewWmkPropertyLocation, qint64(8)},
            {kLTViewWmkPropertyLocationUnits, qint64(0)}};
}

QVariantMap graphicItem(const QString &storedPath)
{
    return {{kWmkItemWatermarkType, qint64(WatermarkTypeGraphic)},
            {kWmkItemGraphicsPath, storedPath},
            {kLTViewWmkPropertyLocation, qint64(2)},
            {kLTViewWmkPropertyLocationUnits, qint64(0)}};
}

QByteArray pngBytes(int seed)
{
    QImage image(6, 4, QImage::Format_ARGB32);
    image.fill(QColor::fromHsv((seed * 47) % 360, 200, 200));
    return qz::test::imageFileBytes(image, "PNG");
}

QString placeFile(const QString &storedPath, const QByteArray &content)
{
    const QString path = qz::paths::expandTilde(storedPath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    EXPECT_TRUE(writeFile(path, content)) << path.toStdString();
    return path;
}

QJsonObject readWithPlistlib(const QString &path)
{
    const ProcessResult result = runPython(QStringLiteral(
                                               "import base64, json, plistlib, sys\n"
                                               "with open(sys.argv[1], 'rb') as f:\n"
                                               "    d = plistlib.load(f)\n"
                                               "pairs = d.get('imbedded', [])\n"
                                               "print(json.dumps({'keys': sorted(d.keys()),\n"
                                               "                  'names': pairs[0::2],\n"
                                               "                  'types': [type(x).__name__ for x in pairs],\n"
                                               "                  'data': [base64.b64encode(x).decode() for x in pairs[1::2]]}))\n"),
                                           {path});
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    return QJsonDocument::fromJson(result.out).object();
}

void ImportExportFixture::SetUp()
{
    SettingsFixture::SetUp();
    qz::setExportPreviewRenderer({});
    qz::setOptionKeyQuery([] { return false; });
}

void ImportExportFixture::TearDown()
{
    qz::setExportPreviewRenderer({});
    qz::setOptionKeyQuery({});
    SettingsFixture::TearDown();
}

void ImportExportFixture::useList(const QVariantList &documents)
{
    settings()->setWatermarkTemplateList(documents);
    controller.setSearchText(QString());
    controller.setSelectionIndexes({});
}

QStringList ImportExportFixture::listNames() const
{
    return documentNames(QuazelGBSettings::sharedInstance()->watermarkTemplateList());
}

QStringList ImportExportFixture::listIdentifiers() const
{
    QStringList identifiers;
    for (const QVariant &entry : QuazelGBSettings::sharedInstance()->watermarkTemplateList())
        identifiers.append(entry.toMap().value(kWmkDocID).toString());
    return identifiers;
}

QVariantMap ImportExportFixture::listEntry(const QString &identifier) const
{
    for (const QVariant &entry : QuazelGBSettings::sharedInstance()->watermarkTemplateList()) {
        if (entry.toMap().value(kWmkDocID).toString() == identifier)
            return entry.toMap();
    }
    return QVariantMap();
}

QString ImportExportFixture::outputPath(const QString &fileName)
{
    const QString folder = homePath() + QStringLiteral("/exports");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + fileName;
}

} // namespace qz::test
