/*
 * Turns one document into a preview page on disk by acting as the host of the preview plug-in.
 * runPreviewCommand() follows a fixed chain in which each step needs the one before: find the
 * installed bundle, open it, make a generator from its factory, run the request, check and decode
 * the reply, then hand the text and its attachments to PreviewFolderWriter. The output folder is
 * first used after the reply has passed its checks. A failure past the argument check prints one
 * line through failWith() and returns the exit status for that step.
 */
#include "preview-plugin/host/PreviewCommand.h"

#include "engine/summary/HTMLSummaryAttachments.h"
#include "platform/quicklook/QLPreviewPropertyKeys.h"
#include "platform/quicklook/QLPreviewRequest.h"
#include "platform/types/TypeIdentifiers.h"
#include "preview-plugin/host/GeneratorBundle.h"
#include "preview-plugin/host/PreviewFolderWriter.h"
#include "preview-plugin/host/PreviewGenerator.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>

using namespace qz;

namespace qz::preview {

namespace {

const QString kProgram = QStringLiteral("quazel-preview");

// Hands back the status it was given, so a caller can report and leave in one return statement.
int failWith(QTextStream &err, int status, const QString &message)
{
    err << kProgram << ": " << message << Qt::endl;
    return status;
}

} // namespace

QString usageText()
{
    return QStringLiteral(
        "Usage: quazel-preview FILE OUTDIR\n"
        "\n"
        "Writes the document preview of the Quazel Pro watermark file FILE (.qzk4) into the folder\n"
        "OUTDIR: the preview plug-in installed with this program is loaded and asked for the preview\n"
        "as the system's preview service would ask it. The page is written as OUTDIR/index.html with\n"
        "its pictures beside it, addressed by their file names. OUTDIR is created when needed; files\n"
        "of the same names in it are replaced. The page's path is printed on success.\n"
        "\n"
        "Exit status:\n"
        "  0  the page was written; or the plug-in gave no preview for FILE (it is not a watermark\n"
        "     document): then nothing is written and the plug-in's log message on standard error\n"
        "     says why\n"
        "  1  wrong arguments\n"
        "  2  the preview plug-in cannot be loaded or does not preview watermark files\n"
        "  3  OUTDIR or a file in it cannot be written\n"
        "  4  the plug-in failed or answered something other than an HTML page\n");
}

int runPreviewCommand(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // Help is recognised only as the sole argument; beside a second argument, "-h" is taken as
    // FILE.
    if (arguments.size() == 1
        && (arguments.first() == QLatin1String("-h") || arguments.first() == QLatin1String("--help"))) {
        out << usageText();
        return PreviewExitDone;
    }
    if (arguments.size() != 2) {
        // The same text goes to err here, which keeps out for requested help and the page's path.
        err << usageText();
        return PreviewExitUsage;
    }
    const QString file = arguments.at(0);
    const QString folder = arguments.at(1);

    const QString description = GeneratorBundle::installedDescriptionPath();
    if (description.isEmpty())
        return failWith(err, PreviewExitNoPlugin, QStringLiteral("the preview plug-in is not installed beside this program"));
    QString error;
    const std::unique_ptr<GeneratorBundle> bundle = GeneratorBundle::open(description, &error);
    if (!bundle)
        return failWith(err, PreviewExitNoPlugin, error);
    if (bundle->contentTypes().isEmpty())
        return failWith(err, PreviewExitNoPlugin, QStringLiteral("the preview plug-in previews no document type"));
    // Declared after the bundle and therefore destroyed before it: the generator's destructor
    // still calls Release through the plug-in's function tables.
    const std::unique_ptr<PreviewGenerator> generator = PreviewGenerator::create(bundle->generatorFactory(), &error);
    if (!generator)
        return failWith(err, PreviewExitNoPlugin, error);

    // A relative FILE is resolved against the current folder. The type is the first one the bundle
    // declares, whatever FILE is; its content and existence are not checked here, so turning it
    // down is left to the plug-in.
    qz::quicklook::PreviewRequest request(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()),
                                          bundle->contentTypes().first());
    const QLStatus status = generator->generatePreview(request);
    if (status != kQLStatusNoErr)
        return failWith(err, PreviewExitBadReply, QStringLiteral("the preview plug-in failed with status %1").arg(status));
    // Success without a reply means the plug-in offered no preview. The command ends with status 0
    // before the writer is made, so OUTDIR is not created either.
    if (!request.hasReply())
        return PreviewExitDone;

    if (request.replyContentType() != qz::kUTTypeHTML)
        return failWith(err, PreviewExitBadReply,
                        QStringLiteral("the preview plug-in answered \"%1\", not a page").arg(request.replyContentType()));
    const QVariantMap properties = request.replyProperties();
    // A reply that names no encoding is read as UTF-8.
    const QString encoding = properties.value(kQLPreviewPropertyTextEncodingNameKey, QStringLiteral("UTF-8")).toString();
    // Stateless, because the whole page is decoded in one call and no partial character has to be
    // kept for a next one.
    QStringDecoder decoder(encoding.toLatin1().constData(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return failWith(err, PreviewExitBadReply, QStringLiteral("the page's text encoding \"%1\" is unknown").arg(encoding));
    const QString html = decoder.decode(request.replyData());

    PreviewFolderWriter writer(folder);
    if (!writer.write(html, qz::attachmentsFromProperties(properties), &error))
        return failWith(err, PreviewExitCannotWrite, error);
    out << writer.pagePath() << Qt::endl;
    return PreviewExitDone;
}

} // namespace qz::preview
