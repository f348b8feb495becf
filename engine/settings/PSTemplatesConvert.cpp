#include "engine/settings/PSTemplates.h"

#include "engine/settings/SettingsLog.h"
#include "engine/settings/wmkResourcePaths.h"
#include "platform/core/BoundedFile.h"
#include "platform/core/FileWriting.h"
#include "platform/core/Paths.h"
#include "platform/core/PathSanitizer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qz {

namespace {

const QString kProgramName = QStringLiteral("qztmp.ps");
const QString kPreviewName = QStringLiteral("preview.pdf");
// A picture for the support folder is made here first and moved there only when it was made.
const QString kConversionName = QStringLiteral("conversion.pdf");
constexpr qint64 kPictureCap = qint64(256) << 20;

QString withPngExtension(const QString &pdfPath)
{
    const QFileInfo info(pdfPath);
    const QString folder = info.path();
    const QString stem = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    return (folder == QLatin1String(".") ? QString() : folder + QLatin1Char('/')) + stem + QStringLiteral(".png");
}

// Removes a file, or a link, at the path.
void removeEntry(const QString &path)
{
    if (QFileInfo(path).isSymLink() || QFileInfo::exists(path))
        QFile::remove(path);
}

bool writeProgram(const QString &path, const QString &program, QString *error)
{
    // Whatever stands at the name goes first: the program run next is never one left there.
    removeEntry(path);
    return files::writeFile(path, program.toUtf8(), error);
}

QString userCreatedFolder(const QString &subPath)
{
    return wmkResourcePaths::proVersionFolderExpanded() + QStringLiteral("/Images/User Created/") + subPath;
}

} // namespace

QString PSTemplates::makeImage(const QString &program, const QString &subPath, const QString &name, bool convertToBW)
{
    const QString tool = qz::paths::executableDir() + QStringLiteral("/rastrel");
    const QString work = workingFolder();
    const QString programPath = work + QLatin1Char('/') + kProgramName;

    const bool toSupportFolder = !subPath.isEmpty();
    const QString outputFolder = toSupportFolder ? userCreatedFolder(subPath) : work;
    // The name comes from user text: it stays one name inside the output folder.
    const QString destination = toSupportFolder
        ? withPngExtension(outputFolder + QLatin1Char('/') + qz::paths::safeFileName(name, QStringLiteral("barcode.pdf")))
        : QString();
    const QString pdfPath = work + QLatin1Char('/') + (toSupportFolder ? kConversionName : kPreviewName);
    const QString workPng = withPngExtension(pdfPath);

    QString error;
    if (!writeProgram(programPath, program, &error))
        QZ_LOG(lcSettings) << QStringLiteral("PS writeToFile %1 error %2").arg(programPath, error);
    if (!QDir().mkpath(outputFolder) || !QFileInfo(outputFolder).isDir())
        QZ_LOG(lcSettings) << QStringLiteral("PS  makeImage createDirectoryAtPath %1 error %2")
                                  .arg(outputFolder, QStringLiteral("the folder could not be created"));

    // A picture left from an earlier conversion must never pass for this one's.
    removeEntry(workPng);
    removeEntry(pdfPath);

    QStringList command{tool, programPath, pdfPath};
    if (convertToBW)
        command.append(QStringLiteral("bw"));
    QZ_LOG(lcSettings) << QStringLiteral("args %1").arg(command.join(QLatin1Char(' ')));
    int status = -1;
    const std::optional<QString> output = brenvikUtilGetPipeData(command, work, &status);
    if (output && !output->isEmpty() && qz::debugOn(0x1))
        QZ_LOG(lcSettings) << QStringLiteral("ps output: %1").arg(*output);
    removeEntry(pdfPath);

    const bool made = status == 0 && QFileInfo(workPng).isFile() && !QFileInfo(workPng).isSymLink();
    if (!made) {
        if (output)
            QZ_LOG(lcSettings) << QStringLiteral("rastrel made no picture of %1 (status %2)").arg(programPath).arg(status);
        removeEntry(workPng);
        return workPng;
    }
    if (!toSupportFolder)
        return workPng;

    // Written beside the destination and put in place whole: an earlier picture stays whole until
    // the new one is complete, and the two folders may lie on different file systems.
    const std::optional<QByteArray> picture = qz::files::readBoundedFile(workPng, kPictureCap, &error);
    removeEntry(workPng);
    if (!picture || !files::writeFile(destination, *picture, &error)) {
        QZ_LOG(lcSettings) << QStringLiteral("PS makeImage could not write %1: %2").arg(destination, error);
        return workPng;
    }
    return destination;
}

} // namespace qz
