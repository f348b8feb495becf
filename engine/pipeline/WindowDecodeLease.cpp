/*
 * Each request draws a new ticket from the shared decode budget and is booked under the window
 * holder; the budget's lease is returned inside the object, which tests false when that lease is
 * empty.
 */
#include "engine/pipeline/WindowDecodeLease.h"

namespace qz {

WindowDecodeLease WindowDecodeLease::admit(qint64 bytes, const std::atomic<bool> *giveUp)
{
    DecodeBudget &budget = DecodeBudget::shared();
    WindowDecodeLease lease;
    lease.m_lease = budget.admit(budget.nextTicket(), bytes, giveUp, DecodeBudget::Holder::Window);
    return lease;
}

WindowDecodeLease WindowDecodeLease::admitFile(qint64 fileBytes, const std::atomic<bool> *giveUp)
{
    DecodeBudget &budget = DecodeBudget::shared();
    WindowDecodeLease lease;
    lease.m_lease = budget.admitFile(budget.nextTicket(), fileBytes, giveUp, DecodeBudget::Holder::Window);
    return lease;
}

} // namespace qz
