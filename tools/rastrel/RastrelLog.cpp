/*
 * Keeps one process-wide verbose flag, off until set, which RASTREL_TRACE tests before writing.
 */
#include "tools/rastrel/RastrelLog.h"

using namespace qz;

Q_LOGGING_CATEGORY(lcRastrel, "quazel.app.rastrel")

namespace rastrel {

namespace {
bool g_verbose = false;
}

void setVerbose(bool on)
{
    g_verbose = on;
}

bool verbose()
{
    return g_verbose;
}

} // namespace rastrel
