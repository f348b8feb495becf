/*
 * Checks OAuth 1.0 HMAC-SHA1 signing from two sides. One test compares the signature base string
 * and the signature with fixed text, so it also pins the steps in between. Another signs several
 * shapes of request with fresh headers and hands them to a verifier in a separate Python process,
 * which has to reach the same signature by itself. The last one covers the nonce and form helpers.
 * The tests share no state and send nothing over the network.
 */
#include "app/online/OAuth1Signer.h"

#include "tests/app/online/OAuthlibJudge.h"

#include <gtest/gtest.h>

using namespace qz;

using qz::online::OAuth1Credentials;
using qz::online::OAuth1Parameters;
using qz::online::OAuth1Signer;

TEST(OAuth1Signer, KnownVectorOfTheStandard)
{
    // The worked example of the OAuth 1.0 protocol (photos.example.net).
    OAuth1Credentials credentials{QStringLiteral("dpx95u4j0o4d8s18"), QStringLiteral("kd24iq12o263ja94")};
    // Key, secret and verifier, in that order. With the verifier empty and no callback set, the
    // expected base string has neither oauth_verifier nor oauth_callback.
    credentials.token = {QStringLiteral("nnpp935s01sl7vtp"), QStringLiteral("pfsferu6ol9j7j98"), QString()};
    const QUrl url(QStringLiteral("http://photos.example.net/photos?file=vacation.jpg&size=original"));
    // Nonce and timestamp are passed in, since generated ones could not be compared with fixed
    // text. The query's pairs are appended last, yet "file" is expected first and "size" last, so
    // the sorting has to happen in signatureBaseString.
    const OAuth1Parameters all = OAuth1Signer::protocolParameters(credentials, QStringLiteral("kltj2428dn5320fy"), 1191242096)
                                 + OAuth1Parameters{{QStringLiteral("file"), QStringLiteral("vacation.jpg")},
                                                    {QStringLiteral("size"), QStringLiteral("original")}};
    // The address still carries its query here, but file and size are expected just once: they
    // count through the list, and the address part ends at /photos.
    const QByteArray base = OAuth1Signer::signatureBaseString("GET", url, all);
    // The joined list of pairs is percent-encoded as a whole, so its "=" shows as %3D and its "&"
    // as %26. The bare "&" appears twice, between method, address and parameters.
    EXPECT_EQ(base, QByteArray("GET&http%3A%2F%2Fphotos.example.net%2Fphotos&file%3Dvacation.jpg%26oauth_consumer_key%3D"
                               "dpx95u4j0o4d8s18%26oauth_nonce%3Dkltj2428dn5320fy%26oauth_signature_method%3DHMAC-SHA1"
                               "%26oauth_timestamp%3D1191242096%26oauth_token%3Dnnpp935s01sl7vtp%26oauth_version%3D1.0"
                               "%26size%3Doriginal"));
    // The HMAC key is both secrets joined by "&": kd94hf93k423kf44&pfkkdhi9sl3r4s00. The 20-byte
    // digest becomes 28 characters of Base64.
    EXPECT_EQ(OAuth1Signer::sign(base, credentials.consumerSecret, credentials.token.secret),
              QByteArray("tR3+Ty81lMeYAr/Fid0kMTYa/WM="));
}

TEST(OAuth1Signer, OauthlibAcceptsEveryShapeOfRequest)
{
    // The rows below fill these fields by position, so a new field or another order means changing
    // them all. An empty string stands for a value the request does not have.
    struct Case
    {
        const char *name;
        QByteArray method;
        QString uri;
        OAuth1Parameters form;
        QString tokenKey, tokenSecret, verifier, callback;
    };
    // What the rows can catch: port 8443 is not the default and must stay in the signed address;
    // "ü" must be encoded as its UTF-8 bytes, %C3%BC; the token secret "s3cr%t&" must enter the
    // key as s3cr%25t%26; and the repeated name "list" must be sorted by value, false before true,
    // although the address has them the other way round.
    const QList<Case> cases{
        {"request token: consumer alone, out-of-band callback", "POST",
         QStringLiteral("https://api.example.test/1/oauth/request_token"), {}, {}, {}, {}, QStringLiteral("oob")},
        {"access token: token and verifier", "POST", QStringLiteral("https://api.example.test:8443/1/oauth/access_token"),
         {}, QStringLiteral("reqtok"), QStringLiteral("reqsecret"), QStringLiteral("reqtok"), {}},
        {"form with blanks, plus, unicode and reserved characters", "POST",
         QStringLiteral("https://api.example.test/1/search/dropbox/Apps/Quazel"),
         {{QStringLiteral("query"), QStringLiteral("a b+c/ü&=~*")}, {QStringLiteral("root"), QStringLiteral("dropbox")},
          {QStringLiteral("path"), QStringLiteral("/Apps/Quazel/XMP+IPTC Sets")}},
         QStringLiteral("acc"), QStringLiteral("s3cr%t&"), {}, {}},
        {"query on the address, repeated names", "GET",
         QStringLiteral("https://api.example.test/1/metadata/dropbox/Apps/Quazel?hash=ab%20c&list=true&list=false"),
         {}, QStringLiteral("acc"), QStringLiteral("sec"), {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The "&" in the consumer secret would look like the separator of the HMAC key if it were
        // left bare; encoded, the key starts with consumer%26secret~&.
        OAuth1Credentials credentials{QStringLiteral("consumer key"), QStringLiteral("consumer&secret~")};
        credentials.token = {c.tokenKey, c.tokenSecret, c.verifier};
        credentials.callback = c.callback;
        const QUrl url(c.uri);
        const QByteArray header = OAuth1Signer::authorizationHeader(c.method, url, c.form, credentials);
        ASSERT_TRUE(header.startsWith("OAuth "));
        // The same form goes into the header's signature and into the body, and the address is
        // given in its encoded form, so the judge sees what a server would receive.
        const qz::test::OAuthlibVerdict verdict = qz::test::oauthlibVerify(
            c.method, url.toString(QUrl::FullyEncoded), header, OAuth1Signer::formBody(c.form),
            credentials.consumerSecret, c.tokenSecret);
        EXPECT_TRUE(verdict.valid);
        // value() gives an empty string for a name that is not in the map, so these comparisons
        // also hold for rows without a token, verifier or callback.
        EXPECT_EQ(verdict.oauthParameters.value(QStringLiteral("oauth_consumer_key")), credentials.consumerKey);
        EXPECT_EQ(verdict.oauthParameters.value(QStringLiteral("oauth_token")), c.tokenKey);
        EXPECT_EQ(verdict.oauthParameters.value(QStringLiteral("oauth_verifier")), c.verifier);
        EXPECT_EQ(verdict.oauthParameters.value(QStringLiteral("oauth_callback")), c.callback);

        // A wrong secret is caught by the same judge: the check is not vacuous.
        EXPECT_FALSE(qz::test::oauthlibVerify(c.method, url.toString(QUrl::FullyEncoded), header,
                                              OAuth1Signer::formBody(c.form), QStringLiteral("other"), c.tokenSecret)
                         .valid);
    }
}

TEST(OAuth1Signer, NoncesDifferAndFormsRoundTrip)
{
    EXPECT_NE(OAuth1Signer::makeNonce(), OAuth1Signer::makeNonce());
    EXPECT_EQ(OAuth1Signer::makeNonce().size(), 32);
    const OAuth1Parameters pairs{{QStringLiteral("oauth_token"), QStringLiteral("a b/c")},
                                 {QStringLiteral("oauth_token_secret"), QStringLiteral("x+y=z&")}};
    EXPECT_EQ(OAuth1Signer::parseForm(OAuth1Signer::formBody(pairs)), pairs);
    // "+" is read as a blank, a name without "=" gets an empty value, a lone "=" is kept as a pair
    // of two empty strings instead of being dropped, and %41 becomes "A".
    EXPECT_EQ(OAuth1Signer::parseForm("a=1+2&b&=&c=%41"),
              (OAuth1Parameters{{QStringLiteral("a"), QStringLiteral("1 2")}, {QStringLiteral("b"), QString()},
                                {QString(), QString()}, {QStringLiteral("c"), QStringLiteral("A")}}));
}
