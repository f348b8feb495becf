#pragma once

// Passwords kept for the user: internet passwords for a URL and a user name, and generic passwords
// for a service and an account. They live in the desktop's secret service (GNOME Keyring, KWallet,
// KeePassXC...) when one runs on the session bus; where none does, or where the running one cannot
// store (no collection to store into), in a private file of ours (SecretFile), which the log names
// once. Every call waits for its answer, running a local event loop meanwhile, so it must
// be made on the main thread with the application object alive. Where the main thread must not
// wait (a keychain may first ask the user to unlock it), KeychainQueue.h has forms that answer later.
//
// An internet password is stored under the service "<protocol>://<host><path>" (the protocol's name
// from protocolType, "any" for the other schemes) and the user name as account.
//
// Passwords are never logged; failures log what was asked and why it failed.
//
//   if (qz::setPasswordForServiceAccount(QStringLiteral("Dropbox"), account, token)) ...
//   const std::optional<QString> token = qz::passwordForServiceAccount(QStringLiteral("Dropbox"), account);

#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <optional>

namespace qz {

// Where a found password is stored.
struct KeychainItem {
    QString service;
    QString account;

    friend bool operator==(const KeychainItem &, const KeychainItem &) = default;
};

// The protocol codes of internet passwords (four characters packed big-endian).
enum class KeychainProtocol : quint32 {
    Any = 0,
    Http = 0x68747470,   // 'http'
    Afp = 0x61667020,    // 'afp '
    Nfs = 0x6e667320,    // 'nfs '
    Smb = 0x736d6220,    // 'smb '
    Https = 0x68747073,  // 'htps'
};

// The protocol of the URL's scheme, compared without regard to case; Any for other schemes.
KeychainProtocol protocolType(const QUrl &url);
// The name a protocol is stored under: "http", "afp", "nfs", "smb", "https", or "any".
QString keychainProtocolName(KeychainProtocol protocol);
// The service an internet password of the URL is stored under.
QString internetPasswordService(const QUrl &url);

// ---- internet passwords ----
// The password for the URL's protocol, host and path and the user name, or none. *item is cleared
// first and receives the item when one is found.
std::optional<QString> passwordForUsername(const QUrl &url, const QString &username,
                                           std::optional<KeychainItem> *item = nullptr);
// Changes the stored password or adds one; true when the store took it.
bool setPassword(const QUrl &url, const QString &password, const QString &username);
// Deletes the password; true when it is gone (a null user name, or no stored password: true).
bool deletePasswordForUsername(const QUrl &url, const QString &username);

// ---- generic passwords ----
std::optional<QString> passwordForServiceAccountItem(const QString &service, const QString &account,
                                                     std::optional<KeychainItem> *item);
std::optional<QString> passwordForServiceAccount(const QString &service, const QString &account);
// Changes the stored password or adds one; true when the store took it.
bool setPasswordForServiceAccount(const QString &service, const QString &account, const QString &password);
// Deletes the password; true when it is gone (true when there was none).
bool deletePasswordForServiceAccount(const QString &service, const QString &account);

// ---- where passwords go ----
// True when a secret service runs (or can be started) on the session bus; false sends every call
// to the private file.
bool secretServiceAvailable();
// The private file used without a secret service: "keychain.json" in the application's folder of
// the XDG data folder, readable and writable by the user only.
QString secretFilePath();

} // namespace qz
