#pragma once

// The scripting interface on the session bus: "com.corvanta.quazelpro.Scripting" at
// "/com/corvanta/quazelpro/Scripting" on the application's bus name. Its properties are the keys
// of the scripting table (org.freedesktop.DBus.Properties Get, Set and GetAll) and its methods the
// table's commands, each answering a variant holding int32 0. A command that fails answers the
// error "com.corvanta.quazelpro.Scripting.Error" with the script error text. Introspection comes
// from the same table.
//
//   ScriptingDBusObject scripting(controller);
//   scripting.registerOn(QDBusConnection::sessionBus());

#include "app/scripting/ImageWatermarkAppScripting.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>

namespace qz::shell {

class ScriptingDBusObject : public QDBusVirtualObject
{
    Q_OBJECT

public:
    explicit ScriptingDBusObject(MainViewController *controller, QObject *parent = nullptr);
    ~ScriptingDBusObject() override;

    // Serves the object at its path on the connection; false, with a log line, when it cannot.
    bool registerOn(QDBusConnection connection);

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

    // The interface's introspection data (the <interface> element), from the table.
    static QString interfaceXml();

    ImageWatermarkAppScripting &properties() { return m_properties; }

private:
    QDBusMessage handleProperties(const QDBusMessage &message);
    QDBusMessage handleCommand(const QDBusMessage &message);

    ImageWatermarkAppScripting m_properties;
    QString m_registeredName;
    bool m_registered = false;
};

} // namespace qz::shell
