// The import of a downloaded settings copy.

#include "app/online/dbSettingsViewController.h"

#include "app/metadata/IPTCViewController.h"
#include "app/online/QuoveraRedaction.h"
#include "app/settings/wmkImportExport.h"
#include "app/shell/ImageWatermarkApp.h"

#include "engine/settings/ApplicationObjects.h"
#include "engine/settings/PrefsKeys.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/core/DebugLog.h"
#include "platform/plist/PreferenceStore.h"
#include "platform/plist/PropertyList.h"
#include "platform/ui/UserInteraction.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace qz::online {

namespace {

// The first key is announced again once the groups are stored; the other two are read from the top
// level of the copy, outside the group dictionaries.
const QString kFilterFilesOn = QStringLiteral("filterFilesOn");
const QString kTwitterUser = QStringLiteral("twitterUser");
const QString kIPTCItemsList = QStringLiteral("IPTCItemsList");

// Without an application object this does nothing, so the import can run without one.
void setObserving(bool on)
{
    if (shell::ImageWatermarkApp *app = shell::ImageWatermarkApp::instance())
        on ? app->startObserving() : app->stopObserving();
}

// Tells the observers of a setting once more, as an assignment of its own value does.
void republish(QuazelGBSettings *settings, const QString &key)
{
    // Two audiences: listeners to every key get the key as an argument, listeners to one setting
    // are reached through its notifier, which may not exist for a key.
    emit settings->valueChanged(key);
    if (QuazelSettingsNotifier *notifier = settings->notifier(key))
        emit notifier->changed();
}

} // namespace

// Applies the copy in a fixed order: the groups, the Twitter user, the IPTC list, and the
// watermarks only after a question. By then the settings are already stored, so Cancel skips the
// watermarks and undoes nothing. The returned text is meant for display in both outcomes.
QString dbSettingsViewController::importDownloadPrefs(const QString &path, const QString &alertTitle,
                                                      const QString &alertMessage)
{
    // Every way out below has to switch observing on again; the early return does it for itself.
    setObserving(false);
    logOnlineIf(debugOn(DebugGeneral), QStringLiteral("Quazel reload prefs: %1").arg(QFileInfo(path).fileName()));

    QString error;
    const std::optional<QVariant> read = plist::readFile(path, &error);
    // A file that parses but has no dictionary at its root is refused as well. The reader reports
    // no error for it, so the log names the reason itself.
    if (!read || read->typeId() != QMetaType::QVariantMap) {
        setObserving(true);
        logOnline(QStringLiteral("Dropbox: the settings copy cannot be read: %1").arg(read ? QStringLiteral("no dictionary") : error));
        return QStringLiteral("sync missing or invalid setting file: %1").arg(path);
    }
    const QVariantMap copy = read->toMap();
    QString result = tr("Settings loaded successful.");

    QuazelGBSettings *settings = QuazelGBSettings::sharedInstance();
    // Only these seven groups are taken over. A group that is missing or is not a dictionary is
    // passed over, and its current settings stay as they are.
    for (const QString &group : {kPrefsFolderThumbnails, kPrefsFolderFiltering, kPrefsFolderResizing,
                                 kPrefsFolderFolders, kPrefsFolderSaving, kPrefsFolderRenaming, kPrefsFolderIptc}) {
        const QVariant entries = copy.value(group);
        if (entries.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap map = entries.toMap();
        // Values are stored under their own key without the group's name, so a key present in two
        // groups ends with the value of the later one.
        for (auto it = map.begin(); it != map.end(); ++it) {
            // An unknown key or a value that does not fit is skipped with the settings' own log line.
            static_cast<void>(settings->setValue(it.key(), it.value()));
        }
    }
    setObserving(true);
    republish(settings, kFilterFilesOn);

    // A copy without this key leaves the stored user alone instead of clearing it.
    if (copy.contains(kTwitterUser))
        PreferenceStore::application().setValue(kTwitterUser, copy.value(kTwitterUser));

    if (IPTCItemsListController *panel = ApplicationObjects::iptcCtrl()) {
        if (auto *view = dynamic_cast<qz::IPTCViewController *>(panel)) {
            // Stays without a value when the copy lacks the key, which the view can tell apart
            // from a list that is there but empty.
            std::optional<QVariantList> list;
            if (copy.contains(kIPTCItemsList))
                list = copy.value(kIPTCItemsList).toList();
            view->loadIPTCList(list);
        } else {
            panel->loadIPTCList();
        }
    }

    // A missing entry gives an empty list; the question still appears, and Merge then reports 0
    // watermarks.
    const QVariantList documents = copy.value(kPrefsWatermarkTemplateList).toList();
    // Only the names shown are made unique. Documents named "b", "A", "b" are listed as "A, b",
    // while Merge processes and counts all three.
    QSet<QString> seen;
    QStringList names;
    for (const QVariant &document : documents) {
        const QString name = document.toMap().value(QStringLiteral("Name")).toString();
        if (!seen.contains(name)) {
            seen.insert(name);
            names.append(name);
        }
    }
    std::sort(names.begin(), names.end());   // by code points: capitals before small letters

    ui::AlertRequest alert;
    alert.style = ui::AlertStyle::Informational;
    alert.message = alertTitle;
    // The names are data of the copy: filled in as text, never used as a format.
    alert.informativeText = QString(alertMessage).replace(QStringLiteral("%1"), names.join(QStringLiteral(", ")));
    alert.buttons = {tr("Merge"), tr("Cancel")};
    alert.defaultButton = 0;
    // The result is compared with the index of Merge in the button list above, so the order of the
    // buttons matters.
    if (ui::runAlert(alert) == 0) {
        for (const QVariant &document : documents) {
            // A refused document is counted all the same.
            static_cast<void>(wmkImportExport::processWmkForImport(document.toMap()));
        }
        result = tr("Settings & %1 watermarks loaded successful.").arg(documents.size());
    } else {
        logOnline(QStringLiteral("Watermarks not imported"));
    }
    return result;
}

} // namespace qz::online
