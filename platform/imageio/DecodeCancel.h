#pragma once

// A decode (or encode) on one thread given up from another: the thread names a flag for the life
// of a scope, and its decoders look at it as they go, so a picture nobody wants any more stops
// within a fraction of a second and its memory goes back at once.
//
//     std::atomic<bool> walkEnded{false};
//     qz::DecodeCancel::Scope scope(&walkEnded);      // on the thread that decodes
//     QImage image = source->createImageAtIndex(0);  // null once walkEnded is set during it,
//                                                    // errorString() DecodeCancel::givenUpText()
//
// Where they look: libjpeg's progress monitor (every few rows, and every row of coefficients
// while a progressive file's scans are read), LibRaw's progress callback (between its steps), the
// PNG reader (between two rows and in every read of the data), and the reads of the data for the
// formats read through a stream (TIFF strips, GIF, BMP and WebP through Qt's readers, JPEG 2000
// tiles through OpenJPEG). The JPEG encoder looks too. Other formats finish the picture under way.
// Without a scope nothing is ever given up. A decode given up writes nothing on standard error.

#include <QString>

#include <atomic>

namespace qz {

class DecodeCancel
{
public:
    // Whether the current thread's flag is set.
    static bool requested();
    // The reason a given-up decode reports.
    static QString givenUpText();

    // Names a flag of the current thread for the life of the scope; with nested scopes the decode
    // is given up when any of their flags is set (a load's own flag and the application's end).
    class Scope
    {
    public:
        explicit Scope(const std::atomic<bool> *flag);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        friend class DecodeCancel;
        const std::atomic<bool> *m_flag;
        const Scope *m_outer;
    };
};

} // namespace qz
