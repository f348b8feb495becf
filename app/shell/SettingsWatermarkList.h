#pragma once

// The application's watermark-list controller until the library drawer presents the list itself:
// the settings' list in stored order, nothing hidden, with a selection that follows the documents
// and is remembered as "CurrentWatermark". Registered with ApplicationObjects while it lives.

#include "engine/settings/WatermarkListController.h"

#include <QObject>
#include <QStringList>

namespace qz::shell {

class SettingsWatermarkList final : public QObject, public WatermarkListController
{
    Q_OBJECT

public:
    explicit SettingsWatermarkList(QObject *parent = nullptr);
    ~SettingsWatermarkList() override;

    // Selects the documents whose "ID" is one of these; used to restore the remembered selection.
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

signals:
    void selectionChanged();

private:
    void setSelectedPositions(QList<qsizetype> positions);

    QList<qsizetype> m_selectedPositions;   // positions in the settings' list, ascending
};

} // namespace qz::shell
