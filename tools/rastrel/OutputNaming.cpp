/*
 * Derives a PNG path from a PDF path by replacing the last extension.
 */
#include "tools/rastrel/OutputNaming.h"

namespace rastrel {

QString pngPathForPdf(const QString &pdfPath)
{
    QString path = pdfPath;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // Dots in folders or opening the name don't count: "/a.b/page" gives "/a.b/page.png", ".pdf"
    // gives ".pdf.png".
    if (dot > nameStart)
        path.truncate(dot);
    return path + QStringLiteral(".png");
}

} // namespace rastrel
