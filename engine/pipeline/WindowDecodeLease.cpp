#include "engine/pipeline/WindowDecodeLease.h"

#include <algorithm>
#include <utility>

namespace qz {

namespace {

// The share's limit as the process's budget is now.
DecodeBudget &currentShare()
{
    DecodeBudget &share = WindowDecodeLease::share();
    const qint64 half = std::max<qint64>(DecodeBudget::shared().limit() / 2, 1);
    if (share.limit() != half)
        share.setLimit(half);
    return share;
}

} // namespace

DecodeBudget &WindowDecodeLease::share()
{
    // Never destroyed: a window's worker may give its bytes back late.
    static DecodeBudget *windows = new DecodeBudget(std::max<qint64>(DecodeBudget::shared().limit() / 2, 1));
    return *windows;
}

WindowDecodeLease WindowDecodeLease::admit(qint64 bytes, const std::atomic<bool> *giveUp)
{
    return admitIn(bytes, giveUp, false);
}

WindowDecodeLease WindowDecodeLease::admitFile(qint64 fileBytes, const std::atomic<bool> *giveUp)
{
    return admitIn(fileBytes, giveUp, true);
}

WindowDecodeLease WindowDecodeLease::admitIn(qint64 bytes, const std::atomic<bool> *giveUp, bool file)
{
    // One window at a time reads its file before it knows its picture's bytes: two such, each
    // raising its bytes beside the other's file, could wait for each other. In the process's
    // budget the file is admitted plainly, keeping no place in the runs' order: the share keeps
    // the windows' pictures together within half of it, so they cannot wait for each other there.
    WindowDecodeLease lease;
    DecodeBudget &share = currentShare();
    const quint64 ticket = share.nextTicket();
    lease.m_share = file ? share.admitFile(ticket, bytes, giveUp) : share.admit(ticket, bytes, giveUp);
    if (!lease.m_share)
        return lease;
    DecodeBudget &budget = DecodeBudget::shared();
    lease.m_budget = budget.admit(budget.nextTicket(), bytes, giveUp);
    if (!lease.m_budget)
        lease.m_share.release();
    return lease;
}

bool WindowDecodeLease::raise(qint64 bytes, const std::atomic<bool> *giveUp)
{
    if (!m_budget)
        return false;
    if (!m_share.raise(bytes, giveUp) || !m_budget.raise(bytes, giveUp)) {
        release();
        return false;
    }
    return true;
}

void WindowDecodeLease::release()
{
    m_budget.release();
    m_share.release();
}

} // namespace qz
