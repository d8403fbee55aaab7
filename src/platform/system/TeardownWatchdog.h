#pragma once

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace quorin {

// Ends the process once its window is gone, should the teardown that follows not return: the
// engine's stop can wait forever on a decoder thread that a damaged file keeps busy. Armed after
// the lock is let go; a teardown that returns in time disarms it and every object is released as
// usual.
class TeardownWatchdog final
{
    Q_DISABLE_COPY_MOVE(TeardownWatchdog)

public:
    TeardownWatchdog() = default;
    // Disarms, and waits for the watch to end.
    ~TeardownWatchdog();

    // After `bound`, unless disarmed by then, says so on standard error and ends the process with
    // `exitCode` at once (no destructors, no exit handlers). Arming an armed watchdog does nothing.
    void arm(std::chrono::milliseconds bound, int exitCode);
    void disarm();

private:
    std::mutex m_mutex;
    std::condition_variable m_disarmed;
    bool m_armed = false;
    std::thread m_watch;
};

} // namespace quorin
