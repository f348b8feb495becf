#pragma once

// The IPTC/XMP panel: a three-column table of the user's IPTC item list (a tick per field to embed,
// the field's title coloured by its field set, the value with its placeholder), a help tool tip
// per row and a completion list per value. The panel owns the current list, keeps it under the
// preference "IPTCItemsList", follows the field-set setting mIPTCItemsListSet, exports the list
// to a metadata-set file (".qzlkMetaSet", an XML property-list array of item dictionaries) and
// imports a set file, a photo application's metadata preset or the IPTC data of any image.
//
//   auto *panel = new IPTCViewController;        // a widget the main window embeds
//   qz::ApplicationObjects::setIptcCtrl(panel);   // how the rest of the application reads it
//   panel->loadIPTCList();                        // the stored list, or the default one
//   panel->startObserving();
//
// Everything runs on the main thread. Failures show no alert: they are logged, some with a beep,
// and the list stays as it was.

#include "engine/metadata/IPTCItemsListController.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QWidget>

#include <optional>

namespace qz {
class IPTCItemsTableModel;
class IPTCValueDelegate;
}

class QPushButton;
class QTableView;

namespace qz {

// The preference that holds the panel's list: an array of item dictionaries.
inline const QString kPrefsIPTCItemsList = QStringLiteral("IPTCItemsList");

class IPTCViewController : public QWidget, public qz::IPTCItemsListController
{
    Q_OBJECT

public:
    // The table's columns, by identifier.
    enum Column : int {
        ColumnEnabled = 0,   // the include tick
        ColumnTitle = 1,     // "Title:", coloured by field set; not editable
        ColumnValue = 2,     // the value, with the key's placeholder when empty
        ColumnCount = 3,
    };

    explicit IPTCViewController(QWidget *parent = nullptr);
    ~IPTCViewController() override;

    // ---- The list ----
    QList<IPTCItem> IPTCItemsList() const override { return m_items; }
    // Replaces the list as it is (no field-set completion) and reloads the table.
    void setIPTCItemsList(const QList<IPTCItem> &items);
    // The stored list, or the default list when none is stored.
    void loadIPTCList() override;
    // The list made from item dictionaries, completed for the current field set (none: the
    // default list); reloads the table.
    void loadIPTCList(const std::optional<QVariantList> &dictionaries);
    // Commits a value being typed, then stores the list under "IPTCItemsList" and writes the
    // preference file.
    void saveIPTC() override;
    // Follows mIPTCItemsListSet from now on: each change applies the field-set rule to the list.
    void startObserving() override;
    // Replaces the list by the items of a set file (no field-set completion); false, with the list
    // kept, when the file holds no array.
    bool loadqzlkMetaSet(const QString &path) override;

    QStringList autoFillList() const { return m_autoFillList; }
    void setAutoFillList(const QStringList &list) { m_autoFillList = list; }
    QTableView *iptcTable() const { return m_table; }
    bool debug() const { return m_debug; }
    void setDebug(bool debug) { m_debug = debug; }
    QPushButton *importButton() const { return m_importButton; }
    QPushButton *exportButton() const { return m_exportButton; }

    // ---- Actions (the sender's window carries the file dialog) ----
    // Asks where to save the list as a set file, then writes it there.
    void ITPCexport(QWidget *sender);
    // Asks for a set file, a preset or an image, then imports it.
    void ITPCimport(QWidget *sender);
    // The export's writing step: the list's dictionaries as an XML property list, written
    // atomically. A failure is logged with a beep and answers false.
    bool writeMetaSetFile(const QString &path);
    // The import's step for a chosen file: a ".plist" or ".qzlkMetaSet" file as a set file, else as
    // a preset; any other file as an image whose IPTC data fill the list. Afterwards the field-set
    // rule without its basic step applies, whether or not the import worked.
    void importFile(const QString &path);
    // Gives the value to the first item with the key; enabled 1 ticks it, 0 unticks it, -1 leaves
    // its tick. A key that no item has is logged and ignored.
    void loadIPTCitemWithMetaData(const QString &key, const QVariant &value, qint64 enabled);

    // ---- Table answers (the model and the value editor ask these) ----
    int numberOfRowsInTableView() const { return int(m_items.size()); }
    // Column 0: the flag object (none when absent); 1: "Title:"; 2: the value. "N/A" for a row
    // beyond the list or an unknown column.
    QVariant objectValue(int column, int row) const;
    // Column 0 stores the object as the flag (none clears it), column 2 as the value; anything
    // else is ignored.
    void setObjectValue(const QVariant &value, int column, int row);
    // The title's colour: blue for basic-plus keys, green for extended keys, none (the normal text
    // colour) for the others.
    std::optional<QColor> titleColor(int row) const;
    // The placeholder of an empty value: the key's own, else "Enter text...".
    QString placeholder(int row) const;
    // The row's help text; empty for a key without one and for rows beyond the list.
    QString toolTip(int row) const;
    bool shouldEditTableColumn(int column, int row) const;
    // Called when editing of a value begins: builds autoFillList for the row's key.
    void beginEditingValue(int row);
    // The part of autoFillList that begins with the partial word, ignoring case and diacritics;
    // all of it for an empty word.
    QStringList completions(const QString &partialWord) const;

    // The completion candidates for a key (what beginEditingValue puts into autoFillList), with
    // today's date for the copyright and date keys.
    QStringList completionCandidates(const QString &key, const QDate &today) const;

private:
    void buildInterface();
    void reloadTable();
    void itemsListSetChanged();
    void applySetRuleAfterImport();
    bool importPreset(const QString &path);
    void importImage(const QString &path);
    void endEditing();

    QList<IPTCItem> m_items;
    bool m_hasList = false;
    QStringList m_autoFillList;
    bool m_debug = false;
    bool m_observing = false;
    QTableView *m_table = nullptr;
    IPTCItemsTableModel *m_model = nullptr;
    IPTCValueDelegate *m_delegate = nullptr;
    QPushButton *m_importButton = nullptr;
    QPushButton *m_exportButton = nullptr;
};

} // namespace qz
