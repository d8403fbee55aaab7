#pragma once

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace quorin {

// Runs engine commands that can take long one after another, in the order posted, on a thread of
// its own, so that the caller's thread goes on meanwhile. Destruction runs what is still queued.
class PlayerCommandLane final
{
public:
    PlayerCommandLane();
    ~PlayerCommandLane();
    Q_DISABLE_COPY_MOVE(PlayerCommandLane)

    void post(std::function<void()> command);
    // A command is queued or running.
    bool isBusy() const { return m_unfinished.load() > 0; }
    void waitUntilIdle();
    // False when the lane is still busy after `ms`.
    bool waitUntilIdleFor(int ms);
    // How long the command that runs now has been running; 0 while none runs.
    qint64 runningForMs() const;

    // Leaves a lane whose command may never return (the engine stuck in a read nobody answers):
    // what is queued is dropped, `last` runs once the command returns, if ever, and the lane then
    // frees itself. Nothing waits for it.
    static void abandon(std::unique_ptr<PlayerCommandLane> lane, std::function<void()> last);

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_queue;
    std::atomic<int> m_unfinished{0};
    // Steady-clock nanoseconds at which the running command began; 0 while none runs.
    std::atomic<qint64> m_runningSince{0};
    bool m_quit = false;
    bool m_abandoned = false;
    std::thread m_thread;
};

} // namespace quorin
