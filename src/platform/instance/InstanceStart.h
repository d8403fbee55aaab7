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

// The command line as the program uses it. The first argument is the source, made a source
// (sourceFromCommandLine: a launcher's file:// URI becomes its path; a relative name becomes
// absolute in the working directory, which the window's steps through a folder need) before
// anything else sees it;
// "--help" or "-h" and "--version" there ask for a text instead, and "--" makes the argument after
// it the source whatever it looks like. Any other argument that begins with a dash is a file's name.
class CommandLine final
{
public:
    enum class Request { Run, Help, Version };

    CommandLine(int argc, char **argv);
    CommandLine(const CommandLine &) = delete;
    CommandLine &operator=(const CommandLine &) = delete;

    Request request() const { return m_request; }
    bool hasSource() const { return m_hasSource; }
    const std::string &source() const { return m_source; }

    // The program, the source, the rest: what the start decision and the hand-off read.
    int &argc() { return m_argc; }
    char **argv() { return m_argv.data(); }
    // The same with "--" before the source, for the window program this process becomes: a source
    // that looks like an option stays the source there.
    char **windowProgramArgv() { return m_windowProgramArgv.data(); }
    // The program and what follows the source, for the window toolkit: it takes its own options
    // from there, never the source itself (a file named "-reverse" is a file).
    int &toolkitArgc() { return m_toolkitArgc; }
    char **toolkitArgv() { return m_toolkitArgv.data(); }

private:
    Request m_request = Request::Run;
    bool m_hasSource = false;
    int m_argc;
    int m_toolkitArgc;
    std::string m_source;
    std::string m_separator = "--";
    // Each ends with the null pointer that exec and QApplication expect.
    std::vector<char *> m_argv;
    std::vector<char *> m_windowProgramArgv;
    std::vector<char *> m_toolkitArgv;
};

// The --help text in English, marked for translation under the context "Usage".
const char *usageText();
// What --help and --version print, to standard output.
void printUsage();
void printVersion();
// Prints what the command line asks for instead of a window, if it asks for a text; true then, and
// the program ends with 0.
bool answeredAsText(const CommandLine &commandLine);

} // namespace quorin
