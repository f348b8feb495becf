#include "tools/quazel-script/ScriptClient.h"

#include "app/scripting/ScriptingTable.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>

#include <algorithm>

using namespace qz;

namespace qz::scripting {

namespace {

const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
// An export or a command that opens a window may take a while; the application answers when done.
constexpr int kCallTimeoutMs = 120000;

QDBusMessage call(const QString &interface, const QString &method, const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kServiceName, kObjectPath, interface, method);
    message.setArguments(arguments);
    message.setAutoStartService(false);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, kCallTimeoutMs);
}

QVariant plain(const QVariant &value)
{
    return value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
}

bool breaksTheLine(QChar c)
{
    return (c.category() == QChar::Other_Control && c != u'\t') || c.category() == QChar::Separator_Line
           || c.category() == QChar::Separator_Paragraph;
}

// A name as one line of output: one that holds a line break or another control character (which
// a terminal may act on), or that starts with a double quote, is written in double quotes with
// backslash escapes; any other is written as it is.
QString oneLine(const QString &name)
{
    if (!name.startsWith(u'"') && std::none_of(name.begin(), name.end(), breaksTheLine))
        return name;
    QString out = QStringLiteral("\"");
    for (const QChar c : name) {
        if (c == u'"' || c == u'\\')
            out += QLatin1Char('\\') + c;
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (breaksTheLine(c))
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

// A value as printed: a text or each entry of a list on a line of its own, quoted where it would
// not stay one line; the watermarks are whole property lists and are printed as they are.
QString text(const QVariant &value, const PropertySpec *spec = nullptr)
{
    const QVariant unwrapped = plain(value);
    const bool documents = spec && spec->id == Key::watermarks;
    if (unwrapped.typeId() == QMetaType::QStringList) {
        QStringList entries = unwrapped.toStringList();
        if (!documents) {
            for (QString &entry : entries)
                entry = oneLine(entry);
        }
        return entries.join(QLatin1Char('\n'));
    }
    return spec && !documents ? oneLine(unwrapped.toString()) : unwrapped.toString();
}

// The entries of a list value, counted as the list holds them: an entry may hold line breaks (a
// watermark is a whole property list).
qsizetype entryCount(const QVariant &value)
{
    return plain(value).toStringList().size();
}

// A value typed on the command line, as the property takes it: texts as given; for numbers a truth
// word, an integer or a floating number (anything else is sent as text, which the application
// refuses with its own message).
QVariant typedValue(const PropertySpec &spec, const QString &typed)
{
    if (QByteArray(spec.signature) == "s")
        return typed;
    const QString word = typed.trimmed().toLower();
    if (word == QLatin1String("true") || word == QLatin1String("yes"))
        return true;
    if (word == QLatin1String("false") || word == QLatin1String("no"))
        return false;
    bool ok = false;
    const qlonglong integer = word.toLongLong(&ok);
    if (ok)
        return integer;
    const double floating = word.toDouble(&ok);
    if (ok)
        return floating;
    return typed;
}

} // namespace

ScriptClient::ScriptClient(QTextStream &out, QTextStream &err)
    : m_out(out)
    , m_err(err)
{
}

int ScriptClient::run(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return usage(QStringLiteral("no command given"));
    const QString verb = arguments.first().toLower();
    if (verb == QLatin1String("-h") || verb == QLatin1String("--help"))
        return usage(QString());
    if (!applicationRunning())
        return NotRunning;
    // A command term of several words may begin with a verb ("set Status"): it wins over the verb.
    qsizetype commandWords = 0;
    for (qsizetype count = arguments.size(); count >= 1 && commandWords == 0; --count) {
        if (findCommand(arguments.mid(0, count).join(QLatin1Char(' '))))
            commandWords = count;
    }
    if (commandWords > 1 || (commandWords == 1 && verb != QLatin1String("get") && verb != QLatin1String("set")))
        return command(arguments);
    if (verb == QLatin1String("get"))
        return get(arguments.mid(1));
    if (verb == QLatin1String("set"))
        return set(arguments.mid(1));
    if (verb == QLatin1String("list") && arguments.size() == 1)
        return list();
    return command(arguments);
}

bool ScriptClient::applicationRunning()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) {
        m_err << "quazel-script: Quazel Pro is not running (no session bus)\n";
        return false;
    }
    if (!bus.interface()->isServiceRegistered(kServiceName).value()) {
        m_err << "quazel-script: Quazel Pro is not running\n";
        return false;
    }
    return true;
}

int ScriptClient::get(const QStringList &words)
{
    const PropertySpec *spec = findProperty(words.join(QLatin1Char(' ')));
    if (!spec)
        return usage(QStringLiteral("no property \"%1\"").arg(words.join(QLatin1Char(' '))));
    const QDBusMessage reply = call(kPropertiesInterface, QStringLiteral("Get"), {kInterfaceName, spec->name()});
    if (reply.type() == QDBusMessage::ErrorMessage) {
        m_err << "quazel-script: " << reply.errorMessage() << '\n';
        return Failed;
    }
    m_out << text(reply.arguments().value(0), spec) << '\n';
    return Done;
}

int ScriptClient::set(const QStringList &words)
{
    if (words.size() < 2)
        return usage(QStringLiteral("set needs a term and a value"));
    const QString term = words.mid(0, words.size() - 1).join(QLatin1Char(' '));
    const PropertySpec *spec = findProperty(term);
    if (!spec)
        return usage(QStringLiteral("no property \"%1\"").arg(term));
    const QVariant value = typedValue(*spec, words.last());
    const QDBusMessage reply = call(kPropertiesInterface, QStringLiteral("Set"),
                                    {kInterfaceName, spec->name(), QVariant::fromValue(QDBusVariant(value))});
    if (reply.type() == QDBusMessage::ErrorMessage) {
        m_err << "quazel-script: " << reply.errorMessage() << '\n';
        return Failed;
    }
    return Done;
}

int ScriptClient::list()
{
    const QDBusMessage reply = call(kPropertiesInterface, QStringLiteral("GetAll"), {kInterfaceName});
    if (reply.type() == QDBusMessage::ErrorMessage) {
        m_err << "quazel-script: " << reply.errorMessage() << '\n';
        return Failed;
    }
    const QVariantMap values = qdbus_cast<QVariantMap>(reply.arguments().value(0));
    for (const PropertySpec &spec : kProperties) {
        const QVariant stored = values.value(spec.name());
        const QString value = QByteArray(spec.signature) == "as"
            ? QStringLiteral("(%1 entries)").arg(entryCount(stored))
            : text(stored, &spec);
        m_out << spec.term << " (" << spec.key << (spec.writable() ? "" : ", read only") << ") = " << value << '\n';
    }
    for (const CommandSpec &spec : kCommands)
        m_out << "command: " << spec.term << (spec.parameter == Parameter::OptionalText ? " [text]" : "") << '\n';
    return Done;
}

int ScriptClient::command(const QStringList &words)
{
    // The longest run of leading words that is a command term; the rest is its parameter.
    const CommandSpec *spec = nullptr;
    qsizetype used = 0;
    for (qsizetype count = words.size(); count >= 1 && !spec; --count) {
        spec = findCommand(words.mid(0, count).join(QLatin1Char(' ')));
        used = count;
    }
    if (!spec)
        return usage(QStringLiteral("no command \"%1\"").arg(words.join(QLatin1Char(' '))));
    const QStringList rest = words.mid(used);
    if (!rest.isEmpty() && spec->parameter == Parameter::NoParameter)
        return usage(QStringLiteral("\"%1\" takes no parameter").arg(QLatin1String(spec->term)));
    QVariantList arguments;
    if (spec->parameter == Parameter::OptionalText)
        arguments.append(rest.join(QLatin1Char(' ')));
    const QDBusMessage reply = call(kInterfaceName, QString::fromLatin1(spec->method), arguments);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        m_err << "quazel-script: " << reply.errorMessage() << '\n';
        return Failed;
    }
    m_out << text(reply.arguments().value(0)) << '\n';
    return Done;
}

int ScriptClient::usage(const QString &problem)
{
    if (!problem.isEmpty())
        m_err << "quazel-script: " << problem << '\n';
    m_err << "usage: quazel-script get TERM | set TERM VALUE | list | COMMAND [PARAMETER]\n"
             "commands:";
    for (const CommandSpec &spec : kCommands)
        m_err << " \"" << spec.term << '"';
    m_err << '\n';
    return problem.isEmpty() ? Done : Failed;
}

} // namespace qz::scripting
