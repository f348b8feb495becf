#include "tests/app/scripting/ScriptingSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>

namespace qz::test {

void ScriptingFixture::SetUp()
{
    InputRunFixture::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "the test runs on a private bus of dbus-run-session (package dbus-daemon)";
    ASSERT_TRUE(requireTool(QStringLiteral("gdbus"), QStringLiteral("libglib2.0-bin")));
    ASSERT_EQ(bus.interface()->registerService(qz::scripting::kServiceName).value(),
              QDBusConnectionInterface::ServiceRegistered);
    scripting = std::make_unique<qz::shell::ScriptingDBusObject>(controller.get());
    ASSERT_TRUE(scripting->registerOn(bus));
}

void ScriptingFixture::TearDown()
{
    scripting.reset();
    QDBusConnection::sessionBus().interface()->unregisterService(qz::scripting::kServiceName);
    InputRunFixture::TearDown();
}

ProcessResult ScriptingFixture::runServed(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    ProcessResult result;
    if (!process.waitForStarted()) {
        result.exitCode = -1;
        result.err = process.errorString().toUtf8();
        return result;
    }
    if (!waitUntil([&process] { return process.state() == QProcess::NotRunning; }, timeoutMs)) {
        process.kill();
        process.waitForFinished();
        result.exitCode = -1;
    } else {
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

ProcessResult ScriptingFixture::gdbusGet(const QString &key)
{
    return runServed(QStringLiteral("gdbus"),
                     {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                      qz::scripting::kServiceName, QStringLiteral("--object-path"), qz::scripting::kObjectPath,
                      QStringLiteral("--method"), QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                      qz::scripting::kInterfaceName, key});
}

ProcessResult ScriptingFixture::gdbusSet(const QString &key, const QString &gvariant)
{
    return runServed(QStringLiteral("gdbus"),
                     {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                      qz::scripting::kServiceName, QStringLiteral("--object-path"), qz::scripting::kObjectPath,
                      QStringLiteral("--method"), QStringLiteral("org.freedesktop.DBus.Properties.Set"),
                      qz::scripting::kInterfaceName, key, gvariant});
}

ProcessResult ScriptingFixture::client(const QStringList &arguments, int timeoutMs)
{
    return runServed(QStringLiteral(QZ_SCRIPT_EXECUTABLE), arguments, timeoutMs);
}

ProcessResult ScriptingFixture::storedPreferenceValues(const QStringList &keys)
{
    return runPython(QStringLiteral(R"(
import plistlib, sys
with open(sys.argv[1], 'rb') as f:
    top = plistlib.load(f)
keys = set(sys.argv[2:])
found = {}
def walk(node):
    if isinstance(node, dict):
        for k, v in node.items():
            if k in keys:
                found.setdefault(k, set()).add(repr(v))
            walk(v)
walk(top)
for k in sorted(found):
    print(k, ' '.join(sorted(found[k])))
)"),
                     QStringList{prefsPath()} + keys);
}

} // namespace qz::test
