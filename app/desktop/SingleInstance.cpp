/*
 * Lets one copy per session own a bus name, so that later copies can hand their arguments to it.
 * claim() comes first; when it answers that another copy is running, urisFromArguments() can
 * prepare the arguments and forward() delivers them. The flags for the registered object and the
 * owned name tell the destructor what to take back.
 */
#include "app/desktop/SingleInstance.h"

#include "app/desktop/ApplicationDBusAdaptor.h"
#include "app/desktop/ArgumentCopy.h"
#include "app/desktop/DesktopLog.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace qz::shell {

namespace {
// The running copy answers from its event loop; it may still be busy starting up.
constexpr int kForwardTimeoutMs = 30000;
}

const QString &SingleInstance::serviceName()
{
    static const QString name = QStringLiteral("com.corvanta.quazelpro");
    return name;
}

const QString &SingleInstance::objectPath()
{
    static const QString path = QStringLiteral("/com/corvanta/quazelpro");
    return path;
}

const QString &SingleInstance::interfaceName()
{
    static const QString name = QStringLiteral("org.freedesktop.Application");
    return name;
}

SingleInstance::SingleInstance(QObject *parent)
    : QObject(parent)
{
    // Must exist before claim() registers this object, which exports only the adaptors attached to
    // it.
    new ApplicationDBusAdaptor(this);
}

SingleInstance::~SingleInstance()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (m_registeredObject)
        bus.unregisterObject(objectPath());
    // A name kept after the object is gone would take every later start's hand-over and answer
    // it with "no such object".
    if (m_ownsName && bus.isConnected() && bus.interface())
        bus.interface()->unregisterService(serviceName());
}

SingleInstance::Claim SingleInstance::claim()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) {
        QZ_LOG(lcDesktop) << QStringLiteral("No session bus (%1): running as a single copy without hand-over")
                               .arg(bus.lastError().message());
        return Claim::NoBus;
    }
    // The object goes on the bus before the name is claimed: another copy can call as soon as the
    // name is taken, and must find the object there. The flag keeps a repeated claim from
    // registering it twice.
    if (!m_registeredObject)
        m_registeredObject = bus.registerObject(objectPath(), this, QDBusConnection::ExportAdaptors);
    // Without queueing, a taken name is answered at once instead of this copy waiting to inherit
    // it; without replacement, no later copy can take the name over.
    const auto reply = bus.interface()->registerService(serviceName(), QDBusConnectionInterface::DontQueueService,
                                                        QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        m_ownsName = true;
        if (!m_registeredObject)
            QZ_LOG(lcDesktop) << QStringLiteral("Cannot serve %1 at %2: %3")
                                   .arg(interfaceName(), objectPath(), bus.lastError().message());
        return Claim::Owned;
    }
    if (!reply.isValid()) {
        QZ_LOG(lcDesktop) << QStringLiteral("Cannot own the bus name %1 (%2): running alone")
                               .arg(serviceName(), reply.error().message());
        return Claim::NoBus;
    }
    return Claim::AnotherIsRunning;
}

bool SingleInstance::forward(const QStringList &uris) const
{
    // Activate takes only the platform data, Open the addresses and then the platform data; both
    // get an empty map here.
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName(), objectPath(), interfaceName(),
                                                       uris.isEmpty() ? QStringLiteral("Activate")
                                                                      : QStringLiteral("Open"));
    if (uris.isEmpty())
        call << QVariantMap();
    else
        call << uris << QVariantMap();
    // Blocks this copy for at most 30 seconds; a timeout comes back as an error message, like a
    // refusal.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kForwardTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        QZ_LOG(lcDesktop) << QStringLiteral("Cannot hand over to the running copy: %1").arg(reply.errorMessage());
        return false;
    }
    return true;
}

QStringList SingleInstance::urisFromArguments(const QStringList &arguments)
{
    QStringList uris;
    for (const QString &argument : arguments) {
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('-')))
            continue;
        if (ArgumentCopy::isAddress(argument)) {
            uris.append(argument);
            continue;
        }
        // The running copy can have another working directory, so a relative path is resolved
        // here: started in /tmp, docs/../a b.txt becomes the file address of /tmp/a b.txt, with
        // the space as %20.
        const QString absolute = QDir::cleanPath(QFileInfo(argument).absoluteFilePath());
        uris.append(QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded));
    }
    return uris;
}

} // namespace qz::shell
