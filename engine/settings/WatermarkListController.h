#pragma once

// The application's controller of the watermark list, as engine code sees it.
//
// Its content is the settings' watermark list (QuazelGBSettings::watermarkTemplateList). It shows
// that list "arranged": filtered by the library's search field and possibly sorted, and every index
// it takes or answers is an index into the arranged documents. The application implements it with
// the table model of its watermark library and registers it with ApplicationObjects; the preview
// plug-in and headless runs have none.
//
// Documents are QVariantMap values, so what the controller answers are copies: a change goes back
// through the controller or the settings' list, never through a document that was handed out.

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <limits>

namespace qz {

// An identifier that is not in the list (or a null identifier).
inline constexpr qsizetype kWatermarkNotFound = std::numeric_limits<qsizetype>::max();
// A lookup made while the application has no watermark-list controller.
inline constexpr qsizetype kNoWatermarkListController = -1;

// Where storeWatermark put a document.
struct StoredWatermark {
    QString identifier;         // the document's "ID" as stored
    qsizetype listIndex = kWatermarkNotFound;   // its index in the whole list
    qsizetype arrangedIndex = kWatermarkNotFound;   // its arranged index; kWatermarkNotFound when hidden
    bool replaced = false;      // an entry with the "ID" was replaced (else the document was appended)
    // Why the preference file could not be written ("<file>: <reason>"): the document is in the
    // list for this session only. Empty when the file was written.
    QString notWritten;
};

class WatermarkListController
{
public:
    virtual ~WatermarkListController() = default;

    // The documents in the order shown, without those the search filter hides.
    virtual QVariantList arrangedObjects() const = 0;

    // The arranged indexes of the selected documents, ascending.
    virtual QList<qsizetype> selectionIndexes() const = 0;
    // Selects exactly the documents at these arranged indexes (an empty list clears the selection).
    // Answers false, changing nothing, when an index is out of range.
    virtual bool setSelectionIndexes(const QList<qsizetype> &indexes) = 0;
    // The selected documents, in arranged order.
    virtual QVariantList selectedObjects() const = 0;

    // Appends the document to the end of the list. The selection stays on the documents it was on.
    virtual void addObject(const QVariantMap &document) = 0;
    // Inserts the document into the list before the arranged document at the index, or appends it
    // when the index is the number of arranged documents. Out of range: nothing happens, with a log
    // line. The selection stays on the documents it was on.
    virtual void insertObject(const QVariantMap &document, qsizetype arrangedIndex) = 0;
    // Removes the arranged documents at the indexes from the list in one step; indexes out of range
    // are ignored with a log line. Removed documents leave the selection.
    virtual void removeObjectsAtArrangedObjectIndexes(const QList<qsizetype> &indexes) = 0;

    // Replaces the document at the index of the whole list (the settings' watermarkTemplateList,
    // including the documents the search filter hides) in place. Out of range: nothing happens,
    // with a log line. The selection stays on the documents it was on.
    virtual void replaceObjectAtListIndex(qsizetype listIndex, const QVariantMap &document) = 0;
    // The index in the whole list of the arranged document at the index; kWatermarkNotFound when
    // the arranged index is out of range.
    virtual qsizetype listIndexOfArrangedObject(qsizetype arrangedIndex) const = 0;

    // Stores the document under its "ID", the save of every watermark editor: the first entry of
    // the whole list with that "ID" (hidden by the search filter or not) is replaced where it
    // stands, and only when no entry has it is the document appended. A document without a text
    // "ID" gets a new one first. When the stored entry is arranged, the selection becomes exactly
    // that entry; a hidden entry leaves the selection as it was. The preferences are written then,
    // so the saved watermark is on disk when the save returns (or the answer says why it is not).
    virtual StoredWatermark storeWatermark(QVariantMap document);
};

} // namespace qz
