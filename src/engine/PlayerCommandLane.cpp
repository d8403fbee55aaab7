/*
 * Runs posted commands one by one on a thread owned by the lane. post() queues under the mutex and
 * run() takes from the front, unlocking while a command works so that posting goes on meanwhile.
 * One condition variable serves both the thread and those waiting for idleness, hence notify_all()
 * throughout. A lane ends either by its destructor, which joins, or by abandon(), after which the
 * thread deletes it.
 */
#include "engine/PlayerCommandLane.h"

#include <chrono>

namespace quorin {

namespace {

qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// The thread starts here, so m_thread is declared last: run() uses the other members at once.
PlayerCommandLane::PlayerCommandLane()
    : m_thread([this] {
        run();
        // An abandoned lane is no one's any more: its thread frees it on the way out.
        if (m_abandoned)
            delete this;
    })
{
}

PlayerCommandLane::~PlayerCommandLane()
{
    if (!m_thread.joinable())
        return; // abandoned: this runs on the lane's own thread, which is ending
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

// Not for use inside a command of this lane: the running command counts as unfinished, so the wait
// would never end.
void PlayerCommandLane::waitUntilIdle()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_unfinished.load() == 0; });
}

bool PlayerCommandLane::waitUntilIdleFor(int ms)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_unfinished.load() == 0; });
}

qint64 PlayerCommandLane::runningForMs() const
{
    const qint64 since = m_runningSince.load();
    return since == 0 ? 0 : (steadyNs() - since) / 1000000;
}

void PlayerCommandLane::abandon(std::unique_ptr<PlayerCommandLane> lane, std::function<void()> last)
{
    PlayerCommandLane *const left = lane.release();
    {
        const std::lock_guard lock(left->m_mutex);
        // The running command stays counted: with one running and three queued, 4 becomes 1, then
        // 2 with `last`.
        left->m_unfinished -= int(left->m_queue.size());
        left->m_queue.clear();
        left->m_queue.push_back(std::move(last));
        ++left->m_unfinished;
        left->m_quit = true;
        left->m_abandoned = true;
        // Detached under the lock, before run() can finish and the destructor asks whether the
        // thread is joinable.
        left->m_thread.detach();
    }
    left->m_changed.notify_all();
}

void PlayerCommandLane::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Quitting ends the loop once the queue is empty, so commands already posted still run.
        m_changed.wait(lock, [this] { return m_quit || !m_queue.empty(); });
        if (m_queue.empty())
            return; // quitting, and nothing is left to run
        std::function<void()> command = std::move(m_queue.front());
        m_queue.pop_front();
        m_runningSince.store(steadyNs());
        lock.unlock();
        command();
        lock.lock();
        m_runningSince.store(0);
        --m_unfinished;
        m_changed.notify_all();
    }
}

} // namespace quorin
