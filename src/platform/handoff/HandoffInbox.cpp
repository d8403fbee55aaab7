#include "platform/handoff/HandoffInbox.h"

#include "platform/instance/Handoff.h"
#include "platform/instance/RuntimeFolder.h"
#include "platform/instance/UniqueFd.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorin {

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

bool isOurRegularFile(const struct stat &status)
{
    return S_ISREG(status.st_mode) && status.st_uid == ::getuid();
}

// Reads at most one buffer past the limit, so that a larger file is known as such.
bool readLimited(int fd, QByteArray &bytes, QString &error)
{
    bytes.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = QCoreApplication::translate("HandoffInbox", "cannot be read: %1").arg(systemError(errno));
            return false;
        }
        if (got == 0)
            return true;
        bytes.append(buffer, qsizetype(got));
        if (bytes.size() > HandoffInbox::maxFileSize)
            return true;
    }
}

// A writer that writes its file in place, rather than renaming a finished one into place, has made
// it and not yet written all of it for a moment; a file that says nothing usable is given this long
// before it is taken as what it holds.
constexpr qint64 settleNs = 1000000000;

bool justWritten(const struct stat &status)
{
    struct timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 ageNs = (qint64(now.tv_sec) - qint64(status.st_mtim.tv_sec)) * 1000000000
        + (qint64(now.tv_nsec) - qint64(status.st_mtim.tv_nsec));
    // A time ahead of the clock by more than that (the clock was set back) counts as old.
    return ageNs < settleNs && ageNs > -settleNs;
}

// A writer killed between its create and its rename leaves its hidden file behind; one that has
// not been touched for this long is nobody's work any more.
constexpr time_t abandonedPartSeconds = 60;

void removeAbandonedPart(int folderFd, const char *name)
{
    struct stat status = {};
    if (::fstatat(folderFd, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && isOurRegularFile(status)
        && status.st_mtime + abandonedPartSeconds < ::time(nullptr))
        ::unlinkat(folderFd, name, 0);
}

} // namespace

QList<QByteArray> HandoffInbox::listNames(int folderFd, QString &error)
{
    QList<QByteArray> names;
    // readdir consumes its descriptor; the folder's own stays for the per-file calls.
    const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir) {
        error = QCoreApplication::translate("HandoffInbox", "the folder cannot be listed: %1").arg(systemError(errno));
        if (listFd >= 0)
            ::close(listFd);
        return names;
    }
    while (const dirent *entry = ::readdir(dir)) {
        if (handoff::matchesName(entry->d_name) || handoff::matchesFailureName(entry->d_name))
            names << QByteArray(entry->d_name);
        else if (handoff::matchesPartName(entry->d_name))
            removeAbandonedPart(folderFd, entry->d_name);
    }
    ::closedir(dir);
    return names;
}

HandoffResult HandoffInbox::take(int folderFd, const QString &folder, const QByteArray &encodedName)
{
    HandoffResult result;
    result.path = folder + QLatin1Char('/') + QFile::decodeName(encodedName);

    struct stat listed = {};
    if (::fstatat(folderFd, encodedName.constData(), &listed, AT_SYMLINK_NOFOLLOW) != 0) {
        // Gone before its turn (taken by a newer instance, say): nothing of it is left to say.
        if (errno == ENOENT)
            return {};
        result.error = QCoreApplication::translate("HandoffInbox", "cannot be examined: %1").arg(systemError(errno));
        return result;
    }
    if (!isOurRegularFile(listed))
        return {}; // not a hand-off file of ours: skipped
    if (handoff::matchesFailureName(encodedName.constData())) {
        // What a start could not leave is said once: the name that told it goes with it.
        ::unlinkat(folderFd, encodedName.constData(), 0);
        const int code = handoff::failureError(encodedName.constData());
        result.error = QCoreApplication::translate("HandoffInbox", "a start could not hand its source over: %1")
                           .arg(code > 0 ? systemError(code) : QCoreApplication::translate("HandoffInbox", "unknown error"));
        return result;
    }

    // O_NONBLOCK: whatever takes its place before the open must not stall the window.
    UniqueFd fd(::openat(folderFd, encodedName.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.isValid()) {
        if (errno == ELOOP)
            return {};
        result.error = QCoreApplication::translate("HandoffInbox", "cannot be opened: %1").arg(systemError(errno));
        return result;
    }
    struct stat opened = {};
    if (::fstat(fd.get(), &opened) != 0 || !isOurRegularFile(opened))
        return {};

    QByteArray bytes;
    if (!readLimited(fd.get(), bytes, result.error))
        return result;
    HandoffResult decoded = fromBytes(bytes);
    // Nothing to play, or no text, in a file just written: its writer may still be at it. It stays
    // for a later tick; its writer's close brings one.
    if (decoded.source.isEmpty() && justWritten(opened))
        return {};
    result.source = std::move(decoded.source);
    result.error = std::move(decoded.error);
    if (!result.ok())
        return result;
    if (::unlinkat(folderFd, encodedName.constData(), 0) != 0) {
        result.error = QCoreApplication::translate("HandoffInbox", "cannot be deleted: %1").arg(systemError(errno));
        result.source.clear();
    }
    return result;
}

QString HandoffInbox::defaultFolder()
{
    return QFile::decodeName(RuntimeFolder::defaultPath().c_str());
}

HandoffResult HandoffInbox::fromBytes(const QByteArray &bytes)
{
    HandoffResult result;
    if (bytes.size() > maxFileSize)
        result.error = QCoreApplication::translate("HandoffInbox", "is larger than 1 MiB");
    else if (!decode(bytes, result.source))
        result.error = QCoreApplication::translate("HandoffInbox", "does not hold valid UTF-8 text without NUL characters");
    return result;
}

bool HandoffInbox::decode(const QByteArray &bytes, QString &source)
{
    QByteArrayView text(bytes);
    if (text.startsWith(QByteArrayView(handoff::byteOrderMark.data(), qsizetype(handoff::byteOrderMark.size()))))
        text = text.sliced(qsizetype(handoff::byteOrderMark.size()));
    // The mark was dropped above already, so a second one is part of the text; stateless, so that a
    // sequence cut off at the end counts as invalid rather than waiting for more.
    QStringDecoder decoder(
        QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(text);
    // A NUL is no part of any name: the engine would stop at it while the caption read past it,
    // showing one file under another's name. (Strict decoding already refuses lone surrogates.)
    if (decoder.hasError() || decoded.contains(QChar(u'\0')))
        return false;
    source = std::move(decoded);
    return true;
}

QList<HandoffResult> HandoffInbox::takeAll(const QString &folder)
{
    UniqueFd folderFd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folderFd.isValid())
        return {HandoffResult {folder, {}, QCoreApplication::translate("HandoffInbox", "the folder cannot be opened: %1").arg(systemError(errno)), 0}};
    return takeAll(folderFd.get(), folder);
}

bool HandoffInbox::setAside(int folderFd, const HandoffResult &failed)
{
    const qsizetype slash = failed.path.lastIndexOf(QLatin1Char('/'));
    const QByteArray name = QFile::encodeName(failed.path.sliced(slash + 1));
    // Only hand-off files: never the folder that a folder-wide failure names.
    if (failed.ok() || !handoff::matchesName(name.constData()))
        return false;
    return ::unlinkat(folderFd, name.constData(), 0) == 0 || errno == ENOENT;
}

QString HandoffInbox::folderProblem(int folderFd)
{
    struct stat status = {};
    if (::fstat(folderFd, &status) != 0)
        return QCoreApplication::translate("HandoffInbox", "the folder cannot be examined: %1").arg(systemError(errno));
    if (const auto problem = folderStatusProblem(status, ::getuid()))
        return QCoreApplication::translate("HandoffInbox", "the folder is not safe to use: %1").arg(QString::fromStdString(*problem));
    return {};
}

qint64 HandoffInbox::writtenNs(int folderFd, const QByteArray &name)
{
    struct stat written = {};
    if (::fstatat(folderFd, name.constData(), &written, AT_SYMLINK_NOFOLLOW) != 0)
        return 0;
    return qint64(written.st_mtim.tv_sec) * 1000000000 + written.st_mtim.tv_nsec;
}

QList<HandoffResult> HandoffInbox::takeAll(int folderFd, const QString &folder, int limit, bool *more)
{
    if (more)
        *more = false;
    QList<HandoffResult> results;
    const auto folderFailure = [&](const QString &reason) {
        results << HandoffResult {folder, {}, reason, 0};
        return results;
    };

    // Checked at every tick: the folder's mode may have been changed since it was opened.
    if (const QString problem = folderProblem(folderFd); !problem.isEmpty())
        return folderFailure(problem);

    QString error;
    const QList<QByteArray> names = listNames(folderFd, error);
    if (!error.isEmpty())
        return folderFailure(error);
    // Oldest first: a later start's source is the one the user wants in the end.
    struct Pending {
        QByteArray name;
        qint64 writtenNs = 0;
    };
    QList<Pending> pending;
    for (const QByteArray &name : names)
        pending << Pending {name, writtenNs(folderFd, name)};
    std::sort(pending.begin(), pending.end(), [](const Pending &a, const Pending &b) {
        return a.writtenNs != b.writtenNs ? a.writtenNs < b.writtenNs : a.name < b.name;
    });
    if (limit >= 0 && pending.size() > limit) {
        pending.resize(limit);
        if (more)
            *more = true;
    }
    for (const Pending &file : pending) {
        HandoffResult result = take(folderFd, folder, file.name);
        result.writtenNs = file.writtenNs;
        if (!result.path.isEmpty())
            results << std::move(result);
    }
    return results;
}

} // namespace quorin
