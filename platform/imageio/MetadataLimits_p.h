#pragma once

// What the readers of a picture's header and metadata may inflate and keep, whatever the file
// says: the one place for those bounds. A small file can name a text of a gigabyte in a few
// kilobytes of compressed data, a profile or a packet of millions of elements, or thousands of
// chunks and segments; every reader of the layer (libpng's chunk handling and our own walk of a
// PNG's chunks, libjpeg's saved markers and the JPEG segment table, libtiff's directory and the
// TIFF profile, the HEIF and JPEG 2000 metadata items, what the metadata library parses) stops at
// these bounds and leaves out what is past them, so what one picture's metadata hold at once stays
// within kMetadataCost, which the decode budget counts with the picture (ImageSource::metadataCost).
// Private to platform/imageio.

#include <QByteArray>
#include <QtGlobal>

namespace qz::imageio {

// PNG ancillary chunks libpng holds for a picture (its chunk cache): texts, suggested palettes and
// chunks it does not know. The texts the program shows are read by our own walk (below).
constexpr int kMaxPngCachedChunks = 64;
// The most one PNG chunk may take once read and inflated (libpng's chunk allocation limit): an ICC
// profile is the largest one a photograph needs.
constexpr qint64 kMaxPngChunkBytes = qint64(4) << 20;
// An ICC profile: the large printer profiles are a few megabytes; a profile past this is left out
// and the picture read as if it had none.
constexpr qint64 kMaxProfileBytes = qint64(4) << 20;
// Every text of a picture kept, inflated, all together (the PNG texts the {PNG} record shows);
// compressed texts are inflated no further than what is left of it.
constexpr qint64 kMaxTextBytes = qint64(256) << 10;
// The text chunks of a PNG looked at; those after them are left out.
constexpr int kMaxPngTextChunks = 256;
// An XMP packet parsed by the metadata library. The library's tree of a packet takes up to about
// eighty times the packet's bytes, and the time it takes grows with the square of the properties of
// one element; a JPEG's main packet is at most 64 KB. A larger packet is left out whole.
constexpr qint64 kMaxXmpBytes = qint64(256) << 10;
// The IPTC IIM records of a file (a few kilobytes in a photograph; each dataset of a few bytes
// takes the metadata library a few hundred), and the Photoshop resources read around them.
constexpr qint64 kMaxIptcBytes = qint64(256) << 10;
constexpr int kMaxPhotoshopResources = 1024;
// An EXIF block handed to the metadata library by a container it does not read itself (a JPEG's
// EXIF is at most 64 KB; a raw file's with its maker note a few hundred).
constexpr qint64 kMaxExifBytes = qint64(4) << 20;
// The application and comment segments of a JPEG read into the segment table, in number and in
// bytes (extended XMP holds a few megabytes at most), and the ICC profile's markers libjpeg keeps (a
// profile is split into at most 255 of them).
constexpr int kMaxJpegSegments = 1024;
constexpr qint64 kMaxJpegSegmentBytes = qint64(8) << 20;
constexpr int kMaxIccMarkers = 255;
// One metadata value turned into a properties entry (a description, a list of numbers): a value
// past it is left out of the properties; the metadata travel as the file stored them.
constexpr qint64 kMaxPropertyValueBytes = qint64(64) << 10;

// The most the reading of one picture's header and metadata holds at once beside its encoded
// data, and what the picture keeps of them while it is decoded: every bound above taken at once,
// the metadata library's copies and trees of them, and the properties made of them.
constexpr qint64 kMetadataCost = qint64(48) << 20;

// True when a profile of that size is within kMaxProfileBytes (an empty one is no profile).
inline bool profileWithinLimits(const QByteArray &profile)
{
    return !profile.isEmpty() && profile.size() <= kMaxProfileBytes;
}

} // namespace qz::imageio
