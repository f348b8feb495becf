#pragma once

// The resident memory of the test process, read from /proc/self/status (Linux), for tests that
// hold a step to a bound on what it keeps in memory at once.
//
//   ASSERT_TRUE(mapLargeBlocksApart());      // what is held, not what the allocator keeps
//   ASSERT_TRUE(resetPeakResidentSize());
//   const qint64 before = statusKiB("VmRSS");
//   ... the step ...
//   if (!kFreedMemoryIsKept)
//       EXPECT_LT(statusKiB("VmHWM") - before, bound);

#include <QByteArray>
#include <QFile>

#include <malloc.h>

namespace qz::test {

// A line of /proc/self/status in KiB ("VmHWM", "VmRSS"); -1 when it cannot be read.
inline qint64 statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Sets the peak resident size back to the present one (Linux 4.0 and later), after handing freed
// heap back to the system.
inline bool resetPeakResidentSize()
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// From now on the allocator maps every block of 128 KiB or more on its own and unmaps it when it
// is freed (its threshold is otherwise raised by every such block freed, up to 32 MiB, and blocks
// below it stay in the heap when freed): the resident memory then follows what is held, not what
// the allocator keeps for later. For tests that measure what one step holds at its peak; the
// setting stays for the rest of the process.
inline bool mapLargeBlocksApart()
{
    return mallopt(M_MMAP_THRESHOLD, 128 * 1024) == 1;
}

// AddressSanitizer keeps freed memory in quarantine: there the resident size grows with
// everything that passed through and says nothing of what was held at once.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kFreedMemoryIsKept = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kFreedMemoryIsKept = true;
#else
constexpr bool kFreedMemoryIsKept = false;
#endif
#else
constexpr bool kFreedMemoryIsKept = false;
#endif

} // namespace qz::test
