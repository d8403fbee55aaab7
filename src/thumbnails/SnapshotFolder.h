#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace quorin {

// A folder that snapshots are written to, pinned when made or first used. The engine writes a
// snapshot by its path, so before each write the path must still lead to this very folder, a
// directory of the user's own that nobody else can enter: a clean-up that removed it, and another
// hand that made a folder of that name again with a link in it, must never get a snapshot written
// over one of the user's files.
class SnapshotFolder final
{
public:
    SnapshotFolder() = default;
    // Pins `path` when it passes the checks now.
    explicit SnapshotFolder(const QString &path);

    bool isPinned() const { return m_pinned; }
    const QString &path() const { return m_path; }
    // Whether the path still leads to the pinned folder and it still passes the checks.
    bool stillHolds() const;

private:
    QString m_path;
    QByteArray m_encodedPath;
    bool m_pinned = false;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

} // namespace quorin
