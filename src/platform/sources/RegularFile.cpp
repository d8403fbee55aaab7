/*
 * Turns a path into an open read-only QFile: on Unix by checking the path, opening a descriptor
 * and handing it to the QFile, elsewhere by name.
 */
#include "platform/sources/RegularFile.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QFileInfo>
#endif

namespace quorin {

bool openRegularFile(QFile &file, const QString &path)
{
    // An embedded NUL would cut the name short at the system call and open some other file.
    if (path.isEmpty() || path.contains(QChar::Null))
        return false;
#ifdef Q_OS_UNIX
    const QByteArray encoded = QFile::encodeName(path);
    struct stat status {
    };
    if (::stat(encoded.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    // Should a FIFO have taken the name since the stat, O_NONBLOCK lets the open return without
    // waiting for a writer.
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // AutoCloseHandle passes the descriptor to the QFile only once its open succeeds, so a failure
    // in this condition must close it here.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
#else
    if (!QFileInfo(path).isFile())
        return false;
    // Only this branch sets the QFile's name; opening by descriptor leaves fileName() as the
    // caller had it.
    file.setFileName(path);
    return file.open(QIODevice::ReadOnly);
#endif
}

} // namespace quorin
