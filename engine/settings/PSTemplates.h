#pragma once

// Installers of the art that ships as zip archives among the program's resources: the border sets
// into the support folder, the vector clip art into the Pictures folder and the sample images next
// to the support folder. Each unpacks only the members of its kinds, keeps the archive's folders,
// adds what is missing and never replaces a file that exists, then removes a "__MACOSX" folder from
// the target. A missing archive is logged and changes nothing. Nothing is reported to the caller.
//
// The barcode and calendar templates turn a text into a PostScript program; makeImage has the
// converter tool "rastrel" (installed beside the executable) turn a program into a PNG picture.
// The converter runs in one private working folder (workingFolder()), which holds the program
// being converted ("qztmp.ps"), the preview ("preview.pdf" and its PNG), the calendar drawing code
// and a copy of the encoder library "barcode.ps" for the programs that run it by name. Everything
// runs on the calling thread and blocks it until the tool ends; one conversion at a time.

#include <QString>
#include <QStringList>

#include <optional>

namespace qz {

class PSTemplates
{
public:
    PSTemplates() = delete;

    // The archives are looked up in the program's resources folder, or in the given folder.
    static void extraBorders();
    static void extraBorders(const QString &resourcesFolder);
    static void extraBSVGGraphics();
    static void extraBSVGGraphics(const QString &resourcesFolder);
    static void extraSampleGraphics();
    static void extraSampleGraphics(const QString &resourcesFolder);

    // Runs a program (command's first entry) with the rest as its arguments, in the working folder
    // given (empty: the current one), and waits for it in a local event loop under a time limit.
    // Answers everything it wrote (standard error included), or no value with a log line and the
    // alert sound when it cannot be started. exitStatus gets its status, -1 when it crashed or was
    // stopped at the time limit.
    static std::optional<QString> brenvikUtilGetPipeData(const QStringList &command,
                                                         const QString &workingFolder = QString(),
                                                         int *exitStatus = nullptr);

    // The converter's private working folder (made when missing, mode 0700).
    static QString workingFolder();
    // The encoder library: Debian's Barcode Writer in Pure PostScript.
    static QString barcodeLibraryPath();
    // The resource category under which the library defines its encoders, read from the library.
    static QString barcodeResourceCategory();

    // A fresh copy of the library as "barcode.ps" in the working folder (whatever was at that name
    // before, a link included, is replaced). True when the copy is there.
    static bool installbarCodeLibrary();

    static QString createPSforQRCode(const QString &text, const QString &options);
    static QString createPSforISBN(const QString &text, const QString &options);
    static QString createPSforEAN13(const QString &text, const QString &options);
    static QString createPSforCalendar(int year, int month, int numMonths);

    // Converts the program into a PNG. Without a sub-path the PNG is "preview.png" in the working
    // folder and the name is not used; with one it is the name (which ends in ".pdf") with the
    // extension "png", in the support folder's "Images/User Created/<sub-path>". The path answered
    // holds the new picture only when the conversion succeeded; otherwise it is a path in the
    // working folder that holds no file, and an earlier picture at the destination is kept.
    static QString makeImage(const QString &program, const QString &subPath, const QString &name, bool convertToBW);

    // The text as the inside of a PostScript string: its UTF-8 bytes, with "\", "(" and ")"
    // escaped and every byte outside printable ASCII written as an octal escape.
    static QString postScriptStringBody(const QString &text);
};

// Check digits of an EAN-13 number (13 digits) and an ISBN-10 (9 digits and a digit or "X");
// hyphens and blanks between the characters are ignored.
bool is_EAN13_valid(const QString &number);
bool is_isbn10_valid(const QString &number);

} // namespace qz
