#pragma once

// The parts of the redaction shared by its files: the reading of keys, the judging of a key and
// its value, and the structural pass of JSON texts found inside a text.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace qz::redaction {

// The words of a key in lower case, parted at every character other than a letter or digit and
// where a capital begins a word: "clientSecret", "Client_Secret", "CLIENT_SECRET" and
// "client secret" are all "client", "secret"; "HTTPStatus" is "http", "status".
QStringList keyWords(QStringView key);

// What a key says of its value, judged by the key's own words against one table of keys:
// "access_token", "Client Secret Key", "SIGNING-KEY" name a secret; "tokens_used", "error code",
// "tokenizer" name none; "code", "pass", "auth" and "signature" name one as whole keys, and their
// value stays where it reads as a count, a status or an error's path ("pass: 2 of 3").
enum class Verdict {
    Plain,
    Secret,
    SecretUnlessStatus,
};

// Judges the key's words. `lead` are words of prose written before the key ("the reply said" of
// "the reply said code: ..."): they are not part of it, save where they and the key's words spell
// one of the table's keys ("api" of "api key: ...", "error" of "error code: 404").
Verdict judgeKey(const QStringList &lead, const QStringList &key);

// True when a value under a key of this verdict is blanked; the value bare or in its quotes.
bool hides(Verdict verdict, QStringView value);

// judgeKey and hides for a key written alone.
bool hidesValue(QStringView key, QStringView value);

// The text with the value of every secret member of each JSON object or array found in it blanked
// ("***" for a string, which keeps its quotes, and "***" for any other value, objects and arrays
// whole). Text that is not JSON is left as it is.
QString blankJsonSecrets(const QString &text);

} // namespace qz::redaction
