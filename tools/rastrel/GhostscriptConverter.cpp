#include "tools/rastrel/GhostscriptConverter.h"

#include "tools/rastrel/GhostscriptProcess.h"
#include "tools/rastrel/RastrelLog.h"

#include "platform/core/BoundedFile.h"
#include "platform/core/FileWriting.h"
#include "platform/core/Paths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace rastrel {

namespace {

// Printed by the page hook below; one line per finished page: number, width and height in points.
const QRegularExpression &pageMarker()
{
    static const QRegularExpression marker(
        QStringLiteral("^%%\\[ rastrel page-end (\\d+) ([-+0-9.eE]+) ([-+0-9.eE]+) \\]%%$"));
    return marker;
}

const QString kLibraryName = QStringLiteral("barcode.ps");
// What Ghostscript writes in the private folder of a conversion.
const QString kDocumentName = QStringLiteral("document.pdf");
constexpr qint64 kLibraryMaxBytes = 16 * 1024 * 1024;

QString withSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// The bytes of a regular file, opened without following a symbolic link at its name; empty when
// it is missing, a link, not a regular file, larger than the cap or changed while it is read.
QByteArray readRegularFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return QByteArray();
    const std::optional<QByteArray> data = qz::files::readOpenFile(fd, kLibraryMaxBytes);
    ::close(fd);
    return data.value_or(QByteArray());
}

// Copies the encoder library of the working folder into the private folder; true when there is a
// copy to read.
bool copyLibrary(const QString &workingFolder, const QString &privateFolder)
{
    const QByteArray library = readRegularFile(workingFolder + kLibraryName);
    return !library.isEmpty() && qz::files::writeFile(privateFolder + kLibraryName, library);
}

// Runs before the program: bare file names resolve in the private folder (SAFER compares the
// names as written, so "(barcode.ps) (r) file" needs the absolute name; names that start with
// "/" (47) or name a device with "%" (37) are left alone), and every page that is shown or copied
// prints one marker line.
QString prologue(const QString &workingFolder)
{
    const QString folderHex = QString::fromLatin1(QFile::encodeName(workingFolder).toHex());
    return QStringLiteral("/RastrelWorkingFolder <") + folderHex
        + QStringLiteral("> def "
                         "/file { 1 index type /stringtype eq {"
                         " 1 index length 0 gt { 1 index 0 get dup 47 ne exch 37 ne and } { false } ifelse {"
                         " exch dup length RastrelWorkingFolder length add string"
                         " dup 0 RastrelWorkingFolder putinterval"
                         " dup RastrelWorkingFolder length 3 index putinterval exch pop exch"
                         " } if } if //file } bind def "
                         "<< /EndPage { exch 1 index 2 ne {"
                         " (%%[ rastrel page-end ) print 1 add =string cvs print"
                         " currentpagedevice /PageSize get { ( ) print =string cvs print } forall"
                         " ( ]%%\\n) print flush } { pop } ifelse 2 ne } >> setpagedevice");
}

} // namespace

QString ghostscriptOutputName(const QString &path)
{
    QString escaped = path;
    escaped.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return escaped;
}

std::unique_ptr<GhostscriptConverter> GhostscriptConverter::create(ConverterCallbacks callbacks)
{
    const QString program = GhostscriptProcess::findProgram();
    if (program.isEmpty())
        return nullptr;
    return std::unique_ptr<GhostscriptConverter>(new GhostscriptConverter(program, std::move(callbacks)));
}

GhostscriptConverter::GhostscriptConverter(QString program, ConverterCallbacks callbacks)
    : m_program(std::move(program))
    , m_callbacks(std::move(callbacks))
{
}

QString GhostscriptConverter::describePageInfo(const QVariantMap &pageInfo)
{
    QStringList entries;
    for (auto it = pageInfo.cbegin(); it != pageInfo.cend(); ++it) {
        QString value;
        if (it.value().typeId() == QMetaType::QVariantList) {
            QStringList parts;
            for (const QVariant &part : it.value().toList())
                parts.append(part.toString());
            value = QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
        } else {
            value = it.value().toString();
        }
        entries.append(it.key() + QStringLiteral(" = ") + value + QLatin1Char(';'));
    }
    return QStringLiteral("{ ") + entries.join(QLatin1Char(' ')) + QStringLiteral(" }");
}

void GhostscriptConverter::dispatchLine(const QString &line)
{
    if (line.contains(QLatin1String("Error: /VMerror")))
        m_outOfMemory = true;
    const QRegularExpressionMatch match = pageMarker().match(line.trimmed());
    if (match.hasMatch()) {
        const std::size_t page = match.captured(1).toULongLong();
        const QVariantMap info{{QStringLiteral("PageSize"),
                                QVariantList{match.captured(2).toDouble(), match.captured(3).toDouble()}}};
        if (m_callbacks.beginPage)
            m_callbacks.beginPage(page, info);
        if (m_callbacks.endPage)
            m_callbacks.endPage(page, info);
        return;
    }
    if (m_callbacks.message)
        m_callbacks.message(line);
}

GhostscriptProcess::Outcome GhostscriptConverter::convert(const QString &inputPath, const QString &outputPath)
{
    // Each conversion runs in a fresh private folder that holds nothing but a copy of the library
    // and the document Ghostscript writes; the document is then written at the output path as
    // every file of the program is (never through a link or into a pipe there).
    const QTemporaryDir privateDir(qz::paths::privateTempDir() + QStringLiteral("/rastrel-run-XXXXXX"));
    if (!privateDir.isValid()) {
        if (m_callbacks.message)
            m_callbacks.message(QStringLiteral("cannot write %1: %2\n").arg(outputPath, privateDir.errorString()));
        if (m_callbacks.endDocument)
            m_callbacks.endDocument(false);
        return GhostscriptProcess::Outcome::Failed;
    }
    const QString workingFolder = withSlash(privateDir.path());
    const QString document = workingFolder + kDocumentName;
    QStringList arguments{QStringLiteral("-dSAFER")};
    if (copyLibrary(withSlash(QDir::currentPath()), workingFolder))
        arguments.append(QStringLiteral("--permit-file-read=") + workingFolder + kLibraryName);
    arguments += QStringList{
        QStringLiteral("-dBATCH"),
        QStringLiteral("-dNOPAUSE"),
        QStringLiteral("-dQUIET"),
        QStringLiteral("-sDEVICE=pdfwrite"),
        // Encapsulated PostScript gets its bounding box as the page; other programs start on a
        // letter page unless they set their own page size.
        QStringLiteral("-dEPSCrop"),
        QStringLiteral("-sPAPERSIZE=letter"),
        QStringLiteral("-sOutputFile=") + ghostscriptOutputName(document),
        QStringLiteral("-c"),
        prologue(workingFolder),
        QStringLiteral("-f"),
        inputPath,
    };

    QByteArray pending;
    const auto dispatchLines = [this, &pending](bool all) {
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            dispatchLine(QString::fromLocal8Bit(pending.left(end + 1)));
            pending.remove(0, end + 1);
        }
        if (all && !pending.isEmpty()) {
            dispatchLine(QString::fromLocal8Bit(pending));
            pending.clear();
        }
    };
    QString runError;
    GhostscriptProcess process(m_program);
    process.setWorkingFolder(privateDir.path());
    m_outOfMemory = false;
    GhostscriptProcess::Outcome outcome = process.run(
        arguments, GhostscriptProcess::Channels::Merged,
        [&](const QByteArray &chunk) {
            pending += chunk;
            dispatchLines(false);
        },
        &runError);
    dispatchLines(true);
    if (outcome == GhostscriptProcess::Outcome::Failed && m_outOfMemory) {
        outcome = GhostscriptProcess::Outcome::LimitExceeded;
        runError = QStringLiteral("%1 reached its memory limit").arg(m_program);
    }
    const bool success = outcome == GhostscriptProcess::Outcome::Succeeded;
    if (!runError.isEmpty() && m_callbacks.message)
        m_callbacks.message(runError + QLatin1Char('\n'));

    // An interrupted conversion leaves no partial document that could pass for a result: an empty
    // one takes its place.
    QString writeError;
    const std::optional<QByteArray> bytes =
        success ? qz::files::readRegularFile(document, qz::files::kDocumentCap, &writeError) : QByteArray();
    if (!bytes || !qz::files::writeFile(outputPath, *bytes, &writeError)) {
        QZ_LOG(lcRastrel) << QStringLiteral("rastrel Error: cannot write %1: %2").arg(outputPath, writeError);
        if (m_callbacks.message)
            m_callbacks.message(QStringLiteral("cannot write %1: %2\n").arg(outputPath, writeError));
    }
    if (m_callbacks.endDocument)
        m_callbacks.endDocument(success);
    return outcome;
}

} // namespace rastrel
