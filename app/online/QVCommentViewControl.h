#pragma once

// A small panel for commenting on one file of the notarisation service: the file's name and a
// comment field, the selected comment with its author's name and picture, and a comment count.
// Whoever places it sets its session, comment client and file; until then adding only logs.
// Browsing and deleting comments are not offered yet and only log.

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace qz::online {

class OVKQuoveraComments;
class OVKUserSession;

class QVCommentViewControl : public QWidget
{
    Q_OBJECT

public:
    explicit QVCommentViewControl(QWidget *parent = nullptr);
    ~QVCommentViewControl() override;

    OVKUserSession *userSession() const { return m_userSession; }
    void setUserSession(OVKUserSession *session) { m_userSession = session; }
    OVKQuoveraComments *qvComment() const { return m_qvComment; }
    void setQvComment(OVKQuoveraComments *client) { m_qvComment = client; }
    QLineEdit *fileName() const { return m_fileName; }
    QLineEdit *fileComment() const { return m_fileComment; }
    QString fileString() const { return m_fileString; }
    void setFileString(const QString &name) { m_fileString = name; }
    QString fileID() const { return m_fileID; }
    void setFileID(const QString &id) { m_fileID = id; }
    QLabel *selectedFileName() const { return m_selectedFileName; }
    QLabel *selectedFileComment() const { return m_selectedFileComment; }
    QLabel *commenterImage() const { return m_commenterImage; }
    QLabel *commenterName() const { return m_commenterName; }
    QLabel *commentCnt() const { return m_commentCnt; }
    qint64 *selectionIndex() const { return m_selectionIndex; }
    void setSelectionIndex(qint64 *index) { m_selectionIndex = index; }

    void addComment(QObject *sender = nullptr);
    void navLeftRight(QObject *sender = nullptr);
    void deleteComment(QObject *sender = nullptr);

private:
    QPointer<OVKUserSession> m_userSession;
    QPointer<OVKQuoveraComments> m_qvComment;
    QLineEdit *m_fileName = nullptr;
    QLineEdit *m_fileComment = nullptr;
    QString m_fileString;
    QString m_fileID;
    QLabel *m_selectedFileName = nullptr;
    QLabel *m_selectedFileComment = nullptr;
    QLabel *m_commenterImage = nullptr;
    QLabel *m_commenterName = nullptr;
    QLabel *m_commentCnt = nullptr;
    qint64 *m_selectionIndex = nullptr;   // not owned
};

} // namespace qz::online
