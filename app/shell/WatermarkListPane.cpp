/*
 * Keeps a list widget and the watermark controller's selection in step, in both directions. A
 * change of the settings' list or of the controller's selection rebuilds the widget through
 * reload(), while a selection made in the widget goes to the controller through
 * selectionFromView(). The two share the m_reloading flag, so that a change made by one does not
 * set off the other. Row numbers double as indexes into the controller's arranged objects, so the
 * rows must keep that order.
 */
#include "app/shell/WatermarkListPane.h"

#include "app/shell/SettingsWatermarkList.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/core/DebugLog.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace qz::shell {

WatermarkListPane::WatermarkListPane(QWidget *parent)
    : QWidget(parent)
{
    // The controller first: loading installs the sample watermarks through it.
    m_controller = new SettingsWatermarkList(this);
    QuazelGBSettings *settings = QuazelGBSettings::sharedInstance();
    if (!settings->prefsLoaded())
        settings->loadPrefs();

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("watermarkList"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setUniformItemSizes(true);
    m_list->setAlternatingRowColors(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    setMinimumWidth(220);

    // The saved selection is applied and shown before the signals are connected, so restoring it
    // does not come back through selectionFromView().
    m_controller->selectIdentifiers(QuazelGBSettings::getSavedUIDofSelectedWmks());
    reload();
    connect(m_list, &QListWidget::itemSelectionChanged, this, &WatermarkListPane::selectionFromView);
    connect(settings->notifier(QStringLiteral("watermarkTemplateList")), &QuazelSettingsNotifier::changed, this,
            &WatermarkListPane::reload);
    connect(m_controller, &SettingsWatermarkList::selectionChanged, this, &WatermarkListPane::reload);
}

WatermarkListPane::~WatermarkListPane() = default;

void WatermarkListPane::reload()
{
    if (m_reloading)
        return;
    // Clearing and selecting items can make the widget emit itemSelectionChanged; the flag keeps
    // these half-built selections from reaching the controller.
    m_reloading = true;
    m_list->clear();
    const QVariantList documents = m_controller->arrangedObjects();
    for (const QVariant &document : documents) {
        const QString name = document.toMap().value(kWmkDocName).toString();
        m_list->addItem(name.isEmpty() ? tr("Untitled") : name);
    }
    for (const qsizetype index : m_controller->selectionIndexes()) {
        // item() gives null for an index outside the rows, so such an index is skipped.
        if (QListWidgetItem *item = m_list->item(int(index)))
            item->setSelected(true);
    }
    m_reloading = false;
}

void WatermarkListPane::selectionFromView()
{
    if (m_reloading)
        return;
    QList<qsizetype> indexes;
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->isSelected())
            indexes.append(row);
    }
    // A selectionChanged emitted during the call would otherwise rebuild the list, and delete its
    // items, in the middle of the user's selection.
    m_reloading = true;
    m_controller->setSelectionIndexes(indexes);
    m_reloading = false;
    QZ_LOG_IF(DebugGeneral, lcShell) << QStringLiteral("Current watermark: %1").arg(QuazelGBSettings::sharedInstance()->selectionNames());
}

} // namespace qz::shell
