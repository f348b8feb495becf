#include "engine/pipeline/RunMemory.h"

#include "engine/pipeline/PipelineLog.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qz::pipeline {

namespace {

#if defined(__GLIBC__)
// Larger than any block a codec asks for per image, smaller than a pathological request.
constexpr int kRunMmapThreshold = 256 * 1024 * 1024;
constexpr int kRunTrimThreshold = 1024 * 1024 * 1024;
// glibc's own starting values.
constexpr int kDefaultMmapThreshold = 128 * 1024;
constexpr int kDefaultTrimThreshold = 128 * 1024;
// One run at a time sets the thresholds (main thread).
int g_depth = 0;
#endif

} // namespace

void useOneHeapArena()
{
#if defined(__GLIBC__)
    if (mallopt(M_ARENA_MAX, 1) != 1)
        QZ_LOG(lcPipeline) << QStringLiteral("run memory: the allocator's arena count could not be set");
#endif
}

RunMemoryScope::RunMemoryScope()
{
#if defined(__GLIBC__)
    if (g_depth++ > 0)
        return;
    if (mallopt(M_MMAP_THRESHOLD, kRunMmapThreshold) != 1 || mallopt(M_TRIM_THRESHOLD, kRunTrimThreshold) != 1)
        QZ_LOG(lcPipeline) << QStringLiteral("run memory: the allocator's thresholds could not be set");
#endif
}

RunMemoryScope::~RunMemoryScope()
{
#if defined(__GLIBC__)
    if (--g_depth > 0)
        return;
    mallopt(M_TRIM_THRESHOLD, kDefaultTrimThreshold);
    mallopt(M_MMAP_THRESHOLD, kDefaultMmapThreshold);
    malloc_trim(0);
#endif
}

} // namespace qz::pipeline
