/*
 * A thread waits on a condition variable: disarm clears the shared flag and wakes it, else the
 * bound runs out and it ends the process.
 */
#include "platform/system/TeardownWatchdog.h"

#include "platform/system/WriteAll.h"

#include <unistd.h>

namespace quorin {

TeardownWatchdog::~TeardownWatchdog()
{
    disarm();
}

void TeardownWatchdog::arm(std::chrono::milliseconds bound, int exitCode)
{
    const std::lock_guard lock(m_mutex);
    if (m_armed || m_watch.joinable())
        return;
    m_armed = true;
    m_watch = std::thread([this, bound, exitCode] {
        std::unique_lock held(m_mutex);
        // The flag is tested before waiting, so a disarm that came first is not missed.
        if (m_disarmed.wait_for(held, bound, [this] { return !m_armed; }))
            return;
        // Only what is safe while another thread may hold any lock: a write and _exit.
        writeAll(STDERR_FILENO,
            QByteArrayLiteral("quorin: the media engine did not stop after the window closed; ending without it\n"));
        ::_exit(exitCode);
    });
}

void TeardownWatchdog::disarm()
{
    {
        const std::lock_guard lock(m_mutex);
        m_armed = false;
    }
    m_disarmed.notify_all();
    // Joined without the lock, which the watch must retake before it can return.
    if (m_watch.joinable())
        m_watch.join();
}

} // namespace quorin
