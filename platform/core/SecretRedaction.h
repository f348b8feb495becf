#pragma once

// The one place that blanks secrets in texts bound for a log. The values of form and query pairs
// and of JSON members whose key names a token, secret, password ("newpass" too), code or verifier,
// and the values of indented header lines ("\tAuthorization: ...", cookies and the like), become
// "***". Blank before cutting a text short: a cut can part a secret's name from its value.
//
//   QZ_LOG(lcShell) << qz::redactSecrets(QStringLiteral("reply: %1").arg(body));

#include <QString>

namespace qz {

// True when a key or header name names a secret (compared without regard to case).
bool isSecretKey(const QString &key);

// The text with every secret value replaced by "***".
QString redactSecrets(const QString &text);

} // namespace qz
