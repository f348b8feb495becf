#pragma once

// Every log line of the online services goes through here. Secrets are blanked before a line is
// cut or written: the values of form and query pairs and of JSON members whose key names a token,
// secret, password ("newpass" too), code or verifier, and the values of indented header lines
// ("\tAuthorization: ...", cookies and the like), become "***". Control characters other than
// line breaks and tabs are escaped.
//
//   logOnline(QStringLiteral("--> %1: URL %2").arg(route, url));    // always written
//   logOnlineIf(debugLog != 0, text);                              // only while logging is on

#include <QString>

namespace qz::online {

// True when a key or header name names a secret (compared without regard to case).
bool isSecretKey(const QString &key);

// The text with every secret value replaced by "***".
QString redactSecrets(const QString &text);

// A text longer than 1024 characters becomes its first 256 characters, "\n...\n" and its last
// 256 characters; a shorter one stays whole.
QString cutLongText(const QString &text);

// Writes the line, redacted and with control characters escaped, on the online log category.
void logOnline(const QString &line);
void logOnlineIf(bool on, const QString &line);

} // namespace qz::online
