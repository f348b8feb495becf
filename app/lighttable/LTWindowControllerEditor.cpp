// What the application, the toolbar and the barcode panels ask of the light-table window through the
// editor interface: the selected items, new items by mark, and the commands of the quick menus and
// the toolbar, which those parts of the window carry out.

#include "app/lighttable/LTWindowController.h"

#include "app/lighttable/LTView.h"
#include "app/lighttable/LightTableLog.h"
#include "app/lighttable/SlidesArrayController.h"
#include "engine/settings/ObservableItem.h"

#include <QAction>
#include <QUrl>

namespace qz::lighttable {

void LTWindowController::saveWatermarkNoClose(QObject *)
{
    static_cast<void>(saveWatermarkNoClose()); // a failure is logged; the caller has nothing to do then
}

QList<qint64> LTWindowController::selectedItemIndexes() const
{
    const QList<qsizetype> order = documentOrder();
    QList<qint64> indexes;
    for (const qsizetype slide : m_slidesArrayController->selectionIndexes()) {
        const qsizetype index = order.indexOf(slide);
        if (index >= 0)
            indexes.append(index);
    }
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

void LTWindowController::setSelectedItemsValue(const QString &key, const QVariant &value)
{
    const QList<ItemRef> slides = m_slidesArrayController->arrangedObjects();
    // Each write is seen by the canvas, which redraws the item and marks the window modified.
    for (const qsizetype slide : m_slidesArrayController->selectionIndexes())
        slides.at(slide)->setValue(key, value);
}

void LTWindowController::addMark(const QVariantList &marks, const QVariantMap &settings)
{
    LTMarks made;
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
    m_lightTableView->addMark(made, settings);
    if (!made.isEmpty())
        setWindowModified(true);
}

// The quick menus and the toolbar's barcode tools build on these once they are part of the window.

void LTWindowController::loadupImageMenuItems()
{
    QZ_LOG_IF(qz::DebugEditorOpenSave, lcLightTableEditor) << QStringLiteral("loadupImageMenuItems: the window has no quick graphic menu");
}

void LTWindowController::newTextWatermark(QAction *sender)
{
    QZ_LOG(lcLightTableEditor) << QStringLiteral("newTextWatermark: %1 not handled by this window")
                                      .arg(sender ? sender->text() : QString());
}

void LTWindowController::newGraphicWatermark(QAction *sender)
{
    QZ_LOG(lcLightTableEditor) << QStringLiteral("newGraphicWatermark: %1 not handled by this window")
                                      .arg(sender ? sender->data().toString() : QString());
}

void LTWindowController::revealFolder(QAction *sender)
{
    QZ_LOG(lcLightTableEditor) << QStringLiteral("revealFolder: %1 not handled by this window")
                                      .arg(sender ? sender->data().toString() : QString());
}

void LTWindowController::selectedQRCode(QWidget *)
{
    QZ_LOG(lcLightTableEditor) << QStringLiteral("selectedQRCode: the window has no barcode tools");
}

void LTWindowController::selectedISBNCode(QWidget *)
{
    QZ_LOG(lcLightTableEditor) << QStringLiteral("selectedISBNCode: the window has no barcode tools");
}

} // namespace qz::lighttable
