// The process entry. It decides before anything heavy loads whether this start is the running
// instance; a second start hands its argument over and ends within milliseconds. The running
// instance becomes the window program in place (same process, lock still held).
#include "platform/instance/InstanceStart.h"
#include "platform/instance/StartupNotification.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Beside the entry in the build tree; under libexec once installed (the path is relative to the
// entry's folder, so an installation can be moved as a whole).
std::string windowProgramPath()
{
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return {};
    const std::string path(self, size_t(length));
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    const std::string beside = folder + "quorin-window";
    if (::access(beside.c_str(), X_OK) == 0)
        return beside;
    return folder + QUORIN_INSTALLED_WINDOW_PROGRAM;
}

} // namespace

int main(int argc, char *argv[])
{
    quorin::CommandLine commandLine(argc, argv);
    // The help is printed in the desktop's language by the program that holds the translations;
    // without it, in English here.
    if (commandLine.request() == quorin::CommandLine::Request::Help) {
        const std::string program = windowProgramPath();
        if (!program.empty())
            ::execv(program.c_str(), argv);
    }
    if (quorin::answeredAsText(commandLine))
        return 0;
    quorin::RuntimeFolder folder;
    quorin::InstanceLock lock;
    const quorin::InstanceDecision decision
        = quorin::decideInstance(folder, lock, commandLine.argc(), commandLine.argv());
    if (!decision.running) {
        quorin::endStartupSequence();
        return decision.exitCode;
    }

    const std::string program = windowProgramPath();
    if (program.empty()) {
        quorin::reportStartError(std::string("cannot find the program's own location: ") + std::strerror(errno));
        return 1;
    }
    // Without a usable private folder there is no lock to pass on: the window program finds the
    // same problem and tells the user in its window.
    if (decision.folderProblem.empty()) {
        if (!lock.setInheritable(true)) {
            quorin::reportStartError(std::string("cannot pass the instance lock on: ") + std::strerror(errno));
            return 1;
        }
        ::setenv(quorin::lockFdVariable, std::to_string(lock.fd()).c_str(), 1);
    }
    ::execv(program.c_str(), commandLine.windowProgramArgv());
    // Still here: the lock's destructor lets the next start take over.
    quorin::reportStartError("cannot start " + program + ": " + std::strerror(errno));
    return 1;
}
