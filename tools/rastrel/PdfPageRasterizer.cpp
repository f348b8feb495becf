#include "tools/rastrel/PdfPageRasterizer.h"

#include "tools/rastrel/GhostscriptProcess.h"

namespace rastrel {

PdfPageRasterizer::PdfPageRasterizer(QString ghostscriptProgram)
    : m_program(std::move(ghostscriptProgram))
{
}

QImage PdfPageRasterizer::renderFirstPage(const QString &pdfPath) const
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
    GhostscriptProcess(m_program).run(arguments, GhostscriptProcess::Channels::OutputOnly,
                                      [&png](const QByteArray &chunk) { png += chunk; });
    if (png.isEmpty())
        return QImage();
    // Only the first page was asked for; a PNG stream holds one image, so the first one is it.
    return QImage::fromData(png, "PNG");
}

QString PdfPageRasterizer::describe(const QImage &page)
{
    if (page.isNull())
        return QStringLiteral("(null)");
    return QStringLiteral("<first page, %1 x %2 points at one pixel per point>").arg(page.width()).arg(page.height());
}

} // namespace rastrel
