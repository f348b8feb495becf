#pragma once

// Loads the first page of a PDF file as a bitmap: one pixel per point on white, image
// interpolation off, through Ghostscript's PNG device in its SAFER mode.

#include <QImage>
#include <QString>

namespace rastrel {

class PdfPageRasterizer
{
public:
    explicit PdfPageRasterizer(QString ghostscriptProgram);

    // The page's bitmap, or a null image when the file does not load as a PDF with a page; then
    // errorText, when given, says why, and limitExceeded whether the run took too long or grew too big.
    QImage renderFirstPage(const QString &pdfPath, QString *errorText = nullptr, bool *limitExceeded = nullptr) const;

    // A short description of a rendered page for the trace.
    static QString describe(const QImage &page);

private:
    QString m_program;
};

} // namespace rastrel
