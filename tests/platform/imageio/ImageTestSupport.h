#pragma once

// Fixtures for the image I/O tests: generated test pictures, files made by outside tools, and
// pixel comparison.

#include "tests/support/QtPrinters.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace qz::test {

// A picture with four coloured quadrants (red, green, blue, white from top left, clockwise) and a
// horizontal grey ramp in the bottom strip; with alpha, the right half is half transparent.
QImage quadrantPicture(int width, int height, bool alpha = false);

// The largest difference of any channel of any pixel (0..255), after converting both to ARGB32.
// -1 when the sizes differ.
int maxChannelDifference(const QImage &a, const QImage &b);

// The colour at the centre of a quadrant: 0 top left, 1 top right, 2 bottom right, 3 bottom left.
QRgb quadrantColour(const QImage &image, int quadrant);

// Runs ImageMagick's convert with the arguments; its output file's bytes, empty on failure.
QByteArray magick(const QStringList &arguments, const QString &outputPath);

// A file in the test's temporary home folder.
QString tempPath(const QString &name);

// Encodes with an image destination; empty on failure.
QByteArray encode(const QImage &image, const QString &type, const QVariantMap &properties = QVariantMap());

// The quadrant picture saved as a PNG by Qt (in the temporary folder), the input of the outside
// tools that make the other fixtures.
QString referencePicturePath(bool alpha, int width, int height);

// The reference picture converted by ImageMagick: `output` is a file name with an optional format
// prefix ("BMP3:plain.bmp"), `options` come between input and output. Empty on failure.
QByteArray magickSample(const QString &output, const QStringList &options, bool alpha, int width, int height);

// One small valid file of every readable format, by file name.
QList<std::pair<QString, QByteArray>> sampleFiles();

// Runs ExifTool with the arguments; its standard output.
QByteArray exiftool(const QStringList &arguments);

// A tiny linear DNG file (16-bit RGB, no compression) of the quadrant picture.
QByteArray linearDng(int width, int height);

// True when the colours are within `tolerance` per channel.
bool nearColour(QRgb a, QRgb b, int tolerance);

} // namespace qz::test
