/*
 * Keeps one table from item kind to panel maker; registration edits it, and making a panel looks
 * the kind up or falls back to the base panel.
 */
#include "app/editors/OptionPanelFactory.h"

#include "app/editors/ovkBasesWatermarkViewCtrl.h"

#include <QHash>

namespace qz::editors {

namespace {
QHash<qint64, OptionPanelMaker> &makers()
{
    // Built on first use, so registering works even during another file's static initialisation.
    static QHash<qint64, OptionPanelMaker> table;
    return table;
}
} // namespace

void registerOptionPanel(qint64 kind, OptionPanelMaker maker)
{
    if (maker)
        makers().insert(kind, std::move(maker));
    else
        makers().remove(kind);
}

OptionPanelMaker optionPanelMaker(qint64 kind)
{
    return makers().value(kind);
}

bool hasOptionPanel(qint64 kind)
{
    return makers().contains(kind);
}

ovkBasesWatermarkViewCtrl *makeOptionPanel(qint64 kind)
{
    const auto found = makers().constFind(kind);
    if (found != makers().constEnd() && *found)
        return (*found)();
    return new ovkBasesWatermarkViewCtrl;
}

} // namespace qz::editors
