#pragma once

// An editor slot of an owner (the application's editor windows, the library drawer): empty until
// first needed, then the same editor for the owner's life.

#include <memory>

namespace qz::editors {

// Makes the slot's editor when the slot is empty and loads its window (woken, not shown by the
// base; the per-kind wake-ups show theirs); answers the slot's editor.
template<typename Editor>
Editor *makeEditorOnce(std::unique_ptr<Editor> &slot)
{
    if (!slot) {
        slot = std::make_unique<Editor>();
        slot->awakeFromNib();
    }
    return slot.get();
}

} // namespace qz::editors
