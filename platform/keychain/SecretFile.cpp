/*
 * Keeps passwords in one JSON object of services, each holding an object of accounts. Reading,
 * writing and removing all begin by loading and parsing the whole file; the two that change it
 * then save the whole content again. A missing file counts as an empty store, whereas one that
 * cannot be read or parsed makes the operation fail.
 */
#include "platform/keychain/SecretFile.h"

#include "platform/core/FileWriting.h"
#include "platform/keychain/KeychainLog.h"

#include "platform/core/BoundedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace qz::keychain {

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// The largest password file read: far more than any user's passwords take.
constexpr qint64 kLargestFile = qint64(16) << 20;

// The file's services, each an object of account -> password. ok is false when the file exists
// but cannot be read or is not a JSON object.
struct Contents {
    // False by default, so that an empty Contents means failure; load sets it for a missing file
    // too, which lets the first write create the file.
    bool ok = false;
    QJsonObject services;
};

Contents load(const QString &path)
{
    if (!QFileInfo::exists(path))
        return {true, {}};
    QString reason;
    const std::optional<QByteArray> bytes = files::readRegularFile(path, kLargestFile, &reason);
    // Reported as a failure and not as an empty store: write would otherwise save a file holding
    // just the new password and lose the others.
    if (!bytes) {
        QZ_LOG(lcKeychain) << "keychain: cannot read" << path << reason;
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        QZ_LOG(lcKeychain) << "keychain: the password file" << path << "is damaged:" << error.errorString();
        return {};
    }
    return {true, document.object()};
}

bool save(const QString &path, const QJsonObject &services)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        QZ_LOG(lcKeychain) << "keychain: cannot create" << folder;
        return false;
    }
    // The execute bit turns 0600 into 0700; without it the owner could not reach files in the
    // folder. Set on each save, because mkpath leaves the mode of an existing folder alone.
    QFile::setPermissions(folder, kOwnerOnly | QFileDevice::ExeOwner);
    // Private from its start, before a password goes into it.
    QString reason;
    if (!files::writeFile(path, QJsonDocument(services).toJson(QJsonDocument::Compact), 0600, &reason)) {
        QZ_LOG(lcKeychain) << "keychain: cannot write" << path << reason;
        return false;
    }
    return true;
}

} // namespace

SecretFile::SecretFile(QString path)
    : m_path(std::move(path))
{
}

SecretFile::Lookup SecretFile::read(const QString &service, const QString &account) const
{
    const Contents contents = load(m_path);
    if (!contents.ok)
        return {};
    // A missing service yields an empty object and a missing account an undefined value, so both
    // end as "not found". An empty string is still a found password.
    const QJsonValue value = contents.services.value(service).toObject().value(account);
    if (!value.isString())
        return {true, std::nullopt};
    return {true, value.toString()};
}

bool SecretFile::write(const QString &service, const QString &account, const QString &password)
{
    Contents contents = load(m_path);
    if (!contents.ok)
        return false;
    // Starts from the accounts already there, so that the service's other passwords survive; an
    // existing password of the same account is replaced.
    QJsonObject accounts = contents.services.value(service).toObject();
    accounts.insert(account, password);
    contents.services.insert(service, accounts);
    return save(m_path, contents.services);
}

bool SecretFile::remove(const QString &service, const QString &account)
{
    Contents contents = load(m_path);
    if (!contents.ok)
        return false;
    QJsonObject accounts = contents.services.value(service).toObject();
    if (!accounts.contains(account))
        return true;
    accounts.remove(account);
    // A service without accounts is dropped: removing x from {"a":{"x":"1"}} leaves {}.
    if (accounts.isEmpty())
        contents.services.remove(service);
    else
        contents.services.insert(service, accounts);
    return save(m_path, contents.services);
}

} // namespace qz::keychain
