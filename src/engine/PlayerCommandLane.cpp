/*
 * Callers append commands to a queue under the mutex and one worker thread takes them off the
 * front. A single condition variable signals new work, quitting and finished commands, hence
 * notify_all() throughout.
 */
#include "engine/PlayerCommandLane.h"

namespace quorin {

// The worker uses the other members at once, so m_thread must stay the last one declared.
PlayerCommandLane::PlayerCommandLane()
    : m_thread([this] { run(); })
{
}

PlayerCommandLane::~PlayerCommandLane()
{
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void PlayerCommandLane::post(std::function<void()> command)
{
    {
        const std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(command));
        ++m_unfinished;
    }
    m_changed.notify_all();
}

void PlayerCommandLane::waitUntilIdle()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_unfinished.load() == 0; });
}

void PlayerCommandLane::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_quit || !m_queue.empty(); });
        if (m_queue.empty())
            return; // quitting, and nothing is left to run
        std::function<void()> command = std::move(m_queue.front());
        m_queue.pop_front();
        // Unlocked so that post() does not block during a long command.
        lock.unlock();
        command();
        lock.lock();
        // Counted down only after the command returns, so a command that calls waitUntilIdle()
        // would wait for itself forever.
        --m_unfinished;
        m_changed.notify_all();
    }
}

} // namespace quorin
