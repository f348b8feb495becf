/*
 * Runs an update check from feed to alert. checkforUpdates fetches the feed and hands its text to
 * parseFeed, which streams through the XML and lets the element, text and CDATA handlers fill the
 * m_update fields. When the document ends well-formed, parserDidEndDocument fills gaps and posts
 * newversionMainThread, which compares versions and may call openDownload. The handlers depend on
 * m_inItemElement and m_currentXMLTag, so they must run in document order.
 */
#include "app/update/VZVersionCheckObject.h"

#include "app/update/BoundedFetch.h"
#include "app/desktop/OpenAddress.h"
#include "app/update/UpdateLog.h"
#include "app/update/VersionComparison.h"
#include "platform/plist/PreferenceStore.h"
#include "platform/ui/Notice.h"
#include "platform/ui/UserInteraction.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>
#include <QXmlStreamReader>

namespace qz::shell {

namespace {

const QString kLastUpdate = QStringLiteral("LastUpdate");
// Shown where the feed gave no version, date or notes. A missing title needs no such text, as the
// alert does not show it.
const QString kMissingVersion = QStringLiteral("TBA");
const QString kMissingDate = QStringLiteral("not available - check online");
const QString kMissingNotes = QStringLiteral("*** Release Notes:\n\n\tNot available currently");

} // namespace

VZVersionCheckObject::VZVersionCheckObject(QObject *parent)
    : QObject(parent)
{
}

VZVersionCheckObject::~VZVersionCheckObject() = default;

// Call it first once the application object exists: that object becomes the parent and deletes the
// checker, which must not be used afterwards.
VZVersionCheckObject *VZVersionCheckObject::defaultChecker()
{
    static VZVersionCheckObject *checker = new VZVersionCheckObject(QCoreApplication::instance());
    return checker;
}

// This name and those below are matched with their prefix as written, so a feed that binds the
// namespace to another prefix is not recognised by them.
const QString &VZVersionCheckObject::shortVersionStringAttribute()
{
    static const QString name = QStringLiteral("sparkle:shortVersionString");
    return name;
}

const QString &VZVersionCheckObject::versionAttribute()
{
    static const QString name = QStringLiteral("sparkle:version");
    return name;
}

const QString &VZVersionCheckObject::releaseNotesLinkElement()
{
    static const QString name = QStringLiteral("sparkle:releaseNotesLink");
    return name;
}

const QString &VZVersionCheckObject::md5SumAttribute()
{
    static const QString name = QStringLiteral("sparkle:md5Sum");
    return name;
}

void VZVersionCheckObject::checkforUpdates(QObject *sender)
{
    // The event loop inside fetchBounded can deliver a second call while a background check is
    // still waiting; one with a sender is turned away here.
    if (sender && m_autoCheck) {
        QZ_LOG(lcUpdate) << QStringLiteral("Already checkin background, please wait");
        return;
    }
    // The stored time lies ahead by the interval: a check at 10:00 with 3600 seconds stores 11:00.
    // It is written before the fetch, so a failed check counts as well.
    PreferenceStore::application().setValue(kLastUpdate, QDateTime::currentDateTime().addSecs(m_updateCheckInterval));
    m_autoCheck = sender ? 0 : 1;

    // StrictMode makes a malformed address invalid instead of repairing it, and fetchBounded then
    // answers with an error without sending anything.
    const FetchResult fetched = fetchBounded(QUrl(m_appCastURL, QUrl::StrictMode), m_fetchLimits);
    if (!fetched.data) {
        QZ_LOG(lcUpdate) << QStringLiteral("Update check: %1\n").arg(fetched.error);
        // The beep sounds with or without a sender. The alert waits for the next turn of the event
        // loop, so it carries its own copy of the error text.
        ui::beep();
        if (sender)
            QTimer::singleShot(0, this, [this, error = fetched.error] { reportErrorFromThread(error); });
        return;
    }
    // The bytes are read as UTF-8 whatever encoding the XML declaration names.
    parseFeed(QString::fromUtf8(*fetched.data));
}

bool VZVersionCheckObject::parseFeed(const QString &text)
{
    QXmlStreamReader reader(text);
    // With namespaces on, name() is the part after the prefix and qualifiedName() keeps the
    // prefix. A prefix the feed does not declare makes it not well-formed.
    reader.setNamespaceProcessing(true);
    // atEnd() also turns true on a parse error. Fields are filled during the loop, so a feed that
    // breaks halfway leaves what was read before the break.
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            didStartElement(reader);
            break;
        // Whitespace must be skipped: m_currentXMLTag still names an element after its end tag, so
        // the line break after a closing title tag would replace the title.
        case QXmlStreamReader::Characters:
            if (reader.isCDATA())
                foundCDATA(reader.text().toString());
            else if (!reader.isWhitespace())
                foundCharacters(reader.text().toString());
            break;
        case QXmlStreamReader::EndElement:
            if (m_mDebug)
                QZ_LOG(lcUpdate) << QStringLiteral("Update feed: end of %1").arg(reader.qualifiedName());
            if (reader.name() == u"item")
                m_inItemElement = 0;
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        // No alert, as for any feed that cannot be read; a later check is not held up by it.
        QZ_LOG(lcUpdate) << QStringLiteral("Update check: the feed is not well-formed: %1 (line %2)")
                               .arg(reader.errorString())
                               .arg(reader.lineNumber());
        m_autoCheck = 0;
        return false;
    }
    parserDidEndDocument();
    return true;
}

void VZVersionCheckObject::didStartElement(const QXmlStreamReader &reader)
{
    m_currentXMLTag = reader.qualifiedName().toString();
    if (m_mDebug)
        QZ_LOG(lcUpdate) << QStringLiteral("Update feed: start of %1").arg(m_currentXMLTag);
    if (reader.name() == u"item")
        m_inItemElement = 1;
    // Set by the item's start and cleared by its end, the flag keeps out an enclosure elsewhere in
    // the feed.
    if (!m_inItemElement || reader.name() != u"enclosure")
        return;
    const QXmlStreamAttributes attributes = reader.attributes();
    const QString download = attributes.value(QStringLiteral("url")).toString();
    // A refused address is cleared, so the alert offers Done instead of Download when there is a
    // new version. An empty one is stored without a log line.
    if (download.isEmpty() || isWebAddress(QUrl(download, QUrl::StrictMode))) {
        m_updateDownload = download;
    } else {
        QZ_LOG(lcUpdate) << QStringLiteral("Update check: the download address is not http or https (%1); it is left out")
                               .arg(QUrl(download).scheme());
        m_updateDownload.clear();
    }
    // The short version is preferred: with a short version of 2.1 and a version of 210, 2.1 is
    // compared and shown.
    m_updateVersion = attributes.hasAttribute(shortVersionStringAttribute())
        ? attributes.value(shortVersionStringAttribute()).toString()
        : attributes.value(versionAttribute()).toString();
    if (m_mDebug)
        QZ_LOG(lcUpdate) << QStringLiteral("Update feed: enclosure %1 version %2 length %3 md5 %4")
                               .arg(m_updateDownload, m_updateVersion, attributes.value(QStringLiteral("length")).toString(),
                                    attributes.value(md5SumAttribute()).toString());
}

void VZVersionCheckObject::foundCharacters(const QString &text)
{
    m_currentXMLTagValue = text;
    if (m_mDebug)
        QZ_LOG(lcUpdate) << QStringLiteral("Update feed: text of %1: %2").arg(m_currentXMLTag, text);
    // The channel has a title of its own, which must not be taken for the release's.
    if (!m_inItemElement)
        return;
    if (m_currentXMLTag == QStringLiteral("title"))
        m_updateTitle = text;
    else if (m_currentXMLTag == QStringLiteral("pubDate")) {
        // Text shorter than five characters is not taken as a date.
        if (m_updatePudDate.isEmpty() && text.size() >= 5)
            m_updatePudDate = text;
    } else if (m_currentXMLTag == releaseNotesLinkElement())
        createTextChangeLog(text.trimmed());
    // The description's plain text is not used.
}

void VZVersionCheckObject::foundCDATA(const QString &text)
{
    if (m_mDebug)
        QZ_LOG(lcUpdate) << QStringLiteral("Update feed: CDATA of %1 characters").arg(text.size());
    // The element's name is not looked at: CDATA within an item becomes the notes and replaces
    // earlier ones.
    if (m_inItemElement)
        m_updateChangeLog = text;
}

void VZVersionCheckObject::parserDidEndDocument()
{
    // Cleared before the alert is posted, so a check with a sender is accepted again.
    m_autoCheck = 0;
    // A missing part is logged but does not stop the check; the alert still follows.
    if (m_updatePudDate.isEmpty() || m_updateVersion.isEmpty() || m_updateChangeLog.isEmpty() || m_updateTitle.isEmpty()) {
        QZ_LOG(lcUpdate) << QStringLiteral("failed to get information");
        if (m_updateVersion.isEmpty())
            m_updateVersion = kMissingVersion;
        if (m_updatePudDate.isEmpty())
            m_updatePudDate = kMissingDate;
        if (m_updateChangeLog.isEmpty())
            m_updateChangeLog = kMissingNotes;
    }
    // Posted rather than called, so parseFeed and its caller return before the alert opens.
    QTimer::singleShot(0, this, &VZVersionCheckObject::newversionMainThread);
}

void VZVersionCheckObject::newversionMainThread()
{
    // "V2.1 b3" becomes "2.1b3": one leading capital V goes, then every space.
    if (m_updateVersion.startsWith(u'V'))
        m_updateVersion.remove(0, 1);
    m_updateVersion.remove(u' ');
    QZ_LOG(lcUpdate) << QStringLiteral("\n\n%1 - %2")
                           .arg(QStringLiteral("You have %1, Latest version: %2").arg(m_currentVersion, m_updateVersion),
                                m_updatePudDate);

    // Negative means the feed's version is newer; positive means the running one is ahead, which
    // is worded as a pre-release.
    const int order = compareVersions(m_currentVersion, m_updateVersion);
    ui::AlertRequest alert;
    alert.style = ui::AlertStyle::Informational;
    if (order != 0) {
        alert.message = order < 0 ? QStringLiteral("New version %1 availble.").arg(m_updateVersion)
                                  : QStringLiteral("You have pre-release version %1,\nRelease version %2 availble.")
                                        .arg(m_currentVersion, m_updateVersion);
        // Works on a copy, so updateChangeLog() keeps the tags. Only this exact spelling is
        // removed.
        QString notes = m_updateChangeLog;
        notes.remove(QStringLiteral("<br />"));
        // Both values go into one arg() call, so a "%1" inside the notes is not taken for a place
        // to fill.
        alert.informativeText =
            QStringLiteral("\nDate released: %1\n\nInstruction:\n1. Download the latest version.\n2. Move the old version in "
                           "the application folder to the trash.\n3. Then move the new application from the Download folder "
                           "to the Application folder.\n\nRelease notes:\n%2\n\n")
                .arg(m_updatePudDate, notes);
        // Button 0 leads to openDownload under either label; for Done the address is empty and it
        // returns at once.
        alert.buttons = {m_updateDownload.isEmpty() ? QStringLiteral("Done") : QStringLiteral("Download"), QStringLiteral("Cancel")};
        alert.defaultButton = 0;
        if (ui::runAlert(alert) == 0)
            openDownload();
        return;
    }
    alert.message = QStringLiteral("You're up to date!");
    alert.informativeText = QStringLiteral("\nNo need to download version %1 again.\n\nDate released: %2\n").arg(m_updateVersion, m_updatePudDate);
    // The order is reversed here: Cancel is button 0 and the default, so Download is button 1.
    alert.buttons = {QStringLiteral("Cancel"), QStringLiteral("Download")};
    alert.defaultButton = 0;
    if (ui::runAlert(alert) == 1)
        openDownload();
}

void VZVersionCheckObject::openDownload()
{
    if (m_updateDownload.isEmpty())
        return;
    const QUrl url(m_updateDownload, QUrl::StrictMode);
    // Repeats the test made while parsing, right before the address leaves the application.
    if (!isWebAddress(url))
        return;
    QZ_LOG(lcUpdate) << QStringLiteral("Download from: %1").arg(m_updateDownload);
    openAddress(url);
}

// checkforUpdates posts this for a check with a sender; without one, a failed fetch is only logged
// and beeps.
void VZVersionCheckObject::reportErrorFromThread(const QString &error)
{
    ui::showNotice(ui::AlertStyle::Warning, tr("Checking for Update Failed"), error, tr("Done"));
    m_autoCheck = 0;
}

} // namespace qz::shell
