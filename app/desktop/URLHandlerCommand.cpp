#include "app/desktop/URLHandlerCommand.h"

#include "app/desktop/BundleInfo.h"
#include "app/desktop/DesktopLog.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/UserInteraction.h"

#include <QStringDecoder>

#include <exception>

namespace qz::shell {

namespace {

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// The values a URL's parameters can carry.
struct Parameters {
    QString state;
    QString error;
    QString errorDescription;
    QString verifier;
    QString code;
    QString oauthToken;
    QString userId;
};

QString decodedPart(const QString &raw)
{
    // The whole rest decoded before it was split, so every part of it decodes.
    return URLHandlerCommand::percentDecoded(raw).value_or(QString());
}

// Fills the value the parameter's key names (in any letter case, after a leading "?" or "//";
// first match of the table wins); false when it names none. Key and value are split at the
// parameter's own "=" as received and decoded apart, so that an encoded "=" or "&" stays inside
// its value.
bool takeParameter(const QString &parameter, Parameters &values)
{
    const qsizetype equals = parameter.indexOf(QLatin1Char('='));
    QString probe = decodedPart(equals < 0 ? parameter : parameter.left(equals)).toLower();
    if (probe.startsWith(QLatin1Char('?')))
        probe.remove(0, 1);
    else if (probe.startsWith(QLatin1String("//")))
        probe.remove(0, 2);
    if (equals >= 0)
        probe += QLatin1Char('=');
    const std::pair<const char *, QString Parameters::*> keys[] = {
        {"state=", &Parameters::state},       {"error=", &Parameters::error},
        {"error_description=", &Parameters::errorDescription},
        {"oauth_verifier=", &Parameters::verifier},
        {"code=", &Parameters::code},         {"oauth_token=", &Parameters::oauthToken},
        {"uid=", &Parameters::userId},
    };
    for (const auto &[key, member] : keys) {
        if (probe == QLatin1String(key)) {
            // The text between the first and the second "=" as received, in its own letter case.
            values.*member = decodedPart(parameter.section(QLatin1Char('='), 1, 1));
            return true;
        }
    }
    return false;
}

// An unknown parameter as it may be logged: its key, never its value. A parameter without "=" may
// be a bare value: only its length is told.
QString loggableKey(const QString &parameter)
{
    constexpr qsizetype kLongestKey = 64;
    const qsizetype equals = parameter.indexOf(QLatin1Char('='));
    if (equals < 0)
        return QStringLiteral("(%1 characters without \"=\")").arg(parameter.size());
    const QString key = parameter.left(equals);
    return key.size() > kLongestKey ? key.left(kLongestKey) + QStringLiteral("…") : key;
}

void handleRest(const QString &url, const QString &received)
{
    // A rest whose escapes do not decode counts as empty. Otherwise it is split as received, and
    // each part decoded on its own: an encoded "?", "&" or "=" separates nothing.
    const QString rest = URLHandlerCommand::percentDecoded(received) ? received : QString();
    const qsizetype mark = rest.indexOf(QLatin1Char('?'));
    const QString command = decodedPart(mark < 0 ? rest : rest.left(mark));
    const QString query = mark < 0 ? rest : rest.mid(mark + 1);
    const QString logged = URLHandlerCommand::loggableCommand(rest);
    QZ_LOG_IF(DebugGeneral, lcDesktop) << QStringLiteral("%1, data = (%2 characters)").arg(logged).arg(query.size());

    Parameters values;
    for (const QString &parameter : query.split(QLatin1Char('&'))) {
        if (!takeParameter(parameter, values))
            QZ_LOG(lcDesktop) << QStringLiteral("%1 : var unkown: %2").arg(logged, loggableKey(parameter));
    }

    if (command.startsWith(QLatin1String("//box"))) {
        QZ_LOG_IF(DebugGeneral, lcDesktop)
            << QStringLiteral("box state = (%1 characters)\ncode = (%2 characters)").arg(values.state.size()).arg(values.code.size());
        if (!values.code.isEmpty() && !values.state.isEmpty()) {
            NotificationCenter::defaultCenter().postObject(
                kBoxNotification, values.code,
                QVariantMap{{QStringLiteral("state"), values.state}, {QStringLiteral("code"), values.code}});
        } else {
            QZ_LOG(lcDesktop) << QStringLiteral("box login error");
        }
    } else if (command.startsWith(QLatin1String("//shared"))) {
        QZ_LOG(lcDesktop) << QStringLiteral("//shared not support anymore");
    } else if (!values.userId.isEmpty() && !values.oauthToken.isEmpty()) {
        QZ_LOG_IF(DebugGeneral, lcDesktop)
            << QStringLiteral("Step 2: Request Token Received via URL: (%1 characters)\noauthToken = (%2 characters)\noauthUID = (%3 characters)")
                   .arg(url.size())
                   .arg(values.oauthToken.size())
                   .arg(values.userId.size());
        NotificationCenter::defaultCenter().postObject(kOauthTokenNotification, values.oauthToken);
    }
}

} // namespace

void URLHandlerCommand::performDefaultImplementation() const
{
    processURL(m_directParameter);
}

void URLHandlerCommand::processURL(const QString &url)
{
    processURL(url, BundleInfo::values());
}

void URLHandlerCommand::processURL(const QString &url, const QVariantMap &bundleInfo)
{
    const qsizetype colon = url.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        // Not even a scheme: any of it could be a path or a secret, so only its length is told.
        QZ_LOG(lcDesktop) << QStringLiteral("bad url: (%1 characters)").arg(url.size());
        return;
    }
    const QString scheme = url.left(colon).toUpper();
    const QString rest = url.mid(colon + 1);

    const QStringList schemes = getInfoSchemas(bundleInfo);
    if (schemes.isEmpty()) {
        ui::beep();
        QZ_LOG(lcDesktop) << QStringLiteral(
            "Error - plist no setup correctly for schema--  add CFBundleURLTypes / CFBundleURLSchemes keys");
        return;
    }
    try {
        for (const QString &declared : schemes) {
            if (declared.toUpper() != scheme)
                continue;
            handleRest(url, rest);
            return;
        }
    } catch (const std::exception &error) {
        QZ_LOG(lcDesktop) << QStringLiteral("url handler exception: %1").arg(QString::fromLocal8Bit(error.what()));
    }
}

QString URLHandlerCommand::loggableCommand(const QString &rest)
{
    const qsizetype mark = rest.indexOf(QLatin1Char('?'));
    const QString command = mark < 0 ? rest : rest.left(mark);
    for (const QLatin1String road : {QLatin1String("//box"), QLatin1String("//shared")}) {
        if (command.startsWith(road))
            return road;
    }
    return QStringLiteral("(%1 characters)").arg(command.size());
}

QStringList URLHandlerCommand::getInfoSchemas(const QVariantMap &bundleInfo)
{
    QStringList schemes;
    for (const QVariant &type : bundleInfo.value(QStringLiteral("CFBundleURLTypes")).toList()) {
        for (const QVariant &scheme : type.toMap().value(QStringLiteral("CFBundleURLSchemes")).toList()) {
            if (scheme.typeId() == QMetaType::QString)
                schemes.append(scheme.toString());
        }
    }
    return schemes;
}

std::optional<QString> URLHandlerCommand::percentDecoded(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('%')) {
            // The run up to the next escape, whole: surrogate pairs stay together.
            qsizetype end = text.indexOf(QLatin1Char('%'), i);
            if (end < 0)
                end = text.size();
            bytes.append(QStringView(text).mid(i, end - i).toUtf8());
            i = end - 1;
            continue;
        }
        const int high = i + 1 < text.size() ? hexValue(text.at(i + 1).unicode()) : -1;
        const int low = i + 2 < text.size() ? hexValue(text.at(i + 2).unicode()) : -1;
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.append(static_cast<char>(high * 16 + low));
        i += 2;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

} // namespace qz::shell
