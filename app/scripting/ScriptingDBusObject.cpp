/*
 * Answers D-Bus method calls at one object path by turning them into property reads, property
 * writes and command runs on the application's scripting objects. registerOn() puts the object on
 * a connection; from then on handleMessage() receives the calls, picks handleProperties() or
 * handleCommand() by interface name, and sends the reply that the handler built. The introspection
 * text comes from the same property and command tables that the handlers search, so what is
 * advertised and what is answered change together. A successful registration is remembered for the
 * destructor to undo.
 */
#include "app/scripting/ScriptingDBusObject.h"

#include "app/scripting/ScriptCommand.h"
#include "app/scripting/ScriptingLog.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>

namespace qz::shell {

namespace {

const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kIntrospectableInterface = QStringLiteral("org.freedesktop.DBus.Introspectable");

// The result goes between double quotes in the XML: toHtmlEscaped() covers the angle brackets, the
// ampersand and the double quote but not the apostrophe, so keep the attributes double-quoted.
QString escaped(const char *text)
{
    return QString::fromUtf8(text).toHtmlEscaped();
}

// A D-Bus value as a plain QVariant: a variant argument unwrapped.
QVariant plainValue(const QVariant &argument)
{
    // Properties.Set carries its value in a D-Bus variant, which Qt delivers as a QDBusVariant.
    // One layer is taken off, so that setValue() sees the text or number itself.
    if (argument.canConvert<QDBusVariant>())
        return argument.value<QDBusVariant>().variant();
    return argument;
}

} // namespace

ScriptingDBusObject::ScriptingDBusObject(MainViewController *controller, QObject *parent)
    : QDBusVirtualObject(parent)
    , m_properties(controller)
{
}

ScriptingDBusObject::~ScriptingDBusObject()
{
    // Without this test, an object whose registration failed would go on to unregister a path it
    // never held. The connection is found again by its name.
    if (m_registered)
        QDBusConnection(m_registeredName).unregisterObject(scripting::kObjectPath);
}

bool ScriptingDBusObject::registerOn(QDBusConnection connection)
{
    if (!connection.isConnected()) {
        QZ_LOG(lcScripting) << QStringLiteral("Scripting over D-Bus is off: no session bus");
        return false;
    }
    // SingleNode claims this path alone and none below it, which is why introspect() can ignore
    // its path argument.
    if (!connection.registerVirtualObject(scripting::kObjectPath, this, QDBusConnection::SingleNode)) {
        QZ_LOG(lcScripting) << QStringLiteral("Cannot serve %1 at %2: %3")
                               .arg(scripting::kInterfaceName, scripting::kObjectPath, connection.lastError().message());
        return false;
    }
    // Set only after success, since the destructor acts on both fields. One name is kept, so
    // register the object on one connection.
    m_registered = true;
    m_registeredName = connection.name();
    return true;
}

// Yields just the interface element; Qt adds the enclosing node and the standard interfaces when
// it answers an introspection call.
QString ScriptingDBusObject::interfaceXml()
{
    QString xml = QStringLiteral("  <interface name=\"%1\">\n").arg(scripting::kInterfaceName);
    for (const scripting::PropertySpec &spec : scripting::kProperties) {
        xml += QStringLiteral("    <property name=\"%1\" type=\"%2\" access=\"%3\"/>\n")
                   .arg(escaped(spec.key), escaped(spec.signature),
                        spec.writable() ? QStringLiteral("readwrite") : QStringLiteral("read"));
    }
    for (const scripting::CommandSpec &spec : scripting::kCommands) {
        xml += QStringLiteral("    <method name=\"%1\">\n").arg(escaped(spec.method));
        // Introspection data cannot mark an argument as optional, so the text is listed as if
        // required, although handleCommand() also accepts the call without it.
        if (spec.parameter == scripting::Parameter::OptionalText)
            xml += QStringLiteral("      <arg name=\"text\" type=\"s\" direction=\"in\"/>\n");
        xml += QStringLiteral("      <arg name=\"result\" type=\"v\" direction=\"out\"/>\n    </method>\n");
    }
    xml += QStringLiteral("  </interface>\n");
    return xml;
}

QString ScriptingDBusObject::introspect(const QString &path) const
{
    Q_UNUSED(path);
    return interfaceXml();
}

// Returning false hands the message back to Qt as not handled; true means that a reply has been
// sent. D-Bus lets a caller leave out the interface, and such a call is treated as a command.
bool ScriptingDBusObject::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    if (message.type() != QDBusMessage::MethodCallMessage || message.path() != scripting::kObjectPath)
        return false;
    QDBusMessage reply;
    if (message.interface() == kPropertiesInterface)
        reply = handleProperties(message);
    else if (message.interface() == scripting::kInterfaceName || message.interface().isEmpty())
        reply = handleCommand(message);
    else
        return false;   // introspection: answered by the connection from introspect()
    if (reply.type() == QDBusMessage::InvalidMessage)
        return false;
    connection.send(reply);
    return true;
}

// Member name and argument count must both match: a Get with one argument, for example, falls
// through to the UnknownMethod error at the end.
QDBusMessage ScriptingDBusObject::handleProperties(const QDBusMessage &message)
{
    const QList<QVariant> arguments = message.arguments();
    const QString member = message.member();
    const QString interface = arguments.isEmpty() ? QString() : arguments.first().toString();
    const bool ours = interface == scripting::kInterfaceName || interface.isEmpty();

    if (member == QLatin1String("GetAll") && arguments.size() == 1) {
        // For a foreign interface the map stays empty and is still a normal reply, whereas Get and
        // Set answer UnknownProperty.
        QVariantMap all;
        if (ours) {
            for (const scripting::PropertySpec &spec : scripting::kProperties)
                all.insert(spec.name(), m_properties.value(spec.id));
        }
        return message.createReply(QVariant::fromValue(all));
    }
    if (member == QLatin1String("Get") && arguments.size() == 2) {
        const QString key = arguments.at(1).toString();
        const std::optional<QVariant> value = ours ? m_properties.value(key) : std::nullopt;
        if (!value)
            return message.createErrorReply(QDBusError::UnknownProperty, QStringLiteral("No property \"%1\"").arg(key));
        // Get must return the D-Bus type "v"; without the QDBusVariant wrapper the value would go
        // out under its own type.
        return message.createReply(QVariant::fromValue(QDBusVariant(*value)));
    }
    if (member == QLatin1String("Set") && arguments.size() == 3) {
        const QString key = arguments.at(1).toString();
        const QVariant value = plainValue(arguments.at(2));
        using SetResult = ImageWatermarkAppScripting::SetResult;
        QString reason;
        // A value still held as a QDBusArgument is a compound one, such as a structure, that Qt
        // has not unpacked. It never reaches setValue(); reading the key just decides between
        // WrongType and UnknownKey, so a structure sent to a read-only property is reported as
        // WrongType.
        const SetResult result = ours ? (value.canConvert<QDBusArgument>() && value.typeId() == qMetaTypeId<QDBusArgument>()
                                             ? (m_properties.value(key) ? SetResult::WrongType : SetResult::UnknownKey)
                                             : m_properties.setValue(key, value, &reason))
                                      : SetResult::UnknownKey;
        switch (result) {
        case SetResult::Stored:
            return message.createReply();
        case SetResult::Refused:
            return message.createErrorReply(QDBusError::InvalidArgs, reason);
        case SetResult::ReadOnly:
            return message.createErrorReply(QDBusError::PropertyReadOnly,
                                            QStringLiteral("The property \"%1\" is read-only").arg(key));
        case SetResult::WrongType:
            // findProperty() is dereferenced, so WrongType may be returned only for a key in the
            // table. Signatures other than "s" share the second wording; a new kind of property
            // needs its own.
            return message.createErrorReply(QDBusError::InvalidArgs,
                                            QStringLiteral("The property \"%1\" takes a %2")
                                                .arg(key, QByteArray(scripting::findProperty(key)->signature) == "s"
                                                              ? QStringLiteral("text")
                                                              : QStringLiteral("number or truth value")));
        case SetResult::UnknownKey:
            break;
        }
        return message.createErrorReply(QDBusError::UnknownProperty, QStringLiteral("No property \"%1\"").arg(key));
    }
    return message.createErrorReply(QDBusError::UnknownMethod,
                                    QStringLiteral("No method %1 with these arguments").arg(member));
}

// Method names are compared with case, unlike the terms of the script language.
QDBusMessage ScriptingDBusObject::handleCommand(const QDBusMessage &message)
{
    const scripting::CommandSpec *spec = nullptr;
    for (const scripting::CommandSpec &candidate : scripting::kCommands) {
        if (message.member() == QLatin1String(candidate.method))
            spec = &candidate;
    }
    if (!spec)
        return message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No method %1").arg(message.member()));

    const QList<QVariant> arguments = message.arguments();
    QString parameter;
    const bool takesText = spec->parameter == scripting::Parameter::OptionalText;
    // The type is tested because toString() would quietly turn a number into text. With a text
    // command, one string passes, one integer fails the type test, and two strings fail as 2 > 1;
    // with any other command a single argument fails as 1 > 0.
    if (arguments.size() > (takesText ? 1 : 0)
        || (arguments.size() == 1 && arguments.first().typeId() != QMetaType::QString)) {
        return message.createErrorReply(QDBusError::InvalidArgs,
                                        takesText ? QStringLiteral("%1 takes one text or nothing").arg(message.member())
                                                  : QStringLiteral("%1 takes no arguments").arg(message.member()));
    }
    if (!arguments.isEmpty())
        parameter = arguments.first().toString();

    // Each call gets its own command object, kept until the function returns because the error
    // text is read from it after a failure. An omitted text arrives as an empty string.
    std::unique_ptr<ScriptCommand> command =
        ScriptCommand::make(QString::fromLatin1(spec->className), m_properties.controller(), parameter);
    const std::optional<int> answer = command->performDefaultImplementation();
    if (!answer)
        return message.createErrorReply(scripting::kErrorName, command->scriptErrorString());
    // The fixed-width integer travels inside a variant, matching the "v" result that
    // interfaceXml() declares.
    return message.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(qint32(*answer)))));
}

} // namespace qz::shell
