#pragma once

// Memory the process keeps for later pictures and no picture holds: the free memory the C
// allocator keeps in its heap for later blocks (a batch run raises the allocator's mapping
// threshold, so that its pictures' large blocks stay there when they are freed: RunMemory.h), and
// whatever else keeps freed memory to use again and says so here (a run's frame pool:
// FramePool.h). The decode budget counts it with what its leases hold, and has it given back
// before the two would pass its limit.
//
//     if (heldBytes + qz::KeptMemory::bytes() > limit)
//         qz::KeptMemory::giveBack();
//
// Thread-safe.

#include <QtGlobal>

namespace qz {

class KeptMemory
{
public:
    KeptMemory() = delete;

    // A place that keeps memory besides the allocator, from add() until remove(). Its calls come
    // on any thread.
    class Keeper
    {
    public:
        virtual ~Keeper() = default;
        virtual qint64 keptBytes() const = 0;
        virtual void giveKeptBack() = 0;
    };
    static void add(Keeper *keeper);
    static void remove(Keeper *keeper);

    // The bytes kept now (of the allocator's, some may have been given back already and take no
    // memory until they are used again).
    static qint64 bytes();
    // Gives everything kept back to the system; the blocks in use stay where they are.
    static void giveBack();
};

} // namespace qz
