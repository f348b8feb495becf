#pragma once

// Pieces shared by the wmkImportExport source files.

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace qz::importexport {

// The distinct "graphicsPath" texts of the document's items, in the order they first appear.
QStringList distinctGraphicPaths(const QVariantMap &document);

// A list of texts for a log line: "(a, b)".
QString describeList(const QStringList &texts);

// The document's "Name", or the fallback when it has none.
QString nameOf(const QVariantMap &document, const QString &fallback = QString());

} // namespace qz::importexport
