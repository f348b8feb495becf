#pragma once

// The PostScript-to-PDF converter: Ghostscript's pdfwrite device, run as the "gs" program with an
// argument list and always in its SAFER mode. It reports to the same handlers a platform converter
// does (end of document, begin and end of each page, every interpreter message), and like one it
// leaves no loadable PDF behind when the conversion fails.
//
// The generated barcode programs read their encoder library "barcode.ps" by its bare name from the
// working folder. Only that file is readable: it is copied (a symbolic link is refused) into a fresh
// private folder where the conversion runs, and reading is permitted for that copy alone. Nothing
// else outside the input file is readable, and nothing can be written but the PDF and
// Ghostscript's own scratch files.

#include "tools/rastrel/GhostscriptProcess.h"

#include <QString>
#include <QVariantMap>

#include <cstddef>
#include <functional>
#include <memory>

namespace rastrel {

struct ConverterCallbacks {
    std::function<void(bool success)> endDocument;
    std::function<void(std::size_t pageNumber, const QVariantMap &pageInfo)> beginPage;
    std::function<void(std::size_t pageNumber, const QVariantMap &pageInfo)> endPage;
    std::function<void(const QString &message)> message;
};

class GhostscriptConverter
{
public:
    // The converter, or null when no Ghostscript program is installed.
    static std::unique_ptr<GhostscriptConverter> create(ConverterCallbacks callbacks);

    // Converts the whole PostScript program at inputPath into a PDF at outputPath (both absolute).
    // The answer is the interpreter's outcome; unless it succeeded the output holds no document.
    GhostscriptProcess::Outcome convert(const QString &inputPath, const QString &outputPath);

    const QString &programPath() const { return m_program; }

    // A page information dictionary as text, e.g. "{ PageSize = (87, 87); }".
    static QString describePageInfo(const QVariantMap &pageInfo);

private:
    GhostscriptConverter(QString program, ConverterCallbacks callbacks);
    void dispatchLine(const QString &line);

    QString m_program;
    ConverterCallbacks m_callbacks;
    bool m_outOfMemory = false;   // the interpreter reported that its memory bound was reached
};

// Ghostscript's name for a file it is to write: "%" introduces a page-number format there.
QString ghostscriptOutputName(const QString &path);

} // namespace rastrel
