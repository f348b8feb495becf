// The sharing-ticket, rating, keyword and metadata routines of the file client.

#include "app/online/OVKQuoveraFiles.h"

#include "app/online/QuoveraDates.h"
#include "app/online/QuoveraJson.h"
#include "app/online/QuoveraRedaction.h"

namespace qz::online {

namespace {
// filesharingURL does not use this text: its own refusal carries the routine's name, the others
// here share this one.
const QString kNeedsFileId = QStringLiteral("fileID - nil -- required fileID");
const QString kToken = QStringLiteral("access_token");
const QString kUserId = QStringLiteral("userid");
const QString kFileId = QStringLiteral("fileid");
} // namespace

qint64 OVKQuoveraFiles::filesharingURL(const QString &fileId, const QString &ticketDescription, const QDateTime &expires,
                                       const OVKUserSession *session)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> filesharingURL %1").arg(fileId));
    // The test is for null, not for emptiness: an empty text that is not null passes and goes out
    // as the file id.
    if (fileId.isNull())
        return refuse(-3, QStringLiteral("filesharingURL fileID - nil -- required fileID"));
    QuoveraParameters parameters{{kFileId, fileId}, {kUserId, userIdOf(session)}, {QStringLiteral("description"), ticketDescription}};
    // The local calendar day is what counts, so the conversion comes before date(): 31 March 23:30
    // UTC is sent as 1 April on a machine two hours ahead of UTC. Taking the date without
    // toLocalTime() would give the day in whatever time zone the caller's value holds.
    if (expires.isValid())
        parameters.append({QStringLiteral("expdate"), serviceExpiryDate(expires.toLocalTime().date())});
    parameters.append({kToken, tokenOf(session)});
    return send({Method::Get, quoveraPath::registration, QStringLiteral("filesharingURL"), parameters}, 0, -3);
}

qint64 OVKQuoveraFiles::fileSharingListTickets(const QString &fileId, const OVKUserSession *session)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> fileSharingListTickets %1").arg(fileId));
    if (fileId.isNull())
        return refuse(-3, kNeedsFileId);
    return send({Method::Get, quoveraPath::registration, QStringLiteral("fileSharingListTickets"),
                 {{kFileId, fileId}, {kUserId, userIdOf(session)}, {kToken, tokenOf(session)}}},
                0, -3);
}

// Only the file id is checked; the ticket goes into the request as the caller gave it.
qint64 OVKQuoveraFiles::fileSharingDeleteTickets(const QString &fileId, const QString &ticket, const OVKUserSession *session)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> fileSharingDeleteTickets %1").arg(fileId));
    if (fileId.isNull())
        return refuse(-3, kNeedsFileId);
    return send({Method::Get, quoveraPath::registration, QStringLiteral("fileSharingDeleteTickets"),
                 {{kFileId, fileId}, {QStringLiteral("ticket"), ticket}, {kUserId, userIdOf(session)}, {kToken, tokenOf(session)}}},
                0, -3);
}

qint64 OVKQuoveraFiles::getMetadataFromWatermarkFile(const QString &fileId, qint64 getData, const OVKUserSession *session)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> getMetadataFromWatermarkFile %1").arg(fileId));
    // The sign-in test looks at the token, the one session value this request carries; no user id
    // is sent. The codes differ from those of the neighbours: -1 for a missing token and -2 for a
    // missing file id, where the others use -3 for the file id.
    if (tokenOf(session).isNull())
        return refuse(-1, QStringLiteral("userID - nil -- not logged"));
    if (fileId.isNull())
        return refuse(-2, kNeedsFileId);
    return send({Method::Get, quoveraPath::registration, QStringLiteral("getMetadataFromWatermarkFile"),
                 {{kFileId, fileId}, {QStringLiteral("getdata"), QString::number(getData)}, {kToken, tokenOf(session)}}},
                0, -1);
}

// Common path of both rating routines, which differ in the route and in whether a user id is
// required. Checks run in the order file id, rating, user, so a call with several faults is
// refused for the first of them.
qint64 OVKQuoveraFiles::rate(const QString &route, const QString &fileId, const QVariant &starRating,
                             const OVKUserSession *session, bool needsUser)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> %1 %2").arg(route, fileId));
    if (fileId.isNull())
        return refuse(-3, kNeedsFileId);
    // A rating is a number or a numeric text; it goes out as its text.
    QString ratingText;
    // Text and floating types must be tested before the general conversion, because they convert
    // to qint64 as well and a 4.5 would lose its fraction there. As it stands 4.5 goes out as
    // "4.5", 3.0 as "3" and an integer 4 as "4". An absent rating matches no branch and leaves the
    // text null.
    if (starRating.typeId() == QMetaType::QString)
        ratingText = starRating.toString();
    else if (starRating.typeId() == QMetaType::Double || starRating.typeId() == QMetaType::Float)
        ratingText = QString::number(starRating.toDouble());
    else if (starRating.isValid() && starRating.canConvert<qint64>())
        ratingText = QString::number(starRating.toLongLong());
    // The integer serves the range check alone; the request carries ratingText. A 5 passes and a 6
    // or -1 is refused, while the null test catches an absent rating whatever number a null text
    // converts to.
    const qint64 stars = integerValue(QJsonValue(ratingText));
    if (ratingText.isNull() || stars < 0 || stars > 5)
        return refuse(-3, QStringLiteral("stars - nil -- or out of range 0-5 only"));
    // Code -4 sets a missing user apart from the -3 used for a bad file id or rating.
    if (needsUser && userIdOf(session).isNull())
        return refuse(-4, QStringLiteral("user - nil -- required userID"));
    return send({Method::Get, quoveraPath::api, route,
                 {{kFileId, fileId}, {QStringLiteral("rating"), ratingText}, {kUserId, userIdOf(session)}, {kToken, tokenOf(session)}}},
                0, -3);
}

// Passes false for needsUser, so the rating is sent even when the session yields no user id.
qint64 OVKQuoveraFiles::setMedianRating(const QString &fileId, const QVariant &starRating, const OVKUserSession *session)
{
    return rate(QStringLiteral("setMedianRating"), fileId, starRating, session, false);
}

qint64 OVKQuoveraFiles::setUserSpecificRating(const QString &fileId, const QVariant &starRating,
                                              const OVKUserSession *session)
{
    return rate(QStringLiteral("setUserSpecificRating"), fileId, starRating, session, true);
}

// Requires a file id and then a user id, with the same codes as rate(); the keywords themselves
// are not checked.
qint64 OVKQuoveraFiles::setKeywords(const QString &fileId, const QString &keywords, const OVKUserSession *session)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> setKeywords %1").arg(fileId));
    if (fileId.isNull())
        return refuse(-3, kNeedsFileId);
    if (userIdOf(session).isNull())
        return refuse(-4, QStringLiteral("user - nil -- required userID"));
    return send({Method::Get, quoveraPath::api, QStringLiteral("setKeywords"),
                 {{kFileId, fileId}, {QStringLiteral("keywords"), keywords}, {kUserId, userIdOf(session)}, {kToken, tokenOf(session)}}},
                0, -3);
}

} // namespace qz::online
