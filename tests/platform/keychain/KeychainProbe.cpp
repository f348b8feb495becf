// qz_keychain_probe set|get|delete SERVICE ACCOUNT
//   set:    stores the password read from standard input; exit 0 when stored, 2 when not
//   get:    writes the password to standard output; exit 0 when found, 1 when not
//   delete: exit 0 when the password is gone, 2 when not

#include "platform/keychain/Keychain.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: qz_keychain_probe set|get|delete SERVICE ACCOUNT\n");
        return 64;
    }
    const QString &command = args.at(1);
    const QString &service = args.at(2);
    const QString &account = args.at(3);
    if (command == QLatin1String("set")) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly))
            return 2;
        return qz::setPasswordForServiceAccount(service, account, QString::fromUtf8(in.readAll())) ? 0 : 2;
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
