// Watermark files and the network form of a watermark: gathering the graphics, the missing-graphic
// alert, the preview picture and the writing.

#include "app/settings/wmkImportExport.h"

#include "app/settings/AppSettingsLog.h"
#include "app/settings/EmbeddableGraphic.h"
#include "app/settings/ExportPreviewRenderer.h"
#include "app/settings/OptionKey.h"
#include "app/settings/wmkImportExport_p.h"
#include "engine/metadata/IPTCItemsListController.h"
#include "engine/settings/ApplicationObjects.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/summary/HTMLSummary.h"
#include "engine/settings/wmkResourcePaths.h"
#include "platform/core/BoundedFile.h"
#include "platform/core/FileWriting.h"
#include "platform/core/Paths.h"
#include "platform/core/SystemInfo.h"
#include "platform/plist/PropertyList.h"
#include "platform/ui/UserInteraction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace qz {

using qz::importexport::describeList;
using qz::importexport::distinctGraphicPaths;
using qz::importexport::nameOf;

namespace {

// Held while an export preview has changed the output settings, so two exports never interleave
// there.
QMutex &classLock()
{
    static QMutex lock;
    return lock;
}

const QString kSamplePreviewFile = QStringLiteral("SamplePreview.JPG");
const QString kJpegType = QStringLiteral("public.jpeg");
// The preview is fitted into a square of this size. The quality below stands in for the user's
// output quality only while the preview is rendered.
constexpr double kPreviewSize = 800.0;
constexpr float kPreviewQuality = 65.0f;

// The photo-library plug-ins whose versions the network form reports to the local listener: the
// key, and the bundle's name in the application's plug-ins folder.
struct PlugInBundle {
    // Document key under which the version is stored in the network form.
    QString key;
    QString bundleName;
};

const QList<PlugInBundle> &plugInBundles()
{
    static const QList<PlugInBundle> bundles{
        {kWmkDocApertureEdit, QStringLiteral("QuazelProApertureEdit.ApertureEditPlugIn")},
        {kWmkDocApertureExport, QStringLiteral("QuazelProApertureExport.ApertureExport")},
        {kWmkDociPhotoExport, QStringLiteral("QuazelProiPhotoExport.iPhotoExporter")},
    };
    return bundles;
}

// The plug-in's bundle version, or the application's own when the plug-in is not installed.
QString plugInVersion(const QString &bundleName)
{
    // The plug-ins folder is found relative to the executable, so it moves along with the
    // installation.
    const QString info = QDir(qz::paths::executableDir())
                             .filePath(QStringLiteral("../lib/quazel-pro/PlugIns/%1/Contents/Info.plist").arg(bundleName));
    if (QFileInfo(info).isFile()) {
        QString error;
        const std::optional<QVariant> plist = qz::plist::readFile(info, &error);
        if (!plist)
            QZ_LOG(lcAppSettings) << QStringLiteral("%1 unreadable: %2").arg(info, error);
        // Only a version stored as a string is taken. An unreadable list, a missing key or a value
        // of another type all fall through to the application's own version.
        const QVariant version = plist ? plist->toMap().value(QStringLiteral("CFBundleVersion")) : QVariant();
        if (version.typeId() == QMetaType::QString)
            return version.toString();
    }
    return qz::bundleVersion();
}

// Embeds the document's graphics into the copy as export and network form do. Answers the read
// error at which the user discarded the export, or no value.
std::optional<QString> embedGraphics(QVariantMap &copy, const QVariantMap &document, const QString &name,
                                     bool imbedGraphics, bool supressAlerts, bool networkForm)
{
    // The paths are read from the original document, while the result goes into the clean-up copy.
    const QStringList paths = distinctGraphicPaths(document);
    if (imbedGraphics && !paths.isEmpty()) {
        QVariantList graphics;
        const std::optional<QString> error = wmkImportExport::processGraphics(paths, name, graphics, supressAlerts);
        // Inserted even after a "Discard", which does no harm because both callers then drop the
        // copy. The list can also be empty, when every graphic was left out or belongs to the
        // application.
        copy.insert(kWmkDocImbedded, graphics);
        if (networkForm) {
            QZ_LOG_IF(qz::DebugGeneral, lcAppSettings)
                << QStringLiteral("Exported watermark: %1 imbedding the following graphics: %2, ERROR: %3")
                       .arg(name, describeList(paths), error.value_or(QStringLiteral("(null)")));
        } else {
            QZ_LOG_IF(qz::DebugGeneral, lcAppSettings)
                << QStringLiteral("Exported watermark: %1 imbedding the following graphics: %2").arg(name, describeList(paths));
        }
        return error;
    }
    QZ_LOG_IF(qz::DebugGeneral, lcAppSettings)
        << QStringLiteral("Exported watermark: %1 (%2, no graphics exported)\n").arg(name).arg(paths.size());
    // The "imbedded" key is not touched on this path.
    return std::nullopt;
}

// Why a graphic file that could not be read is left out, in a sentence; empty when there is no
// file at all (the missing-graphic alert tells that).
QString leftOutReason(const QString &fullPath, const QString &readError)
{
    const QFileInfo file(fullPath);
    // exists() follows links, so a link whose target is gone reports false. The second test keeps
    // such a link out of the missing case, and it gets the "cannot be read" sentence instead.
    if (!file.exists() && !file.isSymLink())
        return QString();
    // The shift by 20 turns bytes into whole megabytes for the text: a cap of 8388608 bytes would
    // read as 8.
    if (file.isFile() && file.size() > qz::files::kGraphicCap) {
        return wmkImportExport::tr("It is larger than %1 MB, the most a watermark file carries of one graphic.")
            .arg(qz::files::kGraphicCap >> 20);
    }
    // The reader names the path first; the reason follows it.
    const QString prefix = QStringLiteral("cannot read %1: ").arg(fullPath);
    // The alert already shows the path, so "cannot read /a/b.png: no permission" becomes "no
    // permission". A text without that prefix is used whole.
    const QString why = readError.startsWith(prefix) ? readError.mid(prefix.size()) : readError;
    return wmkImportExport::tr("It cannot be read: %1.").arg(why);
}

} // namespace

// Appends two entries for each embedded graphic, path then content, so two graphics give a list of
// four. Each obstacle clears the data and meets in one failure branch, which logs, beeps and
// perhaps asks. After a "Discard" the list still holds what was gathered before it.
std::optional<QString> wmkImportExport::processGraphics(const QStringList &graphicPaths, const QString &name,
                                                        QVariantList &graphicListWithData, bool supressAlerts)
{
    // Counts embedded graphics only, so one that is refused uses up no room. With a cap of 100 and
    // sizes 60, 50 and 30, the second is refused at 110 and the third still fits at 90.
    qint64 embeddedBytes = 0;
    for (const QString &path : graphicPaths) {
        if (wmkResourcePaths::isInApplicationResources(path)) {
            // The importing copy of the application has its own.
            QZ_LOG(lcAppSettings) << QStringLiteral("fix application path: %1").arg(path);
            continue;
        }

        const QString fullPath = wmkResourcePaths::myFixPathToFullOSPath(path);
        // The path comes from a document: a regular file of bounded size only, and all graphics
        // of one watermark together bounded too.
        QString error;
        std::optional<QByteArray> data = qz::files::readBoundedFile(fullPath, qz::files::kGraphicCap, &error);
        // Why a graphic that is there is left out, in a sentence for the user.
        QString leftOut;
        // The checks run from the read to the total size to the decoding, so content that would
        // not fit is not decoded first. A total of exactly the cap is still accepted.
        if (!data) {
            // Stays empty when there is no file at all; that emptiness selects the missing-graphic
            // alert below.
            leftOut = leftOutReason(fullPath, error);
        } else if (embeddedBytes + data->size() > qz::files::kEmbeddedGraphicsCap) {
            leftOut = tr("With it the graphics of the watermark together would pass %1 MB.")
                          .arg(qz::files::kEmbeddedGraphicsCap >> 20);
            // The error text is what the log shows and what a "Discard" answers, so it has to be
            // set here: the read itself succeeded and left no reason.
            error = leftOut;
            data.reset();
        } else if (!qz::isEmbeddableGraphic(*data)) {
            leftOut = tr("It is neither an image nor vector art.");
            error = QStringLiteral("%1 is neither an image nor vector art").arg(fullPath);
            data.reset();
        }

        if (!data) {
            QZ_LOG(lcAppSettings) << QStringLiteral("Error reading %1:\nDescription: %2").arg(fullPath, error);
            qz::ui::beep();
            // With alerts suppressed no question is asked and nothing is discarded: the graphic is
            // skipped and the export goes on. The beep and the log entry come in either case.
            const bool discard = !supressAlerts
                && (leftOut.isEmpty() ? missingGraphicAlert(name, fullPath) : leftOutGraphicAlert(name, fullPath, leftOut));
            if (discard) {
                QZ_LOG(lcAppSettings) << QStringLiteral("Discarded - User aborted export misisng graphic.");
                // The callers test whether there is a value, not its text, so any string returned
                // here abandons the export.
                return error;
            }
            continue;
        }
        embeddedBytes += data->size();
        // Path and content must be appended together and in this order, since the list has no
        // other mark of which belongs to which. The "~" form keeps a path under the home folder
        // free of the exporting user's folder name.
        graphicListWithData.append(qz::paths::abbreviateWithTilde(fullPath));
        graphicListWithData.append(*data);
    }
    return std::nullopt;
}

bool wmkImportExport::leftOutGraphicAlert(const QString &name, const QString &graphic, const QString &reason)
{
    qz::ui::AlertRequest request;
    request.style = qz::ui::AlertStyle::Warning;
    request.message = tr("Graphic left out of watermark!");
    // The path is split at its last slash: "/a/b/c.png" shows as "c.png" at "/a/b". Passing all
    // texts to one arg() call keeps a "%1" inside a watermark's name from being taken for a
    // placeholder.
    request.informativeText = tr("Watermark named: %1\n\nGraphic named:\n\t%2\n\nat location:\n\t%3\n\n%4")
                                  .arg(name, graphic.section(QLatin1Char('/'), -1), graphic.section(QLatin1Char('/'), 0, -2),
                                       reason);
    request.buttons = {tr("Export Anyway"), tr("Discard")};
    request.defaultButton = 0;
    // The answer is the index into the buttons, so their order matters: 1 is "Discard", and any
    // other answer goes on without the graphic.
    return qz::ui::runAlert(request) == 1;
}

bool wmkImportExport::missingGraphicAlert(const QString &name, const QString &graphic)
{
    qz::ui::AlertRequest request;
    request.style = qz::ui::AlertStyle::Critical;
    request.message = tr("Graphics missing from watermark!");
    request.informativeText =
        tr("Watermark named: %1\n\nGraphic named:\n\t%2\n\nGraphic missing at location:\n\t%3\n\nSolutions:\n"
           "1. Use watermark editor to replace graphic or\n2. Place graphic at previous location or\n"
           "3. Delete and create watermark anew.")
            .arg(name, graphic.section(QLatin1Char('/'), -1), graphic.section(QLatin1Char('/'), 0, -2));
    request.buttons = {tr("Import Anyway"), tr("Discard")};
    request.defaultButton = 0;

    // The cases are indexes into the button list above and must change with it. An answer outside
    // the two buttons is logged and counts as going on, not as "Discard".
    switch (qz::ui::runAlert(request)) {
    case 0:
        return false;
    case 1:
        return true;
    default:
        QZ_LOG(lcAppSettings) << QStringLiteral("not implemented yet");
        return false;
    }
}

std::optional<QByteArray> wmkImportExport::makePreviewForWMK(const QString &path, const QString &fileFormat,
                                                             const QVariantMap &wmk, double width, double height)
{
    const qz::ExportPreviewRenderer &renderer = qz::exportPreviewRenderer();
    // Calling an empty std::function would throw, so the absence of a renderer is answered here.
    if (!renderer)
        return std::nullopt;

    qz::ExportPreviewRequest request;
    request.picturePath = path;
    request.watermark = wmk;
    // IPTC/XMP data goes in only when the settings ask for it. Without a panel the data is built
    // from an empty list, so the request then still carries a value rather than none.
    if (QuazelGBSettings::sharedInstance()->mIPTCembeded()) {
        const qz::IPTCItemsListController *panel = qz::ApplicationObjects::iptcCtrl();
        request.iptc = IPTCItem::buildITPCembedData(panel ? panel->IPTCItemsList() : QList<IPTCItem>());
    }
    request.total = 1;
    request.outputFormat = fileFormat;
    request.resize = true;
    request.width = width;
    request.height = height;
    return renderer(request);
}

// Builds the file's content in a clean-up copy, in the order graphics, summary, preview, and
// writes it only at the end. A "Discard" or a document without a property-list form therefore
// returns before the path is touched. A missing summary or preview does not stop the export.
bool wmkImportExport::exportWatermarkData(const QVariantMap &document, const QString &path, bool imbedGraphics,
                                          bool imbedPreview, bool supressAlerts)
{
    QVariantMap copy = QuazelGBSettings::writeCleanupWatermarkObjects(document);
    const QString name = nameOf(document);

    if (const std::optional<QString> error = embedGraphics(copy, document, name, imbedGraphics, supressAlerts, false)) {
        QZ_LOG(lcAppSettings) << QStringLiteral("Export of watermark %1 abandoned at a missing graphic: %2").arg(name, *error);
        return false;
    }

    const QString summary = qz::createHTML(document, nullptr, true);
    if (!summary.isEmpty())
        copy.insert(kWmkDocEmbeddedHTMLSummary, summary);

    if (imbedPreview) {
        const QString resources = wmkResourcePaths::resourcesFolder();
        // Without a resources folder the picture path is empty, and the renderer is still asked.
        const QString picture = resources.isEmpty() ? QString() : QDir(resources).filePath(kSamplePreviewFile);
        std::optional<QByteArray> preview;
        {
            // The preview borrows the shared output settings: both values are saved, replaced for
            // the rendering and put back before the lock is released. Otherwise a second export
            // could save the temporary quality of 65 as the user's own. An early return added
            // inside this block would leave the preview's values in the settings.
            QMutexLocker lock(&classLock());
            QuazelGBSettings *settings = QuazelGBSettings::sharedInstance();
            const bool watermarkImages = settings->watermarkImages();
            const float imageQuality = settings->imageQuality();
            settings->setImageQuality(kPreviewQuality);
            settings->setWatermarkImages(true);
            // The copy already holds the embedded graphics and the summary at this point, so the
            // renderer receives them too.
            preview = makePreviewForWMK(picture, kJpegType, copy, kPreviewSize, kPreviewSize);
            settings->setImageQuality(imageQuality);
            settings->setWatermarkImages(watermarkImages);
        }
        if (preview)
            copy.insert(kWmkEmbeddedPreview, *preview);
        else
            QZ_LOG(lcAppSettings) << QStringLiteral("Watermark Export: failed to include preview");
    }

    // Holding Option gives a file without preview and summary. The key is read here, after the
    // rendering, so it has to be down at this moment; removing both keys also drops any that the
    // clean-up copy brought along.
    if (qz::optionKeyDown()) {
        copy.remove(kWmkEmbeddedPreview);
        copy.remove(kWmkDocEmbeddedHTMLSummary);
    }

    const QByteArray xml = qz::plist::toXml(copy);
    // Empty data is the sign that the copy could not be expressed as a property list. Stopping
    // here keeps an existing file from being replaced by an empty one.
    if (xml.isEmpty()) {
        QZ_LOG(lcAppSettings) << QStringLiteral("Export Watarmark error description %1,\nplist %2")
                                  .arg(QStringLiteral("the document has no property-list form"), QStringLiteral("(null)"));
        return false;
    }

    QString reason;
    if (!files::writeFile(path, xml, &reason)) {
        QZ_LOG(lcAppSettings) << QStringLiteral("Export Watarmark failed writing to file %1 error: %2").arg(path, reason);
        return false;
    }
    return true;
}

// Beware of the two overloads: in a call with two flags the second one is supressAlerts, not
// imbedPreview. A call with (true, false) embeds the graphics and the preview and does ask about
// missing graphics.
bool wmkImportExport::exportWatermarkData(const QVariantMap &document, const QString &path, bool imbedGraphics,
                                          bool supressAlerts)
{
    return exportWatermarkData(document, path, imbedGraphics, true, supressAlerts);
}

// Shares the clean-up and the embedding of graphics with the file export, but returns the XML
// instead of writing it. It renders no preview, so it leaves the output settings alone and needs
// no lock.
std::optional<QByteArray> wmkImportExport::exportWatermarkNetworkData(const QVariantMap &document, bool imbedGraphics,
                                                                      bool supressAlerts, bool forQuovera)
{
    QVariantMap copy = QuazelGBSettings::writeCleanupWatermarkObjects(document);
    // The second argument differs from the file export, which calls nameOf with the document
    // alone. The name is used for the alerts and the log.
    const QString name = nameOf(document, QStringLiteral("Watermark"));

    if (const std::optional<QString> error = embedGraphics(copy, document, name, imbedGraphics, supressAlerts, true)) {
        QZ_LOG(lcAppSettings) << QStringLiteral("Export of watermark %1 abandoned at a missing graphic: %2").arg(name, *error);
        return std::nullopt;
    }

    // Nothing here adds these two keys, but the document may have brought them along, for instance
    // from an imported file.
    copy.remove(kWmkEmbeddedPreview);
    copy.remove(kWmkDocEmbeddedHTMLSummary);
    // Each plug-in key is filled in even when that plug-in is not installed, as plugInVersion then
    // answers the application's version.
    if (!forQuovera) {
        for (const PlugInBundle &bundle : plugInBundles())
            copy.insert(bundle.key, plugInVersion(bundle.bundleName));
    }

    const QByteArray xml = qz::plist::toXml(copy);
    if (xml.isEmpty()) {
        QZ_LOG(lcAppSettings) << QStringLiteral("Export Watarmark error description %1,\nplist %2")
                                  .arg(QStringLiteral("the document has no property-list form"), QStringLiteral("(null)"));
        return std::nullopt;
    }
    return xml;
}

} // namespace qz
