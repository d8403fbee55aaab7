#include "thumbnails/ErrorLog.h"

#include "platform/sources/SecretText.h"
#include "platform/system/WriteAll.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorin {

void appendErrorLog(const QString &message, const QString &logPath)
{
    // A line may quote what the engine said: no secret of an address goes into the file.
    const QByteArray line = withoutSecrets(message).toUtf8() + QByteArrayLiteral("\r\n");
    // The working folder may be shared: a link planted there, or another user's file, must not
    // receive our lines. Only a regular file of our own (or one made now) is written to; a FIFO
    // is never waited on.
    const int fd = ::open(QFile::encodeName(logPath).constData(),
        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat status = {};
    const bool usable = fd >= 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid();
    // One write, so that a line is never split by another writer.
    const bool written = usable && writeAll(fd, line);
    if (fd >= 0)
        ::close(fd);
    if (!written)
        std::fprintf(stderr, "quorin: %s\n", line.chopped(2).constData());
}

} // namespace quorin
