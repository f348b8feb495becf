#pragma once

// A window's picture in the decode budget (DecodeBudget.h): its bytes are admitted first in the
// windows' share, half of the process's budget, and then in the process's budget itself. The
// windows (previews, thumbnails, the hidden text, the light table, the sharing window's exports)
// thus decode a large picture one at a time, each letting go of its frame before the next is
// decoded, and never hold more than half the budget between them, leaving the rest to runs. A
// picture larger than the share is admitted there when no other window's picture is held.
//
//     WindowDecodeLease lease = WindowDecodeLease::admitFile(QFileInfo(path).size(), &dropped);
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

    // The bytes, once they fit in the windows' share and then beside the process's other
    // pictures; an empty lease when `giveUp` turns true first.
    [[nodiscard]] static WindowDecodeLease admit(qint64 bytes, const std::atomic<bool> *giveUp);
    // A file's bytes before it is read (one window at a time reads its file so, as
    // DecodeBudget::admitFile has it in the share); raised to the picture's once its header
    // tells them.
    [[nodiscard]] static WindowDecodeLease admitFile(qint64 fileBytes, const std::atomic<bool> *giveUp);
    // Holds `bytes` instead, in both; false, the lease gone, when `giveUp` turns true first.
    [[nodiscard]] bool raise(qint64 bytes, const std::atomic<bool> *giveUp);

    explicit operator bool() const { return bool(m_budget); }
    void release();

    // The windows' share; its limit follows the process's budget.
    static DecodeBudget &share();

private:
    static WindowDecodeLease admitIn(qint64 bytes, const std::atomic<bool> *giveUp, bool file);

    // The process's budget goes first, then the share (members go in reverse order).
    DecodeBudget::Lease m_share;
    DecodeBudget::Lease m_budget;
};

} // namespace qz
