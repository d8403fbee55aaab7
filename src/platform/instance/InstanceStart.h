#pragma once

#include "platform/instance/InstanceLock.h"
#include "platform/instance/RuntimeFolder.h"

#include <string>
#include <vector>

namespace quorin {

// The environment variable through which the process entry passes the locked descriptor to the
// window program it becomes.
inline constexpr const char *lockFdVariable = "QUORIN_LOCK_FD";

struct InstanceDecision {
    bool running = false; // this process goes on to show the window
    int exitCode = 0; // otherwise: end now with this code
    // Why the private folder must not be used, when it must not: this start then runs a window of
    // its own without the lock, takes no part in the hand-off and writes nothing into the folder.
    std::string folderProblem;
};

// The start decision shared by the process entry and the window program, made before any window
// or engine exists. Checks the runtime folder, adopts `inheritedLockFd` or takes the lock; a
// second instance hands its first argument over and ends with 0. Messages go to standard error,
// but for a folder problem, which the caller reports where the user can see it.
InstanceDecision decideInstance(
    RuntimeFolder &folder, InstanceLock &lock, int argc, char **argv, int inheritedLockFd = -1);

// Reads and removes the variable above; -1 when it is missing or no descriptor number.
int takeInheritedLockFd();

// When this process became the running instance (took the lock), in nanoseconds since the epoch,
// kept in the environment across the entry's exec. Hand-off files written before it were meant
// for an instance that is gone.
inline constexpr const char *instanceSinceVariable = "QUORIN_INSTANCE_SINCE";
// The value of the variable, or 0 when this process holds no lock (or started otherwise).
long long instanceSinceNs();

// Hands `argument` to the running instance. Returns the exit code: 0 once the file is in place;
// 1, with a message, when no identifier could be made or the file could not be written (nothing
// of it is left behind then).
int handOff(const RuntimeFolder &folder, const char *argument);

void reportStartError(const std::string &message);

// Overwrites, in place, the user information of every address among the process's arguments
// ("https://alice:secret@host/" reads "https://*****:******@host/"): the command line of a running
// program is open to every user of the machine, for as long as it runs. Only once the arguments
// have been taken.
void hideUserInformation(int argc, char **argv);

// The command line as the program uses it: the first argument made a source
// (sourceFromCommandLine: a launcher's file:// URI becomes its path) before anything else sees it.
// argv() ends with the null pointer that exec and QApplication expect.
class CommandLine final
{
public:
    CommandLine(int argc, char **argv);
    CommandLine(const CommandLine &) = delete;
    CommandLine &operator=(const CommandLine &) = delete;

    int &argc() { return m_argc; }
    char **argv() { return m_argv.data(); }

private:
    int m_argc;
    std::string m_source;
    std::vector<char *> m_argv;
};

} // namespace quorin
