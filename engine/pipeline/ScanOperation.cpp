/*
 * Reports an operation cancelled by its own flag or, if it has one, its session's.
 */
#include "engine/pipeline/ScanOperation.h"

#include "engine/pipeline/ScanSession.h"

namespace qz {

ScanOperation::~ScanOperation() = default;

bool ScanOperation::isCancelled() const
{
    return m_cancelled.load(std::memory_order_relaxed) || (m_session && m_session->isCancelled());
}

} // namespace qz
