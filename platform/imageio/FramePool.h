#pragma once

// Frames for decoded images that are used again from image to image. A batch run decodes one
// large photograph after another; a fresh frame for each costs the first touch of every page
// (on virtual machines more than the decoding itself). A pool keeps a few frames, hands one out
// as the pixels of a QImage, and takes it back when the last copy of that image is gone.
//
//     qz::FramePool pool(2);
//     qz::FramePool::Scope scope(&pool);       // decoders on this thread take frames from it
//     QImage image = source->createImageAtIndex(0);
//
// Only 32-bit frames without row padding come from the pool (RGB32 and the ARGB32 formats); other
// formats, and a request when every frame of the pool is in use, get a plain image. Large frames
// ask for transparent huge pages. A pool may be shared by several threads (each sets it with a
// Scope); its images may be passed to other threads and released there. Images may outlive the
// pool. Its free frames are memory kept for later pictures (platform/core/KeptMemory.h): they
// count in the decode budget and are given back when the budget would pass its limit.

#include <QImage>

#include <memory>

namespace qz {

class FramePool
{
public:
    explicit FramePool(int maxFrames = 2);
    ~FramePool();
    FramePool(const FramePool &) = delete;
    FramePool &operator=(const FramePool &) = delete;

    // An image of the size and format, uninitialised, over a frame of the pool where it can; null
    // when memory runs out.
    QImage newImage(int width, int height, QImage::Format format);
    // The frames the pool made so far (in use or free).
    int framesMade() const;

    // The pool of the current thread; none unless a Scope set one.
    static FramePool *current();
    // newImage() of the current thread's pool, or a plain image without one.
    static QImage currentNewImage(int width, int height, QImage::Format format);

    // Sets the current thread's pool for the life of the scope.
    class Scope
    {
    public:
        explicit Scope(FramePool *pool);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        FramePool *m_previous;
    };

    // The frames and their bookkeeping, shared with the images that hold a frame.
    struct State;

private:
    class Kept;

    std::shared_ptr<State> m_state;
    std::unique_ptr<Kept> m_kept;
};

} // namespace qz
