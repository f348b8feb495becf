/*
 * Builds the inputs of the summary tests and takes their result apart again. The document header
 * and the pictures have fixed values, so a test can predict the text and bytes it should meet. On
 * the way back, listEntries cuts a finished page down to its list items, which are then compared
 * one by one.
 */
#include "SummaryTestSupport.h"

#include "tests/support/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTimeZone>

namespace qz {

namespace summarytest {

const QString kHead = QStringLiteral(
    "<html><head><meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\">"
    "<style> ul, ol { margin-left:1.5em; padding-left:0px; } li { margin-bottom:0.5em; }  "
    "h1, h2, h3 { margin-top:0.0em; }  img { max-width: 100%; } </style></head><body bgcolor=white>");

QVariantMap plainDocument(const QString &name)
{
    return {
        {QStringLiteral("Name"), name},
        {QStringLiteral("ID"), QStringLiteral("0F5C3E1A-2B4D-4C6E-8F90-A1B2C3D4E5F6")},
        {QStringLiteral("version"), QStringLiteral("V4.2")},
        {QStringLiteral("LastModified"), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), QTimeZone::utc())},
        {QStringLiteral("ReadOnly"), true},
        {QStringLiteral("Software"), QStringLiteral("Quazel Pro 4.2")},
        {QStringLiteral("SoftwareOS"), QStringLiteral("Linux 6.1")},
    };
}

QByteArray writePicture(const QString &path, const QColor &color, const char *format)
{
    // A new QImage of a given size holds uninitialised pixels, so the fill must come before the
    // encoding for the bytes to be repeatable.
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(color);
    const QByteArray bytes = qz::test::imageFileBytes(image, format);
    QDir().mkpath(QFileInfo(path).absolutePath());
    qz::test::writeFile(path, bytes);
    return bytes;
}

QByteArray jpegBytes(const QColor &color)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(color);
    return qz::test::imageFileBytes(image, "JPG");
}

// From "<ol>\n<li> A<li> B<br></ol>\n" it answers "A" and "B". Markup that follows an entry stays
// part of it.
QStringList listEntries(const QString &page)
{
    const qsizetype start = page.indexOf(QStringLiteral("<ol>\n"));
    const qsizetype end = page.lastIndexOf(QStringLiteral("<br></ol>\n"));
    // A missing end marker gives -1, which is below any found start, so this one test covers both
    // markers.
    if (start < 0 || end < start)
        return {};
    QStringList entries = page.mid(start + 5, end - start - 5).split(QStringLiteral("<li> "));
    entries.removeFirst(); // the text before the first entry
    return entries;
}

} // namespace summarytest

} // namespace qz
