/*
 * Lists the descriptors this process holds open and tells which of them a given source does not
 * permit. openDescriptors reads them from /proc/self/fd with their type, target and whether they
 * are listening internet sockets. descriptorAllowance works out from a source and its origin what
 * may be open, and forbiddenDescriptor holds one record against that, returning a short
 * description of what is forbidden or an empty string. On systems other than Linux the list is
 * empty and nothing is forbidden.
 */
#include "platform/OpenDescriptors.h"

#include <QFile>

#include <array>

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

// Sockets outside IPv4 and IPv6, such as Unix sockets, do not count. A stream socket counts once
// it accepts connections.
bool isListeningInternetSocket(int fd)
{
    int domain = 0;
    socklen_t length = sizeof domain;
    if (socketOption(fd, SO_DOMAIN, &domain, &length) != 0 || (domain != AF_INET && domain != AF_INET6))
        return false;
    int accepting = 0;
    // The kernel writes the answer's size back into length, so it is set again before each
    // question.
    length = sizeof accepting;
    if (socketOption(fd, SO_ACCEPTCONN, &accepting, &length) == 0 && accepting)
        return true;
    // Datagram sockets have no listening state. One without a fixed peer can receive from any
    // sender, so a failing getpeername counts as listening.
    int type = 0;
    length = sizeof type;
    if (socketOption(fd, SO_TYPE, &type, &length) != 0 || type != SOCK_DGRAM)
        return false;
    sockaddr_storage peer = {};
    socklen_t peerLength = sizeof peer;
    return ::syscall(SYS_getpeername, fd, reinterpret_cast<sockaddr *>(&peer), &peerLength) != 0;
}
#endif

bool isAlwaysAllowedDevice(const QByteArray &path)
{
    // The first two are folders; "/dev/nvidia" has no closing slash because it is the beginning of
    // names such as /dev/nvidia0 and /dev/nvidiactl.
    static const std::array<const char *, 3> folders = {"/dev/snd/", "/dev/dri/", "/dev/nvidia"};
    for (const char *folder : folders) {
        if (path.startsWith(folder))
            return true;
    }
    return path == "/dev/null" || path == "/dev/urandom" || path == "/dev/random";
}

} // namespace

QList<OpenDescriptor> openDescriptors()
{
    QList<OpenDescriptor> found;
#ifdef Q_OS_LINUX
    DIR *folder = ::opendir("/proc/self/fd");
    if (!folder)
        return found;
    // Reading the folder takes a descriptor itself, which is left out of the list.
    const int own = ::dirfd(folder);
    while (const dirent *entry = ::readdir(folder)) {
        bool number = false;
        // "." and ".." are no numbers and are skipped by this.
        const int fd = QByteArray(entry->d_name).toInt(&number);
        struct stat status = {};
        // Through the folder's entry, not the descriptor: the descriptor is another thread's, which
        // may close it meanwhile (the entry then no longer leads anywhere).
        if (!number || fd == own || ::fstatat(own, entry->d_name, &status, 0) != 0)
            continue;
        OpenDescriptor descriptor;
        descriptor.fd = fd;
        descriptor.device = status.st_dev;
        descriptor.inode = status.st_ino;
        descriptor.mode = status.st_mode;
        QByteArray target(4096, Qt::Uninitialized);
        // readlinkat adds no closing zero, so the array is cut to the returned length; a failure
        // leaves the target empty.
        const ssize_t length = ::readlinkat(own, entry->d_name, target.data(), size_t(target.size()));
        target.truncate(length > 0 ? qsizetype(length) : 0);
        descriptor.target = target;
        descriptor.listening = S_ISSOCK(status.st_mode) && isListeningInternetSocket(fd);
        found.append(descriptor);
    }
    ::closedir(folder);
#endif
    return found;
}

DescriptorAllowance descriptorAllowance(const QString &source, SourceOrigin origin)
{
    // Only an address that a person chose can get more than the default allowance. The check also
    // guarantees the colon that first() needs below.
    if (origin != SourceOrigin::Person || !isAddress(source))
        return {};
    const QString scheme = source.first(source.indexOf(u':')).toLower();
    if (scheme == u"file" || scheme == u"http" || scheme == u"https")
        return {};
    // Other schemes may themselves need a device or a socket that waits for data, as rtp does.
    return {true, true};
}

QString forbiddenDescriptor(const OpenDescriptor &descriptor, DescriptorAllowance allowance)
{
#ifdef Q_OS_LINUX
    // The decoded name is for the message only; the checks compare the raw bytes.
    const QString name = QFile::decodeName(descriptor.target);
    // Sound, graphics, null and random devices pass whatever the allowance says.
    if (S_ISCHR(descriptor.mode) || S_ISBLK(descriptor.mode)) {
        if (allowance.devices || isAlwaysAllowedDevice(descriptor.target))
            return {};
        return QStringLiteral("the device %1").arg(name);
    }
    // A pipe of the process's own has no name; a FIFO in the file system has one.
    if (S_ISFIFO(descriptor.mode) && !descriptor.target.startsWith("pipe:") && !allowance.devices)
        return QStringLiteral("the FIFO %1").arg(name);
    if (descriptor.listening && !allowance.listeningSockets)
        return QStringLiteral("a socket that listens for others");
#else
    Q_UNUSED(descriptor)
    Q_UNUSED(allowance)
#endif
    return {};
}

} // namespace quorin
