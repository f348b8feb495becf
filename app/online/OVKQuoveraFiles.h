#pragma once

// A stored file of the notarisation service and the client of the file routines: listing,
// uploading, downloading, deleting, renaming, sharing and access (OVKQuoveraFiles.cpp), and the
// sharing tickets, ratings, keywords and metadata (OVKQuoveraFilesTickets.cpp). The object holds the
// fields of one file, filled by extractFile from an entry of a list reply's "files"; replies are
// posted as "QuoveraFileNotification".
//
// A watermark stored on the service is a file of type 2 named "*.qzk4" with the MIME type
// "application/qzk4".

#include "app/online/OVKQuoveraBase.h"

#include <QDateTime>
#include <QJsonArray>
#include <QVariant>

namespace qz::online {

class OVKQuoveraFiles : public OVKQuoveraBase
{
    Q_OBJECT

public:
    explicit OVKQuoveraFiles(QObject *parent = nullptr);

    QString fileName() const { return m_fileName; }
    void setFileName(const QString &name) { m_fileName = name; }
    QString fileID() const { return m_fileID; }
    void setFileID(const QString &id) { m_fileID = id; }
    QString keywords() const { return m_keywords; }
    void setKeywords(const QString &keywords) { m_keywords = keywords; }
    qint64 no_votes() const { return m_noVotes; }
    double avg_rating() const { return m_avgRating; }
    qint64 owner_rating() const { return m_ownerRating; }
    qint64 fileType() const { return m_fileType; }
    void setFileType(qint64 type) { m_fileType = type; }
    qint64 accessType() const { return m_accessType; }
    void setAccessType(qint64 access) { m_accessType = access; }
    qint64 commentCount() const { return m_commentCount; }
    QDateTime uploadDate() const { return m_uploadDate; }
    QDateTime lastUpdated() const { return m_lastUpdated; }
    // Watermark files only; null for other files.
    QString guid() const { return m_guid; }
    QString filehash() const { return m_filehash; }
    QString urlFull() const { return m_urlFull; }
    QString urlThumb() const { return m_urlThumb; }
    qint32 fileSize() const { return m_fileSize; }
    qint32 platform() const { return m_platform; }

    QString replyNotificationName() const override;

    // "application/qzk4" for "*.qzk4" (any case), else "image/" and the lowercased extension.
    static QString mimeTypeFromFileNameExt(const QString &fileName);
    // 2 for "*.qzk4" (any case), else 1.
    static qint64 typeFromFileNameExt(const QString &fileName);
    static qint64 getFileType(const QString &fileName) { return typeFromFileNameExt(fileName); }
    static QString fileAccessAsString(qint64 code);
    static QString fileTypeAsString(qint64 code);
    QString description() const;

    // Fills the file from the entry at the index and answers true. An entry that is no object, has
    // no "urlfull", holds dates that are not texts or counts that are neither numbers nor texts, or
    // has no readable last-update date and no upload date after 2001-01-01 00:00:00 UTC yields no
    // record: the file is left as it was and the answer is false.
    static bool extractFile(OVKQuoveraFiles *file, const QJsonArray &list, qint64 index);

    // ---- listing, transfer and management ----
    qint64 getPublicFiles(const QString &albumId, const OVKUserSession *session);
    qint64 getPublicFiles(const QString &albumId, bool includeFileData, const OVKUserSession *session);
    qint64 getAllFilesInAlbum(const QString &albumId, const OVKUserSession *session);
    qint64 getAllFilesInAlbum(const QString &albumId, bool includeFileData, const OVKUserSession *session);
    qint64 uploadWmkFile(const QString &fileName, qint64 type, qint64 access, const QString &keywords,
                         const QString &fileData, const QString &mimeType, const QString &albumId,
                         const OVKUserSession *session);
    qint64 uploadFile(const QString &fileName, qint64 type, qint64 access, const QString &keywords,
                      const QByteArray &fileData, const QString &mimeType, const QString &albumId,
                      const OVKUserSession *session);
    // A raw download of an http or https address; other schemes are refused.
    qint64 downloadURL(const QString &address);
    qint64 downloadFile(const QString &fileId, const OVKUserSession *session);
    qint64 downloadPostedFile(const QString &fileId, const OVKUserSession *session);
    qint64 downloadSharedFile(const QString &fileId);
    qint64 deleteFileFromUploads(const QString &fileId, const OVKUserSession *session);
    void renameFile(const QString &fileId, const QString &albumId, const QString &newName, const OVKUserSession *session);
    qint64 setFileAccess(const QString &fileId, qint64 access, const OVKUserSession *session);
    qint64 shareFile(const QString &fileId, const OVKUserSession *session);

    // ---- tickets, ratings, keywords and metadata ----
    // expires: the ticket's last day (local date); an invalid date sends no "expdate".
    qint64 filesharingURL(const QString &fileId, const QString &ticketDescription, const QDateTime &expires,
                          const OVKUserSession *session);
    qint64 fileSharingListTickets(const QString &fileId, const OVKUserSession *session);
    qint64 fileSharingDeleteTickets(const QString &fileId, const QString &ticket, const OVKUserSession *session);
    qint64 getMetadataFromWatermarkFile(const QString &fileId, qint64 getData, const OVKUserSession *session);
    // starRating: a number or a numeric text from 0 to 5; an invalid QVariant is absent.
    qint64 setMedianRating(const QString &fileId, const QVariant &starRating, const OVKUserSession *session);
    qint64 setUserSpecificRating(const QString &fileId, const QVariant &starRating, const OVKUserSession *session);
    qint64 setKeywords(const QString &fileId, const QString &keywords, const OVKUserSession *session);

private:
    qint64 rate(const QString &route, const QString &fileId, const QVariant &starRating, const OVKUserSession *session,
                bool needsUser);

    QString m_fileName;
    QString m_fileID;
    QString m_keywords;
    qint64 m_noVotes = 0;
    double m_avgRating = 0;
    qint64 m_ownerRating = 0;
    qint64 m_fileType = 0;
    qint64 m_accessType = 0;
    qint64 m_commentCount = 0;
    QDateTime m_uploadDate;
    QDateTime m_lastUpdated;
    QString m_guid;
    QString m_filehash;
    QString m_urlFull;
    QString m_urlThumb;
    qint32 m_fileSize = 0;
    qint32 m_platform = 0;
};

} // namespace qz::online
