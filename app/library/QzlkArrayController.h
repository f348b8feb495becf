#pragma once

// The application's controller of the watermark list (qz::ApplicationObjects::myWatermarksArrayCtrl
// while it lives): the table model over the settings' watermarkTemplateList, the arranged order of
// the library (search filter and sort) and the selection, which is the current watermark. Changes to
// the list go through it; documents it answers are copies.
//
// It is also the data source of the library table's drag and drop (QzlkArrayControllerDragDrop.cpp):
// watermark files dropped from the file manager are imported, and dragged watermarks leave as
// watermark files exported into a private folder.
//
// Every selection change is posted as kTableViewSelectionDidChangeNotification with the controller
// as sender. Main thread only.

#include "engine/settings/WatermarkListController.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

class QItemSelectionModel;
class QMimeData;
class QAbstractItemModel;

namespace qz::shell {

class WatermarkArrangedProxy;
class WatermarkTableModel;

// Posted through qz::NotificationCenter when the selection of any table of the application changes.
inline const QString kTableViewSelectionDidChangeNotification = QStringLiteral("NSTableViewSelectionDidChangeNotification");

// The MIME type of watermark files (type identifier "com.corvanta.qzk4").
inline const QString kWatermarkMimeType = QStringLiteral("application/x-quazel-watermark");

class QzlkArrayController final : public QObject, public WatermarkListController
{
    Q_OBJECT

public:
    explicit QzlkArrayController(QObject *parent = nullptr);
    ~QzlkArrayController() override;

    WatermarkTableModel *contentModel() const { return m_model; }
    // The arranged rows, as the table shows them.
    QAbstractItemModel *arrangedModel() const;
    WatermarkArrangedProxy *arrangedProxy() const { return m_arranged; }
    QItemSelectionModel *selectionModel() const { return m_selection; }

    // The list's filter: documents whose "Name" contains the text (case- and diacritic-insensitive);
    // an empty text removes it.
    void setFilterPredicate(const QString &searchText);
    QString filterPredicate() const;

    // Selects the arranged documents whose "ID" is one of these (the others stay unselected).
    void selectIdentifiers(const QStringList &identifiers);

    // ---- WatermarkListController --------------------------------------------------------------
    QVariantList arrangedObjects() const override;
    QList<qsizetype> selectionIndexes() const override;
    bool setSelectionIndexes(const QList<qsizetype> &indexes) override;
    QVariantList selectedObjects() const override;
    void addObject(const QVariantMap &document) override;
    void insertObject(const QVariantMap &document, qsizetype arrangedIndex) override;
    void removeObjectsAtArrangedObjectIndexes(const QList<qsizetype> &indexes) override;
    void replaceObjectAtListIndex(qsizetype listIndex, const QVariantMap &document) override;
    qsizetype listIndexOfArrangedObject(qsizetype arrangedIndex) const override;

    // ---- Drag and drop (QzlkArrayControllerDragDrop.cpp) -------------------------------------------
    // Start of a drag out of the table: with an arranged watermark at the first dragged row, the
    // selected watermarks are written as watermark files into a fresh private folder and the data
    // carry their file URLs and the watermark type; null otherwise (no drag).
    QMimeData *writeRowsForDrag(const QList<qsizetype> &draggedRows) const;
    // Writes the selected watermarks as watermark files into the folder (an existing file of the
    // same name is replaced; two with one cleaned name give one file, the later one) and answers
    // the file names in order, each once.
    QStringList namesOfPromisedFilesDroppedAtDestination(const QString &folder) const;
    // The file name of a watermark: "Name" with ":", "/", "<" and ">" as spaces, made safe, ".qzk4".
    static QString promisedFileName(const QVariantMap &document);

    // A drop on the table: a drag of the table itself is a move (that changes nothing); a file URL
    // first whose extension is exactly "qzk4" is a copy; anything else is refused (another file
    // URL with a beep).
    Qt::DropAction validateDrop(const QMimeData *data, bool fromThisTable) const;
    // Imports every dropped file in order and writes the preferences; always answers false (a drag
    // of the table itself changes nothing).
    bool acceptDrop(const QMimeData *data, bool fromThisTable);

signals:
    void selectionDidChange();

private:
    void selectionChanged();

    WatermarkTableModel *m_model = nullptr;
    WatermarkArrangedProxy *m_arranged = nullptr;
    QItemSelectionModel *m_selection = nullptr;
    QStringList m_identifiersBeforeReset;
};

} // namespace qz::shell
