#pragma once

// A user group of the notarisation service and the client of the group routines: listing,
// searching, creating and deleting groups, posts with an attached file, joining requests and
// members. Replies are posted as "QuoveraGroupNotification".

#include "app/online/OVKQuoveraBase.h"

#include <QJsonArray>

namespace qz::online {

class OVKQuoveraGroups : public OVKQuoveraBase
{
    Q_OBJECT

public:
    explicit OVKQuoveraGroups(QObject *parent = nullptr);

    QString groupName() const { return m_groupName; }
    void setGroupName(const QString &name) { m_groupName = name; }
    QString groupID() const { return m_groupID; }
    void setGroupID(const QString &id) { m_groupID = id; }
    QString groupDetails() const { return m_groupDetails; }
    void setGroupDetails(const QString &details) { m_groupDetails = details; }
    qint64 groupApproval() const { return m_groupApproval; }
    void setGroupApproval(qint64 approval) { m_groupApproval = approval; }

    QString replyNotificationName() const override;

    // 1 "Yes", 0 "No", anything else a null string.
    static QString groupAprovalAsString(qint64 approval);
    QString description() const;
    // Fills the group from the entry at the index. An index outside the list or an entry that is
    // not an object changes nothing and answers false.
    static bool extractGroup(OVKQuoveraGroups *group, const QJsonArray &list, qint64 index);

    qint64 getSingleGroup(const QString &groupId, const OVKUserSession *session);
    qint64 getUserGroups(const OVKUserSession *session);
    qint64 searchGroup(const QString &groupName, const OVKUserSession *session);
    // The service takes every new group as approved ("approval" 1) and no image.
    qint64 createGroup(const QString &name, const QString &details, qint64 approval, const QByteArray &image,
                       const OVKUserSession *session);
    qint64 deleteGroup(const QString &groupId, const OVKUserSession *session);
    // The file goes with the post only when both its bytes and its name are given.
    qint64 createGroupPost(const QString &postText, const QString &groupId, const QByteArray &fileData, qint64 fileType,
                           const QString &fileName, const OVKUserSession *session);
    qint64 getAllPostsInGroup(const QString &groupId, const OVKUserSession *session);
    qint64 deletePostFromGroup(const QString &postId, const OVKUserSession *session);
    qint64 viewGroupJoiningRequests(const QString &groupId, const OVKUserSession *session);
    // No service routine changes a member's access: this asks the joining requests for the member
    // (posted as "viewGroupJoiningRequests") and sends no access level.
    qint64 updateUserGroupAccess(const QString &groupId, qint64 access, const QString &memberUserId,
                                 const OVKUserSession *session);
    qint64 createGroupUser(const QString &groupId, const OVKUserSession *session);
    qint64 viewGroupMembers(const QString &groupId, const OVKUserSession *session);

private:
    qint64 needsUserAndGroup(const OVKUserSession *session, const QString &groupId);

    QString m_groupName;
    QString m_groupID;
    QString m_groupDetails;
    qint64 m_groupApproval = 0;
};

} // namespace qz::online
