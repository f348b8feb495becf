/*
 * Sums up and gives back the free memory of the glibc heap and of registered keepers. One mutex
 * guards the list and stays locked while keepers are called, so once remove() returns no call to
 * that keeper is running. A keeper must not call back into KeptMemory, as the mutex is not
 * recursive.
 */
#include "platform/core/KeptMemory.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qz {

namespace {

QMutex &keepersMutex()
{
    static QMutex mutex;
    return mutex;
}

std::vector<KeptMemory::Keeper *> &keepers()
{
    static std::vector<KeptMemory::Keeper *> list;
    return list;
}

} // namespace

void KeptMemory::add(Keeper *keeper)
{
    const QMutexLocker lock(&keepersMutex());
    keepers().push_back(keeper);
}

void KeptMemory::remove(Keeper *keeper)
{
    const QMutexLocker lock(&keepersMutex());
    std::erase(keepers(), keeper);
}

qint64 KeptMemory::bytes()
{
    qint64 kept = 0;
#if defined(__GLIBC__)
    kept += qint64(mallinfo2().fordblks);
#endif
    const QMutexLocker lock(&keepersMutex());
    for (const Keeper *keeper : keepers())
        kept += keeper->keptBytes();
    return kept;
}

void KeptMemory::giveBack()
{
    {
        const QMutexLocker lock(&keepersMutex());
        for (Keeper *keeper : keepers())
            keeper->giveKeptBack();
    }
#if defined(__GLIBC__)
    // Comes after the keepers, so that blocks they have just freed can be trimmed too.
    malloc_trim(0);
#endif
}

} // namespace qz
