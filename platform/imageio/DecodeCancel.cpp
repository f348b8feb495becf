#include "platform/imageio/DecodeCancel.h"

namespace qz {

namespace {
thread_local const std::atomic<bool> *t_flag = nullptr;
} // namespace

bool DecodeCancel::requested()
{
    return t_flag && t_flag->load(std::memory_order_relaxed);
}

QString DecodeCancel::givenUpText()
{
    return QStringLiteral("the decode was given up");
}

DecodeCancel::Scope::Scope(const std::atomic<bool> *flag)
    : m_previous(t_flag)
{
    t_flag = flag;
}

DecodeCancel::Scope::~Scope()
{
    t_flag = m_previous;
}

} // namespace qz
