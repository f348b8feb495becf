/*
 * Puts the shared settings state into a known condition around each test, records the settings'
 * log lines and reaches the preference file through Python. The recorder sits in Qt's single
 * message handler slot, so its lines and its count are globals that nested recorders share under
 * one mutex. SettingsFixture drops the shared settings object and resets the store, and relaunch()
 * repeats that in the middle of a test.
 */
#include "tests/engine/settings/SettingsTestSupport.h"

#include "platform/core/DebugLog.h"
#include "platform/plist/PreferenceStore.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

namespace qz::test {

namespace {

QMutex g_logMutex;
QStringList g_lines;
QtMessageHandler g_previous = nullptr;
int g_recorders = 0;

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The settings object's lines and those of the import, export and list operations on top of it.
    const QLatin1String category(context.category ? context.category : "");
    if (category == QLatin1String("quazel.engine.settings") || category == QLatin1String("quazel.app.settings")) {
        QMutexLocker lock(&g_logMutex);
        g_lines.append(message);
    }
    // Messages are passed on whether recorded or not, so the handler installed before still sees
    // the full stream.
    if (g_previous)
        g_previous(type, context, message);
}

} // namespace

SettingsLog::SettingsLog()
{
    QMutexLocker lock(&g_logMutex);
    // Only the first of several live recorders installs the handler. A second installation would
    // save recordMessage as its own predecessor, and the call above would then recurse without
    // end.
    if (g_recorders++ == 0) {
        g_lines.clear();
        g_previous = qInstallMessageHandler(recordMessage);
    }
}

SettingsLog::~SettingsLog()
{
    QMutexLocker lock(&g_logMutex);
    if (--g_recorders == 0)
        qInstallMessageHandler(g_previous);
}

QStringList SettingsLog::lines() const
{
    QMutexLocker lock(&g_logMutex);
    return g_lines;
}

bool SettingsLog::contains(const QString &text) const
{
    QMutexLocker lock(&g_logMutex);
    for (const QString &line : std::as_const(g_lines)) {
        if (line.contains(text))
            return true;
    }
    return false;
}

void SettingsLog::clear()
{
    QMutexLocker lock(&g_logMutex);
    g_lines.clear();
}

QStringList strings(std::initializer_list<const char *> texts)
{
    QStringList result;
    for (const char *text : texts)
        result.append(QString::fromUtf8(text));
    return result;
}

QString prefsPath()
{
    return qz::PreferenceStore::application().filePath();
}

void writePrefsWithPython(const QByteArray &json)
{
    const ProcessResult result = runPython(QStringLiteral("import json, plistlib, sys\n"
                                                          "with open(sys.argv[1], 'wb') as f:\n"
                                                          "    plistlib.dump(json.loads(sys.argv[2]), f)\n"),
                                           {prefsPath(), QString::fromUtf8(json)});
    // ASSERT leaves only this function; the calling test goes on unless it checks for a fatal
    // failure itself.
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
}

QJsonDocument readPrefsWithPython()
{
    const ProcessResult result = runPython(QStringLiteral("import json, plistlib, sys\n"
                                                          "with open(sys.argv[1], 'rb') as f:\n"
                                                          "    d = plistlib.load(f)\n"
                                                          "print(json.dumps(d, default=str))\n"),
                                           {prefsPath()});
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    return QJsonDocument::fromJson(result.out);
}

void SettingsFixture::SetUp()
{
    // python3 is the outside reader of property lists.
    ASSERT_TRUE(requireTool(QStringLiteral("python3"), QStringLiteral("python3")));
    QuazelGBSettings::destroySharedInstance();
    QuazelGBSettings::setWatermarkListHooks({});
    // The file goes before the store is reset, so there are no old contents left to load again.
    QFile::remove(prefsPath());
    qz::PreferenceStore::application().reset();
}

void SettingsFixture::TearDown()
{
    QuazelGBSettings::destroySharedInstance();
    QuazelGBSettings::setWatermarkListHooks({});
    qz::PreferenceStore::application().reset();
    qz::setDebugLevel(0);
}

// Unlike SetUp() this keeps the preference file, so values saved there can be read back. Pointers
// from earlier settings() calls must not be used afterwards.
QuazelGBSettings *SettingsFixture::relaunch()
{
    QuazelGBSettings::destroySharedInstance();
    qz::PreferenceStore::application().reset();
    return QuazelGBSettings::sharedInstance();
}

} // namespace qz::test
