#pragma once

// The option panel of each item kind. The editors ask this factory for their panel; a kind whose
// panel has not been registered gets the base panel. Registration is explicit
// (registerStandardOptionPanels), since a static library drops objects nothing refers to.

#include <QtGlobal>

#include <functional>

namespace qz::editors {

class ovkBasesWatermarkViewCtrl;

// Makes a new panel without a parent; the editor window takes its view (and ownership).
using OptionPanelMaker = std::function<ovkBasesWatermarkViewCtrl *()>;

// Registers the maker of a kind's panel, replacing an earlier one; an empty maker removes it.
void registerOptionPanel(qint64 kind, OptionPanelMaker maker);
// The maker registered for the kind; empty when none.
OptionPanelMaker optionPanelMaker(qint64 kind);
// True when a maker is registered for the kind.
bool hasOptionPanel(qint64 kind);
// A new panel for the kind: the registered one, else the base panel.
ovkBasesWatermarkViewCtrl *makeOptionPanel(qint64 kind);

// Registers the panels of every kind this application has; safe to call more than once.
void registerStandardOptionPanels();

} // namespace qz::editors
