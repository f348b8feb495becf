#pragma once

// Generic passwords without waiting: each call returns at once and its answer comes later on the
// context's thread through the event loop (never inside the call; not at all when the context is
// gone first). The calls of the process run one after another in the order made, so a deletion
// asked after a store is performed after it. Same stores as the waiting functions of Keychain.h.
//
//   qz::readPasswordForServiceAccountLater(service, account, this,
//       [this](bool ok, const std::optional<QString> &password) { if (password) use(*password); });

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace qz {

// ok: the store answered (found or not found); password: the password when found.
void readPasswordForServiceAccountLater(const QString &service, const QString &account, QObject *context,
                                        std::function<void(bool ok, const std::optional<QString> &password)> done);
// done(true) when the store took the password.
void setPasswordForServiceAccountLater(const QString &service, const QString &account, const QString &password,
                                       QObject *context, std::function<void(bool stored)> done = {});
// done(true) when the password is gone (also when there was none).
void deletePasswordForServiceAccountLater(const QString &service, const QString &account, QObject *context,
                                          std::function<void(bool deleted)> done = {});

} // namespace qz
