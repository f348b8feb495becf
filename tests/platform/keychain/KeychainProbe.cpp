// qz_keychain_probe set|get|delete|later SERVICE ACCOUNT [ACCOUNT...]
//   set:    stores the password read from standard input for each account; exit 0 when every
//           store took it, 2 when one did not
//   get:    writes the password to standard output; exit 0 when found, 1 when not
//   delete: exit 0 when the password is gone, 2 when not
//   later:  stores the password read from standard input, then reads it back, both through the
//           calls that answer from the event loop; writes "stored 1" (or 0), a line feed and the
//           password read; exit 0

#include "platform/keychain/Keychain.h"
#include "platform/keychain/KeychainQueue.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4 || (args.size() > 4 && args.at(1) != QLatin1String("set"))) {
        std::fprintf(stderr, "usage: qz_keychain_probe set|get|delete|later SERVICE ACCOUNT [ACCOUNT...]\n");
        return 64;
    }
    const QString &command = args.at(1);
    const QString &service = args.at(2);
    const QString &account = args.at(3);
    if (command == QLatin1String("later")) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly))
            return 2;
        const QString password = QString::fromUtf8(in.readAll());
        bool stored = false;
        std::optional<QString> found;
        qz::setPasswordForServiceAccountLater(service, account, password, &app, [&stored](bool ok) { stored = ok; });
        qz::readPasswordForServiceAccountLater(service, account, &app, [&found, &app](bool, const std::optional<QString> &read) {
            found = read;
            app.quit();
        });
        app.exec();
        QTextStream(stdout) << "stored " << (stored ? 1 : 0) << '\n' << found.value_or(QString());
        return 0;
    }
    if (command == QLatin1String("set")) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly))
            return 2;
        const QString password = QString::fromUtf8(in.readAll());
        bool stored = true;
        for (const QString &each : args.mid(3))
            stored = qz::setPasswordForServiceAccount(service, each, password) && stored;
        return stored ? 0 : 2;
    }
    if (command == QLatin1String("get")) {
        const std::optional<QString> password = qz::passwordForServiceAccount(service, account);
        if (!password)
            return 1;
        QTextStream(stdout) << *password;
        return 0;
    }
    if (command == QLatin1String("delete"))
        return qz::deletePasswordForServiceAccount(service, account) ? 0 : 2;
    std::fprintf(stderr, "unknown command\n");
    return 64;
}
