/*
 * Keeps one hook for the whole process behind a mutex; readers get a copy, so they can run it
 * without holding the lock.
 */
#include "engine/pipeline/PreviewDrawHook.h"

#include <QMutex>
#include <QMutexLocker>

namespace qz::pipeline {

namespace {

QMutex &hookLock()
{
    static QMutex lock;
    return lock;
}

PreviewDrawHook &hookSlot()
{
    static PreviewDrawHook hook;
    return hook;
}

} // namespace

void setPreviewDrawHook(PreviewDrawHook hook)
{
    const QMutexLocker lock(&hookLock());
    hookSlot() = std::move(hook);
}

PreviewDrawHook previewDrawHook()
{
    const QMutexLocker lock(&hookLock());
    return hookSlot();
}

} // namespace qz::pipeline
