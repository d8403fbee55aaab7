/*
 * Builds a file name for a snapshot from its source and playing time, and writes picture bytes
 * under a name that is still free. The two functions share no state: the base name from the first
 * can be handed to the second, which adds the number and the extension. A file that could not be
 * written whole is removed again.
 */
#include "platform/PictureSaving.h"

#include "platform/SourceNames.h"
#include "platform/WriteAll.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quorin {

namespace {

// 754567 ms gives "00-12-34.567". A negative time counts as zero, and hours are not wrapped, so
// they may take more than two digits.
QString timeText(qint64 ms)
{
    ms = qMax<qint64>(0, ms);
    return QStringLiteral("%1-%2-%3.%4")
        .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

} // namespace

QString snapshotBaseName(const QString &source, qint64 positionMs)
{
    QString name;
    if (isAddress(source)) {
        const QUrl url(withoutUserInfo(source));
        name = QFileInfo(url.path()).completeBaseName();
        // An address without a file name in its path, such as one ending in "/", is named after
        // its host.
        if (name.isEmpty())
            name = url.host();
    } else {
        name = QFileInfo(source).completeBaseName();
    }
    // A name is one path part: no folder of its own, nothing hidden.
    name.replace(u'/', u'_');
    // Stripping dots may leave nothing, so the fallback name is chosen only after this.
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    if (name.isEmpty())
        name = QStringLiteral("snapshot");
    return name.left(200) + u' ' + timeText(positionMs);
}

QString saveWithoutOverwriting(const QByteArray &picture, const QString &folder, const QString &baseName, QString &error)
{
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const QString path = folder + u'/' + baseName
            + (attempt == 1 ? QString() : QStringLiteral(" (%1)").arg(attempt)) + QStringLiteral(".png");
        // O_EXCL makes the test for a free name and the creation one step, so no other process can
        // slip a file in between.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
            0644);
        if (fd < 0 && errno == EEXIST)
            continue; // taken, or a link planted there: the next name
        if (fd < 0) {
            error = QString::fromLocal8Bit(std::strerror(errno));
            return {};
        }
        const bool written = writeAll(fd, picture);
        // Kept now because close() may change errno.
        const int writeError = errno;
        const bool closed = ::close(fd) == 0;
        if (!written || !closed) {
            ::unlink(QFile::encodeName(path).constData());
            error = QString::fromLocal8Bit(std::strerror(written ? errno : writeError));
            return {};
        }
        return path;
    }
    // Reached only after the plain name and the numbers 2 to 1000 were all found taken.
    error = QStringLiteral("every name for it is taken");
    return {};
}

} // namespace quorin
