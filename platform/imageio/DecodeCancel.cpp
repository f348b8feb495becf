/*
 * Links the scopes of a thread into a list through the Scope objects themselves, innermost first.
 * Scopes must therefore end in reverse order, on the thread that made them.
 */
#include "platform/imageio/DecodeCancel.h"

namespace qz {

namespace {
thread_local const DecodeCancel::Scope *t_innermost = nullptr;
} // namespace

bool DecodeCancel::requested()
{
    for (const Scope *scope = t_innermost; scope; scope = scope->m_outer) {
        if (scope->m_flag && scope->m_flag->load(std::memory_order_relaxed))
            return true;
    }
    return false;
}

QString DecodeCancel::givenUpText()
{
    return QStringLiteral("the decode was given up");
}

DecodeCancel::Scope::Scope(const std::atomic<bool> *flag)
    : m_flag(flag)
    , m_outer(t_innermost)
{
    t_innermost = this;
}

DecodeCancel::Scope::~Scope()
{
    t_innermost = m_outer;
}

} // namespace qz
