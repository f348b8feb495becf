#pragma once

// The password store used where no secret service runs: one JSON file, mode 0600 in a folder of
// mode 0700, mapping service and account to the password. It is rewritten whole on every change
// (through a temporary file renamed over it), and made 0600 before any password is written.

#include <QString>

#include <optional>

namespace qz::keychain {

class SecretFile
{
public:
    explicit SecretFile(QString path);

    // What a lookup found: the file could be read, and the password if there is one.
    struct Lookup {
        bool ok = false;
        std::optional<QString> password;
    };
    Lookup read(const QString &service, const QString &account) const;
    bool write(const QString &service, const QString &account, const QString &password);
    // True when the item is gone afterwards (also when there was none).
    bool remove(const QString &service, const QString &account);

private:
    QString m_path;
};

} // namespace qz::keychain
