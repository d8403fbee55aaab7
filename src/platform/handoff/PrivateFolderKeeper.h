#pragma once

#include "platform/instance/RuntimeFolder.h"

#include <QString>

namespace quorin {

class InstanceLock;

// Keeps the running instance's private folder, and its hold on the instance lock, in place while
// the window runs. A session clean-up may remove the folder or the lock file in it; the lock then
// keeps nobody out, and the next start would become a second running instance. The keeper makes
// the folder again (with the checks of the start) and takes the lock anew.
class PrivateFolderKeeper final
{
public:
    enum class State {
        Usable, // the folder is in place and, with a lock, this instance holds it
        Missing, // the folder is gone and cannot be made again for now
        TakenOver, // another instance took the lock in the meantime and receives the hand-offs
    };

    struct Check {
        State state = State::Usable;
        bool restored = false; // usable again after a loss: whatever watched the old folder is stale
        QString report; // set once per loss, for the user
    };

    // `folder` has passed the start's checks.
    explicit PrivateFolderKeeper(RuntimeFolder folder);
    // The running instance's lock, held in this folder; it must outlive the keeper. Without one
    // only the folder is kept.
    void setLock(InstanceLock *lock) { m_lock = lock; }

    // Notices a loss and tries to repair it; cheap while all is in place.
    Check check();

    State state() const { return m_state; }
    QString path() const { return m_path; }
    // The checked folder while usable (hand-off files are taken through it), otherwise -1.
    int fd() const { return m_state == State::Usable ? m_folder.fd() : -1; }

private:
    bool folderInPlace() const;
    QString lossReport(bool folderLost, State now, const std::string &error) const;

    RuntimeFolder m_folder;
    QString m_path;
    InstanceLock *m_lock = nullptr;
    State m_state = State::Usable;
};

} // namespace quorin
