#pragma once

// The watermark an editor window edits, held once for the editor, its option panel and its
// preview: item 0 of the document as an ObservableItem (which the panel edits in place), the rest
// of the editor's document (its header and the further items, which pass through unchanged), and
// the panel's own document header, which is the editor's until the panel's New or Duplicate gives
// the panel a document of its own. Whoever changes the item or a header goes through this object;
// changed() tells the others. The watermark list never holds it: a save stores a deep copy.
// Main thread only.

#include "engine/settings/ObservableItem.h"

#include <QObject>
#include <QVariantMap>

#include <optional>

namespace qz::editors {

class EditedWatermark final : public QObject
{
    Q_OBJECT

public:
    explicit EditedWatermark(QObject *parent = nullptr);

    // Whether a document is loaded, and whether it has an item to edit.
    bool hasDocument() const { return m_document.has_value(); }
    bool hasItem() const { return m_hasItem; }

    // The edited item: always the same object, whatever document is loaded.
    ObservableItem *item() { return &m_item; }

    // Loads a document (none: no document). Item 0, when there is one, goes into item(); the panel
    // shares the document again.
    void setDocument(const std::optional<QVariantMap> &document);
    // The editor's document with the item's current values at index 0 of "WatermarkItems". The
    // header and the further items are as loaded or as last written back.
    QVariantMap document() const;
    // Writes the item's values into index 0 of the stored document's "WatermarkItems" (a new list
    // replaces the old one). Nothing without a document or an item.
    bool writeBack();
    // A document-level value of the editor's document (the name, say); shared with the panel while
    // it has no document of its own.
    void setHeaderValue(const QString &key, const QVariant &value);
    // setHeaderValue for every entry but "WatermarkItems", announced once.
    void setHeaderValues(const QVariantMap &values);

    // The panel's document: the editor's while shared, else the panel's own (made by its New or
    // Duplicate), with the item at index 0 as for document().
    bool sharesDocument() const { return !m_panelDocument.has_value(); }
    QVariantMap panelDocument() const;
    void setPanelDocument(const QVariantMap &document);

signals:
    // The item, a header or the document changed.
    void changed();

private:
    QVariantMap withItem(QVariantMap document) const;

    ObservableItem m_item;
    std::optional<QVariantMap> m_document;
    std::optional<QVariantMap> m_panelDocument;
    bool m_hasItem = false;
};

} // namespace qz::editors
