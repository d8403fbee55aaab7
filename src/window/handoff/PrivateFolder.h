#pragma once

#include <QString>

#include <memory>

namespace quorin {
class PrivateFolderKeeper;
}

// The program's private folder as this window uses it (hand-offs and snapshots, reachable by this
// user only): its keeper, its path, and why it cannot be used when it cannot. Made and checked at
// creation, as the program's start does.
class PrivateFolder final
{
    Q_DISABLE_COPY_MOVE(PrivateFolder)

public:
    PrivateFolder();
    ~PrivateFolder();

    // Null when the folder cannot be used: the window then runs on its own.
    quorin::PrivateFolderKeeper *keeper() const { return m_keeper.get(); }
    const QString &path() const { return m_path; }
    const QString &problem() const { return m_problem; }
    // Why the folder's usual place could not be made, when the one under the temporary folder is
    // used instead (a full disk, say); empty otherwise.
    const QString &fallbackReason() const { return m_fallbackReason; }
    // Usable, and still a folder of the user's own that nobody else can enter.
    bool holdsSnapshots() const;

private:
    QString m_problem;
    QString m_fallbackReason;
    std::unique_ptr<quorin::PrivateFolderKeeper> m_keeper;
    QString m_path;
};
