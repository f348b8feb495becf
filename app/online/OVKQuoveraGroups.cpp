/*
 * Builds the requests for group routines and turns entries of a list reply into group objects.
 * Each request method gathers its parameters, taking the user id and token from the session passed
 * in, and hands them to the base class's send; some first check their arguments and return the
 * result of refuse instead. Routines that create or delete something use POST, the lookups use
 * GET. The request methods leave the object's group fields untouched: those are filled by
 * extractGroup or the setters, so a caller extracts the groups from a reply in a separate step.
 */
#include "app/online/OVKQuoveraGroups.h"

#include "app/online/OVKQuoveraFiles.h"
#include "app/online/QuoveraJson.h"
#include "app/online/QuoveraRedaction.h"

#include <QJsonObject>

namespace qz::online {

namespace {
// The unnamed namespace keeps these constants local to this source. The ticket source of the file
// client defines kToken and kUserId too, in the same enclosing namespace, so merging the two into
// one translation unit would be a redefinition error.
const QString kToken = QStringLiteral("access_token");
const QString kUserId = QStringLiteral("userid");
const QString kGroupId = QStringLiteral("groupid");
} // namespace

OVKQuoveraGroups::OVKQuoveraGroups(QObject *parent)
    : OVKQuoveraBase(parent)
{
}

QString OVKQuoveraGroups::replyNotificationName() const
{
    return quoveraNotification::group;
}

QString OVKQuoveraGroups::groupAprovalAsString(qint64 approval)
{
    switch (approval) {
    case 1: return QStringLiteral("Yes");
    case 0: return QStringLiteral("No");
    default: return QString();
    }
}

QString OVKQuoveraGroups::description() const
{
    // All seven values go into a single arg call, which fills the markers in one pass. With
    // chained calls a group name containing "%5" would itself be taken for a marker. An approval
    // of 2 has no word, so the output shows nothing before "(2)".
    return QStringLiteral("%1 (x%2)\t Group Name: '%3' (id: %4), Aproval: %5 (%6)\n\tDetails: '%7'")
        .arg(QString::fromLatin1(metaObject()->className()), QString::number(quintptr(this), 16), m_groupName, m_groupID,
             groupAprovalAsString(m_groupApproval), QString::number(m_groupApproval), m_groupDetails);
}

bool OVKQuoveraGroups::extractGroup(OVKQuoveraGroups *group, const QJsonArray &list, qint64 index)
{
    // A list of three entries accepts the indexes 0 to 2. This refusal is silent, unlike the one
    // for an entry of the wrong kind, which is logged.
    if (!group || index < 0 || index >= list.size())
        return false;
    const QJsonValue entry = list.at(index);
    if (!entry.isObject()) {
        logOnline(QStringLiteral("extractGroup: entry %1 is not an object").arg(index));
        return false;
    }
    const QJsonObject object = entry.toObject();
    // Nothing is written until the checks above have passed. From here all four fields are
    // assigned, even for keys the entry lacks, so an object reused for several entries keeps no
    // value from the previous one.
    group->m_groupID = textValue(object.value(QStringLiteral("id")));
    group->m_groupName = textValue(object.value(QStringLiteral("name")));
    group->m_groupDetails = textValue(object.value(QStringLiteral("details")));
    group->m_groupApproval = integerValue(object.value(QStringLiteral("approval")));
    return true;
}

// Answers 0 when both ids are present and otherwise the result of refuse, which callers test as a
// condition and return unchanged; a refusal code must therefore never be 0. Both cases use -1, so
// the message alone tells them apart, and a missing user is reported before a missing group.
qint64 OVKQuoveraGroups::needsUserAndGroup(const OVKUserSession *session, const QString &groupId)
{
    if (userIdOf(session).isNull())
        return refuse(-1, QStringLiteral("userID - nil -- not logged"));
    if (groupId.isNull())
        return refuse(-1, QStringLiteral("groupID - nil -- required groupID"));
    return 0;
}

// Makes no check of its own, so a null group id is handed to send like any other. getUserGroups
// and viewGroupJoiningRequests work the same way.
qint64 OVKQuoveraGroups::getSingleGroup(const QString &groupId, const OVKUserSession *session)
{
    return send({Method::Get, quoveraPath::api, QStringLiteral("getSingleGroup"),
                 {{kGroupId, groupId}, {kUserId, userIdOf(session)}, {kToken, tokenOf(session)}}},
                0, -1);
}

qint64 OVKQuoveraGroups::getUserGroups(const OVKUserSession *session)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> getUserGroups %1").arg(userIdOf(session)));
    return send({Method::Get, quoveraPath::api, QStringLiteral("getUserGroups"),
                 {{kUserId, userIdOf(session)}, {kToken, tokenOf(session)}}},
                200, -1);
}

qint64 OVKQuoveraGroups::searchGroup(const QString &groupName, const OVKUserSession *session)
{
    if (groupName.isNull())
        return refuse(-1, QStringLiteral("name - nil -- required group name"));
    // The route is the plural "searchGroups", unlike the method's name. The search sends the token
    // but no user id.
    return send({Method::Get, quoveraPath::api, QStringLiteral("searchGroups"),
                 {{QStringLiteral("groupname"), groupName}, {kToken, tokenOf(session)}}},
                200, -1);
}

qint64 OVKQuoveraGroups::createGroup(const QString &name, const QString &details, qint64 approval, const QByteArray &image,
                                     const OVKUserSession *session)
{
    Q_UNUSED(approval)
    Q_UNUSED(image)
    logOnlineIf(debugLog() != 0, QStringLiteral("--> createGroup %1 ").arg(name));
    // The checks are written out here because a group still to be created has no id for
    // needsUserAndGroup to test.
    if (userIdOf(session).isNull())
        return refuse(-1, QStringLiteral("userID - nil -- not logged"));
    if (name.isNull())
        return refuse(-1, QStringLiteral("name - nil -- required group name"));
    QuoveraParameters parameters{{QStringLiteral("groupname"), name}};
    // Null details leave the parameter out altogether, while an empty text that is not null is
    // sent as an empty "groupdetail".
    if (!details.isNull())
        parameters.append({QStringLiteral("groupdetail"), details});
    parameters.append({QStringLiteral("approval"), QStringLiteral("1")});
    parameters.append({kUserId, userIdOf(session)});
    parameters.append({kToken, tokenOf(session)});
    return send({Method::Post, quoveraPath::api, QStringLiteral("createGroup"), parameters}, 0, -1);
}

qint64 OVKQuoveraGroups::deleteGroup(const QString &groupId, const OVKUserSession *session)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> deleteGroup %1 ").arg(groupId));
    if (const qint64 refused = needsUserAndGroup(session, groupId))
        return refused;
    return send({Method::Post, quoveraPath::api, QStringLiteral("deleteGroup"),
                 {{kGroupId, groupId}, {kUserId, userIdOf(session)}, {kToken, tokenOf(session)}}},
                0, -1);
}

qint64 OVKQuoveraGroups::createGroupPost(const QString &postText, const QString &groupId, const QByteArray &fileData,
                                         qint64 fileType, const QString &fileName, const OVKUserSession *session)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> createGroupPost %1 ").arg(groupId));
    if (const qint64 refused = needsUserAndGroup(session, groupId))
        return refused;
    QuoveraParameters parameters{{QStringLiteral("posttext"), postText},
                                 {kGroupId, groupId},
                                 {QStringLiteral("filetype"), QString::number(fileType)},
                                 {kUserId, userIdOf(session)},
                                 {kToken, tokenOf(session)}};
    // Both tests are for null, so an empty byte array that is not null still counts as a file.
    // With only one of the two given, the post goes out without the attachment, yet "filetype" has
    // already been added above.
    if (!fileName.isNull() && !fileData.isNull()) {
        parameters.append({QStringLiteral("file"), byteBufferDescription(fileData)});
        parameters.append({QStringLiteral("filename"), fileName});
        // The type comes from the name alone, not from the bytes: "photo.PNG" gives "image/png"
        // and "mark.qzk4" gives "application/qzk4".
        parameters.append({QStringLiteral("mimetype"), OVKQuoveraFiles::mimeTypeFromFileNameExt(fileName)});
    } else {
        // Keeps "filename" present in both branches; a post without a file sends it empty and has
        // no "file" or "mimetype".
        parameters.append({QStringLiteral("filename"), QStringLiteral("")});
    }
    return send({Method::Post, quoveraPath::api, QStringLiteral("createGroupPost"), parameters}, 0, -1);
}

qint64 OVKQuoveraGroups::getAllPostsInGroup(const QString &groupId, const OVKUserSession *session)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> getAllPostsInGroup %1 ").arg(groupId));
    // Only the group id is required here; a missing user id does not stop the call.
    if (groupId.isNull())
        return refuse(-1, QStringLiteral("groupID - nil"));
    // Held in a variable so that the log line and send work from the same call.
    const Call call{Method::Get, quoveraPath::api, QStringLiteral("getAllPostsInGroup"),
                    {{kGroupId, groupId}, {kUserId, userIdOf(session)}, {kToken, tokenOf(session)}}};
    // Both values must go into one arg call. The encoded address can contain sequences such as
    // "%2F", and a second, chained arg would take the "%2" in it for its marker and put the
    // parameters in the middle of the address.
    logOnlineIf(debugLog() != 0, QStringLiteral("--> URL %1\nParam: %2 ")
                                     .arg(requestFor(call).url.toString(QUrl::FullyEncoded), parameterDump(call.parameters)));
    return send(call, 200, -1);
}

qint64 OVKQuoveraGroups::deletePostFromGroup(const QString &postId, const OVKUserSession *session)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> deletePostFromGroup %1 ").arg(postId));
    // The post id is enough to name the post: no group id is passed, and the user id is sent
    // without being checked.
    if (postId.isNull())
        return refuse(-1, QStringLiteral("postID - nil -- required postID"));
    return send({Method::Post, quoveraPath::api, QStringLiteral("deletePostFromGroup"),
                 {{QStringLiteral("postid"), postId}, {kUserId, userIdOf(session)}, {kToken, tokenOf(session)}}},
                200, -1);
}

qint64 OVKQuoveraGroups::viewGroupJoiningRequests(const QString &groupId, const OVKUserSession *session)
{
    return send({Method::Get, quoveraPath::api, QStringLiteral("viewGroupJoiningRequests"),
                 {{kGroupId, groupId}, {kUserId, userIdOf(session)}, {kToken, tokenOf(session)}}},
                0, -1);
}

// "userid" holds the member's id here, while the token still belongs to the session's user.
qint64 OVKQuoveraGroups::updateUserGroupAccess(const QString &groupId, qint64 access, const QString &memberUserId,
                                               const OVKUserSession *session)
{
    Q_UNUSED(access)
    return send({Method::Get, quoveraPath::api, QStringLiteral("viewGroupJoiningRequests"),
                 {{kGroupId, groupId}, {kUserId, memberUserId}, {kToken, tokenOf(session)}}},
                0, -1);
}

// The user added is the one signed in: "userid" comes from the session and there is no argument
// for another member.
qint64 OVKQuoveraGroups::createGroupUser(const QString &groupId, const OVKUserSession *session)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> createGroupUser %1 ").arg(groupId));
    if (const qint64 refused = needsUserAndGroup(session, groupId))
        return refused;
    return send({Method::Post, quoveraPath::api, QStringLiteral("createGroupUser"),
                 {{kGroupId, groupId}, {kUserId, userIdOf(session)}, {kToken, tokenOf(session)}}},
                0, -1);
}

qint64 OVKQuoveraGroups::viewGroupMembers(const QString &groupId, const OVKUserSession *session)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> viewGroupMembers %1 ").arg(groupId));
    // The user id is required but not sent; the request below carries just the group id and the
    // token.
    if (const qint64 refused = needsUserAndGroup(session, groupId))
        return refused;
    const Call call{Method::Get, quoveraPath::api, QStringLiteral("viewGroupMembers"),
                    {{kGroupId, groupId}, {kToken, tokenOf(session)}}};
    logOnlineIf(debugLog() != 0, QStringLiteral("--> URL %1\nParam: %2 ")
                                     .arg(requestFor(call).url.toString(QUrl::FullyEncoded), parameterDump(call.parameters)));
    return send(call, 0, -1);
}

} // namespace qz::online
