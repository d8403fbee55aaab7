/*
 * Records a folder's device and inode numbers at construction and compares them with a fresh lstat
 * of the same path on each later check.
 */
#include "thumbnails/SnapshotFolder.h"

#include "platform/instance/RuntimeFolder.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace quorin {

namespace {

// lstat: a link never passes, whatever it leads to.
bool safeStatus(const QByteArray &path, struct stat &status)
{
    return !path.isEmpty() && ::lstat(path.constData(), &status) == 0 && !folderStatusProblem(status, ::getuid());
}

} // namespace

SnapshotFolder::SnapshotFolder(const QString &path)
    : m_path(path)
    , m_encodedPath(QFile::encodeName(path))
{
    struct stat status = {};
    // A relative path is refused, as its target depends on the working directory. The object then
    // stays unpinned, so stillHolds() returns false from then on.
    if (!path.startsWith(QLatin1Char('/')) || !safeStatus(m_encodedPath, status))
        return;
    m_pinned = true;
    m_device = status.st_dev;
    m_inode = status.st_ino;
}

bool SnapshotFolder::stillHolds() const
{
    struct stat status = {};
    return m_pinned && safeStatus(m_encodedPath, status) && status.st_dev == m_device && status.st_ino == m_inode;
}

} // namespace quorin
