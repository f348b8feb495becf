#include "tools/rastrel/PdfPageRasterizer.h"

#include "tools/rastrel/GhostscriptProcess.h"

namespace rastrel {

PdfPageRasterizer::PdfPageRasterizer(QString ghostscriptProgram)
    : m_program(std::move(ghostscriptProgram))
{
}

QImage PdfPageRasterizer::renderFirstPage(const QString &pdfPath, QString *errorText, bool *limitExceeded) const
{
    const QStringList arguments{
        QStringLiteral("-dSAFER"),
        QStringLiteral("-dBATCH"),
        QStringLiteral("-dNOPAUSE"),
        QStringLiteral("-dQUIET"),
        QStringLiteral("-sDEVICE=png16m"),   // opaque RGB on a white page
        QStringLiteral("-r72"),
        QStringLiteral("-dFirstPage=1"),
        QStringLiteral("-dLastPage=1"),
        QStringLiteral("-dUseCropBox"),
        QStringLiteral("-dNOINTERPOLATE"),
        QStringLiteral("-dTextAlphaBits=4"),
        QStringLiteral("-dGraphicsAlphaBits=4"),
        // The image goes to standard output; anything the interpreter prints goes to standard error.
        QStringLiteral("-sstdout=%stderr"),
        QStringLiteral("-sOutputFile=-"),
        QStringLiteral("-f"),
        pdfPath,
    };
    QByteArray png;
    QString runError;
    const GhostscriptProcess::Outcome outcome = GhostscriptProcess(m_program).run(
        arguments, GhostscriptProcess::Channels::OutputOnly, [&png](const QByteArray &chunk) { png += chunk; },
        &runError);
    if (limitExceeded)
        *limitExceeded = outcome == GhostscriptProcess::Outcome::LimitExceeded;
    // A failed run may have written part of a page: it is no result.
    if (outcome != GhostscriptProcess::Outcome::Succeeded) {
        if (errorText)
            *errorText = runError;
        return QImage();
    }
    if (png.isEmpty()) {
        if (errorText)
            *errorText = QStringLiteral("the file has no page");
        return QImage();
    }
    // Only the first page was asked for; a PNG stream holds one image, so the first one is it.
    QImage page = QImage::fromData(png, "PNG");
    if (page.isNull() && errorText)
        *errorText = QStringLiteral("the page image cannot be decoded");
    return page;
}

QString PdfPageRasterizer::describe(const QImage &page)
{
    if (page.isNull())
        return QStringLiteral("(null)");
    return QStringLiteral("<first page, %1 x %2 points at one pixel per point>").arg(page.width()).arg(page.height());
}

} // namespace rastrel
