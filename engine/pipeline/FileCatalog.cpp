/*
 * Reads a file's dates, sizes and type in one statx call and hands them over only once the call
 * has succeeded.
 */
#include "engine/pipeline/FileCatalog.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace qz {
namespace {

QDateTime fromTimestamp(const struct statx_timestamp &t)
{
    // Fractions below a millisecond are cut off. The nanoseconds count forward even before 1970:
    // -2 s and 500000000 ns give -2000 + 500 = -1500 ms.
    return QDateTime::fromMSecsSinceEpoch(qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000, Qt::UTC);
}

} // namespace

int readFileCatalogInfo(const QString &path, FileCatalogInfo &info)
{
    if (path.isEmpty())
        return ENOENT;
    const QByteArray native = QFile::encodeName(path);
    struct statx st = {};
    const unsigned mask = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_BLOCKS | STATX_MTIME | STATX_CTIME
                          | STATX_ATIME | STATX_BTIME;
    // EIO stands in for a zero errno, because a returned 0 would tell the caller that the read
    // succeeded.
    if (statx(AT_FDCWD, native.constData(), AT_STATX_SYNC_AS_STAT, mask, &st) != 0)
        return errno != 0 ? errno : EIO;

    FileCatalogInfo read;
    // The file system may not supply every requested field; a date whose mask bit is missing stays
    // an invalid QDateTime instead of becoming 1970.
    if (st.stx_mask & STATX_BTIME)
        read.createDate = fromTimestamp(st.stx_btime);
    if (st.stx_mask & STATX_MTIME)
        read.contentModDate = fromTimestamp(st.stx_mtime);
    if (st.stx_mask & STATX_CTIME)
        read.attributeModDate = fromTimestamp(st.stx_ctime);
    if (st.stx_mask & STATX_ATIME)
        read.accessDate = fromTimestamp(st.stx_atime);
    read.dataLogicalSize = st.stx_size;
    read.dataPhysicalSize = quint64(st.stx_blocks) * 512;
    read.isFolder = S_ISDIR(st.stx_mode);
    read.isRegularFile = S_ISREG(st.stx_mode);
    info = read;
    return 0;
}

} // namespace qz
