/*
 * Produces the input of the previous-version tests in two ways: whole files come from a Python
 * script, while single records are put together here byte by byte. The script's output is passed
 * back, and for set files it is parsed as JSON.
 */
#include "tests/engine/settings/V3TestSupport.h"

#include "tests/support/TestFiles.h"

#include <QJsonDocument>
#include <QtEndian>

#include <gtest/gtest.h>

namespace qz::test::v3 {

QByteArray runFixtureScript(const QStringList &arguments)
{
    EXPECT_TRUE(requireTool(QStringLiteral("python3"), QStringLiteral("python3")));
    const ProcessResult result = runProgram(
        QStringLiteral("python3"), QStringList{QStringLiteral(QZ_SOURCE_DIR "/tests/engine/settings/V3Fixtures.py")} + arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    return result.out;
}

// If the script fails or prints no JSON object, the result is an empty object, which callers can
// test for.
QJsonObject writeSetFolder(const QString &folder)
{
    return QJsonDocument::fromJson(runFixtureScript({QStringLiteral("sets"), folder})).object();
}

void writeOldPrefs(const QString &path, const QByteArray &json, bool upperCaseClose)
{
    QStringList arguments{QStringLiteral("prefs"), path, QString::fromUtf8(json)};
    if (upperCaseClose)
        arguments.append(QStringLiteral("upper"));
    runFixtureScript(arguments);
}

QByteArray le32(qint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<qint32>(value, bytes.data());
    return bytes;
}

QByteArray be16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToBigEndian<quint16>(value, bytes.data());
    return bytes;
}

// A "Name" record starts 04 00 00 00, the four letters, then the type byte. Any length inside the
// value is the caller's to add, which lets tests make it disagree with the data.
QByteArray record(const QByteArray &key, quint8 type, const QByteArray &value)
{
    return le32(qint32(key.size())) + key + QByteArray(1, char(type)) + value;
}

} // namespace qz::test::v3
