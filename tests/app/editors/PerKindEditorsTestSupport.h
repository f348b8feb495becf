#pragma once

// Stand-ins for the tests of the per-kind editors and the editor registry: an option panel that
// records the kinds and QR updates it is given, an art-browser source with a list of a few
// entries, and a light-table editor window. Each is registered for the life of a scoped object,
// which puts the earlier registration back.

#include "app/editors/ArtBrowserSource.h"
#include "app/editors/LightTableEditor.h"
#include "app/editors/LightTableEditors.h"
#include "app/editors/OptionPanelFactory.h"
#include "app/editors/QRCodePanelUpdate.h"
#include "app/editors/ovkBasesWatermarkViewCtrl.h"

#include <QListView>
#include <QPointer>
#include <QStandardItemModel>
#include <QStringList>
#include <QWidget>

#include <map>
#include <memory>

namespace qz::test {

class RecordingKindPanel : public editors::ovkBasesWatermarkViewCtrl, public editors::QRCodePanelUpdate
{
public:
    void changeToType(qint64 type) override
    {
        kinds.append(type);
        setCurrentType(type);
    }
    void saveSettings(QObject *sender) override
    {
        ovkBasesWatermarkViewCtrl::saveSettings(sender);
        if (wmk4Delegate())
            wmk4Delegate()->WMK4UpdateSelectedObject();
    }
    void UpdateQRCodeSettings(editors::WMK4Editor *sender) override { qrUpdates.append(sender); }

    QList<qint64> kinds;
    QList<editors::WMK4Editor *> qrUpdates;
};

// Registers RecordingKindPanel for the kinds while it lives; panels() are the ones made, by kind.
class ScopedRecordingPanels
{
public:
    explicit ScopedRecordingPanels(const QList<qint64> &kinds);
    ~ScopedRecordingPanels();
    ScopedRecordingPanels(const ScopedRecordingPanels &) = delete;
    ScopedRecordingPanels &operator=(const ScopedRecordingPanels &) = delete;

    // The last panel made for the kind; null when none (or it is gone).
    RecordingKindPanel *panel(qint64 kind) const;

private:
    std::map<qint64, editors::OptionPanelMaker> m_previous;
    std::map<qint64, QPointer<RecordingKindPanel>> m_made;
};

class StandInArtSource : public editors::ArtBrowserSource
{
public:
    StandInArtSource();
    ~StandInArtSource() override;

    QListView *browserImage() override { return m_view; }
    void loadArtList() override;
    void setWmkTextViewOptions(editors::ovkBasesWatermarkViewCtrl *panel) override { panels.append(panel); }

    int loads = 0;
    QList<editors::ovkBasesWatermarkViewCtrl *> panels;

private:
    QPointer<QListView> m_view;
    QStandardItemModel m_model;
};

// Registers StandInArtSource for the kinds while it lives; sources() are the ones made.
class ScopedArtSources
{
public:
    explicit ScopedArtSources(const QList<qint64> &kinds);
    ~ScopedArtSources();
    ScopedArtSources(const ScopedArtSources &) = delete;
    ScopedArtSources &operator=(const ScopedArtSources &) = delete;

    QList<StandInArtSource *> made;

private:
    QList<qint64> m_kinds;
};

class StandInLightTable final : public QWidget, public editors::LightTableEditor
{
public:
    StandInLightTable() { setAttribute(Qt::WA_DeleteOnClose); resize(300, 200); }

    QWidget *editorWindow() override { return this; }
    void editWatermarkUID(const QString &identifier) override
    {
        uids.append(identifier);
        m_uid = identifier;
    }
    QString activeWkUID() const override { return m_uid; }
    QString watermarkName() const override { return m_name; }
    void setWatermarkName(const QString &name) override { m_name = name; }
    QString windowTitleForDocumentDisplayName(const QString &name) const override
    {
        return QStringLiteral("Watermark Editor: %1").arg(name);
    }
    QVariantMap getCurrentEditorWatermark() const override { return {}; }
    void saveWatermarkNoClose(QObject *) override {}
    QString currentImagePath() const override { return {}; }
    qint64 inputIndex() const override { return 0; }
    QList<qint64> selectedItemIndexes() const override { return {}; }
    void setSelectedItemsValue(const QString &, const QVariant &) override {}
    void addMark(const QVariantList &, const QVariantMap &) override {}
    QVariantMap itemSettingsDefaults() const override { return {}; }
    void loadupImageMenuItems() override {}
    void newTextWatermark(QAction *) override {}
    void newGraphicWatermark(QAction *) override {}
    void revealFolder(QAction *) override {}
    void selectedQRCode(QWidget *) override {}
    void selectedISBNCode(QWidget *) override {}

    QStringList uids;

private:
    QString m_uid;
    QString m_name;
};

// Registers a maker of StandInLightTable while it lives (none: removes the maker); closes the
// windows it made that are still open.
class ScopedLightTables
{
public:
    explicit ScopedLightTables(bool available = true);
    ~ScopedLightTables();
    ScopedLightTables(const ScopedLightTables &) = delete;
    ScopedLightTables &operator=(const ScopedLightTables &) = delete;

    QList<QPointer<StandInLightTable>> made;
};

} // namespace qz::test
