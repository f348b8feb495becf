/*
 * Opens the manual and the product pages. A help topic is turned into an anchor, set as the
 * fragment of the manual address held in the bundle information, and passed to the same opener
 * that the download pages use. The menu item opens the manual with no anchor; other help requests
 * use the label of the current main tab as the topic. An address that is malformed or cannot be
 * opened is only logged.
 */
#include "app/shell/MainViewController.h"

#include "app/desktop/BundleInfo.h"
#include "app/shell/MainWindow.h"
#include "app/desktop/OpenAddress.h"
#include "app/shell/ShellLog.h"

#include <QHash>
#include <QTabWidget>
#include <QUrl>

namespace qz::shell {

namespace {

// Manual anchors by topic: a main tab's label or a name an editor or panel gives.
const QHash<QString, QString> &helpAnchors()
{
    // Keys must match the tab labels exactly, including case; a renamed label without a new entry
    // here is used as the fragment itself.
    static const QHash<QString, QString> anchors{
        {QStringLiteral("Main"), QStringLiteral("Main_Settings_Panel")},
        {QStringLiteral("Filter"), QStringLiteral("h.aejhp4z0agax")},
        {QStringLiteral("Filtering"), QStringLiteral("h.aejhp4z0agax")},
        {QStringLiteral("Resizing"), QStringLiteral("h.j038b2ic9ffi")},
        {QStringLiteral("Renaming"), QStringLiteral("h.9l2krs77oabb")},
        {QStringLiteral("Thumbnails"), QStringLiteral("h.1jjb0z9825f2")},
        {QStringLiteral("EXIF/IPTC/XMP"), QStringLiteral("h.a3mmvr6oam12")},
        {QStringLiteral("IPTC"), QStringLiteral("h.a3mmvr6oam12")},
        {QStringLiteral("Advanced"), QStringLiteral("h.payqw79fmubw")},
        {QStringLiteral("Editor"), QStringLiteral("h.6u77jcxkkbmi")},
        {QStringLiteral("FAQ"), QStringLiteral("h.le1g9gohtooj")},
    };
    return anchors;
}

void openHelpAddress(const QUrl &url, const QString &text)
{
    // A text without a scheme, such as "manual/page", still parses as a valid relative URL, so the
    // scheme is tested separately.
    if (!url.isValid() || url.scheme().isEmpty()) {
        QZ_LOG(lcShell) << QStringLiteral("bad Help URL: %1").arg(text);
        return;
    }
    if (!openAddress(url))
        QZ_LOG(lcShell) << QStringLiteral("Cannot open %1").arg(url.toString());
}

} // namespace

QUrl MainViewController::helpUrl(const QString &topic)
{
    QUrl url(BundleInfo::text(BundleInfo::manualKey()), QUrl::StrictMode);
    // A null topic leaves the address as it is. "Resizing" becomes #h.j038b2ic9ffi, while an
    // unlisted topic "Foo" becomes #Foo.
    if (!topic.isNull())
        url.setFragment(helpAnchors().value(topic, topic));
    return url;
}

void MainViewController::doGoogleHelp(const QString &topic)
{
    const QUrl url = helpUrl(topic);
    openHelpAddress(url, url.toString());
}

void MainViewController::help(bool fromMenuItem)
{
    if (fromMenuItem) {
        doGoogleHelp(QString());
        return;
    }
    QTabWidget *tabs = m_mainWin->mainTabs();
    // With no current tab the label is a null string, and the manual opens without a fragment.
    doGoogleHelp(tabs->tabText(tabs->currentIndex()));
}

void MainViewController::otherOSDownloads(qint64 tag)
{
    const QString page = BundleInfo::productPage(tag);
    if (page.isEmpty())
        return;
    openHelpAddress(QUrl(page, QUrl::StrictMode), page);
}

} // namespace qz::shell
