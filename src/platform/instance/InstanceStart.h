#pragma once

#include "platform/instance/InstanceLock.h"
#include "platform/instance/RuntimeFolder.h"

namespace quorin {

// The environment variable through which the process entry passes the locked descriptor to the
// window program it becomes.
inline constexpr const char *lockFdVariable = "QUORIN_LOCK_FD";

struct InstanceDecision {
    bool running = false; // this process holds the lock and goes on to show the window
    int exitCode = 0; // otherwise: end now with this code
};

// The start decision shared by the process entry and the window program, made before any window
// or engine exists. Checks the runtime folder (a folder that fails ends the start with a message
// and code 1), adopts `inheritedLockFd` or takes the lock; a second instance hands its first
// argument over and ends with 0. Messages go to standard error.
InstanceDecision decideInstance(
    RuntimeFolder &folder, InstanceLock &lock, int argc, char **argv, int inheritedLockFd = -1);

// Reads and removes the variable above; -1 when it is missing or no descriptor number.
int takeInheritedLockFd();

// Hands `argument` to the running instance (errors writing the file are dropped: the second
// instance never reports them). Returns the exit code: 1 only when no identifier could be made.
int handOff(const RuntimeFolder &folder, const char *argument);

void reportStartError(const std::string &message);

} // namespace quorin
