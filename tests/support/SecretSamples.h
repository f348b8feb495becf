#pragma once

// Texts that carry a secret in each form a log line can quote it in, with the text as it must read
// once redacted and the secret value that must never be seen: the redaction's own table and the
// online clients' log tests plant the same samples.

#include "tests/support/NamedCase.h"

namespace qz::test {

struct SecretSample : NamedCase
{
    const char *text;
    const char *redacted;
    const char *secret;    // "" for a text with nothing to blank
};

inline const SecretSample kSecretSamples[] = {
    {{"NestedJsonMember"}, "{\"user\":{\"token\":\"tok-NESTED1\",\"name\":\"ann\"}}",
     "{\"user\":{\"token\":\"***\",\"name\":\"ann\"}}", "NESTED1"},
    {{"LaterArrayElements"}, "{\"tokens\":[\"first-ARRAY2\",\"later-ARRAY3\"],\"n\":1}", "{\"tokens\":***,\"n\":1}",
     "ARRAY3"},
    {{"MemberOfALaterArrayObject"}, "[{\"id\":1},{\"id\":2,\"access_token\":\"arr-ARRAY4\"}]",
     "[{\"id\":1},{\"id\":2,\"access_token\":\"***\"}]", "ARRAY4"},
    {{"Passwd"}, "user=ann&passwd=hunter-PASSWD5", "user=ann&passwd=***", "PASSWD5"},
    {{"Pwd"}, "{\"login\": \"ann\", \"pwd\": \"pw-PWD6\"}", "{\"login\": \"ann\", \"pwd\": \"***\"}", "PWD6"},
    {{"ApiKeyPair"}, "q=x&api_key=ak-APIKEY7", "q=x&api_key=***", "APIKEY7"},
    {{"ApikeyMember"}, "{\"apikey\":\"ak-APIKEY8\"}", "{\"apikey\":\"***\"}", "APIKEY8"},
    {{"SessionId"}, "session_id=sess-SESSION9&page=2", "session_id=***&page=2", "SESSION9"},
    {{"Sid"}, "sid=sid-SID10; Path=/", "sid=***; Path=/", "SID10"},
    {{"AuthObject"}, "{\"auth\":{\"user\":\"ann\",\"pass\":\"auth-AUTH11\"},\"ok\":true}", "{\"auth\":***,\"ok\":true}",
     "AUTH11"},
    {{"Credentials"}, "{\"credentials\":[\"cred-CRED12\"]}", "{\"credentials\":***}", "CRED12"},
    {{"XApiKeyHeaderLine"}, "X-Api-Key: xak-HEADER13", "X-Api-Key: ***", "HEADER13"},
    {{"UnindentedAuthorizationLine"}, "reply headers:\nAuthorization: Bearer auth-HEADER14\nAccept: */*",
     "reply headers:\nAuthorization: ***\nAccept: */*", "HEADER14"},
    {{"AuthorizationInsideALine"}, "headers {Accept = \"*/*\"; Authorization = \"OAuth oauth_signature=\\\"sig-HEADER15\\\"\"; }",
     "headers {Accept = \"*/*\"; Authorization = \"***\"; }", "HEADER15"},
    {{"BearerCredentialInProse"}, "retrying with Bearer brr-BEARER16 after 401", "retrying with Bearer *** after 401",
     "BEARER16"},
    {{"XmlElement"}, "<auth><password>xml-XML17</password><user>ann</user></auth>",
     "<auth><password>***</password><user>ann</user></auth>", "XML17"},
    {{"XmlElementWithPrefixAndAttribute"}, "<ns:access_token type=\"bearer\">xml-XML18</ns:access_token>",
     "<ns:access_token type=\"bearer\">***</ns:access_token>", "XML18"},
    {{"PropertyListPair"}, "<key>refresh_token</key>\n\t<string>plist-PLIST19</string>",
     "<key>refresh_token</key>\n\t<string>***</string>", "PLIST19"},
    {{"UrlUserInformation"}, "proxy https://ann:url-USERINFO20@example.com/x", "proxy https://ann:***@example.com/x",
     "USERINFO20"},
    {{"BareUserInformation"}, "connecting as ann:bare-USERINFO21@example.com", "connecting as ann:***@example.com",
     "USERINFO21"},
    {{"PercentEncodedKey"}, "access%5Ftok%65n=pct-ENCODED22&n=1", "access%5Ftok%65n=***&n=1", "ENCODED22"},
    {{"EscapedJsonKey"}, "{\"access\\u005ftoken\":\"esc-ESCAPED23\"}", "{\"access\\u005ftoken\":\"***\"}", "ESCAPED23"},
    {{"JsonInsideALogLine"}, "<-- getUserID (RC:200 - OK)\n\t{\"status\":200,\"data\":{\"session\":{\"sid\":\"emb-INLINE24\"}}}\n",
     "<-- getUserID (RC:200 - OK)\n\t{\"status\":200,\"data\":{\"session\":{\"sid\":\"***\"}}}\n", "INLINE24"},
    {{"JsonCutShort"}, "{\"a\":{\"token\":\"cut-CUT25\",\"b\":[1,2", "{\"a\":{\"token\":\"***\",\"b\":[1,2", "CUT25"},
    {{"BasicCredentialInProse"}, "proxy retried with Basic YW5uOmJhc2ljLUJBU0lDMzg= for ann",
     "proxy retried with Basic *** for ann", "YW5uOmJhc2ljLUJBU0lDMzg"},
    {{"SingleQuotedKeys"}, "params {'access_token': 'sq-SINGLE28', 'user': 'ann', 'pass' => 'sq-other'}",
     "params {'access_token': '***', 'user': 'ann', 'pass' => '***'}", "SINGLE28"},
    {{"KeyEqualsValueSemicolon"},
     "request {\n    Accept = \"*/*\";\n    \"oauth_token\" = tok-EQUALS29;\n    secret = \"two words-EQUALS30\";\n}",
     "request {\n    Accept = \"*/*\";\n    \"oauth_token\" = ***;\n    secret = \"***\";\n}", "EQUALS29"},
    {{"QtDebugPrintOfAMap"},
     "QMap((\"password\", QVariant(QString, \"qt-QTMAP31\"))(\"retries\", QVariant(int, 3))(\"token\", "
     "QVariant(int, 4711))(\"user\", QVariant(QString, \"ann\")))",
     "QMap((\"password\", QVariant(QString, \"***\"))(\"retries\", QVariant(int, 3))(\"token\", "
     "QVariant(int, ***))(\"user\", QVariant(QString, \"ann\")))",
     "QTMAP31"},
    {{"QtDebugPrintOfAStringHash"}, "QHash((\"sid\", \"qt-QTHASH32\"))", "QHash((\"sid\", \"***\"))", "QTHASH32"},
    {{"TokenInAUrlPath"}, "GET https://api.example.com/1/oauth/token/path-URLPATH33/refresh?x=1 failed",
     "GET https://api.example.com/1/oauth/token/***/refresh?x=1 failed", "URLPATH33"},
    {{"PrivateKey"}, "{\"type\":\"service\",\"private_key\":\"-----BEGIN PRIVATE KEY-----pk-PRIVATE34\"}",
     "{\"type\":\"service\",\"private_key\":\"***\"}", "PRIVATE34"},
    {{"Jwt"}, "id_jwt=eyJhbGciOi.jwt-JWT35.sig&n=1", "id_jwt=***&n=1", "JWT35"},
    {{"Signature"}, "oauth_signature=sig-SIGNATURE36&oauth_nonce=1", "oauth_signature=***&oauth_nonce=1", "SIGNATURE36"},
    {{"Pin"}, "{\"pin\":\"pin-PIN37\",\"spinner\":true,\"pinned\":2}", "{\"pin\":\"***\",\"spinner\":true,\"pinned\":2}",
     "PIN37"},
    {{"UnquotedAssignmentWithBlanks"}, "refreshed: access_token = at-SPACED40 expires_in = 3600\nnext try",
     "refreshed: access_token = *** expires_in = 3600\nnext try", "SPACED40"},
    {{"QuotedAssignmentWithBlanksAndNoSemicolon"}, "config: client_secret = 'cs-SPACED41' retries = 2",
     "config: client_secret = '***' retries = 2", "SPACED41"},
    {{"EncodedUrlInsideAQueryValue"},
     "GET /login?redirect=https%3A%2F%2Fapp.example.com%2Fcb%3Fcode%3Dcb-ENCODED42%26state%3Dx&n=1",
     "GET /login?redirect=https%3A%2F%2Fapp.example.com%2Fcb%3Fcode%3D***%26state%3Dx&n=1", "ENCODED42"},
    {{"EncodedUrlInsideAJsonValue"}, "{\"next\":\"https%3A%2F%2Fh.example%2F%3Faccess_token%3Djs-ENCODED43\"}",
     "{\"next\":\"https%3A%2F%2Fh.example%2F%3Faccess_token%3D***\"}", "ENCODED43"},
    {{"UrlEncodedTwice"}, "state=https%253A%252F%252Fh.example%252F%253Ftoken%253Dtw-ENCODED44",
     "state=https%253A%252F%252Fh.example%252F%253Ftoken%253D***", "ENCODED44"},
    {{"JwtInAFieldNotNamedSecret"},
     "{\"user\":\"ann\",\"id\":\"eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJzdWIiOiJhbm4ifQ.jwtsig-JWT45\"}",
     "{\"user\":\"ann\",\"id\":\"***\"}", "JWT45"},
    {{"JwtInProse"}, "signed in with eyJhbGciOiJSUzI1NiJ9.eyJzdWIiOiJhbm4ifQ.prosesig-JWT46 as ann",
     "signed in with *** as ann", "JWT46"},
    {{"ColonPairInALine"}, "config: client_secret: cs-COLON47 retries: 2", "config: client_secret: *** retries: 2",
     "COLON47"},
    {{"ColonPairsOnLinesOfTheirOwn"}, "client_id: app-1\nclient_secret: cs-COLON48\nrefresh-token: 'rt COLON49'",
     "client_id: app-1\nclient_secret: ***\nrefresh-token: '***'", "COLON48"},
    {{"ColonPairQuoted"}, "saved {access_token: \"at COLON50\", expires_in: 3600}",
     "saved {access_token: \"***\", expires_in: 3600}", "COLON50"},
    {{"QuotedOAuthParameters"},
     "signing OAuth oauth_consumer_key=\"ck-1\", oauth_token=\"tok-QUOTED51\", oauth_signature=\"sig-QUOTED52\"",
     "signing OAuth oauth_consumer_key=\"ck-1\", oauth_token=\"***\", oauth_signature=\"***\"", "QUOTED51"},
    {{"SingleQuotedPair"}, "retry oauth_token='tok-QUOTED53' oauth_nonce='n1'", "retry oauth_token='***' oauth_nonce='n1'",
     "QUOTED53"},
    {{"QueryInsideAQuotedAttribute"}, "<a href=\"https://h.example/cb?token=tok-QUOTED54&n=1\">",
     "<a href=\"https://h.example/cb?token=***&n=1\">", "QUOTED54"},
    {{"EmptyQuotedSecretAndWordsThatOnlyHoldOne"}, "oauth_token=\"\" inserted QR barcode: /tmp/code.png tokens: 3",
     "oauth_token=\"\" inserted QR barcode: /tmp/code.png tokens: 3", ""},
    {{"DottedWordsThatAreNoJwt"}, "saved eyJunk.part.jpg and 50%25 of a%2Fb; count = 3",
     "saved eyJunk.part.jpg and 50%25 of a%2Fb; count = 3", ""},
    {{"WordsThatOnlyLookSecret"}, "{\"author\":\"Ann\",\"side\":\"left\",\"inside\":1}",
     "{\"author\":\"Ann\",\"side\":\"left\",\"inside\":1}", ""},
    {{"RouteLineIsNoHeader"}, "getToken: the reply holds no token", "getToken: the reply holds no token", ""},
    {{"BracketsThatAreNoJson"}, "[INFO] {not json} side=left", "[INFO] {not json} side=left", ""},
    {{"PlainUrlPathAndAssignment"}, "saved to https://example.com/photos/barcode/list.jpg; count = 3;",
     "saved to https://example.com/photos/barcode/list.jpg; count = 3;", ""},
};

} // namespace qz::test
