#pragma once

// Content type identifiers: reverse-DNS names such as "public.jpeg" that say what a file or a piece
// of data holds, with the MIME types and file-name extensions of each and the conformance between
// them ("public.jpeg" conforms to "public.image", which conforms to "public.data" and
// "public.content"; every camera raw type conforms to "public.camera-raw-image"). One table holds the
// identifiers this system deals with; file and MIME lookups go through QMimeDatabase, so a file is
// typed by its name first and by its content when the name says nothing.

#include <QString>
#include <QStringList>

namespace qz {

// Identifiers the system names in code.
inline const QString kUTTypeItem = QStringLiteral("public.item");
inline const QString kUTTypeContent = QStringLiteral("public.content");
inline const QString kUTTypeData = QStringLiteral("public.data");
inline const QString kUTTypeDirectory = QStringLiteral("public.directory");
inline const QString kUTTypeFolder = QStringLiteral("public.folder");
inline const QString kUTTypeImage = QStringLiteral("public.image");
inline const QString kUTTypeJPEG = QStringLiteral("public.jpeg");
inline const QString kUTTypeJPEG2000 = QStringLiteral("public.jpeg-2000");
inline const QString kUTTypePNG = QStringLiteral("public.png");
inline const QString kUTTypeTIFF = QStringLiteral("public.tiff");
inline const QString kUTTypeGIF = QStringLiteral("com.compuserve.gif");
inline const QString kUTTypeBMP = QStringLiteral("com.microsoft.bmp");
inline const QString kUTTypeWebP = QStringLiteral("org.webmproject.webp");
inline const QString kUTTypeHEIC = QStringLiteral("public.heic");
inline const QString kUTTypeHEIF = QStringLiteral("public.heif");
inline const QString kUTTypePICT = QStringLiteral("com.apple.pict");
inline const QString kUTTypePhotoshopImage = QStringLiteral("com.adobe.photoshop-image");
inline const QString kUTTypeCameraRawImage = QStringLiteral("public.camera-raw-image");
inline const QString kUTTypeSVG = QStringLiteral("public.svg-image");
inline const QString kUTTypePDF = QStringLiteral("com.adobe.pdf");
inline const QString kUTTypePostScript = QStringLiteral("com.adobe.postscript");
inline const QString kUTTypeText = QStringLiteral("public.text");
inline const QString kUTTypePlainText = QStringLiteral("public.plain-text");
inline const QString kUTTypeUTF8PlainText = QStringLiteral("public.utf8-plain-text");
inline const QString kUTTypeHTML = QStringLiteral("public.html");
inline const QString kUTTypeRTF = QStringLiteral("public.rtf");
inline const QString kUTTypeXML = QStringLiteral("public.xml");
inline const QString kUTTypeURL = QStringLiteral("public.url");
inline const QString kUTTypeFileURL = QStringLiteral("public.file-url");

namespace types {

// True when the identifier is in the table.
bool isDeclared(const QString &type);

// Every identifier of the table, in table order.
QStringList allTypes();

// True when `type` is `parent` or conforms to it through the table's parents (transitively).
// An identifier that is not in the table conforms only to itself.
bool conformsTo(const QString &type, const QString &parent);

// The direct parents of a declared identifier.
QStringList parents(const QString &type);

// File-name extensions without the dot, preferred one first ("jpeg", "jpg", "jpe" for public.jpeg);
// empty for identifiers without a file form.
QStringList extensions(const QString &type);
QString preferredExtension(const QString &type);

// MIME types, preferred one first.
QStringList mimeTypes(const QString &type);
QString preferredMimeType(const QString &type);

// The identifier of a file-name extension (with or without the dot, any letter case); when
// `conformingTo` is given only identifiers conforming to it are considered. Empty when unknown.
QString typeForExtension(const QString &extension, const QString &conformingTo = QString());

// The identifier of a MIME type, following aliases and the MIME type's ancestors
// ("image/x-canon-cr2" is com.canon.cr2-raw-image; an unknown raw type ends at
// public.camera-raw-image). Empty when no identifier fits.
QString typeForMimeType(const QString &mimeType);

// The identifier of a file: "public.folder" for a folder, else by its extension, else by
// QMimeDatabase (name and content), else "public.data" for any other readable file. Empty when
// nothing exists at the path.
QString typeOfFile(const QString &path);

// The identifier of data in memory, judged by its content; "public.data" when nothing fits.
QString typeOfData(const QByteArray &data);

// A human-readable name of the type (the MIME type's comment in the user's language), or the
// identifier itself when there is none.
QString localizedDescription(const QString &type);

} // namespace types
} // namespace qz
