#pragma once

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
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

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_queue;
    std::atomic<int> m_unfinished{0};
    bool m_quit = false;
    std::thread m_thread;
};

} // namespace quorin
