#pragma once

// Watermark documents for the library tests: a name, an identifier and the kinds of their items.

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <initializer_list>

namespace qz::test {

// A document named `name` with the identifier "<name>-ID" and one item per kind, in order.
QVariantMap libraryDocument(const QString &name, std::initializer_list<int> kinds = {1});

// The "Name" of every document, in order.
QStringList namesOf(const QVariantList &documents);

} // namespace qz::test
