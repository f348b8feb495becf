/*
 * Builds the output under a unique temporary name and moves it into place with one rename, so the
 * calls go open, write, commit. Until commit succeeds, destroying the object deletes the temporary
 * file.
 */
#include "tools/rastrel/OutputReplacement.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace rastrel {

OutputReplacement::OutputReplacement(const QString &outputPath)
    : m_outputPath(outputPath)
    , m_temporary(std::make_unique<QTemporaryFile>(QFileInfo(outputPath).absolutePath()
                                                   + QStringLiteral("/.rastrel-XXXXXX")))
{
}

bool OutputReplacement::open(QString *errorText)
{
    if (m_temporary->open())
        return true;
    if (errorText)
        *errorText = m_temporary->errorString();
    return false;
}

QString OutputReplacement::temporaryPath() const
{
    return m_temporary->fileName();
}

// With a umask of 022 the finished file gets 0666 & ~022 = 0644.
bool OutputReplacement::commit(QString *errorText)
{
    m_temporary->close();
    const QByteArray from = QFile::encodeName(m_temporary->fileName());
    // A new file gets what the user's file-creation mask allows, not the temporary file's 0600.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(from.constData(), 0666 & ~mask);
    if (std::rename(from.constData(), QFile::encodeName(m_outputPath).constData()) != 0) {
        if (errorText)
            *errorText = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // The temporary name is free again after the rename, so automatic removal must not act on it
    // later.
    m_temporary->setAutoRemove(false);
    return true;
}

} // namespace rastrel
