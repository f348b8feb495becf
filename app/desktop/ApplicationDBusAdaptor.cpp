#include "app/shell/ApplicationDBusAdaptor.h"

#include "app/shell/ShellLog.h"
#include "app/shell/SingleInstance.h"

namespace qz::shell {

ApplicationDBusAdaptor::ApplicationDBusAdaptor(SingleInstance *parent)
    : QDBusAbstractAdaptor(parent)
    , m_instance(parent)
{
}

void ApplicationDBusAdaptor::Activate(const QVariantMap &platformData)
{
    Q_UNUSED(platformData);
    QZ_LOG_IF(DebugGeneral, lcShell) << QStringLiteral("Activate requested over D-Bus");
    emit m_instance->activateRequested();
}

void ApplicationDBusAdaptor::Open(const QStringList &uris, const QVariantMap &platformData)
{
    Q_UNUSED(platformData);
    emit m_instance->openRequested(uris);
}

void ApplicationDBusAdaptor::ActivateAction(const QString &actionName, const QVariantList &parameter,
                                            const QVariantMap &platformData)
{
    Q_UNUSED(parameter);
    Q_UNUSED(platformData);
    QZ_LOG(lcShell) << QStringLiteral("ActivateAction \"%1\": the application offers no actions").arg(actionName);
}

} // namespace qz::shell
