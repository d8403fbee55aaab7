#include "platform/system/OpenDescriptors.h"

#include <QCoreApplication>
#include <QFile>

#include <array>
#include <cerrno>
#include <optional>

#ifdef Q_OS_LINUX
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quorin {

namespace {

#ifdef Q_OS_LINUX
// Asked of the kernel directly: the socket is another thread's, and only the kernel's answer counts
// (a thread sanitizer would take the question for a use of that thread's descriptor).
int socketOption(int fd, int option, int *value, socklen_t *length)
{
    return int(::syscall(SYS_getsockopt, fd, SOL_SOCKET, option, value, length));
}

// Whether socket `fd` waits for others; empty when the number held no socket at some moment of the
// asking (closed, or given to something else meanwhile).
std::optional<bool> isListeningInternetSocket(int fd)
{
    const auto unanswered = [] { return errno == EBADF || errno == ENOTSOCK; };
    int domain = 0;
    socklen_t length = sizeof domain;
    if (socketOption(fd, SO_DOMAIN, &domain, &length) != 0)
        return unanswered() ? std::nullopt : std::optional(false);
    if (domain != AF_INET && domain != AF_INET6)
        return false;
    int accepting = 0;
    length = sizeof accepting;
    if (socketOption(fd, SO_ACCEPTCONN, &accepting, &length) != 0)
        return unanswered() ? std::nullopt : std::optional(false);
    if (accepting)
        return true;
    int type = 0;
    length = sizeof type;
    if (socketOption(fd, SO_TYPE, &type, &length) != 0)
        return unanswered() ? std::nullopt : std::optional(false);
    if (type != SOCK_DGRAM)
        return false;
    sockaddr_storage peer = {};
    socklen_t peerLength = sizeof peer;
    if (::syscall(SYS_getpeername, fd, reinterpret_cast<sockaddr *>(&peer), &peerLength) == 0)
        return false;
    if (errno == ENOTCONN)
        return true;
    return unanswered() ? std::nullopt : std::optional(false);
}

bool isAlwaysAllowedDevice(const QByteArray &path)
{
    static const std::array<const char *, 3> folders = {"/dev/snd/", "/dev/dri/", "/dev/nvidia"};
    for (const char *folder : folders) {
        if (path.startsWith(folder))
            return true;
    }
    return path == "/dev/null" || path == "/dev/urandom" || path == "/dev/random";
}

bool sameObject(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mode == b.st_mode;
}

// Through the folder's entry, not the descriptor: the entry no longer leads anywhere once the
// descriptor is closed.
bool statEntry(int folder, const char *name, struct stat *status)
{
    return ::fstatat(folder, name, status, 0) == 0;
}

bool stillOpen(int folder, const char *name)
{
    struct stat status = {};
    return statEntry(folder, name, &status);
}

// Whether the link's text names the object that `status` describes. The number may be given to
// something else between the looks and back to the same kind of object (the one /dev/null, opened
// anew), so the two looks at it agree while the link was read from the object in between.
bool linkNames(const QByteArray &target, const struct stat &status)
{
    const auto inodeIn = [&target, &status](const QByteArray &prefix) {
        bool number = false;
        const qulonglong inode = target.sliced(prefix.size(), target.size() - prefix.size() - 1).toULongLong(&number);
        return number && target.endsWith(']') && inode == qulonglong(status.st_ino);
    };
    if (target.startsWith("pipe:["))
        return S_ISFIFO(status.st_mode) && inodeIn("pipe:[");
    if (target.startsWith("socket:["))
        return S_ISSOCK(status.st_mode) && inodeIn("socket:[");
    if (S_ISSOCK(status.st_mode))
        return false;
    if (!target.startsWith('/') || target.endsWith(" (deleted)"))
        return true;
    struct stat named = {};
    return ::stat(target.constData(), &named) == 0 && named.st_dev == status.st_dev && named.st_ino == status.st_ino;
}

// Descriptor `fd` as one object: empty when it was closed or replaced while it was read.
std::optional<OpenDescriptor> describe(int folder, const char *name, int fd)
{
    struct stat before = {};
    if (!statEntry(folder, name, &before))
        return std::nullopt;
    QByteArray target(4096, Qt::Uninitialized);
    const ssize_t length = ::readlinkat(folder, name, target.data(), size_t(target.size()));
    if (length <= 0)
        return std::nullopt;
    target.truncate(qsizetype(length));
    const std::optional<bool> listening
        = S_ISSOCK(before.st_mode) ? isListeningInternetSocket(fd) : std::optional(false);
    struct stat after = {};
    if (!listening.has_value() || !statEntry(folder, name, &after) || !sameObject(before, after)
        || !linkNames(target, before))
        return std::nullopt;
    OpenDescriptor descriptor;
    descriptor.fd = fd;
    descriptor.device = before.st_dev;
    descriptor.inode = before.st_ino;
    descriptor.mode = before.st_mode;
    descriptor.target = target;
    descriptor.listening = *listening;
    return descriptor;
}
#endif

} // namespace

QList<OpenDescriptor> openDescriptors()
{
    QList<OpenDescriptor> found;
#ifdef Q_OS_LINUX
    DIR *folder = ::opendir("/proc/self/fd");
    if (!folder)
        return found;
    const int own = ::dirfd(folder);
    while (const dirent *entry = ::readdir(folder)) {
        bool number = false;
        const int fd = QByteArray(entry->d_name).toInt(&number);
        if (!number || fd == own)
            continue;
        // The descriptor is another thread's: it may be closed while it is looked at, and its number
        // given to something else. What is read of it counts only when the same object stood behind
        // the number before and after; a descriptor closed meanwhile is held no longer.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const std::optional<OpenDescriptor> descriptor = describe(own, entry->d_name, fd);
            if (descriptor.has_value())
                found.append(*descriptor);
            if (descriptor.has_value() || !stillOpen(own, entry->d_name))
                break;
        }
    }
    ::closedir(folder);
#endif
    return found;
}

DescriptorAllowance descriptorAllowance(const QString &source, SourceOrigin origin)
{
    if (origin != SourceOrigin::Person || !isAddress(source))
        return {};
    const QString scheme = source.first(source.indexOf(u':')).toLower();
    if (scheme == u"file" || scheme == u"http" || scheme == u"https")
        return {};
    return {true, true};
}

QString forbiddenDescriptor(const OpenDescriptor &descriptor, DescriptorAllowance allowance)
{
#ifdef Q_OS_LINUX
    const QString name = QFile::decodeName(descriptor.target);
    if (S_ISCHR(descriptor.mode) || S_ISBLK(descriptor.mode)) {
        if (allowance.devices || isAlwaysAllowedDevice(descriptor.target))
            return {};
        return QCoreApplication::translate("OpenDescriptors", "the device %1").arg(name);
    }
    // A pipe of the process's own has no name; a FIFO in the file system has one.
    if (S_ISFIFO(descriptor.mode) && !descriptor.target.startsWith("pipe:") && !allowance.devices)
        return QCoreApplication::translate("OpenDescriptors", "the FIFO %1").arg(name);
    if (descriptor.listening && !allowance.listeningSockets)
        return QCoreApplication::translate("OpenDescriptors", "a socket that listens for others");
#else
    Q_UNUSED(descriptor)
    Q_UNUSED(allowance)
#endif
    return {};
}

} // namespace quorin
