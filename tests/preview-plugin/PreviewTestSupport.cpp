/*
 * Makes the input of the preview tests and runs the host on it. Bytes from pictureBytes go into
 * writeWatermarkFile, which lets a Python script write the property list, and the finished file is
 * then passed to runHost. Both program paths are fixed at compile time through QZ_BINARY_DIR, so
 * the plug-in and the host must have been built there first.
 */
#include "PreviewTestSupport.h"

#include <QFile>
#include <QImage>
#include <QProcessEnvironment>

namespace qz {

namespace previewtest {

QString pluginLibraryPath()
{
    return QStringLiteral(QZ_BINARY_DIR "/lib/libQuazelPreview.so");
}

QString hostProgramPath()
{
    return QStringLiteral(QZ_BINARY_DIR "/bin/quazel-preview");
}

qz::test::ProcessResult runHost(const QString &program, const QStringList &arguments)
{
    qz::test::RunOptions options;
    // With Qt's default pattern a log line reads "category: message", the form the tests compare
    // with; a pattern set by the caller would change it.
    options.environment.remove(QStringLiteral("QT_MESSAGE_PATTERN"));
    return qz::test::runProgram(program, arguments, options);
}

QByteArray pictureBytes(const QColor &color, QSize size, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return qz::test::imageFileBytes(image, format, 95);
}

bool writeWatermarkFile(const QString &path, const QString &graphicsPath, const QByteArray &embeddedJpeg)
{
    // The picture reaches the script as a file named after the target, such as
    // Sample.qzk4.preview.jpg. When it is empty, the script leaves the preview key out.
    const QString jpegFile = path + QStringLiteral(".preview.jpg");
    if (!qz::test::writeFile(jpegFile, embeddedJpeg))
        return false;
    const QString script = QStringLiteral(R"(
import plistlib, sys, datetime
path, graphic, jpeg = sys.argv[1:4]
document = {
    "Name": "Preview Test",
    "ID": "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0",
    "version": "V4.2",
    "Enabled": True,
    "Shared": False,
    "ReadOnly": False,
    "LastModified": datetime.datetime(2024, 5, 1, 12, 0, 0),
    "Software": "Quazel Pro V4.2.0",
    "WatermarkItems": [
        {"watermarkType_iOS": 1, "string": "Copyright Test", "textFontName": "Helvetica",
         "textFontSize": 24.0, "opacity": 1.0, "location": 8},
        {"watermarkType_iOS": 3, "graphicsPath": graphic, "opacity": 1.0, "location": 4, "scale": 30.0},
    ],
}
with open(jpeg, "rb") as f:
    data = f.read()
if data:
    document["kWmkEmbeddedPreview"] = data
with open(path, "wb") as f:
    plistlib.dump(document, f)
)");
    const qz::test::ProcessResult result = qz::test::runPython(script, {path, graphicsPath, jpegFile});
    // Removed before the exit code is looked at, so it does not stay behind when Python fails.
    QFile::remove(jpegFile);
    return result.exitCode == 0;
}

} // namespace previewtest

} // namespace qz
