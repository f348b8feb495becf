#pragma once

// Shared pieces of the preview plug-in tests: where the built plug-in and host are, pictures, and
// watermark files written by Python's plistlib.

#include "tests/support/TestFiles.h"

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>

namespace qz {

namespace previewtest {

QString pluginLibraryPath();
QString hostProgramPath();

// Runs a host program with the test process's environment, less any message pattern of the caller.
qz::test::ProcessResult runHost(const QString &program, const QStringList &arguments);

// Bytes of a picture of one colour.
QByteArray pictureBytes(const QColor &color, QSize size, const char *format);

// Writes a watermark file through plistlib: a text item, a graphic item naming graphicsPath (in its
// stored spelling) and, when given, the embedded preview picture. Answers false when Python failed.
bool writeWatermarkFile(const QString &path, const QString &graphicsPath, const QByteArray &embeddedJpeg);

} // namespace previewtest

} // namespace qz
