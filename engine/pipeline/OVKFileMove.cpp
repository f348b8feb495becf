/*
 * Moves a file by rename and falls back to a copy when the two paths lie on different file
 * systems. OVKFileMove() checks its arguments, calls renameOver() and goes by the errno it hands
 * back: EXDEV leads to copyOver(), any other code is logged as a failure. copyOver() ends in
 * renameOver() as well, so the destination name changes by a rename and is not written into.
 */
#include "engine/pipeline/OVKFileMove.h"

#include "engine/pipeline/PipelineLog.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qz {

namespace {

bool renameOver(const QString &source, const QString &destination, int *error)
{
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(destination).constData()) == 0)
        return true;
    *error = errno;
    return false;
}

// A copy of the source beside the destination, renamed over it; then the source is removed.
bool copyOver(const QString &source, const QString &destination)
{
    const QFileInfo target(destination);
    // Built in the destination's own folder so that the closing rename stays within one file
    // system: /out/a.jpg grows as /out/.a.jpg.XXXXXX, with the X's replaced by Qt.
    QTemporaryFile copy(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    QFile input(source);
    if (!copy.open() || !input.open(QIODevice::ReadOnly)) {
        QZ_LOG(lcPipeline).quote() << "OVKFileMove: cannot copy" << source << "to" << destination << copy.errorString();
        return false;
    }
    while (!input.atEnd()) {
        const QByteArray block = input.read(1 << 20);
        // An empty block before the end is a failed read; going on would loop without progress.
        if (block.isEmpty() || copy.write(block) != block.size()) {
            QZ_LOG(lcPipeline).quote() << "OVKFileMove: cannot copy" << source << "to" << destination << copy.errorString();
            return false;
        }
    }
    // Writes are buffered, so a full disk may show only here, and it has to show before the
    // rename.
    if (!copy.flush()) {
        QZ_LOG(lcPipeline).quote() << "OVKFileMove: cannot copy" << source << "to" << destination << copy.errorString();
        return false;
    }
    copy.setPermissions(input.permissions());
    int error = 0;
    if (!renameOver(copy.fileName(), destination, &error)) {
        QZ_LOG(lcPipeline).quote() << "OVKFileMove: cannot move" << source << "to" << destination
                                   << QString::fromLocal8Bit(std::strerror(error));
        return false;
    }
    // The returns above leave auto-removal on, which deletes the partial copy; from here the copy
    // is the destination.
    copy.setAutoRemove(false);
    QFile::remove(source);
    return true;
}

} // namespace

bool OVKFileMove(const QString &source, const QString &destination)
{
    if (source.isEmpty() || destination.isEmpty() || !QFileInfo(source).isFile()) {
        QZ_LOG(lcPipeline).quote() << "OVKFileMove: no file to move at" << source;
        return false;
    }
    int error = 0;
    if (renameOver(source, destination, &error))
        return true;
    if (error == EXDEV)
        return copyOver(source, destination);
    QZ_LOG(lcPipeline).quote() << "OVKFileMove: cannot move" << source << "to" << destination
                               << QString::fromLocal8Bit(std::strerror(error));
    return false;
}

} // namespace qz
