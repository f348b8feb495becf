// The sample watermarks: the files shipped among the resources and those in the support folder's
// demos folder, scanned into the list when it is filled anew.

#include "app/settings/wmkImportExport.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/wmkDemoCreate.h"
#include "engine/settings/wmkFormatUtils.h"
#include "engine/settings/wmkResourcePaths.h"
#include "platform/core/Paths.h"
#include "tests/app/settings/ImportExportTestSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>

using namespace qz;

using namespace qz::test;

namespace {

// The identifiers of the sample files shipped among the resources.
QStringList shippedSampleIdentifiers()
{
    QStringList identifiers;
    QStringList files = wmkResourcePaths::getListOfWatermarkFromDirector(wmkResourcePaths::resourcesFolder());
    files.sort();
    for (const QString &path : files) {
        QString error;
        const std::optional<QVariantMap> document = wmkImportExport::loadWmkFile(path, &error);
        EXPECT_TRUE(document.has_value()) << path.toStdString() << ": " << error.toStdString();
        if (document)
            identifiers.append(document->value(kWmkDocID).toString());
    }
    return identifiers;
}

QString demosFolder()
{
    return wmkResourcePaths::proVersionFolderExpanded() + QStringLiteral("/Watermarks/Demos");
}

} // namespace

class SampleWatermarks : public ImportExportFixture
{
protected:
    void TearDown() override
    {
        EXPECT_TRUE(qz::test::removeTestFolder(wmkResourcePaths::proVersionFolderExpanded()));
        ImportExportFixture::TearDown();
    }
};

TEST_F(SampleWatermarks, ScanImportsTheShippedSamplesAndTheDemosFolder)
{
    const QStringList shipped = shippedSampleIdentifiers();
    ASSERT_GE(shipped.size(), 1) << "the resources hold sample watermarks";
    QDir().mkpath(demosFolder());
    ASSERT_TRUE(wmkImportExport::exportWatermarkData(watermark(QStringLiteral("Extra"), {textItem(QStringLiteral("e"))}),
                                                     demosFolder() + QStringLiteral("/Extra.qzk4"), true, false, true));
    ASSERT_TRUE(wmkImportExport::exportWatermarkData(watermark(QStringLiteral("Upper"), {textItem(QStringLiteral("u"))}),
                                                     demosFolder() + QStringLiteral("/Upper.QZK4"), true, false, true));
    QDir().mkpath(demosFolder() + QStringLiteral("/Folder.qzk4"));
    useList({});

    wmkImportExport::scanAndAddDemoWatermarks();

    EXPECT_EQ(listIdentifiers(), shipped + QStringList{idOf(QStringLiteral("Extra"))});
    EXPECT_TRUE(QFileInfo(wmkResourcePaths::proVersionFolderExpanded() + QStringLiteral("/Text")).isDir());
    EXPECT_TRUE(user.alerts().isEmpty()) << "every sample reads and finds its graphics";
    // The logo sample brings its graphic along.
    const QString logo = wmkResourcePaths::proVersionFolderExpanded() + QStringLiteral("/Samples/Sample Logo.png");
    EXPECT_FALSE(QImage(logo).isNull()) << logo.toStdString();
    for (const QVariant &entry : settings()->watermarkTemplateList())
        EXPECT_FALSE(wmkFormatUtils::needUpgrade(entry.toMap())) << entry.toMap().value(kWmkDocName).toString().toStdString();
}

TEST_F(SampleWatermarks, ScanningAgainRestoresEverySampleInItsPlace)
{
    useList({watermark(QStringLiteral("Mine"), {textItem(QStringLiteral("m"))})});
    wmkImportExport::scanAndAddDemoWatermarks();
    const QStringList identifiers = listIdentifiers();
    const QStringList names = listNames();
    QVariantList list = settings()->watermarkTemplateList();
    QVariantMap changed = list.last().toMap();
    changed.insert(kWmkDocName, QStringLiteral("Renamed sample"));
    list.last() = changed;
    settings()->setWatermarkTemplateList(list);

    wmkImportExport::scanAndAddDemoWatermarks();

    EXPECT_EQ(listIdentifiers(), identifiers);
    EXPECT_EQ(listNames(), names);
}

TEST_F(SampleWatermarks, SettingsFillAnEmptyListWithSamplesAndDefaults)
{
    wmkImportExport::installWatermarkListHooks();
    useList({});

    settings()->validateWatermarkList();

    const QStringList identifiers = listIdentifiers();
    for (const QString &sample : shippedSampleIdentifiers())
        EXPECT_TRUE(identifiers.contains(sample)) << sample.toStdString();
    for (const QString &fixed : {kDefaultWmkCameraModelID, kDefaultWmkCopyrightCenteredID, kDefaultWmkPhotoInfoID})
        EXPECT_TRUE(identifiers.contains(fixed)) << fixed.toStdString();
}
