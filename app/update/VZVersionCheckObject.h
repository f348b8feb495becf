#pragma once

// The update check: fetches the update feed (an RSS document with the software-update namespace),
// reads the newest release's version, date, download address and notes, compares the version with
// the running one and tells the user, offering to open the download address in the browser.
// Nothing is downloaded or installed here. Addresses from the feed are fetched or opened only when
// they are http or https. Main thread only; fetches wait in a local event loop, bounded by
// kFeedLimits (BoundedReply.h).
//
//   VZVersionCheckObject *checker = VZVersionCheckObject::defaultChecker();
//   checker->setCurrentVersion(app->currentVersion());
//   checker->setAppCastURL(app->appCastURL());
//   checker->checkforUpdates(app);

#include "app/update/BoundedReply.h"

#include <QObject>
#include <QString>

#include <optional>

class QXmlStreamReader;

namespace qz::shell {

class VZVersionCheckObject : public QObject
{
    Q_OBJECT

public:
    explicit VZVersionCheckObject(QObject *parent = nullptr);
    ~VZVersionCheckObject() override;

    // The shared checker, made on first use.
    static VZVersionCheckObject *defaultChecker();

    // The namespace prefix and names of the software-update feed format.
    static const QString &shortVersionStringAttribute();   // "sparkle:shortVersionString"
    static const QString &versionAttribute();              // "sparkle:version"
    static const QString &releaseNotesLinkElement();       // "sparkle:releaseNotesLink"
    static const QString &md5SumAttribute();                // "sparkle:md5Sum"

    QString currentVersion() const { return m_currentVersion; }
    void setCurrentVersion(const QString &version) { m_currentVersion = version; }
    QString appCastURL() const { return m_appCastURL; }
    void setAppCastURL(const QString &address) { m_appCastURL = address; }
    qint64 autoCheck() const { return m_autoCheck; }
    void setAutoCheck(qint64 flag) { m_autoCheck = flag; }
    qint64 mDebug() const { return m_mDebug; }
    void setMDebug(qint64 flag) { m_mDebug = flag; }
    qint64 updateCheckInterval() const { return m_updateCheckInterval; }
    void setUpdateCheckInterval(qint64 seconds) { m_updateCheckInterval = seconds; }
    // The bounds of the feed's and the release notes' fetches (kFeedLimits; tests set smaller ones).
    const ReplyLimits &fetchLimits() const { return m_fetchLimits; }
    void setFetchLimits(const ReplyLimits &limits) { m_fetchLimits = limits; }

    // What the last feed gave (kept between checks; a later check overwrites what it finds).
    QString updatePudDate() const { return m_updatePudDate; }
    QString updateTitle() const { return m_updateTitle; }
    QString updateDownload() const { return m_updateDownload; }
    QString updateVersion() const { return m_updateVersion; }
    QString updateChangeLog() const { return m_updateChangeLog; }

    // One check. A sender (any object) marks a check the user asked for: only then is a failed
    // fetch shown in an alert. The result alert follows one turn of the event loop later.
    void checkforUpdates(QObject *sender);

    // Reads a feed; false (logged, no alert) when it is not well-formed.
    bool parseFeed(const QString &text);

    // Fetches a release-notes page and turns it into plain text of at most 1000 characters and
    // "...\n"; also kept as the notes. No value when the page could not be fetched or read.
    std::optional<QString> createTextChangeLog(const QString &address);

    // Compares the versions and shows the result alert.
    void newversionMainThread();
    // The failure alert of a check the user asked for.
    void reportErrorFromThread(const QString &error);

private:
    void didStartElement(const QXmlStreamReader &reader);
    void foundCharacters(const QString &text);
    void foundCDATA(const QString &text);
    void parserDidEndDocument();
    void openDownload();

    QString m_currentVersion;
    QString m_appCastURL;
    qint64 m_autoCheck = 0;
    qint64 m_mDebug = 0;
    qint64 m_updateCheckInterval = 0;
    QString m_currentXMLTag;
    QString m_currentXMLTagValue;
    QString m_updatePudDate;
    QString m_updateTitle;
    QString m_updateDownload;
    QString m_updateVersion;
    QString m_updateChangeLog;
    qint64 m_inItemElement = 0;
    ReplyLimits m_fetchLimits = kFeedLimits;
};

} // namespace qz::shell
