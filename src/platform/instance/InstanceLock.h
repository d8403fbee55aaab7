#pragma once

#include "platform/instance/RuntimeFolder.h"
#include "platform/instance/UniqueFd.h"

#include <string>

namespace quorin {

// The single-instance lock: an exclusive flock on "quorin_lockfile.tmp" in the runtime folder,
// held by the running instance until its event loop has ended. The kernel drops the lock of a
// crashed instance, so a left-over file never blocks a start.
class InstanceLock final
{
public:
    // Unusable: the lock file's name leads to no regular file of ours (a FIFO, a directory, a link,
    // another user's file); the folder is then as unusable as one that fails its own checks.
    enum class Result { Acquired, HeldElsewhere, Unusable, Failed };

    static constexpr const char *fileName = "quorin_lockfile.tmp";

    InstanceLock() = default;
    ~InstanceLock() { release(); }
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;
    InstanceLock(InstanceLock &&) = delete;
    InstanceLock &operator=(InstanceLock &&) = delete;

    // Tries once (never waits for another instance). `error` is set only with Failed.
    Result acquire(const RuntimeFolder &folder, std::string &error);
    // Takes over a descriptor inherited across exec from the process that acquired the lock. True
    // only when it is the locked lock file of `folder`; the descriptor is then closed on exec.
    bool adopt(const RuntimeFolder &folder, int fd);

    bool isHeld() const { return m_fd.isValid(); }
    // Whether the lock file's name in the folder still leads to the file held locked. False once
    // the file or its folder was removed or replaced: the lock then keeps no other start out.
    bool namesLockedFile() const;
    void emptyLeftOver() const;
    int fd() const { return m_fd.get(); }
    // Whether the descriptor survives exec; it does not by default, so that no child process of
    // ours keeps the lock alive.
    bool setInheritable(bool inheritable);

    // Removes the file while still holding the lock, then lets go. A start that opened the old file
    // sees after locking that the name no longer leads to it and tries again, so two starts never
    // both believe they hold the lock. False, with `error`, when the file could not be removed.
    bool release(std::string &error);
    void release();

private:
    UniqueFd m_folderFd;
    UniqueFd m_fd;
};

} // namespace quorin
