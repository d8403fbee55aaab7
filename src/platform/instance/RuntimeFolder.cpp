/*
 * Picks, creates and vets the per-user folder, then keeps it open as a descriptor. The path comes
 * from the environment, and a candidate passes through creation, a status check by name, an open,
 * the same check on the descriptor and a look at the lock file's name. The descriptor is stored
 * only after the last check, so a valid one means that the whole sequence passed. A second place
 * is tried only when the first could not be created.
 */
#include "platform/instance/RuntimeFolder.h"

#include "platform/instance/InstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quorin {

namespace {

// A relative path is refused because its meaning would change with the working directory. stat
// follows links, so a link to a directory counts as a base; the stricter rules apply to our own
// folder below it.
bool isUsableBase(const char *path)
{
    if (!path || path[0] != '/')
        return false;
    struct stat status = {};
    return ::stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

std::string withoutTrailingSlashes(std::string path)
{
    // "/run/user/1000//" becomes "/run/user/1000", while "/" keeps its only character.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string unsafe(const std::string &path, const std::string &reason)
{
    return "the folder " + path + " is not safe to use: " + reason;
}

// The lock file is taken by every start: a FIFO there would hold each one in its open, a
// directory or a link would fail it.
std::optional<std::string> lockFileProblem(int folderFd, uid_t uid)
{
    struct stat status = {};
    // Looks the name up relative to the open folder and examines a link itself rather than its
    // target. A missing file is no problem; any other failure to examine it is.
    if (::fstatat(folderFd, InstanceLock::fileName, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? std::nullopt : std::optional<std::string>(std::strerror(errno));
    const std::string lock = std::string("its lock file ") + InstanceLock::fileName;
    if (S_ISLNK(status.st_mode))
        return lock + " is a symbolic link";
    if (S_ISDIR(status.st_mode))
        return lock + " is a directory";
    if (S_ISFIFO(status.st_mode))
        return lock + " is a FIFO";
    if (!S_ISREG(status.st_mode))
        return lock + " is not a regular file";
    if (status.st_uid != uid)
        return lock + " belongs to user " + std::to_string(status.st_uid);
    return std::nullopt;
}

} // namespace

std::string RuntimeFolder::defaultPath()
{
    const char *runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    if (isUsableBase(runtimeDir))
        return withoutTrailingSlashes(runtimeDir) + "/quorin";
    return fallbackPath();
}

std::string RuntimeFolder::fallbackPath()
{
    const char *tmpDir = std::getenv("TMPDIR");
    const std::string base = isUsableBase(tmpDir) ? withoutTrailingSlashes(tmpDir) : std::string("/tmp");
    // A base of "/" is dropped to avoid a double slash: user 1000 gets "/quorin-1000" there and
    // "/tmp/quorin-1000" under "/tmp".
    return (base == "/" ? std::string() : base) + "/quorin-" + std::to_string(::getuid());
}

std::optional<std::string> folderStatusProblem(const struct stat &status, uid_t uid)
{
    // Only a status from lstat can show a link; one taken from an open descriptor describes the
    // directory itself.
    if (S_ISLNK(status.st_mode))
        return std::string("it is a symbolic link");
    if (!S_ISDIR(status.st_mode))
        return std::string("it is not a directory");
    if (status.st_uid != uid)
        return "it belongs to user " + std::to_string(status.st_uid) + ", not to user " + std::to_string(uid);
    // Any single group or other bit is enough: mode 0750 leaves 0050 under this mask and is
    // refused.
    if (status.st_mode & (S_IRWXG | S_IRWXO))
        return std::string("other users have access to it (it must have mode 0700)");
    // All three owner bits are required: 0500 masks to 0500, not 0700, and is refused.
    if ((status.st_mode & S_IRWXU) != S_IRWXU)
        return std::string("its owner cannot read, write and enter it (it must have mode 0700)");
    return std::nullopt;
}

bool RuntimeFolder::open(std::string &error)
{
    const std::string preferred = defaultPath();
    bool notCreated = false;
    // Stops here on success, on a folder that exists but was refused, and when the fallback is the
    // same path. The descriptor tells these apart, since each attempt resets it first and sets it
    // only on success.
    if (open(preferred, error, notCreated) || !notCreated || preferred == fallbackPath())
        return m_fd.isValid();
    // Copied because the next attempt may overwrite the message; the member is set after that
    // attempt, which clears it.
    const std::string whyNotPreferred = error;
    if (!open(fallbackPath(), error))
        return false;
    m_fallbackReason = whyNotPreferred;
    return true;
}

bool RuntimeFolder::open(const std::string &path, std::string &error)
{
    bool notCreated = false;
    return open(path, error, notCreated);
}

bool RuntimeFolder::open(const std::string &path, std::string &error, bool &notCreated)
{
    // Drops the state of an earlier call, so a failed reopening leaves the object closed rather
    // than holding the previous folder.
    m_fd.reset();
    m_fallbackReason.clear();
    m_path = withoutTrailingSlashes(path);
    if (::mkdir(m_path.c_str(), 0700) == 0) {
        // A folder we just made may have lost owner bits to the umask (its parent is private or sticky,
        // so nobody else can swap it in the meantime).
        ::chmod(m_path.c_str(), 0700);
    } else if (errno != EEXIST) {
        error = "cannot create the folder " + m_path + ": " + std::strerror(errno);
        notCreated = true;
        return false;
    }

    // lstat first for a precise message; the descriptor's own status below is what counts.
    struct stat status = {};
    if (::lstat(m_path.c_str(), &status) != 0) {
        error = "cannot examine the folder " + m_path + ": " + std::strerror(errno);
        return false;
    }
    if (const auto problem = folderStatusProblem(status, ::getuid())) {
        error = unsafe(m_path, *problem);
        return false;
    }

    // O_NOFOLLOW and O_DIRECTORY make the open fail if a link or another kind of file took the
    // name after lstat.
    UniqueFd fd(::open(m_path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.isValid()) {
        error = unsafe(m_path, std::string("it cannot be opened: ") + std::strerror(errno));
        return false;
    }
    struct stat opened = {};
    if (::fstat(fd.get(), &opened) != 0) {
        error = "cannot examine the folder " + m_path + ": " + std::strerror(errno);
        return false;
    }
    // Device and inode together identify a directory, so a difference means that the name led to
    // another one between lstat and open.
    if (opened.st_dev != status.st_dev || opened.st_ino != status.st_ino) {
        error = unsafe(m_path, "it was replaced while it was being checked");
        return false;
    }
    if (const auto problem = folderStatusProblem(opened, ::getuid())) {
        error = unsafe(m_path, *problem);
        return false;
    }
    if (const auto problem = lockFileProblem(fd.get(), ::getuid())) {
        error = unsafe(m_path, *problem);
        return false;
    }
    m_fd = std::move(fd);
    return true;
}

std::string RuntimeFolder::filePath(const std::string &name) const
{
    return m_path + "/" + name;
}

} // namespace quorin
