#pragma once

// The one place that blanks secrets in texts bound for a log. A secret is the value of a key or
// header that names one (token, secret, password, passwd, pwd, verifier, cookie, API key, session
// id, sid, credentials ...; and code, pass, auth or signature as keys of their own, not as a word of
// a longer key such as "error_code" or "status code"), wherever the text carries it:
//   - JSON, found anywhere in the text and read by its structure: members at every depth, every
//     element of an array, a whole object or array under a secret key;
//   - XML elements (<password>...</password>) and property-list pairs (<key>token</key><string>...);
//   - header lines ("Authorization: ...", indented or not), and an Authorization value or a
//     "Bearer" credential wherever it appears;
//   - form and query pairs, their keys percent-decoded before they are judged ("access%5Ftoken"),
//     the value bare or quoted (oauth_token="...");
//   - "key = value" with blanks about the "=", the value bare or quoted;
//   - "key: value" with a key in any case and spacing ("client_secret: ...", "clientSecret : ..."),
//     the value bare or quoted;
//   - the password of a URL's user information ("https://user:pass@host");
//   - percent-encoded text inside a value (an encoded URL whose query holds a code), read decoded;
//   - a JSON Web Token wherever it stands, whatever names it.
// Each value becomes "***"; the brackets and marks that close around a bare value stay ("(token:
// ***),"). Blank before cutting a text short: a cut can part a secret's name from its value.
//
//   QZ_LOG(lcShell) << qz::redactSecrets(QStringLiteral("reply: %1").arg(body));

#include <QString>

namespace qz {

// True when a key or header name names a secret, read as words whatever its case and separators
// ("client_secret", "clientSecret", "CLIENT-SECRET"; "error_code" and "auth_type" name none).
bool isSecretKey(const QString &key);

// The text with every secret value replaced by "***".
QString redactSecrets(const QString &text);

} // namespace qz
