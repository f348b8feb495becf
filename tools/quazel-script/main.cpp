#include "tools/quazel-script/ScriptClient.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    qz::scripting::ScriptClient client(out, err);
    const int status = client.run(app.arguments().mid(1));
    out.flush();
    err.flush();
    return status;
}
