#pragma once

// Shared pieces of the summary tests: the page's fixed head, documents, picture files.

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace qz {

namespace summarytest {

// The literal head every page starts with.
extern const QString kHead;

// A document header: name, identifier, version, date, lock and creator.
QVariantMap plainDocument(const QString &name = QStringLiteral("Plain"));

// A small picture file (PNG unless the name says otherwise), written with its folders; answers its bytes.
QByteArray writePicture(const QString &path, const QColor &color, const char *format = "PNG");

// JPEG bytes of a small picture.
QByteArray jpegBytes(const QColor &color);

// The entries of the page's item list, each without its leading "<li> ".
QStringList listEntries(const QString &page);

} // namespace summarytest

} // namespace qz
