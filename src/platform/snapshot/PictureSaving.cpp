#include "platform/snapshot/PictureSaving.h"

#include "platform/sources/SourceNames.h"
#include "platform/system/WriteAll.h"

#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quorin {

namespace {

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
        if (name.isEmpty())
            name = url.host();
    } else {
        name = QFileInfo(source).completeBaseName();
    }
    // A name is one path part: no folder of its own, nothing hidden, and no control character (a
    // "%00" in an address would end the name at the system's door).
    for (QChar &c : name) {
        if (c == u'/' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u'_';
    }
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    if (name.isEmpty())
        name = QStringLiteral("snapshot");
    // File systems count a name's bytes (255 at most), not its characters: 200 bytes of it, cut
    // between whole characters, leave room for the time, a number and ".png".
    while (name.toUtf8().size() > 200)
        name.chop(name.size() >= 2 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
    return name + u' ' + timeText(positionMs);
}

namespace {

QString nameFor(const QString &baseName, int attempt)
{
    return baseName + (attempt == 1 ? QString() : QStringLiteral(" (%1)").arg(attempt)) + QStringLiteral(".png");
}

// The folder itself, as it stands, never through a link to somewhere else; -1 with `error`.
int openFolder(const QString &folder, QString &error)
{
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) {
        error = errno == ELOOP || errno == ENOTDIR ? QCoreApplication::translate("PictureSaving", "%1 is a link, not a folder").arg(folder)
                                                   : QString::fromLocal8Bit(std::strerror(errno));
    }
    return dir;
}

} // namespace

QString placeWithoutOverwriting(const QString &written, const QString &folder, const QString &baseName, QString &error)
{
    const QByteArray from = QFile::encodeName(written);
    const auto removeWritten = qScopeGuard([&from] { ::unlink(from.constData()); });
    const int dir = openFolder(folder, error);
    if (dir < 0)
        return {};
    const auto closeDir = qScopeGuard([dir] { ::close(dir); });
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const QString name = nameFor(baseName, attempt);
        // A second name for the file fails where any file or link is there already.
        if (::linkat(AT_FDCWD, from.constData(), dir, QFile::encodeName(name).constData(), 0) == 0)
            return folder + u'/' + name;
        if (errno == EEXIST)
            continue;
        if (errno != EPERM && errno != EXDEV) {
            error = QString::fromLocal8Bit(std::strerror(errno));
            return {};
        }
        // A file system without second names: the bytes are written anew.
        QFile file(written);
        if (!file.open(QIODevice::ReadOnly)) {
            error = file.errorString();
            return {};
        }
        return saveWithoutOverwriting(file.readAll(), folder, baseName, error);
    }
    error = QCoreApplication::translate("PictureSaving", "every name for it is taken");
    return {};
}

QString saveWithoutOverwriting(const QByteArray &picture, const QString &folder, const QString &baseName, QString &error)
{
    const int dir = openFolder(folder, error);
    if (dir < 0)
        return {};
    const auto closeDir = qScopeGuard([dir] { ::close(dir); });
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const QString name = nameFor(baseName, attempt);
        const QByteArray encoded = QFile::encodeName(name);
        const int fd = ::openat(dir, encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST)
            continue; // taken, or a link planted there: the next name
        if (fd < 0) {
            error = QString::fromLocal8Bit(std::strerror(errno));
            return {};
        }
        const bool written = writeAll(fd, picture);
        const int writeError = errno;
        const bool closed = ::close(fd) == 0;
        if (!written || !closed) {
            ::unlinkat(dir, encoded.constData(), 0);
            error = QString::fromLocal8Bit(std::strerror(written ? errno : writeError));
            return {};
        }
        return folder + u'/' + name;
    }
    error = QCoreApplication::translate("PictureSaving", "every name for it is taken");
    return {};
}

} // namespace quorin
