#pragma once

// A window's picture in the decode budget (DecodeBudget.h, Holder::Window): the windows hold at
// most half of the process's budget between them, leaving the rest to runs. The windows (previews,
// thumbnails, the hidden text, the light table, the sharing window's exports) thus decode a large
// picture one at a time, each letting go of its frame before the next is decoded. A picture larger
// than the half is admitted when no other window's picture is held.
//
// Every window reads a picture's file the same way: its bytes are admitted before the file is
// read, as ImageSource::openingCost() tells them (the file's size as the file system tells it and
// what reading its header and metadata holds), and raised to the picture's once its header tells
// them; a window draws on a picture decoded before with admit().
//
//     WindowDecodeLease lease = WindowDecodeLease::admitFile(ImageSource::openingCost(path), &dropped);
//     if (!lease)
//         return;                  // dropped while it waited: nothing read
//     ... read the file and its header ...
//     if (!lease.raise(bytes, &dropped))
//         return;                  // dropped while it waited: nothing decoded
//     ... decode ...               // the bytes go back when the lease goes
//
// Waits happen on the calling thread: a window's worker, never the main thread. Thread-safe.

#include "engine/pipeline/DecodeBudget.h"

#include <atomic>

namespace qz {

class WindowDecodeLease
{
public:
    WindowDecodeLease() = default;

    // The bytes, once they fit in the windows' half and beside the process's other pictures; an
    // empty lease when `giveUp` turns true first.
    [[nodiscard]] static WindowDecodeLease admit(qint64 bytes, const std::atomic<bool> *giveUp);
    // A file's bytes before it is read (one picture at a time reads its file so, a window's or a
    // run's: DecodeBudget::admitFile); raised to the picture's once its header tells them.
    [[nodiscard]] static WindowDecodeLease admitFile(qint64 fileBytes, const std::atomic<bool> *giveUp);
    // Holds `bytes` instead; false, the lease gone, when `giveUp` turns true first.
    [[nodiscard]] bool raise(qint64 bytes, const std::atomic<bool> *giveUp) { return m_lease.raise(bytes, giveUp); }

    explicit operator bool() const { return bool(m_lease); }
    void release() { m_lease.release(); }

private:
    DecodeBudget::Lease m_lease;
};

} // namespace qz
