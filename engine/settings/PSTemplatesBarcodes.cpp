#include "engine/settings/PSTemplates.h"

#include "engine/settings/SettingsLog.h"
#include "engine/settings/wmkResourcePaths.h"
#include "platform/core/BoundedFile.h"
#include "platform/core/FileWriting.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

namespace qz {

namespace {

const QString kLibraryName = QStringLiteral("barcode.ps");
const QString kCalendarName = QStringLiteral("calendarDraw.ps");
// The library's category when its header does not name one (the one Debian's library uses).
const QString kDefaultCategory = QStringLiteral("uk.co.terryburton.bwipp");
constexpr qint64 kLibraryCap = qint64(16) << 20;

std::optional<QByteArray> readLibrary(QString *error)
{
    return qz::files::readBoundedFile(PSTemplates::barcodeLibraryPath(), kLibraryCap, error);
}

// Copies a file into the working folder under the name, replacing whatever is there: what stands
// at the name (a link too) is removed first, never followed, so that the copy is what runs next.
bool copyIntoWorkingFolder(const QString &source, const QString &name, QString *error)
{
    const QString target = PSTemplates::workingFolder() + QLatin1Char('/') + name;
    if (QFileInfo(target).isSymLink() || QFileInfo::exists(target))
        QFile::remove(target);
    const std::optional<QByteArray> bytes = qz::files::readBoundedFile(source, kLibraryCap, error);
    return bytes && qz::files::writeFile(target, *bytes, error);
}

// A program that runs the library copy of the working folder by name, then one encoder at 15, 12
// on a page of the size given ("width height").
QString linearProgram(const QString &pageSize, const QString &encoderCall)
{
    PSTemplates::installbarCodeLibrary();
    return QStringLiteral("%!\n"
                          "% create barcode image for given text.\n"
                          "(barcode.ps) (r) file cvx exec\n"
                          "% We call the procedures like this:\n"
                          "<</PageSize[%1]>>setpagedevice\n"
                          "/Helvetica findfont 10 scalefont setfont\n"
                          "15 12 moveto %2 /%3 findresource exec\n"
                          "showpage\n")
        .arg(pageSize, encoderCall, PSTemplates::barcodeResourceCategory());
}

} // namespace

QString PSTemplates::barcodeLibraryPath()
{
    return QStringLiteral("/usr/share/libpostscriptbarcode/barcode.ps");
}

QString PSTemplates::barcodeResourceCategory()
{
    static const QString category = [] {
        QFile file(barcodeLibraryPath());
        if (file.open(QIODevice::ReadOnly)) {
            // The header declares the category first: "%%BeginResource: Category <name> ...".
            static const QRegularExpression header(QStringLiteral("^%%BeginResource: Category ([^\\s/()<>\\[\\]{}%]+)"));
            for (int line = 0; line < 200 && !file.atEnd(); ++line) {
                const QRegularExpressionMatch match = header.match(QString::fromLatin1(file.readLine(4096)));
                if (match.hasMatch())
                    return match.captured(1);
            }
        }
        QZ_LOG(lcSettings) << QStringLiteral("no resource category in %1; using %2")
                                  .arg(barcodeLibraryPath(), kDefaultCategory);
        return kDefaultCategory;
    }();
    return category;
}

bool PSTemplates::installbarCodeLibrary()
{
    // Refreshed every time: a copy left from before (or put there by someone else) is never run.
    QString error;
    if (!copyIntoWorkingFolder(barcodeLibraryPath(), kLibraryName, &error)) {
        QZ_LOG(lcSettings) << QStringLiteral("QRCode error copying library into %1/\n\t(Error: %2)")
                                  .arg(workingFolder(), error);
        return false;
    }
    return true;
}

QString PSTemplates::postScriptStringBody(const QString &text)
{
    QString body;
    for (const char c : text.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\' || byte == '(' || byte == ')') {
            body += QLatin1Char('\\');
            body += QLatin1Char(char(byte));
        } else if (byte >= 0x20 && byte < 0x7f) {
            body += QLatin1Char(char(byte));
        } else {
            body += QStringLiteral("\\%1").arg(uint(byte), 3, 8, QLatin1Char('0'));
        }
    }
    return body;
}

QString PSTemplates::createPSforQRCode(const QString &text, const QString &options)
{
    QString error;
    const std::optional<QByteArray> library = readLibrary(&error);
    if (!library)
        QZ_LOG(lcSettings) << QStringLiteral("barcode library missing: %1").arg(error);
    const QString category = barcodeResourceCategory();
    const QString string = postScriptStringBody(text);
    QString libraryText = library ? QString::fromUtf8(*library) : QString();
    if (!libraryText.endsWith(QLatin1Char('\n')))
        libraryText += QLatin1Char('\n');

    // The encoder asked not to draw leaves the symbol's size in modules; the page is two points
    // per module plus a margin of 4 on each side. The drawing pass leaves the ink as it is: at two
    // pixels per module a spread that narrows each module merges the gaps and the symbol no
    // longer reads.
    return QStringLiteral("%!\n"
                          "% QR code of a text. The encoder library follows whole; asked not to draw, its\n"
                          "% qrcode encoder reports the symbol's size (pixx, pixy) and renderer (ren).\n")
        + libraryText
        + QStringLiteral("% Calc size of barcode by layout without drawing.\n"
                         "0 0 moveto (%1) (/dontdraw showborder borderwidth=8 %2) /qrcode /%3 findresource exec\n"
                         "\n"
                         "dup /ren get /ren exch def\n"
                         "dup /pixx get 2 mul 8 add /pixx exch   def\n"
                         "dup /pixy get 2 mul 8 add  /pixy  exch  def\n"
                         "\n"
                         "<</PageSize[pixx pixy]>>setpagedevice\n"
                         "4 4 moveto (%1) (showborder borderwidth=8 backgroundcolor=FFFFFF %2)  /qrcode /%3 findresource exec\n"
                         "\n"
                         "showpage\n"
                         "\n")
              .arg(string, options, category);
}

QString PSTemplates::createPSforISBN(const QString &text, const QString &options)
{
    return linearProgram(QStringLiteral("135 100"),
                         QStringLiteral("(%1) (%2 guardwhitespace height=1 backgroundcolor=FFFFFF) /isbn")
                             .arg(postScriptStringBody(text), options));
}

QString PSTemplates::createPSforEAN13(const QString &text, const QString &options)
{
    return linearProgram(QStringLiteral("120 100"), QStringLiteral("(%1) (%2  backgroundcolor=FFFFFF) /ean13")
                                                        .arg(postScriptStringBody(text), options));
}

QString PSTemplates::createPSforCalendar(int year, int month, int numMonths)
{
    QString error;
    const QString source = wmkResourcePaths::resourcesFolder() + QLatin1Char('/') + kCalendarName;
    if (!copyIntoWorkingFolder(source, kCalendarName, &error))
        QZ_LOG(lcSettings) << QStringLiteral("error: %1").arg(error);
    return QStringLiteral("%!\n"
                          "% Calendar pages drawn by calendarDraw.ps from the values below.\n"
                          "<</PageSize[600 800]>>setpagedevice\n"
                          "/year %1 def\n"
                          "/month %2 def\n"
                          "/CountMonth %3 def\n"
                          "/drawSmall false def\n"
                          "/titlefont /Times-Bold def\n"
                          "/dayfont /Helvetica-Bold def\n"
                          "/msgfont /Times-Bold def\n"
                          "/titlefontsize 48 def\n"
                          "/datefontsize 30 def\n"
                          "/weekdayfontsize 10 def\n"
                          "/msgfontsize 10 def\n"
                          "(calendarDraw.ps) (r) file cvx exec\n")
        .arg(year)
        .arg(month)
        .arg(numMonths);
}

} // namespace qz
