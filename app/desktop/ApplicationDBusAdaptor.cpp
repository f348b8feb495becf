/*
 * Turns calls on the org.freedesktop.Application interface into signals of the single-instance
 * object, so that whatever is connected there does the work. Platform data is dropped, and a
 * requested action is only logged.
 */
#include "app/desktop/ApplicationDBusAdaptor.h"

#include "app/desktop/DesktopLog.h"
#include "app/desktop/SingleInstance.h"

namespace qz::shell {

// The parent owns the adaptor as well as receiving its calls, so m_instance is not deleted here.
ApplicationDBusAdaptor::ApplicationDBusAdaptor(SingleInstance *parent)
    : QDBusAbstractAdaptor(parent)
    , m_instance(parent)
{
}

void ApplicationDBusAdaptor::Activate(const QVariantMap &platformData)
{
    Q_UNUSED(platformData);
    QZ_LOG_IF(DebugGeneral, lcDesktop) << QStringLiteral("Activate requested over D-Bus");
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
    QZ_LOG(lcDesktop) << QStringLiteral("ActivateAction \"%1\": the application offers no actions").arg(actionName);
}

} // namespace qz::shell
