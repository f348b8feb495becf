/*
 * Asks glibc for its free heap bytes and trims them; with another library both calls do nothing.
 */
#include "platform/core/HeapMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qz::heap {

qint64 keptFreeBytes()
{
#if defined(__GLIBC__)
    return qint64(mallinfo2().fordblks);
#else
    return 0;
#endif
}

void giveKeptBack()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace qz::heap
