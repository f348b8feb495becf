#pragma once

// A watermark-list controller over the shared settings' list, as the library's table presents it:
// a search text hides the documents whose name does not contain it, and the selection follows the
// documents. Registered with ApplicationObjects while it lives.

#include "engine/settings/WatermarkListController.h"

#include <QString>

namespace qz::test {

class PlainWatermarkListController final : public WatermarkListController
{
public:
    PlainWatermarkListController();
    ~PlainWatermarkListController() override;
    PlainWatermarkListController(const PlainWatermarkListController &) = delete;
    PlainWatermarkListController &operator=(const PlainWatermarkListController &) = delete;

    // Hides the documents whose "Name" does not contain the text (case-insensitive); empty shows all.
    void setSearchText(const QString &text);
    // Selects the documents whose "ID" is one of these (by list position, every match).
    void selectIdentifiers(const QStringList &identifiers);

    QVariantList arrangedObjects() const override;
    QList<qsizetype> selectionIndexes() const override;
    bool setSelectionIndexes(const QList<qsizetype> &indexes) override;
    QVariantList selectedObjects() const override;
    void addObject(const QVariantMap &document) override;
    void insertObject(const QVariantMap &document, qsizetype arrangedIndex) override;
    void removeObjectsAtArrangedObjectIndexes(const QList<qsizetype> &indexes) override;
    void replaceObjectAtListIndex(qsizetype listIndex, const QVariantMap &document) override;
    qsizetype listIndexOfArrangedObject(qsizetype arrangedIndex) const override;

private:
    // Positions in the settings' list of the arranged documents.
    QList<qsizetype> arrangedPositions() const;

    QString m_searchText;
    QList<qsizetype> m_selectedPositions;   // positions in the settings' list, ascending
};

} // namespace qz::test
