#pragma once

// The free memory the C allocator keeps in its heap for later blocks, and giving it back to the
// system. Freed blocks below the allocator's mapping threshold stay in its heap, resident, until a
// later block takes their place; a batch run raises that threshold so that its pictures' large
// blocks are kept for the next picture (RunMemory.h). What is kept so is held by no picture, yet
// the process holds it.
//
//     if (heldBytes + qz::heap::keptFreeBytes() > limit)
//         qz::heap::giveKeptBack();
//
// Thread-safe. Without glibc the heap keeps nothing the process can see: 0, and nothing to give.

#include <QtGlobal>

namespace qz::heap {

// The free bytes in the allocator's heap (some may have been given back already and take no
// memory until they are used again).
qint64 keptFreeBytes();
// Gives the heap's free memory back to the system, keeping the blocks in use where they are.
void giveKeptBack();

} // namespace qz::heap
