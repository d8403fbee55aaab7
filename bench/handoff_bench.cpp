// Measures the single-instance hand-off: how long a second start runs, and how soon after it has
// ended the running instance takes up the source it left. Needs an X display for the running
// instance; works in a private runtime folder of its own.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts one long-lived instance of the program and then times short-lived second starts against
// it, alternating a start without argument and a start with a fresh source file. The processes
// meet only through the temporary runtime folder, which has to be in the environment before the
// first spawn. An inotify watch on the hand-off folder tells when a file was taken, and must be in
// place before the warm-up. Samples collect in three lists, printed once the rounds are over.
extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

pid_t spawn(const std::string &program, const std::vector<std::string> &arguments)
{
    // The strings are borrowed, not copied, so they must outlive the posix_spawn call; the program
    // path doubles as argv[0].
    std::vector<char *> argv {const_cast<char *>(program.c_str())};
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // No PATH search happens here, so the program has to be given as a path.
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

// Gives the exit code, or -1 for a child that a signal ended; an interrupted wait is taken up
// again.
int waitFor(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits up to `timeoutMs` for a hand-off file of the folder to be deleted.
bool waitForTakeUp(int inotifyFd, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    alignas(inotify_event) char buffer[4096];
    while (Clock::now() < deadline) {
        pollfd fd {inotifyFd, POLLIN, 0};
        const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        // The deadline can pass after the loop test, and a negative timeout would make poll wait
        // forever, hence at least 1 ms. A timeout or an interruption goes back to the deadline
        // test.
        if (poll(&fd, 1, std::max(left, 1)) <= 0)
            continue;
        const ssize_t got = read(inotifyFd, buffer, sizeof buffer);
        for (ssize_t offset = 0; offset < got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
            if ((event->mask & IN_DELETE) && event->len > 0 && std::strncmp(event->name, "quorin_msg_", 11) == 0)
                return true;
            // Records vary in length: a fixed header, then len bytes of padded name.
            offset += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    return false;
}

void report(const char *what, std::vector<double> samples)
{
    if (samples.empty()) {
        std::printf("%-58s no samples\n", what);
        return;
    }
    // Sorts its own copy. With 30 samples the median is index 15 and p90 index 27; with one sample
    // all three figures are index 0.
    std::sort(samples.begin(), samples.end());
    std::printf("%-56s median %7.2f ms   p90 %7.2f ms   max %7.2f ms   (%zu runs)\n", what, samples[samples.size() / 2],
        samples[samples.size() * 9 / 10], samples.back(), samples.size());
}

} // namespace

int main(int argc, char *argv[])
{
    const std::string program = argc > 1 ? argv[1] : QUORIN_BIN;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 30;
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "handoff_bench: needs an X display (DISPLAY)\n");
        return 2;
    }
    char base[] = "/tmp/quorin-bench-XXXXXX";
    if (!mkdtemp(base))
        return 2;
    setenv("XDG_RUNTIME_DIR", base, 1);
    const std::string folder = std::string(base) + "/quorin";

    const pid_t running = spawn(program, {});
    // The running instance is ready once it takes up a first hand-off.
    mkdir(folder.c_str(), 0700);
    const int inotifyFd = inotify_init1(IN_CLOEXEC);
    // Only deletions after this call are reported, and the folder must already exist.
    inotify_add_watch(inotifyFd, folder.c_str(), IN_DELETE);
    usleep(300000);
    // Existing (empty) files: the engine turns them down at once, so nothing plays meanwhile.
    const auto makeSource = [&](const std::string &name) {
        const std::string path = std::string(base) + "/" + name;
        close(open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
        return path;
    };
    waitFor(spawn(program, {makeSource("warm-up.mp4")}));
    if (!waitForTakeUp(inotifyFd, 20000)) {
        std::fprintf(stderr, "handoff_bench: the running instance did not take up a hand-off\n");
        kill(running, SIGKILL);
        return 1;
    }

    std::vector<double> withoutArgument;
    std::vector<double> withSource;
    std::vector<double> takeUp;
    for (int i = 0; i < rounds; ++i) {
        auto start = Clock::now();
        waitFor(spawn(program, {}));
        withoutArgument.push_back(msSince(start, Clock::now()));

        const std::string source = makeSource("source-" + std::to_string(i) + ".mp4");
        // Taken again so that creating the source file stays out of the measured time.
        start = Clock::now();
        waitFor(spawn(program, {source}));
        const auto ended = Clock::now();
        withSource.push_back(msSince(start, ended));
        // A deletion before the second start was reaped is already queued, so this returns at once
        // with a sample near zero. A timeout adds none, so this list can be shorter than the
        // others.
        if (waitForTakeUp(inotifyFd, 5000))
            takeUp.push_back(msSince(ended, Clock::now()));
        usleep(100000);
    }

    report("second start without argument (spawn to exit)", withoutArgument);
    report("second start with a source (spawn to exit)", withSource);
    report("hand-off take-up (second start's exit to file taken)", takeUp);

    kill(running, SIGTERM);
    // The instance must be gone before its runtime folder is removed.
    waitFor(running);
    const std::string cleanup = "rm -rf '" + std::string(base) + "'";
    return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
