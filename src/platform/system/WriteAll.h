#pragma once

#include <QByteArray>

#include <cerrno>
#include <unistd.h>

namespace quorin {

// Writes all of `bytes` to `fd`, going on after an interrupted or short write; false, with errno
// set, on a failure (a full disk, say).
inline bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace quorin
