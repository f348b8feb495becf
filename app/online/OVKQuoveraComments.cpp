/*
 * Sends the calls that create, delete and list comments, and turns one entry of a JSON list into a
 * comment object. One class serves as client and record, but the two sides do not touch: the calls
 * take ids and text as arguments and leave the comment fields alone, which extractComment() or the
 * setters fill. A call runs its guards, then leaves sending and reply handling to the base class.
 */
#include "app/online/OVKQuoveraComments.h"

#include "app/online/QuoveraJson.h"
#include "app/online/QuoveraRedaction.h"

#include <QJsonObject>

namespace qz::online {

namespace {
const QString kNotLoggedUser = QStringLiteral("userID - nil -- not logged");
const QString kNeedsFileId = QStringLiteral("fileID - nil -- required fileID");
const QString kToken = QStringLiteral("access_token");
} // namespace

OVKQuoveraComments::OVKQuoveraComments(QObject *parent)
    : OVKQuoveraBase(parent)
{
}

QString OVKQuoveraComments::replyNotificationName() const
{
    return quoveraNotification::comment;
}

QString OVKQuoveraComments::description() const
{
    // The texts go in with one arg call, so a "%5" typed in a comment is printed as it stands.
    return QStringLiteral("%1 (x%2)\n\t Comment: '%3'\n\t(id: %4) at %5 by User: %6")
        .arg(QString::fromLatin1(metaObject()->className()), QString::number(quintptr(this), 16), m_comment, m_commentId,
             m_date, m_username);
}

bool OVKQuoveraComments::extractComment(OVKQuoveraComments *comment, const QJsonArray &list, qint64 index)
{
    if (!comment || index < 0 || index >= list.size())
        return false;
    const QJsonValue entry = list.at(index);
    if (!entry.isObject()) {
        logOnline(QStringLiteral("extractComment: entry %1 is not an object").arg(index));
        return false;
    }
    const QJsonObject object = entry.toObject();
    // Past the two checks above nothing is refused: an entry without "id" still answers true.
    comment->m_comment = textValue(object.value(QStringLiteral("comment")));
    comment->m_date = textValue(object.value(QStringLiteral("date")));
    comment->m_username = textValue(object.value(QStringLiteral("username")));
    comment->m_commentId = textValue(object.value(QStringLiteral("id")));
    return true;
}

// The first guard that fails decides the code: -1 without a user id, -3 without a file id, -4
// without a text. A null token passes all three and is caught by send(), which answers -1 as well;
// the log line tells the two apart.
qint64 OVKQuoveraComments::createComments(const QString &commentText, const QString &fileId, const OVKUserSession *session)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> createComments fileID: %1 - %2").arg(fileId, commentText));
    if (userIdOf(session).isNull())
        return refuse(-1, kNotLoggedUser);
    if (fileId.isNull())
        return refuse(-3, kNeedsFileId);
    if (commentText.isNull())
        return refuse(-4, QStringLiteral("comment - nil -- required comment text"));
    return send({Method::Post, quoveraPath::api, QStringLiteral("createComments"),
                 {{QStringLiteral("comment"), commentText},
                  {QStringLiteral("fileid"), fileId},
                  {QStringLiteral("userid"), userIdOf(session)},
                  {kToken, tokenOf(session)}}},
                0, -1);
}

qint64 OVKQuoveraComments::deleteCommentOnFile(const QString &commentId, const OVKUserSession *session)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> deleteCommentOnFile %1").arg(commentId));
    if (userIdOf(session).isNull())
        return refuse(-1, kNotLoggedUser);
    // A missing comment id answers -4, the code createComments() uses for a missing text.
    if (commentId.isNull())
        return refuse(-4, QStringLiteral("commentID - nil -- required commentID"));
    return send({Method::Post, quoveraPath::api, QStringLiteral("deleteCommentOnFile"),
                 {{QStringLiteral("commentid"), commentId}, {QStringLiteral("userid"), userIdOf(session)}, {kToken, tokenOf(session)}}},
                0, -1);
}

// The user id must exist but is not sent: the GET carries only the file id and the token.
qint64 OVKQuoveraComments::getAllCommentsOnFile(const QString &fileId, const OVKUserSession *session)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> getAllCommentsOnFile fileID: %1").arg(fileId));
    if (userIdOf(session).isNull())
        return refuse(-1, kNotLoggedUser);
    if (fileId.isNull())
        return refuse(-3, kNeedsFileId);
    return send({Method::Get, quoveraPath::registration, QStringLiteral("getAllCommentsOnFile"),
                 {{QStringLiteral("fileid"), fileId}, {kToken, tokenOf(session)}}},
                0, -1);
}

} // namespace qz::online
