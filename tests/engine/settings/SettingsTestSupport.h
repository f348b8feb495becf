#pragma once

// Shared pieces of the settings tests: a clean preference domain and settings object per test, a
// recorder of the settings' log lines, and Python's plistlib as an outside reader and writer of the
// preference file.

#include "engine/settings/QuazelGBSettings.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>

namespace qz::test {

// A list of texts written as plain literals in tables of cases.
QStringList strings(std::initializer_list<const char *> texts);

// A minimal watermark document named `name` with the identifier "<name>-ID".
inline QVariantMap namedDocument(const QString &name)
{
    return QVariantMap{{QStringLiteral("Name"), QVariant(name)}, {QStringLiteral("ID"), QVariant(name + QStringLiteral("-ID"))}};
}

// The "Name" of every document of a list, in order.
inline QStringList documentNames(const QVariantList &list)
{
    QStringList result;
    for (const QVariant &entry : list)
        result.append(entry.toMap().value(QStringLiteral("Name")).toString());
    return result;
}

// Records the messages of the "quazel.engine.settings" and "quazel.app.settings" log categories
// while it lives.
class SettingsLog
{
public:
    SettingsLog();
    ~SettingsLog();
    SettingsLog(const SettingsLog &) = delete;
    SettingsLog &operator=(const SettingsLog &) = delete;

    QStringList lines() const;
    bool contains(const QString &text) const;   // some line contains the text
    void clear();
};

// The application's preference file.
QString prefsPath();

// Writes the preference file with Python's plistlib from a JSON text (true/false are booleans,
// whole numbers integers, numbers with a point reals).
void writePrefsWithPython(const QByteArray &json);

// Reads the preference file with Python's plistlib and answers it as JSON (bytes and dates as text).
QJsonDocument readPrefsWithPython();

// Starts each test with no preference file, a fresh preference store, no shared settings object
// and no watermark-list operations installed.
class SettingsFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The shared object as a fresh launch would make it.
    QuazelGBSettings *relaunch();
    QuazelGBSettings *settings() { return QuazelGBSettings::sharedInstance(); }
};

} // namespace qz::test
