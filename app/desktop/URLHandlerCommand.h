#pragma once

// The handler of the application's own URL scheme ("Quazel", any letter case), through which the
// browser logins of the cloud services return. A URL is split into a command and parameters and
// handed on as one of two notifications, posted synchronously on the calling thread:
//
//   "boxNotification"        object: the code (text); user info {"state": state, "code": code}
//   "oauthTokenNotification" object: the OAuth token (text); no user info
//
// The rest of a URL (after the scheme's ":") is split as received, at its first "?" and then at
// each "&" and a parameter's first "="; each part is percent-decoded on its own, so an encoded
// separator stays inside its value. The object travels as the notification's value object
// (qz::Notification::object). Login codes, states, tokens and paths are never logged: the trace
// lines give their lengths, a command is named only when it is one of the handler's own roads,
// an unknown parameter is logged by its key alone, and a text that is no URL by its length.
//
//   URLHandlerCommand::processURL(QStringLiteral("quazel://box?code=C&state=S"));

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace qz::shell {

inline const QString kBoxNotification = QStringLiteral("boxNotification");
inline const QString kOauthTokenNotification = QStringLiteral("oauthTokenNotification");

class URLHandlerCommand
{
public:
    explicit URLHandlerCommand(QString directParameter)
        : m_directParameter(std::move(directParameter))
    {
    }

    // Hands the command's URL to processURL.
    void performDefaultImplementation() const;

    // Parses one URL with the schemes of the application's bundle information ("Info.plist" among
    // the resources) and posts at most one notification.
    static void processURL(const QString &url);
    // The same with the given bundle information.
    static void processURL(const QString &url, const QVariantMap &bundleInfo);

    // The declared schemes, flattened in order: every string of each "CFBundleURLSchemes" array of
    // the "CFBundleURLTypes" array.
    static QStringList getInfoSchemas(const QVariantMap &bundleInfo);

    // Strict percent-decoding as UTF-8: a "%" without two hexadecimal digits after it, or bytes
    // that are no valid UTF-8, give no value.
    static std::optional<QString> percentDecoded(const QString &text);

    // The command of a URL's rest (the text after the scheme's ":") as it may be logged: "//box" or
    // "//shared" when it begins with one of them, otherwise only its length, since it can be a path
    // or, in a rest without "?", a bare token.
    static QString loggableCommand(const QString &rest);

private:
    QString m_directParameter;
};

} // namespace qz::shell
