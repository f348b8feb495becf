// Writing watermark files and the network form: the embedded graphics, the missing-graphic alert,
// the preview and the plug-in versions.

#include "app/settings/ExportPreviewRenderer.h"
#include "app/settings/OptionKey.h"
#include "app/settings/wmkImportExport.h"
#include "engine/metadata/IPTCItemsListController.h"
#include "engine/settings/ApplicationObjects.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/summary/HTMLSummary.h"
#include "platform/core/BoundedFile.h"
#include "platform/core/DebugLog.h"
#include "platform/core/Paths.h"
#include "platform/core/SystemInfo.h"
#include "platform/plist/PropertyList.h"
#include "tests/app/settings/ImportExportTestSupport.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>

#include <sys/stat.h>

using namespace qz;

using namespace qz::test;

namespace {

QVariantMap readBack(const QString &path)
{
    QString error;
    const std::optional<QVariant> root = qz::plist::readFile(path, &error);
    EXPECT_TRUE(root.has_value()) << error.toStdString();
    return root ? root->toMap() : QVariantMap();
}

// The names of a file's embedded graphics.
QStringList embeddedNames(const QVariantMap &document)
{
    QStringList names;
    const QVariantList pairs = document.value(kWmkDocImbedded).toList();
    for (qsizetype i = 0; i < pairs.size(); i += 2)
        names.append(pairs.at(i).toString());
    return names;
}

class FixedIptcPanel final : public qz::IPTCItemsListController
{
public:
    QList<IPTCItem> IPTCItemsList() const override { return items; }
    void loadIPTCList() override {}
    void saveIPTC() override {}
    void startObserving() override {}
    QList<IPTCItem> items;
};

// SVG text that the vector reader turns into a picture.
QByteArray svgArt()
{
    return QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
                             "<path fill=\"#000000\" d=\"M 0 0 L 10 0 L 10 10 Z\"/></svg>");
}

QByteArray binaryVectorArt()
{
    return readFile(dataPath(QStringLiteral("fuzz/bsvg/stream-v105.bin")));
}

// The alert that tells which graphic an export leaves out, and why.
void expectLeftOutAlert(const qz::ui::AlertRequest &alert, const QString &storedPath, const QString &reason)
{
    const QString full = qz::paths::expandTilde(storedPath);
    EXPECT_EQ(alert.message, QStringLiteral("Graphic left out of watermark!"));
    EXPECT_EQ(alert.informativeText, QStringLiteral("Watermark named: Received\n\nGraphic named:\n\t%1\n\nat location:\n\t%2\n\n%3")
                                         .arg(QFileInfo(full).fileName(), QFileInfo(full).path(), reason));
    EXPECT_EQ(alert.buttons, strings({"Export Anyway", "Discard"}));
}

} // namespace

class WatermarkExport : public ImportExportFixture
{
};

TEST_F(WatermarkExport, FileReadsInPlistlibWithEveryGraphicEmbeddedOnce)
{
    const QByteArray logo = pngBytes(1);
    const QByteArray svg = svgArt();
    placeFile(QStringLiteral("~/Pictures/logo.png"), logo);
    placeFile(QStringLiteral("~/Pictures/art/shape.svg"), svg);
    const QVariantMap document =
        watermark(QStringLiteral("Logo"), {graphicItem(QStringLiteral("~/Pictures/logo.png")), textItem(QStringLiteral("© me")),
                                           graphicItem(QStringLiteral("~/Pictures/art/shape.svg")),
                                           graphicItem(QStringLiteral("~/Pictures/logo.png"))});
    const QString path = outputPath(QStringLiteral("Logo.qzk4"));
    writeFile(path, QByteArrayLiteral("an older file in the way"));

    ASSERT_TRUE(wmkImportExport::exportWatermarkData(document, path, true, false, true));

    const QJsonObject file = readWithPlistlib(path);
    const QJsonArray types = file.value(QStringLiteral("types")).toArray();
    ASSERT_EQ(types.size() % 2, 0);
    for (qsizetype i = 0; i < types.size(); ++i)
        EXPECT_EQ(types.at(i).toString(), i % 2 == 0 ? QStringLiteral("str") : QStringLiteral("bytes")) << i;
    EXPECT_EQ(file.value(QStringLiteral("names")).toArray(),
              QJsonArray({QStringLiteral("~/Pictures/logo.png"), QStringLiteral("~/Pictures/art/shape.svg")}));
    const QJsonArray data = file.value(QStringLiteral("data")).toArray();
    ASSERT_EQ(data.size(), 2);
    EXPECT_EQ(QByteArray::fromBase64(data.at(0).toString().toLatin1()), logo);
    EXPECT_EQ(QByteArray::fromBase64(data.at(1).toString().toLatin1()), svg);
    for (const char *key : {"Name", "ID", "WatermarkItems", "version", "Software", "SoftwareOS", "EmbeddedHTMLSummary"})
        EXPECT_TRUE(file.value(QStringLiteral("keys")).toArray().contains(QString::fromLatin1(key))) << key;
    // The summary in its technical form, of the document as it was handed in.
    EXPECT_EQ(readBack(path).value(kWmkDocEmbeddedHTMLSummary).toString(), qz::createHTML(document, nullptr, true));
    EXPECT_TRUE(user.alerts().isEmpty());
}

TEST_F(WatermarkExport, OnlyFilesThatAreImagesOrVectorArtAreEmbedded)
{
    struct Case {
        const char *name;
        QString storedPath;
        QByteArray content;
        bool embedded;
    };
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QByteArray jpeg = qz::test::imageFileBytes(image, "JPEG");
    ASSERT_FALSE(binaryVectorArt().isEmpty());
    const Case cases[] = {
        {"a private key", QStringLiteral("~/.ssh/id_rsa"), QByteArrayLiteral("-----BEGIN OPENSSH PRIVATE KEY-----\nb3Blbn\n"), false},
        {"text named as a picture", QStringLiteral("~/Documents/notes.png"), QByteArrayLiteral("shopping list"), false},
        {"text named as SVG", QStringLiteral("~/Documents/private.svg"), QByteArrayLiteral("account 4711, PIN 0815\n"), false},
        {"text named as binary vector art", QStringLiteral("~/Documents/private.bsvg"), QByteArrayLiteral("PIN 0815"), false},
        {"an SVG element without a picture", QStringLiteral("~/Pictures/empty.svg"), QByteArrayLiteral("<svg/>"), false},
        {"a JPEG under another name", QStringLiteral("~/Pictures/photo.dat"), jpeg, true},
        {"SVG vector art", QStringLiteral("~/Pictures/mark.svg"), svgArt(), true},
        {"binary vector art", QStringLiteral("~/Pictures/mark.bsvg"), binaryVectorArt(), true},
        // The name plays no part: in capitals, or another one.
        {"SVG named in capitals", QStringLiteral("~/Pictures/MARK.SVG"), svgArt(), true},
        {"SVG under another name", QStringLiteral("~/Pictures/mark.txt"), svgArt(), true},
        {"PNG named in capitals", QStringLiteral("~/Pictures/SCAN.PNG"), pngBytes(5), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        placeFile(c.storedPath, c.content);
        placeFile(QStringLiteral("~/Pictures/logo.png"), pngBytes(2));
        const QVariantMap document = watermark(QStringLiteral("Received"), {graphicItem(c.storedPath),
                                                                            graphicItem(QStringLiteral("~/Pictures/logo.png"))});
        const QString path = outputPath(QStringLiteral("Received.qzk4"));
        const qsizetype alertsBefore = user.alerts().size();

        ASSERT_TRUE(wmkImportExport::exportWatermarkData(document, path, true, false, false));

        // The user is told which file is left out, and why.
        ASSERT_EQ(user.alerts().size() - alertsBefore, c.embedded ? 0 : 1);
        if (!c.embedded)
            expectLeftOutAlert(user.alerts().last(), c.storedPath, QStringLiteral("It is neither an image nor vector art."));

        const QVariantMap file = readBack(path);
        QStringList expected;
        if (c.embedded)
            expected.append(c.storedPath);
        expected.append(QStringLiteral("~/Pictures/logo.png"));
        EXPECT_EQ(embeddedNames(file), expected);
        if (!c.embedded) {
            EXPECT_FALSE(file.value(kWmkDocImbedded).toList().contains(c.content));
        }
    }
}

namespace {

// A PNG picture followed by a hole up to `size` bytes: decodable, and cheap however large.
QString placeLargePicture(const QString &storedPath, qint64 size)
{
    const QString path = placeFile(storedPath, pngBytes(4));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadWrite) && file.resize(size)) << path.toStdString();
    return path;
}

} // namespace

// Graphics are read only as regular files of bounded size, each and all of one watermark together;
// what passes a bound is left out, and the user is told which graphic and why.
TEST_F(WatermarkExport, GraphicsAreReadWithinTheirSizeBounds)
{
    placeFile(QStringLiteral("~/Pictures/logo.png"), pngBytes(2));
    const QString logo = QStringLiteral("~/Pictures/logo.png");

    placeLargePicture(QStringLiteral("~/Pictures/huge.png"), qz::files::kGraphicCap + 1);
    placeLargePicture(QStringLiteral("~/Pictures/largest.png"), qz::files::kGraphicCap);
    const QString pipe = placeFile(QStringLiteral("~/Pictures/pipe.png"), QByteArray());
    ASSERT_TRUE(QFile::remove(pipe));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    const QString notRegular = QStringLiteral("It cannot be read: not a regular file.");
    struct Case {
        const char *name;
        QString storedPath;
        QString leftOut;   // the reason the alert gives; empty: embedded
    } const cases[] = {
        {"one byte past the cap", QStringLiteral("~/Pictures/huge.png"),
         QStringLiteral("It is larger than 64 MB, the most a watermark file carries of one graphic.")},
        {"a pipe that no one writes", QStringLiteral("~/Pictures/pipe.png"), notRegular},
        {"a device", QStringLiteral("/dev/zero"), notRegular},
        {"exactly the cap", QStringLiteral("~/Pictures/largest.png"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int beepsBefore = user.beeps();
        const qsizetype alertsBefore = user.alerts().size();
        QVariantList graphics;
        EXPECT_EQ(wmkImportExport::processGraphics({c.storedPath, logo}, QStringLiteral("Received"), graphics, false), std::nullopt);
        QStringList names;
        for (qsizetype i = 0; i < graphics.size(); i += 2)
            names.append(graphics.at(i).toString());
        const bool embedded = c.leftOut.isEmpty();
        EXPECT_EQ(names, embedded ? QStringList({c.storedPath, logo}) : QStringList({logo}));
        EXPECT_EQ(user.beeps() - beepsBefore, embedded ? 0 : 1);
        ASSERT_EQ(user.alerts().size() - alertsBefore, embedded ? 0 : 1);
        if (!embedded)
            expectLeftOutAlert(user.alerts().last(), c.storedPath, c.leftOut);
    }

    // Together: two graphics that nearly fill the bound of one watermark leave no room for a third
    // of their size, but for a small one.
    const qint64 half = qz::files::kEmbeddedGraphicsCap / 2 - (1 << 20);
    for (const char *name : {"~/Pictures/a.png", "~/Pictures/b.png", "~/Pictures/c.png"})
        placeLargePicture(QString::fromLatin1(name), half);
    QVariantList graphics;
    const qsizetype alertsBefore = user.alerts().size();
    EXPECT_EQ(wmkImportExport::processGraphics(strings({"~/Pictures/a.png", "~/Pictures/b.png", "~/Pictures/c.png", "~/Pictures/logo.png"}),
                                               QStringLiteral("Received"), graphics, false),
              std::nullopt);
    ASSERT_EQ(graphics.size(), 6);
    EXPECT_EQ(graphics.at(0).toString(), QStringLiteral("~/Pictures/a.png"));
    EXPECT_EQ(graphics.at(2).toString(), QStringLiteral("~/Pictures/b.png"));
    EXPECT_EQ(graphics.at(4).toString(), QStringLiteral("~/Pictures/logo.png"));
    ASSERT_EQ(user.alerts().size() - alertsBefore, 1);
    expectLeftOutAlert(user.alerts().last(), QStringLiteral("~/Pictures/c.png"),
                       QStringLiteral("With it the graphics of the watermark together would pass 128 MB."));
}

TEST_F(WatermarkExport, MissingGraphicIsAskedAboutUnlessAlertsAreSuppressed)
{
    struct Case {
        const char *name;
        QList<int> answers;
        bool suppress;
        bool written;
        int alerts;
    };
    const Case cases[] = {
        {"Discard abandons the export", {1}, false, false, 1},
        {"Import Anyway writes the file without it", {0}, false, true, 1},
        {"suppressed alerts write the file without asking", {}, true, true, 0},
    };
    placeFile(QStringLiteral("~/Pictures/logo.png"), pngBytes(3));
    const QVariantMap document = watermark(QStringLiteral("Logo"), {graphicItem(QStringLiteral("~/Pictures/gone/lost.png")),
                                                                    graphicItem(QStringLiteral("~/Pictures/logo.png"))});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype alertsBefore = user.alerts().size();
        const int beepsBefore = user.beeps();
        const QString path = outputPath(QStringLiteral("%1.qzk4").arg(QString::fromLatin1(c.name)));
        user.queueAnswers(c.answers);

        EXPECT_EQ(wmkImportExport::exportWatermarkData(document, path, true, false, c.suppress), c.written);

        EXPECT_EQ(QFileInfo::exists(path), c.written);
        EXPECT_EQ(user.alerts().size() - alertsBefore, c.alerts);
        EXPECT_EQ(user.beeps() - beepsBefore, 1);
        if (c.written) {
            EXPECT_EQ(embeddedNames(readBack(path)), QStringList{QStringLiteral("~/Pictures/logo.png")});
        }
    }

    const qz::ui::AlertRequest &alert = user.alerts().first();
    EXPECT_EQ(alert.style, qz::ui::AlertStyle::Critical);
    EXPECT_EQ(alert.message, QStringLiteral("Graphics missing from watermark!"));
    EXPECT_TRUE(alert.informativeText.startsWith(QStringLiteral("Watermark named: Logo\n\nGraphic named:\n\tlost.png\n\n"
                                                                "Graphic missing at location:\n\t%1\n\nSolutions:\n")
                                                     .arg(qz::paths::expandTilde(QStringLiteral("~/Pictures/gone")))))
        << alert.informativeText.toStdString();
    EXPECT_EQ(alert.buttons, strings({"Import Anyway", "Discard"}));
    EXPECT_EQ(alert.defaultButton, 0);
}

TEST_F(WatermarkExport, GraphicsOfTheApplicationsResourcesAreLeftToTheImporter)
{
    SettingsLog log;
    const QString resource = QStringLiteral("/Applications/Quazel Pro.app/Contents/Resources/SamplePreview.JPG");
    placeFile(QStringLiteral("~/Pictures/logo.png"), pngBytes(4));
    const QVariantMap document =
        watermark(QStringLiteral("Mixed"), {graphicItem(resource), graphicItem(QStringLiteral("~/Pictures/logo.png"))});
    const QString path = outputPath(QStringLiteral("Mixed.qzk4"));

    ASSERT_TRUE(wmkImportExport::exportWatermarkData(document, path, true, false, false));

    EXPECT_EQ(embeddedNames(readBack(path)), QStringList{QStringLiteral("~/Pictures/logo.png")});
    EXPECT_TRUE(log.contains(QStringLiteral("fix application path: %1").arg(resource)));
    EXPECT_TRUE(user.alerts().isEmpty());
}

TEST_F(WatermarkExport, DocumentsOwnEmbeddedImagesStayWithoutItemGraphics)
{
    QVariantMap document = watermark(QStringLiteral("QR"), {textItem(QStringLiteral("scan me"))});
    const QVariantList own{QStringLiteral("QRCODE"), pngBytes(5)};
    document.insert(kWmkDocImbedded, own);
    const QString path = outputPath(QStringLiteral("QR.qzk4"));

    ASSERT_TRUE(wmkImportExport::exportWatermarkData(document, path, true, false, false));

    EXPECT_EQ(readBack(path).value(kWmkDocImbedded).toList(), own);
}

TEST_F(WatermarkExport, PreviewIsDrawnWithExportSettingsThatAreRestoredAfterwards)
{
    settings()->setImageQuality(85.0f);
    settings()->setWatermarkImages(false);
    settings()->setMIPTCembeded(true);
    FixedIptcPanel panel;
    IPTCItem keywords;
    keywords.setIPTCcoreKey(QStringLiteral("Keywords"));
    keywords.setIPTCEnabled(1);
    keywords.setIPTCvalue(QStringLiteral("alps, snow"));
    panel.items = {keywords};
    qz::ApplicationObjects::setIptcCtrl(&panel);

    std::optional<qz::ExportPreviewRequest> seen;
    float qualityWhileDrawing = 0;
    bool watermarkImagesWhileDrawing = false;
    qz::setExportPreviewRenderer([&](const qz::ExportPreviewRequest &request) -> std::optional<QByteArray> {
        seen = request;
        qualityWhileDrawing = settings()->imageQuality();
        watermarkImagesWhileDrawing = settings()->watermarkImages();
        return QByteArrayLiteral("\xFF\xD8 preview");
    });
    const QString path = outputPath(QStringLiteral("Preview.qzk4"));

    const bool written = wmkImportExport::exportWatermarkData(watermark(QStringLiteral("P"), {textItem(QStringLiteral("x"))}),
                                                              path, true, false);
    qz::ApplicationObjects::setIptcCtrl(nullptr);

    ASSERT_TRUE(written);
    ASSERT_TRUE(seen.has_value());
    EXPECT_TRUE(seen->picturePath.endsWith(QStringLiteral("/SamplePreview.JPG")));
    EXPECT_TRUE(QFileInfo(seen->picturePath).isFile()) << seen->picturePath.toStdString();
    EXPECT_EQ(seen->outputFormat, QStringLiteral("public.jpeg"));
    EXPECT_EQ(seen->width, 800.0);
    EXPECT_EQ(seen->height, 800.0);
    EXPECT_TRUE(seen->resize);
    EXPECT_EQ(seen->total, 1);
    EXPECT_EQ(seen->watermark.value(kWmkDocName), QStringLiteral("P"));
    ASSERT_TRUE(seen->iptc.has_value());
    EXPECT_EQ(seen->iptc->value(QStringLiteral("Keywords")).toList(), (QVariantList{QStringLiteral("alps"), QStringLiteral("snow")}));
    EXPECT_EQ(qualityWhileDrawing, 65.0f);
    EXPECT_TRUE(watermarkImagesWhileDrawing);
    EXPECT_EQ(settings()->imageQuality(), 85.0f);
    EXPECT_FALSE(settings()->watermarkImages());
    EXPECT_EQ(readBack(path).value(kWmkEmbeddedPreview).toByteArray(), QByteArrayLiteral("\xFF\xD8 preview"));
}

TEST_F(WatermarkExport, WithoutPreviewTheFileIsWrittenAndTheLackLogged)
{
    SettingsLog log;
    const QString path = outputPath(QStringLiteral("NoPreview.qzk4"));

    ASSERT_TRUE(wmkImportExport::exportWatermarkData(watermark(QStringLiteral("N"), {textItem(QStringLiteral("x"))}), path,
                                                     true, false));

    EXPECT_FALSE(readBack(path).contains(kWmkEmbeddedPreview));
    EXPECT_TRUE(log.contains(QStringLiteral("Watermark Export: failed to include preview")));
}

TEST_F(WatermarkExport, OptionKeyLeavesPreviewAndSummaryOut)
{
    qz::setExportPreviewRenderer([](const qz::ExportPreviewRequest &) { return std::optional<QByteArray>(QByteArrayLiteral("jpeg")); });
    qz::setOptionKeyQuery([] { return true; });
    QVariantMap document = watermark(QStringLiteral("Alt"), {textItem(QStringLiteral("x"))});
    document.insert(kWmkDocEmbeddedHTMLSummary, QStringLiteral("<html>old</html>"));
    const QString path = outputPath(QStringLiteral("Alt.qzk4"));

    ASSERT_TRUE(wmkImportExport::exportWatermarkData(document, path, true, false));

    const QVariantMap file = readBack(path);
    EXPECT_FALSE(file.contains(kWmkEmbeddedPreview));
    EXPECT_FALSE(file.contains(kWmkDocEmbeddedHTMLSummary));
}

TEST_F(WatermarkExport, FailedWriteAnswersNoWithALogLine)
{
    SettingsLog log;
    const QString path = outputPath(QStringLiteral("no such folder/W.qzk4"));

    EXPECT_FALSE(wmkImportExport::exportWatermarkData(watermark(QStringLiteral("W"), {textItem(QStringLiteral("x"))}), path,
                                                      true, false, true));
    EXPECT_TRUE(log.contains(QStringLiteral("Export Watarmark failed writing to file %1 error: ").arg(path)));
}

TEST_F(WatermarkExport, NetworkFormCarriesThePlugInVersionsOnlyForTheLocalListener)
{
    placeFile(QStringLiteral("~/Pictures/logo.png"), pngBytes(6));
    QVariantMap document = watermark(QStringLiteral("Net"), {graphicItem(QStringLiteral("~/Pictures/logo.png"))});
    document.insert(kWmkEmbeddedPreview, QByteArrayLiteral("jpeg"));
    document.insert(kWmkDocEmbeddedHTMLSummary, QStringLiteral("<html/>"));
    const QStringList versionKeys{kWmkDocApertureEdit, kWmkDocApertureExport, kWmkDociPhotoExport};

    for (const bool forQuovera : {false, true}) {
        SCOPED_TRACE(forQuovera ? "notarisation upload" : "local listener");
        const std::optional<QByteArray> data = wmkImportExport::exportWatermarkNetworkData(document, true, true, forQuovera);
        ASSERT_TRUE(data.has_value());
        const QVariantMap form = qz::plist::read(*data).value_or(QVariant()).toMap();
        EXPECT_EQ(form.value(kWmkDocName), QStringLiteral("Net"));
        EXPECT_EQ(embeddedNames(form), QStringList{QStringLiteral("~/Pictures/logo.png")});
        EXPECT_FALSE(form.contains(kWmkEmbeddedPreview));
        EXPECT_FALSE(form.contains(kWmkDocEmbeddedHTMLSummary));
        for (const QString &key : versionKeys) {
            if (forQuovera) {
                EXPECT_FALSE(form.contains(key)) << key.toStdString();
            } else {
                EXPECT_EQ(form.value(key), qz::bundleVersion()) << key.toStdString();
            }
        }
    }
}

TEST_F(WatermarkExport, NetworkFormIsAbandonedWhenTheUserDiscards)
{
    const QVariantMap document = watermark(QStringLiteral("Net"), {graphicItem(QStringLiteral("~/Pictures/nowhere.png"))});
    user.queueAnswers({1});

    EXPECT_FALSE(wmkImportExport::exportWatermarkNetworkData(document, true, false, true).has_value());
    EXPECT_EQ(user.alerts().size(), 1);
}
