#include "tests/app/editors/PerKindEditorsTestSupport.h"

namespace qz::test {

ScopedRecordingPanels::ScopedRecordingPanels(const QList<qint64> &kinds)
{
    for (const qint64 kind : kinds) {
        // Read before the registration below replaces it, so that the destructor has the earlier
        // maker to put back.
        m_previous[kind] = editors::optionPanelMaker(kind);
        editors::registerOptionPanel(kind, [this, kind] {
            auto *panel = new RecordingKindPanel;
            m_made[kind] = panel;
            return panel;
        });
    }
}

ScopedRecordingPanels::~ScopedRecordingPanels()
{
    for (auto &[kind, maker] : m_previous)
        editors::registerOptionPanel(kind, maker);
}

RecordingKindPanel *ScopedRecordingPanels::panel(qint64 kind) const
{
    const auto found = m_made.find(kind);
    return found == m_made.end() ? nullptr : found->second.data();
}

StandInArtSource::StandInArtSource()
    : m_view(new QListView)
{
    m_view->setModel(&m_model);
}

StandInArtSource::~StandInArtSource()
{
    // The view belongs to the editor's window once shown there; a view never placed is deleted here.
    if (m_view && !m_view->parent())
        delete m_view;
    else if (m_view)
        m_view->setModel(nullptr);
}

void StandInArtSource::loadArtList()
{
    ++loads;
    m_model.clear();
    for (int i = 0; i < 40; ++i)
        m_model.appendRow(new QStandardItem(QStringLiteral("Art %1").arg(i)));
}

ScopedArtSources::ScopedArtSources(const QList<qint64> &kinds)
    : m_kinds(kinds)
{
    for (const qint64 kind : kinds) {
        editors::registerArtBrowserSource(kind, [this] {
            auto source = std::make_unique<StandInArtSource>();
            // The caller owns the source, so this plain pointer is valid only until that owner
            // destroys it.
            made.append(source.get());
            return source;
        });
    }
}

ScopedArtSources::~ScopedArtSources()
{
    for (const qint64 kind : std::as_const(m_kinds))
        editors::registerArtBrowserSource(kind, {});
}

ScopedLightTables::ScopedLightTables(bool available)
{
    if (!available) {
        editors::LightTableEditors::setMaker({});
        return;
    }
    editors::LightTableEditors::setMaker([this]() -> editors::LightTableEditor * {
        auto *window = new StandInLightTable;
        made.append(window);
        return window;
    });
}

ScopedLightTables::~ScopedLightTables()
{
    editors::LightTableEditors::setMaker({});
    // A window closed earlier has deleted itself (WA_DeleteOnClose), which leaves its QPointer
    // null, and deleting null does nothing.
    for (const QPointer<StandInLightTable> &window : std::as_const(made))
        delete window.data();
}

} // namespace qz::test
