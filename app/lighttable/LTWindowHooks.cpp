/*
 * Keeps one set of hooks for the whole process, empty at first; installing swaps it and returns
 * the old one.
 */
#include "app/lighttable/LTWindowHooks.h"

#include <utility>

namespace qz::lighttable {

namespace {

LTWindowHooks &installed()
{
    static LTWindowHooks hooks;
    return hooks;
}

} // namespace

const LTWindowHooks &ltWindowHooks()
{
    return installed();
}

LTWindowHooks setLTWindowHooks(LTWindowHooks hooks)
{
    return std::exchange(installed(), std::move(hooks));
}

} // namespace qz::lighttable
