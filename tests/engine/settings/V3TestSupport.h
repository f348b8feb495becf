#pragma once

// Shared pieces of the previous-version import tests: the fixture script that writes the old
// files from their documented layouts, and byte builders for damaged records.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace qz::test::v3 {

// Runs tests/engine/settings/V3Fixtures.py with the arguments and answers its standard output;
// a failed run is a test failure (python3 missing names its package).
QByteArray runFixtureScript(const QStringList &arguments);

// Writes the set files into the folder; answers the record boundaries of each set file by name.
QJsonObject writeSetFolder(const QString &folder);

// Writes an old-format preference file of the JSON dictionary (see V3Fixtures.py).
void writeOldPrefs(const QString &path, const QByteArray &json, bool upperCaseClose = false);

// One record of a set file: key length (little-endian), key, type, value bytes.
QByteArray record(const QByteArray &key, quint8 type, const QByteArray &value);
QByteArray le32(qint32 value);
QByteArray be16(quint16 value);

} // namespace qz::test::v3
