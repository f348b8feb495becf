/*
 * Hands out images whose pixels lie in memory-mapped frames and takes the frames back for later
 * images of the same byte size. An image made by the pool carries a lease, and the cleanup that
 * runs when its last copy goes returns the frame to the free list. Pool, leases and the
 * kept-memory hook share one state behind a mutex, so images may outlive the pool and be released
 * on another thread. When no frame can be had, an ordinary image is returned instead. A scope
 * makes a pool current for its thread.
 */
#include "platform/imageio/FramePool.h"

#include "platform/core/KeptMemory.h"

#include <QMutex>
#include <QMutexLocker>

#include <sys/mman.h>

#include <algorithm>
#include <vector>

namespace qz {

namespace {

thread_local FramePool *t_current = nullptr;

// Frames from 4 MB up ask for huge pages: a 24-megapixel frame is 48 of them.
constexpr size_t kHugePageFrom = size_t(4) << 20;

struct Frame {
    void *data = nullptr;
    size_t size = 0;
};

// A failed mapping gives a frame with null data, which newImage() takes as the sign to fall back.
Frame mapFrame(size_t size)
{
    void *data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED)
        return {};
    if (size >= kHugePageFrom)
        madvise(data, size, MADV_HUGEPAGE);
    return {data, size};
}

void unmapFrame(const Frame &frame)
{
    if (frame.data)
        munmap(frame.data, frame.size);
}

// These formats use four bytes per pixel, which the line size in newImage() relies on.
bool pooledFormat(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
        || format == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

struct FramePool::State {
    explicit State(int max)
        : maxFrames(max)
    {
    }
    ~State()
    {
        for (const Frame &frame : free)
            unmapFrame(frame);
    }
    QMutex mutex;
    int maxFrames;
    // Mapped frames, both free and in use by images; maxFrames bounds this sum.
    int made = 0;
    bool closed = false;
    std::vector<Frame> free;
};

namespace {

// What the cleanup of one image needs: its frame and the pool's state.
struct Lease {
    std::shared_ptr<FramePool::State> state;
    Frame frame;
};

} // namespace

// The pool's free frames, as memory kept for later pictures.
class FramePool::Kept final : public KeptMemory::Keeper
{
public:
    explicit Kept(std::shared_ptr<State> state)
        : m_state(std::move(state))
    {
        KeptMemory::add(this);
    }
    ~Kept() override { KeptMemory::remove(this); }

    qint64 keptBytes() const override
    {
        QMutexLocker lock(&m_state->mutex);
        qint64 bytes = 0;
        for (const Frame &frame : m_state->free)
            bytes += qint64(frame.size);
        return bytes;
    }
    void giveKeptBack() override
    {
        QMutexLocker lock(&m_state->mutex);
        for (const Frame &frame : m_state->free)
            unmapFrame(frame);
        // Frames in images still count: with 5 made and 2 free, 3 remain.
        m_state->made -= int(m_state->free.size());
        m_state->free.clear();
    }

private:
    std::shared_ptr<State> m_state;
};

FramePool::FramePool(int maxFrames)
    : m_state(std::make_shared<State>(maxFrames))
    , m_kept(std::make_unique<Kept>(m_state))
{
}

FramePool::~FramePool()
{
    // Ends the registration first and outside the mutex, which the hook's own methods lock too.
    m_kept.reset();
    QMutexLocker lock(&m_state->mutex);
    m_state->closed = true;
    for (const Frame &frame : m_state->free)
        unmapFrame(frame);
    m_state->free.clear();
}

int FramePool::framesMade() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->made;
}

QImage FramePool::newImage(int width, int height, QImage::Format format)
{
    if (width <= 0 || height <= 0 || !pooledFormat(format))
        return QImage(width, height, format);
    const qsizetype bytesPerLine = qsizetype(width) * 4;
    const size_t size = size_t(bytesPerLine) * size_t(height);
    Frame frame;
    {
        QMutexLocker lock(&m_state->mutex);
        auto &free = m_state->free;
        for (auto it = free.begin(); it != free.end(); ++it) {
            // Bytes decide, not shape: 100 x 200 and 200 x 100 both need 80000. A reused frame
            // still holds old pixels, so callers must write all of them.
            if (it->size == size) {
                frame = *it;
                free.erase(it);
                break;
            }
        }
        if (!frame.data) {
            // With all frames in use nothing can be evicted, and the image comes from outside the
            // pool.
            if (m_state->made >= m_state->maxFrames && !free.empty()) {
                // Every frame is of another size: give the oldest free one back.
                unmapFrame(free.front());
                free.erase(free.begin());
                --m_state->made;
            }
            if (m_state->made < m_state->maxFrames) {
                frame = mapFrame(size);
                if (frame.data)
                    ++m_state->made;
            }
        }
    }
    if (!frame.data)
        return QImage(width, height, format);
    auto *lease = new Lease{m_state, frame};
    const auto release = [](void *info) {
        std::unique_ptr<Lease> lease(static_cast<Lease *>(info));
        // Declared after the lease so that it unlocks first; deleting the lease may destroy the
        // state and its mutex.
        QMutexLocker lock(&lease->state->mutex);
        if (lease->state->closed) {
            // After the pool is gone nobody would take the frame again, so it is unmapped.
            unmapFrame(lease->frame);
            --lease->state->made;
        } else {
            lease->state->free.push_back(lease->frame);
        }
    };
    QImage image(static_cast<uchar *>(frame.data), width, height, bytesPerLine, format, release, lease);
    if (image.isNull()) {
        release(lease);
        return QImage(width, height, format);
    }
    return image;
}

FramePool *FramePool::current()
{
    return t_current;
}

QImage FramePool::currentNewImage(int width, int height, QImage::Format format)
{
    if (FramePool *pool = t_current)
        return pool->newImage(width, height, format);
    return QImage(width, height, format);
}

// Remembers the previous pool, so scopes nest; they must end in reverse order on the same thread.
FramePool::Scope::Scope(FramePool *pool)
    : m_previous(t_current)
{
    t_current = pool;
}

FramePool::Scope::~Scope()
{
    t_current = m_previous;
}

} // namespace qz
