#include "platform/instance/InstanceStart.h"

#include "platform/instance/FileUri.h"
#include "platform/instance/Guid.h"
#include "platform/instance/Handoff.h"

#include <charconv>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unistd.h>

namespace quorin {

void reportStartError(const std::string &message)
{
    std::fprintf(stderr, "quorin: %s\n", message.c_str());
}

CommandLine::CommandLine(int argc, char **argv)
{
    int first = 1;
    if (argc > 1) {
        const std::string_view option(argv[1]);
        if (option == "--help" || option == "-h")
            m_request = Request::Help;
        else if (option == "--version")
            m_request = Request::Version;
        else if (option == "--")
            first = 2;
    }
    m_argv.push_back(argv[0]);
    m_windowProgramArgv.push_back(argv[0]);
    m_toolkitArgv.push_back(argv[0]);
    if (first < argc) {
        m_hasSource = true;
        m_source = handoff::sourceFromArgument(sourceFromCommandLine(argv[first]));
        m_argv.push_back(m_source.data());
        m_windowProgramArgv.push_back(m_separator.data());
        m_windowProgramArgv.push_back(m_source.data());
    }
    for (int i = first + 1; i < argc; ++i) {
        m_argv.push_back(argv[i]);
        m_windowProgramArgv.push_back(argv[i]);
        m_toolkitArgv.push_back(argv[i]);
    }
    m_argc = int(m_argv.size());
    m_toolkitArgc = int(m_toolkitArgv.size());
    m_argv.push_back(nullptr);
    m_windowProgramArgv.push_back(nullptr);
    m_toolkitArgv.push_back(nullptr);
}

// Marks the text for lupdate without Qt, which this library does not link; the window program
// prints it in the desktop's language.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif

const char *usageText()
{
    return QT_TRANSLATE_NOOP("Usage",
        "Usage: quorin [FILE-OR-ADDRESS]\n"
        "       quorin -- FILE\n"
        "Plays a local file, an http(s) address or an Internet shortcut (.url) in one window.\n"
        "While quorin runs, a second start hands its file or address to that window.\n"
        "\n"
        "  -h, --help     print this help and exit\n"
        "      --version  print the version and exit\n"
        "  --             the next argument is a file, even if its name begins with a dash\n");
}

void printUsage()
{
    std::fputs(usageText(), stdout);
}

void printVersion()
{
    std::printf("quorin %s\n", QUORIN_VERSION);
}

bool answeredAsText(const CommandLine &commandLine)
{
    switch (commandLine.request()) {
    case CommandLine::Request::Help:
        printUsage();
        return true;
    case CommandLine::Request::Version:
        printVersion();
        return true;
    case CommandLine::Request::Run:
        break;
    }
    return false;
}

void hideUserInformation(int argc, char **argv)
{
    for (int i = 1; i < argc && argv[i]; ++i) {
        char *const scheme = std::strstr(argv[i], "://");
        if (!scheme)
            continue;
        char *const authority = scheme + 3;
        const size_t length = std::strcspn(authority, "/?#");
        char *at = nullptr;
        for (char *c = authority; c < authority + length; ++c) {
            if (*c == '@')
                at = c;
        }
        for (char *c = authority; at && c < at; ++c) {
            if (*c != ':')
                *c = '*';
        }
    }
}

namespace {

void noteInstanceSince()
{
    // The clock that hand-off writers stamp their files with.
    timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    ::setenv(instanceSinceVariable, std::to_string(now.tv_sec * 1000000000LL + now.tv_nsec).c_str(), 1);
}

} // namespace

long long instanceSinceNs()
{
    const char *text = std::getenv(instanceSinceVariable);
    long long value = 0;
    if (text && std::from_chars(text, text + std::strlen(text), value).ec != std::errc())
        value = 0;
    return value;
}

int takeInheritedLockFd()
{
    const char *text = std::getenv(lockFdVariable);
    int fd = -1;
    if (text) {
        const char *end = text + std::strlen(text);
        const auto [last, status] = std::from_chars(text, end, fd);
        if (status != std::errc() || last != end || fd < 0)
            fd = -1;
    }
    ::unsetenv(lockFdVariable);
    return fd;
}

int handOff(const RuntimeFolder &folder, const char *argument)
{
    Guid guid;
    std::string error;
    if (!Guid::create(guid, error)) {
        reportStartError(error);
        return 1;
    }
    // A source that could not be left (a full disk, say) is not lost without a word: standard error
    // says it to a terminal, and an empty file named for the failure to the running window.
    int code = 0;
    if (!handoff::write(folder, guid, handoff::sourceFromArgument(argument), error, &code)) {
        reportStartError("cannot hand the source over to the running quorin: " + error);
        handoff::writeFailure(folder, guid, code);
        return 1;
    }
    return 0;
}

InstanceDecision decideInstance(RuntimeFolder &folder, InstanceLock &lock, int argc, char **argv, int inheritedLockFd)
{
    // Only what this process sets counts (the entry sets it for the window program it becomes).
    if (inheritedLockFd < 0)
        ::unsetenv(instanceSinceVariable);
    std::string error;
    if (!folder.open(error))
        return {true, 0, error};
    if (inheritedLockFd >= 0) {
        if (lock.adopt(folder, inheritedLockFd))
            return {true, 0, {}};
        // Not our lock after all; it was passed only for this, and keeping it could block a start.
        if (inheritedLockFd > STDERR_FILENO)
            ::close(inheritedLockFd);
    }
    switch (lock.acquire(folder, error)) {
    case InstanceLock::Result::Acquired:
        noteInstanceSince();
        return {true, 0, {}};
    case InstanceLock::Result::HeldElsewhere:
        return {false, argc > 1 ? handOff(folder, argv[1]) : 0, {}};
    case InstanceLock::Result::Unusable:
        // Put there since the folder was checked: a window of its own, as for any unusable folder.
        return {true, 0, error};
    case InstanceLock::Result::Failed:
        break;
    }
    reportStartError(error);
    return {false, 1, {}};
}

} // namespace quorin
