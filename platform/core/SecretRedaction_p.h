#pragma once

// The parts of the redaction shared by its files: the reading of keys and the structural pass of
// JSON texts found inside a text.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace qz::redaction {

// The words of a key in lower case, parted at every character other than a letter or digit and
// where a capital begins a word: "clientSecret", "Client_Secret", "CLIENT_SECRET" and
// "client secret" are all "client", "secret"; "HTTPStatus" is "http", "status".
QStringList keyWords(QStringView key);

// True when the key, read strictly word by word, names a secret: one of its words or a run of them
// is a secret's word ("access_token", "api key"; "tokens" and "barcode" hold one but are none), or
// it is made of short secret words alone ("code", "pass", "oauth_signature"). `lead` are words
// written before the key that belong to it ("error" of "error code: 404"): a short secret word in a
// longer key names no secret, and a secret's word counts only in a run that reaches the key itself
// ("password reset" names no secret).
bool wordsNameASecret(const QStringList &lead, const QStringList &key);

// The text with the value of every secret member of each JSON object or array found in it blanked
// ("***" for a string, which keeps its quotes, and "***" for any other value, objects and arrays
// whole). Text that is not JSON is left as it is.
QString blankJsonSecrets(const QString &text);

} // namespace qz::redaction
