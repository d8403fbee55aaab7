/*
 * Detects that the folder or lock file behind a held descriptor has lost its name, then opens the
 * folder and takes the lock again. check() drives this: m_state, kept between calls, decides
 * whether a repair is tried and whether lossReport() words a message.
 */
#include "platform/handoff/PrivateFolderKeeper.h"

#include "platform/instance/InstanceLock.h"

#include <QFile>

#include <sys/stat.h>

namespace quorin {

// m_path is built from m_folder, since the parameter has been moved from by then; m_folder must
// stay declared before it.
PrivateFolderKeeper::PrivateFolderKeeper(RuntimeFolder folder)
    : m_folder(std::move(folder))
    , m_path(QFile::decodeName(m_folder.path().c_str()))
{
}

bool PrivateFolderKeeper::folderInPlace() const
{
    // lstat does not follow a link put in the folder's place, so that counts as a loss. Inode
    // numbers are unique only within one device, hence both are compared.
    struct stat named = {};
    struct stat held = {};
    return ::lstat(m_folder.path().c_str(), &named) == 0 && ::fstat(m_folder.fd(), &held) == 0
        && named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

PrivateFolderKeeper::Check PrivateFolderKeeper::check()
{
    const bool folderLost = !folderInPlace();
    const bool lockLost = m_lock && !m_lock->namesLockedFile();
    // In any other state the repair runs at every call, even with the folder in place, so a lock
    // taken over by another instance is tried for again.
    if (m_state == State::Usable && !folderLost && !lockLost)
        return {};

    // Made and checked as at the start; the lock is taken in the folder just checked.
    RuntimeFolder folder;
    std::string error;
    State now = State::Missing;
    if (folder.open(m_folder.path(), error)) {
        now = State::Usable;
        if (m_lock) {
            // acquire() first releases the old lock, so after a failure here this instance holds
            // none. It sets no error for HeldElsewhere, and the TakenOver text uses none.
            switch (m_lock->acquire(folder, error)) {
            case InstanceLock::Result::Acquired:
                break;
            case InstanceLock::Result::HeldElsewhere:
                now = State::TakenOver;
                break;
            case InstanceLock::Result::Unusable:
            case InstanceLock::Result::Failed:
                now = State::Missing;
                break;
            }
        }
    }

    Check result;
    result.state = now;
    result.restored = now == State::Usable;
    // Retries after the first failed repair stay silent: the user has heard of this loss already.
    if (m_state == State::Usable)
        result.report = lossReport(folderLost, now, error);
    // After a failed repair the old folder stays in m_folder, but fd() gives -1 until the state is
    // Usable. The report above needs the previous m_state, so that is replaced last.
    if (now == State::Usable)
        m_folder = std::move(folder);
    m_state = now;
    return result;
}

QString PrivateFolderKeeper::lossReport(bool folderLost, State now, const std::string &error) const
{
    const QString what = folderLost
        ? QStringLiteral("The private folder %1").arg(m_path)
        : QStringLiteral("The instance lock %1/%2").arg(m_path, QLatin1String(InstanceLock::fileName));
    const QString lost = what + QStringLiteral(" was removed while quorin was running");
    switch (now) {
    case State::Usable:
        // A lock file alone is put back without anything lost; only a folder can have held hand-offs.
        if (!folderLost)
            return {};
        return lost + QStringLiteral(". It has been made again; a source handed over just then may have been lost.");
    case State::TakenOver:
        return lost
            + QStringLiteral(", and another quorin window has taken over since. Sources from other starts go to "
                             "that window now.");
    case State::Missing:
        break;
    }
    // arg() applies to the second literal alone, so a percent sign in the folder's path is not
    // taken for a place marker.
    return lost
        + QStringLiteral(" and cannot be made again: %1. Sources from other starts cannot arrive, and the "
                         "thumbnail strip shows no pictures, until it is back.")
              .arg(QString::fromLocal8Bit(error.c_str()));
}

} // namespace quorin
