#pragma once

// A comment on a stored file of the notarisation service and the client of the comment routines;
// replies are posted as "QuoveraCommentNotification".

#include "app/online/OVKQuoveraBase.h"

#include <QJsonArray>

namespace qz::online {

class OVKQuoveraComments : public OVKQuoveraBase
{
    Q_OBJECT

public:
    explicit OVKQuoveraComments(QObject *parent = nullptr);

    QString commentId() const { return m_commentId; }
    void setCommentId(const QString &id) { m_commentId = id; }
    QString comment() const { return m_comment; }
    void setComment(const QString &text) { m_comment = text; }
    QString username() const { return m_username; }
    void setUsername(const QString &name) { m_username = name; }
    // The date as the service wrote it.
    QString date() const { return m_date; }
    void setDate(const QString &date) { m_date = date; }

    QString replyNotificationName() const override;
    QString description() const;

    // Fills the comment from the entry at the index, each field as read (null when missing or not a
    // text). An index outside the list or an entry that is not an object changes nothing and
    // answers false.
    static bool extractComment(OVKQuoveraComments *comment, const QJsonArray &list, qint64 index);

    qint64 createComments(const QString &commentText, const QString &fileId, const OVKUserSession *session);
    qint64 deleteCommentOnFile(const QString &commentId, const OVKUserSession *session);
    qint64 getAllCommentsOnFile(const QString &fileId, const OVKUserSession *session);

private:
    QString m_commentId;
    QString m_comment;
    QString m_username;
    QString m_date;
};

} // namespace qz::online
