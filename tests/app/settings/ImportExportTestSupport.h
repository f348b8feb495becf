#pragma once

// Shared pieces of the watermark file and list tests: a clean settings object with a plain list
// controller and a scripted user, documents and graphic files made on the spot, and Python's
// plistlib as an outside reader of watermark files.

#include "tests/engine/settings/PlainWatermarkListController.h"
#include "tests/engine/settings/SettingsTestSupport.h"
#include "tests/support/ScriptedInteraction.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace qz::test {

// A watermark document with the header of a current writer; the identifier is the name + "-ID".
QVariantMap watermark(const QString &name, const QVariantList &items);
QVariantMap textItem(const QString &text);
// A graphic item naming the graphic by its stored path ("~/Pictures/logo.png").
QVariantMap graphicItem(const QString &storedPath);
// The identifier watermark() gives a document of that name.
QString idOf(const QString &name);

// A small PNG picture in one colour, encoded.
QByteArray pngBytes(int seed);
// Writes the content at the local place of a stored path and answers the local path.
QString placeFile(const QString &storedPath, const QByteArray &content);

// A watermark file read by Python's plistlib: the root's keys, the "imbedded" names, the type of
// each element, and the data elements in base64.
QJsonObject readWithPlistlib(const QString &path);

class ImportExportFixture : public SettingsFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the documents the list; the controller shows them all, nothing selected.
    void useList(const QVariantList &documents);
    QStringList listNames() const;
    QStringList listIdentifiers() const;
    QVariantMap listEntry(const QString &identifier) const;
    // A path for a file written by a test.
    static QString outputPath(const QString &fileName);

    PlainWatermarkListController controller;
    ScriptedInteraction user;
};

} // namespace qz::test
