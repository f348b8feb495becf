/*
 * Runs two stages, PostScript to PDF and then the PDF's first page to PNG, and answers an exit
 * status at the first step that stops the run. Arguments, paths and the converter are checked in
 * that order before anything is converted. The PDF on disk links the stages: the second one opens
 * it by its path. Callbacks trace the converter's progress and gather its messages in one
 * collector, which later supplies the reason for a stopped run.
 */
#include "tools/rastrel/RastrelTool.h"

#include "platform/core/Paths.h"
#include "tools/rastrel/BlackAndWhite.h"
#include "tools/rastrel/GhostscriptConverter.h"
#include "tools/rastrel/MessageCollector.h"
#include "tools/rastrel/OutputNaming.h"
#include "tools/rastrel/PdfPageRasterizer.h"
#include "tools/rastrel/PngOutput.h"
#include "tools/rastrel/RastrelArguments.h"
#include "tools/rastrel/RastrelLog.h"
#include "tools/rastrel/RastrelStatus.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cstdio>

using namespace qz;

namespace rastrel {

namespace {

// A file URL for a path typed on the command line (a leading tilde expanded); an invalid URL
// when the path names no file.
QUrl fileUrlFor(const QString &typedPath)
{
    const QString expanded = qz::paths::expandTilde(typedPath);
    // A default QUrl is invalid, which is the state runRastrel tests for.
    if (expanded.isEmpty())
        return QUrl();
    return QUrl::fromLocalFile(QFileInfo(expanded).absoluteFilePath());
}

// Canonical paths have links and ".." resolved, so two spellings of one file compare equal. The
// result is empty for a file that does not exist, so an output still to be created never matches,
// and two missing files are not taken for the same one.
bool sameExistingFile(const QString &first, const QString &second)
{
    const QString a = QFileInfo(first).canonicalFilePath();
    return !a.isEmpty() && a == QFileInfo(second).canonicalFilePath();
}

int convertPdfToPng(const QString &ghostscript, const QString &pdfPath, bool blackAndWhite)
{
    const PdfPageRasterizer rasterizer(ghostscript);
    QString loadError;
    bool limitExceeded = false;
    QImage bitmap = rasterizer.renderFirstPage(pdfPath, &loadError, &limitExceeded);
    // Tested ahead of the null image, because a stopped run also returns one and would otherwise
    // end as StatusPdfNotLoaded (-1) instead of StatusLimitExceeded (-7).
    if (limitExceeded) {
        QZ_LOG(lcRastrel) << QStringLiteral("rastrel Error: rendering %1 was stopped: %2").arg(pdfPath, loadError);
        return StatusLimitExceeded;
    }
    // Traced before the image is checked, so a failed load shows up as (0x0) (null).
    RASTREL_TRACE << QStringLiteral("Path: %1\nimage (%2x%3) %4")
                         .arg(pdfPath, QString::number(bitmap.width()), QString::number(bitmap.height()),
                              PdfPageRasterizer::describe(bitmap));
    if (bitmap.isNull() || bitmap.width() == 0) {
        QZ_LOG(lcRastrel) << QStringLiteral("fail to load PDF image for %1.").arg(pdfPath);
        if (!loadError.isEmpty())
            QZ_LOG(lcRastrel) << QStringLiteral("reason: %1").arg(loadError);
        return StatusPdfNotLoaded;
    }

    // The reduction replaces the bitmap before encoding, so the PNG holds the reduced image while
    // the PDF stays as converted.
    if (blackAndWhite)
        bitmap = reduceToBlackAndWhite(bitmap);

    // For example, out/a.pdf gives out/a.png.
    const QString pngPath = pngPathForPdf(pdfPath);
    QString error;
    const RastrelStatus written = writePng(bitmap, pngPath, &error);
    if (written == StatusBadImage) {
        QZ_LOG(lcRastrel) << QStringLiteral("rastrel Error: bad image");
        return written;
    }
    if (written == StatusPngNotWritten) {
        QZ_LOG(lcRastrel) << QStringLiteral("rastrel Error: cannot write %1: %2").arg(pngPath, error);
        return written;
    }
    if (verbose()) {
        std::printf("Converted to: %s\n", QFile::encodeName(pngPath).constData());
        std::fflush(stdout);
    }
    return StatusConverted;
}

} // namespace

int runRastrel(const QStringList &argv)
{
    const RastrelArguments arguments = RastrelArguments::parse(argv);
    // Must come before the first RASTREL_TRACE, since the flag starts as false and earlier trace
    // lines would be dropped.
    setVerbose(arguments.verbose);
    if (arguments.otherMode)
        QZ_LOG(lcRastrel) << QStringLiteral("argv[3] = %1").arg(arguments.mode);

    if (!arguments.enough) {
        QZ_LOG(lcRastrel) << QStringLiteral("rastrel requires input (.PS) and output (.PDF) file.");
        QZ_LOG(lcRastrel) << RastrelArguments::usageText();
        return StatusTooFewArguments;
    }
    RASTREL_TRACE << QStringLiteral("Converting file (%1) '%2' to '%3'.")
                         .arg(QString::number(arguments.argumentCount), arguments.input, arguments.output);

    // PostScript to PDF.
    MessageCollector collector;
    // The message callback holds a reference to the collector, so the collector is declared before
    // the converter and is destroyed after it.
    ConverterCallbacks callbacks;
    callbacks.endDocument = [](bool success) {
        RASTREL_TRACE << QStringLiteral("MyConverterEndDocument %1").arg(success ? 1 : 0);
    };
    callbacks.beginPage = [](std::size_t page, const QVariantMap &info) {
        RASTREL_TRACE << QStringLiteral("MyConverterBeginPage %1, pageInfo: %2")
                             .arg(QString::number(page), GhostscriptConverter::describePageInfo(info));
    };
    callbacks.endPage = [](std::size_t page, const QVariantMap &info) {
        RASTREL_TRACE << QStringLiteral("MyConverterEndPage %1, pageInfo: %2")
                             .arg(QString::number(page), GhostscriptConverter::describePageInfo(info));
    };
    // The trace gets the trimmed text, but the collector gets the message unchanged, so its line
    // breaks survive.
    callbacks.message = [&collector](const QString &message) {
        RASTREL_TRACE << QStringLiteral("MyConverterMessage: %1").arg(message.trimmed());
        collector.append(message);
    };

    const QUrl inputUrl = fileUrlFor(arguments.input);
    const QUrl outputUrl = fileUrlFor(arguments.output);
    // Writing the PDF over its own PostScript input would destroy the input before it is read.
    if (!inputUrl.isValid() || !outputUrl.isValid()
        || sameExistingFile(inputUrl.toLocalFile(), outputUrl.toLocalFile())) {
        QZ_LOG(lcRastrel) << QStringLiteral("invalid inputs and output %1 to %2").arg(arguments.input, arguments.output);
        return StatusInvalidPaths;
    }
    const QString inputPath = inputUrl.toLocalFile();
    const QString pdfPath = outputUrl.toLocalFile();

    // Created after the path checks, so a bad path is reported as StatusInvalidPaths even when no
    // converter can be had.
    const std::unique_ptr<GhostscriptConverter> converter = GhostscriptConverter::create(callbacks);
    if (!converter) {
        QZ_LOG(lcRastrel) << QStringLiteral("rastrel CGPSConverterCreate failed.");
        return StatusNoConverter;
    }

    RASTREL_TRACE << QStringLiteral("provider %1, consumer %2").arg(inputUrl.toString(), outputUrl.toString());
    // A failed conversion is not judged here: it leaves no loadable PDF, which the next stage reports.
    // A stopped one is: the program is hostile or broken, and rendering its remains would be no better.
    const GhostscriptProcess::Outcome converted = converter->convert(inputPath, pdfPath);
    if (converted == GhostscriptProcess::Outcome::LimitExceeded) {
        // The last line of the collected messages is given as the reason: "a\nb\n" is trimmed to
        // "a\nb", and section -1 takes "b".
        QZ_LOG(lcRastrel) << QStringLiteral("rastrel Error: converting %1 was stopped: %2")
                                 .arg(inputPath, collector.text().trimmed().section(QLatin1Char('\n'), -1));
        return StatusLimitExceeded;
    }

    if (!collector.isEmpty()) {
        RASTREL_TRACE << QStringLiteral(
                             "\n------------------------\nPostscript output messages:\n%1\n-------------------------\n")
                             .arg(collector.text());
    }
    RASTREL_TRACE << QStringLiteral("loading PDF and converting to PNG image %1 (%2 - bw:%3)")
                         .arg(pdfPath, QString::number(arguments.argumentCount),
                              QString::number(arguments.blackAndWhite ? 1 : 0));

    // The second stage uses the same Ghostscript program as the converter, and its status becomes
    // the result of the whole run.
    return convertPdfToPng(converter->programPath(), pdfPath, arguments.blackAndWhite);
}

} // namespace rastrel
