/*
 * Has a signed request checked by a short Python program in a child process: the request goes in
 * as JSON on standard input, and the verdict comes back as JSON on standard output. Exit code 3
 * tells a missing oauthlib from other failures. When the check cannot run, a test failure is added
 * and the default verdict, not valid, is returned, so a caller that expects a refusal still fails.
 */
#include "tests/app/online/OAuthlibJudge.h"

#include "tests/support/TestFiles.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace qz::test {

namespace {

// The Debian package installs oauthlib for the system interpreter, not for others on PATH.
const QString kSystemPython = QStringLiteral("/usr/bin/python3");

// The form content type is what makes collect_parameters count the body's pairs. The signature is
// kept while collecting and filtered out afterwards, because it is not part of what was signed;
// the value to compare with comes from the header. Timestamp and nonce are not judged for age or
// reuse.
const char kScript[] = R"PY(
import json, sys
try:
    from oauthlib.common import Request
    from oauthlib.oauth1.rfc5849 import signature, utils
except ImportError:
    print("oauthlib is missing", file=sys.stderr)
    sys.exit(3)
case = json.load(sys.stdin)
headers = {"Authorization": case["authorization"]}
body = case["body"]
if body:
    headers["Content-Type"] = "application/x-www-form-urlencoded"
request = Request(case["uri"], http_method=case["method"], body=body or None, headers=headers)
params = signature.collect_parameters(uri_query=request.uri_query, body=request.body,
                                      headers=request.headers, exclude_oauth_signature=False)
oauth = {k: utils.unescape(v) for k, v in utils.parse_authorization_header(case["authorization"])}
request.params = [p for p in params if p[0] != "oauth_signature"]
request.signature = oauth.get("oauth_signature", "")
valid = oauth.get("oauth_signature_method") == "HMAC-SHA1" and signature.verify_hmac_sha1(
    request, case["consumerSecret"], case["tokenSecret"])
print(json.dumps({"valid": bool(valid), "oauth": oauth}))
)PY";

} // namespace

OAuthlibVerdict oauthlibVerify(const QByteArray &method, const QString &uri, const QByteArray &authorization,
                               const QByteArray &formBody, const QString &consumerSecret,
                               const QString &tokenSecret)
{
    OAuthlibVerdict verdict;
    if (!QFileInfo(kSystemPython).isExecutable()) {
        ADD_FAILURE() << "/usr/bin/python3 is missing: install the Debian packages python3 and python3-oauthlib";
        return verdict;
    }
    const QJsonObject input{
        {QStringLiteral("method"), QString::fromLatin1(method)},
        {QStringLiteral("uri"), uri},
        {QStringLiteral("authorization"), QString::fromLatin1(authorization)},
        {QStringLiteral("body"), QString::fromUtf8(formBody)},
        {QStringLiteral("consumerSecret"), consumerSecret},
        {QStringLiteral("tokenSecret"), tokenSecret},
    };
    // The script travels as the -c argument, which leaves standard input free for the JSON and
    // keeps the secrets off the command line.
    const ProcessResult run = runProgram(kSystemPython, {QStringLiteral("-c"), QString::fromLatin1(kScript)},
                                         QJsonDocument(input).toJson(QJsonDocument::Compact));
    if (run.exitCode == 3) {
        ADD_FAILURE() << "Python's oauthlib is missing: install the Debian package python3-oauthlib";
        return verdict;
    }
    if (run.exitCode != 0) {
        ADD_FAILURE() << "oauthlib could not judge the request: " << run.err.constData();
        return verdict;
    }
    // Output that is not JSON gives an empty object here, which reads as not valid and without
    // parameters.
    const QJsonObject answer = QJsonDocument::fromJson(run.out).object();
    verdict.valid = answer.value(QStringLiteral("valid")).toBool();
    const QJsonObject oauth = answer.value(QStringLiteral("oauth")).toObject();
    for (auto it = oauth.begin(); it != oauth.end(); ++it)
        verdict.oauthParameters.insert(it.key(), it.value().toString());
    return verdict;
}

} // namespace qz::test
