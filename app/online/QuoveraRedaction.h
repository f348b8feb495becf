#pragma once

// Every log line of the online services goes through here. Secrets are blanked (redactSecrets of
// platform/core/SecretRedaction.h) before a line is cut or written, and control characters other
// than line breaks and tabs are escaped.
//
//   logOnline(QStringLiteral("--> %1: URL %2").arg(route, url));    // always written
//   logOnlineIf(debugLog != 0, text);                              // only while logging is on

#include "platform/core/SecretRedaction.h"

#include <QByteArray>
#include <QString>

namespace qz::online {

// A text longer than 1024 characters becomes its first 256 characters, "\n...\n" and its last
// 256 characters; a shorter one stays whole.
QString cutLongText(const QString &text);

// A reply or request body as a log line may quote it: as UTF-8 text, secrets blanked, then cut.
QString bodyForLog(const QByteArray &body);

// Writes the line, redacted and with control characters escaped, on the online log category.
void logOnline(const QString &line);
void logOnlineIf(bool on, const QString &line);

} // namespace qz::online
