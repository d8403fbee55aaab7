#include "platform/system/EndSignals.h"

#include <QSocketNotifier>

#include <array>
#include <iterator>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace quorin {

namespace {

constexpr int endSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler may only write: the byte wakes the main thread, which does the rest.
int signalPipe[2] = {-1, -1};

void noteSignal(int signal)
{
    const int saved = errno;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

// A signal the starting process ignored stays ignored: `nohup quorin FILE` must outlive its
// terminal, as every program started under nohup does.
bool ignoredAtStart(int signal)
{
    static const auto ignored = [] {
        std::array<bool, std::size(endSignals)> result{};
        for (std::size_t i = 0; i < std::size(endSignals); ++i) {
            struct sigaction current = {};
            result[i] = ::sigaction(endSignals[i], nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
        }
        return result;
    }();
    for (std::size_t i = 0; i < std::size(endSignals); ++i) {
        if (endSignals[i] == signal)
            return ignored[i];
    }
    return false;
}

void setHandler(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : endSignals) {
        if (!ignoredAtStart(signal))
            ::sigaction(signal, &action, nullptr);
    }
}

} // namespace

EndSignals::EndSignals(QObject *parent)
    : QObject(parent)
{
    if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EndSignals::readSignal);
    setHandler(noteSignal);
}

EndSignals::~EndSignals()
{
    if (m_notifier)
        setHandler(SIG_DFL);
}

void EndSignals::readSignal()
{
    char byte = 0;
    int last = 0;
    while (::read(signalPipe[0], &byte, 1) == 1)
        last = static_cast<unsigned char>(byte);
    if (last == 0)
        return;
    // The close may take a moment (a thumbnail run ending); one more signal does not wait for it.
    setHandler(SIG_DFL);
    Q_EMIT endRequested(last);
}

} // namespace quorin
