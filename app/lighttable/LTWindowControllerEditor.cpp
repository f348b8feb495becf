// What the application, the toolbar and the barcode panels ask of the light-table window through the
// editor interface: the selected items, new items by mark, and the commands of the quick menus and
// the toolbar.

#include "app/lighttable/LTWindowController.h"

#include "app/barcodes/bcISBNViewController.h"
#include "app/barcodes/bcQRCodeViewController.h"

#include "app/lighttable/LTView.h"
#include "app/lighttable/LightTableLog.h"
#include "app/lighttable/LTMaskLayer.h"
#include "app/lighttable/SlidesArrayController.h"
#include "app/metadata/FileManagerReveal.h"
#include "app/shell/qzProcessSupportMenus.h"
#include "engine/settings/ObservableItem.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QUrl>

namespace qz::lighttable {

void LTWindowController::saveWatermarkNoClose(QObject *)
{
    static_cast<void>(saveWatermarkNoClose()); // a failure is logged; the caller has nothing to do then
}

// Answers positions in document order, while the controller's selection holds indexes into its
// arranged objects. With a document order of {2, 0, 1} and slides 0 and 2 selected, indexOf gives
// 1 and 0, and the answer is {0, 1}. A selected slide that the document order does not list is
// left out.
QList<qint64> LTWindowController::selectedItemIndexes() const
{
    const QList<qsizetype> order = documentOrder();
    QList<qint64> indexes;
    for (const qsizetype slide : m_slidesArrayController->selectionIndexes()) {
        const qsizetype index = order.indexOf(slide);
        if (index >= 0)
            indexes.append(index);
    }
    // The positions come out in the order of the selection, so they are sorted to make the answer
    // ascending.
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

void LTWindowController::setSelectedItemsValue(const QString &key, const QVariant &value)
{
    // The list is taken once, before the first write, so that each selected index is looked up in
    // the same list whatever the writes set off.
    const QList<ItemRef> slides = m_slidesArrayController->arrangedObjects();
    // Each write is seen by the canvas, which redraws the item and marks the window modified.
    for (const qsizetype slide : m_slidesArrayController->selectionIndexes())
        slides.at(slide)->setValue(key, value);
}

void LTWindowController::addMark(const QVariantList &marks, const QVariantMap &settings)
{
    LTMarks made;
    // Usable marks keep the order they came in. An attributed string is a custom type without a
    // fixed type id, so it is matched through its metatype.
    for (const QVariant &mark : marks) {
        if (mark.typeId() == QMetaType::QUrl)
            made.append(mark.toUrl());
        else if (mark.metaType() == QMetaType::fromType<qz::AttributedString>())
            made.append(mark.value<qz::AttributedString>());
        else if (mark.typeId() == QMetaType::QString)
            made.append(mark.toString());
        else
            QZ_LOG(lcLightTableEditor) << QStringLiteral("addMark: a mark of type %1 is passed over").arg(QString::fromLatin1(mark.typeName()));
    }
    // The view is called even when no mark was usable, but only a usable one makes the window
    // modified: a list holding a URL and a number passes on the URL and sets the flag, a list
    // holding just a number does not.
    m_lightTableView->addMark(made, settings);
    if (!made.isEmpty())
        setWindowModified(true);
}

// The quick menus' items, whichever menu holds them.

void LTWindowController::loadupImageMenuItems()
{
    qz::shell::qzProcessSupportMenus::loadupImageMenuItems(this, m_quickGraphicMenu);
}

void LTWindowController::loadupTextMenuItems()
{
    qz::shell::qzProcessSupportMenus::loadupTextMenuItems(this, m_quickTextMenu);
}

void LTWindowController::loadupV3PrefsAndLogos()
{
    loadupImageMenuItems();
    loadupTextMenuItems();
}

// The file's path travels in the action's data. Without a sender or a path nothing changes, and
// the quick menu is not reset either.
void LTWindowController::newGraphicWatermark(QAction *sender)
{
    const QString path = sender ? sender->data().toString() : QString();
    QZ_LOG_IF(qz::DebugEditors, lcLightTableEditor) << QStringLiteral("newGraphicWatermark path %1").arg(path);
    if (path.isEmpty())
        return;
    setWindowModified(true);
    m_lightTableView->addMark({QUrl::fromLocalFile(path)}, settingsDefaults());
    resetQuickMenu(m_quickGraphicMenu);
}

void LTWindowController::revealFolder(QAction *sender)
{
    resetQuickMenu(m_quickTextMenu);
    resetQuickMenu(m_quickGraphicMenu);
    const QString folder = sender ? sender->data().toString() : QString();
    if (folder.isEmpty())
        return;
    // mkpath also succeeds for a folder that exists already. A failure is logged and the folder is
    // still handed on to be shown.
    if (!QDir().mkpath(folder))
        QZ_LOG(lcLightTableEditor) << QStringLiteral("revealFolder: %1 cannot be made").arg(folder);
    if (!qz::app::revealInFileManager(folder))
        QZ_LOG(lcLightTableEditor) << QStringLiteral("revealFolder: %1 cannot be shown").arg(folder);
}

void LTWindowController::selectedQRCode(QWidget *toolbarView)
{
    // Made at the first request and kept in the member, so later requests reach the same
    // controller.
    if (!m_vcQRCode)
        m_vcQRCode = new qz::barcodes::bcQRCodeViewController(this);
    m_vcQRCode->selectedQRCode(toolbarView);
}

void LTWindowController::selectedISBNCode(QWidget *toolbarView)
{
    if (!m_vcISBC)
        m_vcISBC = new qz::barcodes::bcISBNViewController(this);
    m_vcISBC->selectedISBNCode(toolbarView);
}

} // namespace qz::lighttable
