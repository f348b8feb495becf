#pragma once

// The one place that blanks secrets in texts bound for a log. A secret is the value of a key or
// header that names one by its own words, in any case and spelling (token, secret, password,
// passwd, pwd, verifier, cookie, API key, private, signing or session key, session id, sid,
// credentials, auth or device code ...; "refreshToken", "Client Secret Key", "SIGNING-KEY"; and
// code, pass, auth or signature as keys of their own, not as a word of a longer key such as
// "error_code" or "status code"). Words of prose before a key are not part of it ("the reply said
// code: ..."); a key that says something about a secret names none ("tokens_used", "token_type"),
// nor a word that merely holds a secret's letters ("tokenizer", "secretary", "bypass"); a value of
// code, pass, auth or signature that reads as a count, a status or an error's path stays ("pass: 2
// of 3", "auth: ok", "code: path/not_found"). Wherever the text carries it:
//   - JSON, found anywhere in the text and read by its structure: members at every depth, every
//     element of an array, a whole object or array under a secret key;
//   - XML elements (<password>...</password>) and property-list pairs (<key>token</key><string>...);
//   - header lines ("Authorization: ...", indented or not), and an Authorization value or a
//     "Bearer" credential wherever it appears;
//   - form and query pairs, their keys percent-decoded before they are judged ("access%5Ftoken"),
//     the value bare or quoted (oauth_token="...");
//   - "key = value" with blanks about the "=", the value bare or quoted, and "key = value;"
//     statements with a key bare or quoted ("\"Client Secret\" = ...;");
//   - "key: value" with a key in any case and spacing ("client_secret: ...", "clientSecret : ...",
//     "Secret Key: ..."), the value bare or quoted;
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
// ("client_secret", "clientSecret", "CLIENT-SECRET", "signingkey"; "error_code", "auth_type",
// "tokens_used" and "tokenizer" name none).
bool isSecretKey(const QString &key);

// The text with every secret value replaced by "***".
QString redactSecrets(const QString &text);

} // namespace qz
