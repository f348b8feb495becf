// The built-in defaults of QuazelGBSettings and the operations that restore them.

#include "engine/settings/QuazelGBSettings.h"

#include "engine/settings/PSTemplates.h"
#include "engine/settings/PrefsKeys.h"
#include "engine/settings/SettingsLog.h"
#include "engine/settings/wmkDemoCreate.h"
#include "platform/core/Paths.h"
#include "platform/plist/PreferenceStore.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

namespace qz {

namespace {

// Gives one of three results: the desktop path, the pictures path, or an invalid QVariant when the
// platform names no pictures folder. applyDefaults passes the result on as it is, so outputFolder
// can be assigned an invalid value.
QVariant defaultOutputFolder()
{
    // Many desktops have no Desktop folder: outputs then go to the pictures folder, made when it
    // is missing, so that a first start has a usable output folder.
    const QString desktop = qz::paths::desktopDir();
    // A path alone is not enough: it has to lead to an existing directory. QFileInfo follows
    // symbolic links, so a linked desktop folder counts too.
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir())
        return desktop;
    const QString pictures = qz::paths::picturesDir();
    if (pictures.isEmpty())
        return QVariant();
    // mkpath also returns true when the folder already exists, so the log line stands for a real
    // failure. The path is returned even then.
    if (!QDir().mkpath(pictures))
        QZ_LOG(lcSettings) << QStringLiteral("The default output folder %1 cannot be made").arg(pictures);
    return pictures;
}

} // namespace

QStringList QuazelGBSettings::defaultRenamePattern()
{
    return {QStringLiteral("Prefix"), QStringLiteral("Counter"), QStringLiteral("."),
            QStringLiteral("File Name"), QStringLiteral("."), QStringLiteral("File Ext.")};
}

// Has to cover each key whose SettingSpec sets computedDefault. A key that falls to the default
// branch is assigned an invalid QVariant instead of a value.
QVariant QuazelGBSettings::computedDefault(Key key) const
{
    switch (key) {
    case Key::outputFolder:
        return defaultOutputFolder();
    case Key::renameExt:
        return fileFormatTypeExt();
    default:
        return QVariant();
    }
}

void QuazelGBSettings::applyDefaults(DefaultsBlock block)
{
    // Fixed values first; a computed default (the Desktop folder, the extension of the output
    // format) is worked out from the values the block has just set.
    QList<Key> computed;
    // The index serves as both the position in settingSpecs and the numeric value of Key, so the
    // table must keep the order of the enum and hold KeyCount entries.
    for (int i = 0; i < KeyCount; ++i) {
        const SettingSpec &spec = settingSpecs()[i];
        if (spec.block != block)
            continue;
        // For a computed key builtInDefault is not read at all.
        if (spec.computedDefault)
            computed.append(static_cast<Key>(i));
        else
            assign(static_cast<Key>(i), spec.builtInDefault);
    }
    // Computed keys run in table order, so one that depends on another computed key must stand
    // after it in the table. std::as_const keeps the loop from detaching the list.
    for (const Key key : std::as_const(computed))
        assign(key, computedDefault(key));
}

void QuazelGBSettings::setDefaultsUp()
{
    // The date format goes straight to the preference store and not through assign, so
    // applyDefaults has no part in restoring it here.
    qz::PreferenceStore::application().setValue(kPrefsWatermarkDateFormat, qint64(1));
    applyDefaults(DefaultsBasic);
    // The output block comes before the rename block, so that a file extension computed later is
    // taken from the restored output format and not from the previous one.
    reloadOutputDefaults();
    reloadResizingDefaults();
    reloadRenameDefaults();
    reloadThumbDefaults();
    reloadFilterDefaults();
}

void QuazelGBSettings::reloadOutputDefaults()
{
    applyDefaults(DefaultsOutput);
}

void QuazelGBSettings::reloadResizingDefaults()
{
    applyDefaults(DefaultsResizing);
}

void QuazelGBSettings::reloadRenameDefaults()
{
    applyDefaults(DefaultsRename);
}

void QuazelGBSettings::reloadThumbDefaults()
{
    applyDefaults(DefaultsThumb);
}

void QuazelGBSettings::reloadFilterDefaults()
{
    applyDefaults(DefaultsFilter);
}

// Takes no lock itself; reloadDefaults holds m_prefsLock around the call. The marker is set to
// false and stays present, while the three layout keys are removed.
void QuazelGBSettings::dropTableLayout(qz::PreferenceStore &defaults)
{
    defaults.setValue(kPrefsMarkerV200, false);
    defaults.remove(kPrefsTableSortOrdering);
    defaults.remove(kPrefsTableColumns);
    defaults.remove(kPrefsTableSupports);
}

void QuazelGBSettings::reloadDefaults()
{
    QZ_LOG(lcSettings) << QStringLiteral(
        "reloadDefaults including installing sample Images; Words and Signatures in Application Support Folder");
    // The main window has cleared its list and stopped observing; no notification here.
    assignSilently(Key::inputFolderList, QVariant(QStringList()));
    {
        // The inner braces end the lock once the table layout is dropped; setDefaultsUp then runs
        // without it.
        QMutexLocker lock(&m_prefsLock);
        QZ_LOG(lcSettings) << QStringLiteral("reset table column and layout in drawer.");
        dropTableLayout(qz::PreferenceStore::application());
    }
    setDefaultsUp();

    PSTemplates::extraBorders();
    PSTemplates::extraSampleGraphics();
    PSTemplates::extraBSVGGraphics();

    // The list is tested before the scan, because the scan may fill it. An empty list gets the
    // demos and then the default watermarks; a list that already holds entries gets the scan
    // alone.
    if (watermarkTemplateList().isEmpty()) {
        QZ_LOG_IF(qz::DebugGeneral, lcSettings) << QStringLiteral("addDefaultWatermarks");
        doScanForDemos();
        addDefaultWatermarksIfListHoldsAny();
    } else {
        doScanForDemos();
    }
}

// Called by validateWatermarkList when no usable document is left. The format filters are set only
// when they are off, so a filter that is already on causes no further assignment.
void QuazelGBSettings::setDefaultIfNilList()
{
    setWatermarkImages(true);
    setResizingPictures(false);
    setResizeType(0);
    setMergeIPTCKeywords(true);
    setSavingEmbed(true);
    setMIPTCembeded(false);
    setImageFormat(jpegStr);
    if (!filterFormatRAW())
        setFilterFormatRAW(true);
    if (!filterFormatJPEG())
        setFilterFormatJPEG(true);
    if (!filterFormatTIFF())
        setFilterFormatTIFF(true);
    doScanForDemos();
    addDefaultWatermarksIfListHoldsAny();
}

void QuazelGBSettings::doScanForDemos()
{
    // Tells a missing value from an empty list: only a missing one is replaced, so the hook finds
    // a stored list to add to.
    if (!hasValue(Key::watermarkTemplateList))
        setWatermarkTemplateList(QVariantList());
    if (watermarkListHooks().scanAndAddDemoWatermarks)
        watermarkListHooks().scanAndAddDemoWatermarks(*this);
}

// Meant to run after doScanForDemos. If the scan leaves the list empty, for example because no
// hook is installed, no default watermarks are added either.
void QuazelGBSettings::addDefaultWatermarksIfListHoldsAny()
{
    if (!watermarkTemplateList().isEmpty())
        wmkDemoCreate::addDefaultWatermarksForce();
}

} // namespace qz
