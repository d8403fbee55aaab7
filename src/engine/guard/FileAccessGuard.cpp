// What the engine's file access opens: a regular file or a folder, never a device, a FIFO or a
// socket, and a descriptor (fd://) only for a person's own fd:// source. The access module calls
// these functions of the engine's core itself, so the executable's definitions come first however
// the core binds its own calls: this holds on every engine build, also where the door does not.
#include "engine/guard/PlayerDoor.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether the caller is the engine's file access (its plugin reads file:// and fd:// sources).
bool calledByFileAccess(void *returnAddress)
{
    Dl_info caller = {};
    if (::dladdr(returnAddress, &caller) == 0 || !caller.dli_fname)
        return false;
    const char *name = std::strrchr(caller.dli_fname, '/');
    return std::strcmp(name ? name + 1 : caller.dli_fname, "libfilesystem_plugin.so") == 0;
}

// Opens as asked, but without waiting on a FIFO's writer; a descriptor of anything but a regular
// file or a folder is closed again and refused.
int openRegular(int (*open)(const char *, int, ...), const char *path, int flags, mode_t mode)
{
    const int fd = open(path, flags | O_NONBLOCK | O_NOCTTY, mode);
    if (fd < 0)
        return fd;
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
        ::close(fd);
        quorin::PlayerDoor::refuseOnThisThread("device");
        errno = EACCES;
        return -1;
    }
    if (!(flags & O_NONBLOCK))
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int vlc_open(const char *path, int flags, ...)
{
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, unsigned int));
        va_end(arguments);
    }
    using Open = int (*)(const char *, int, ...);
    static const auto open = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "vlc_open"));
    if (!open) {
        errno = ENOSYS;
        return -1;
    }
    if (!calledByFileAccess(__builtin_return_address(0)))
        return open(path, flags, mode);
    return openRegular(open, path, flags, mode);
}

extern "C" __attribute__((visibility("default"))) int vlc_dup(int fd)
{
    using Dup = int (*)(int);
    static const auto dup = reinterpret_cast<Dup>(::dlsym(RTLD_NEXT, "vlc_dup"));
    if (!dup) {
        errno = ENOSYS;
        return -1;
    }
    if (calledByFileAccess(__builtin_return_address(0)) && quorin::PlayerDoor::Opening::sourceKind() != "fd") {
        quorin::PlayerDoor::refuseOnThisThread("fd");
        errno = EACCES;
        return -1;
    }
    return dup(fd);
}
