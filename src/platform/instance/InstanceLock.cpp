#include "platform/instance/InstanceLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorin {

namespace {

// Retries happen only while other instances release the lock at the same moment.
constexpr int maxAttempts = 100;

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool isOurRegularFile(int fd)
{
    struct stat status = {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::getuid();
}

// A left-over lock file of ours that cannot be read (mode 0000, left by an unclean exit under a
// restrictive umask) is given its read and write bits back, so that it blocks no start.
bool givePermissionsBack(int folderFd)
{
    struct stat status = {};
    if (::fstatat(folderFd, InstanceLock::fileName, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode)
        || status.st_uid != ::geteuid())
        return false;
    return ::fchmodat(folderFd, InstanceLock::fileName, 0600, 0) == 0;
}

} // namespace

bool InstanceLock::namesLockedFile() const
{
    struct stat held = {};
    struct stat named = {};
    return ::fstat(m_fd.get(), &held) == 0 && ::fstatat(m_folderFd.get(), fileName, &named, AT_SYMLINK_NOFOLLOW) == 0
        && sameFile(held, named);
}

InstanceLock::Result InstanceLock::acquire(const RuntimeFolder &folder, std::string &error)
{
    release();
    const std::string path = folder.filePath(fileName);
    m_folderFd.reset(::fcntl(folder.fd(), F_DUPFD_CLOEXEC, 0));
    if (!m_folderFd.isValid()) {
        error = "cannot use the folder " + folder.path() + ": " + std::strerror(errno);
        return Result::Failed;
    }
    for (int attempt = 0; attempt < maxAttempts; ++attempt) {
        // A read descriptor is all that flock needs; nothing is ever written to the file. Never
        // blocking: a FIFO put in its place must not hold the start in its open.
        constexpr int flags = O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        m_fd.reset(::openat(m_folderFd.get(), fileName, flags, 0600));
        if (!m_fd.isValid() && errno == EACCES && givePermissionsBack(m_folderFd.get()))
            m_fd.reset(::openat(m_folderFd.get(), fileName, flags, 0600));
        if (!m_fd.isValid()) {
            const int cause = errno;
            error = "cannot open the lock file " + path + ": " + std::strerror(cause);
            m_folderFd.reset();
            // A link (ELOOP), a directory (EISDIR), another user's file: no lock file of ours.
            return cause == ELOOP || cause == EISDIR || cause == EACCES || cause == ENXIO ? Result::Unusable
                                                                                         : Result::Failed;
        }
        if (!isOurRegularFile(m_fd.get())) {
            error = "the lock file " + path + " is not a regular file of yours";
            m_fd.reset();
            m_folderFd.reset();
            return Result::Unusable;
        }
        int locked = 0;
        do {
            locked = ::flock(m_fd.get(), LOCK_EX | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            const int cause = errno;
            m_fd.reset();
            m_folderFd.reset();
            if (cause == EWOULDBLOCK)
                return Result::HeldElsewhere;
            error = "cannot lock " + path + ": " + std::strerror(cause);
            return Result::Failed;
        }
        if (namesLockedFile()) {
            emptyLeftOver();
            return Result::Acquired;
        }
        // The holder we raced with removed this file on its way out; the name leads elsewhere now.
        m_fd.reset();
    }
    m_folderFd.reset();
    error = "the lock file " + path + " kept changing while it was being taken";
    return Result::Failed;
}

void InstanceLock::emptyLeftOver() const
{
    // A left-over file is taken over empty; only the lock counts, so this is done where it can be.
    struct stat status = {};
    if (::fstat(m_fd.get(), &status) != 0 || status.st_size == 0)
        return;
    const UniqueFd writer(::openat(m_folderFd.get(), fileName, O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat written = {};
    if (writer.isValid() && ::fstat(writer.get(), &written) == 0 && sameFile(status, written)
        && ::ftruncate(writer.get(), 0) != 0) {
        // Harmless: the content is never read.
    }
}

bool InstanceLock::adopt(const RuntimeFolder &folder, int fd)
{
    release();
    if (fd < 0 || !isOurRegularFile(fd))
        return false;
    m_folderFd.reset(::fcntl(folder.fd(), F_DUPFD_CLOEXEC, 0));
    if (!m_folderFd.isValid())
        return false;
    m_fd.reset(fd);
    // flock on the description that already holds the lock succeeds; on any other it fails.
    if (!namesLockedFile() || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || !setInheritable(false)) {
        m_fd.release();
        m_folderFd.reset();
        return false;
    }
    return true;
}

bool InstanceLock::setInheritable(bool inheritable)
{
    const int flags = ::fcntl(m_fd.get(), F_GETFD);
    if (flags < 0)
        return false;
    const int wanted = inheritable ? (flags & ~FD_CLOEXEC) : (flags | FD_CLOEXEC);
    return ::fcntl(m_fd.get(), F_SETFD, wanted) == 0;
}

bool InstanceLock::release(std::string &error)
{
    if (!m_fd.isValid())
        return true;
    bool removed = true;
    // Never remove a file that is no longer ours: someone deleted ours and a new instance holds
    // the one that now has the name.
    if (namesLockedFile() && ::unlinkat(m_folderFd.get(), fileName, 0) != 0 && errno != ENOENT) {
        error = std::string("cannot remove the lock file ") + fileName + ": " + std::strerror(errno);
        removed = false;
    }
    m_fd.reset();
    m_folderFd.reset();
    return removed;
}

void InstanceLock::release()
{
    std::string ignored;
    release(ignored);
}

} // namespace quorin
