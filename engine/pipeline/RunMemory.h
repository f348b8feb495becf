#pragma once

// The allocator during a batch run. The codecs ask the C allocator for large blocks for every
// image and give them back at its end: libjpeg's whole-image coefficient buffers of a progressive
// or optimised encode (about 72 MB for 24 megapixels), its output buffer, the encoded bytes.
// glibc maps blocks that large afresh each time and unmaps them when freed, and the first touch of
// fresh pages costs more than the decoding on a virtual machine. While a RunMemoryScope lives,
// large blocks come from the heap and stay there when freed, so the next image uses the same
// pages; when it ends, the free memory goes back to the system and the allocator's usual
// thresholds return.

namespace qz::pipeline {

// Puts the allocations of every thread in the one main heap arena. Called by a program before it
// starts any thread: the run's workers then give their large blocks back to the heap a
// RunMemoryScope keeps, instead of to per-thread arenas that return them to the system after each
// image (with progressive output, about a fifth of an 8-worker run's time went to touching
// fresh pages).
void useOneHeapArena();

class RunMemoryScope
{
public:
    RunMemoryScope();
    ~RunMemoryScope();
    RunMemoryScope(const RunMemoryScope &) = delete;
    RunMemoryScope &operator=(const RunMemoryScope &) = delete;
};

} // namespace qz::pipeline
