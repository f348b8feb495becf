#include "tools/quazel-script/ScriptClient.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>

#include <cstdio>

namespace {

// Qt 6.4 fills its table of D-Bus types when one is first asked for, from whichever thread comes
// first; the bus thread reading a reply can then meet a type half registered and print "Trying to
// construct an instance of an invalid type" into the client's error output. Asked for here, before
// the bus exists, the table is whole for every thread.
void registerDBusTypes()
{
    qRegisterMetaType<QDBusArgument>();
    qRegisterMetaType<QDBusMessage>();
    qRegisterMetaType<QDBusVariant>();
    QDBusMetaType::typeToSignature(QMetaType::fromType<QDBusVariant>());
}

} // namespace

int main(int argc, char *argv[])
{
    registerDBusTypes();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    qz::scripting::ScriptClient client(out, err);
    const int status = client.run(app.arguments().mid(1));
    out.flush();
    err.flush();
    return status;
}
