#pragma once

#include <QtGlobal>

#include <vlc/vlc.h>

#include <chrono>
#include <mutex>

namespace quorin {

// The time of the picture the visible player shows, as closely as the engine lets it be known. The
// engine reports its time only now and then (every 250-500 ms, as its input reads on) and never the
// time of a picture; between two reports the time is carried on by the clock on the wall, and it
// stops where a pause stopped it. Measured on a film whose pictures carry their number: within
// about one picture (25 a second) of the picture on screen.
class ShownPictureClock final
{
    Q_DISABLE_COPY_MOVE(ShownPictureClock)

public:
    using Clock = std::chrono::steady_clock;

    ShownPictureClock() = default;
    ~ShownPictureClock();

    // Listens to `player`'s reports; nothing without a player. Detach before the player goes.
    void attach(libvlc_media_player_t *player);
    void detach();

    // Any thread: a seek was asked, to `targetMs`; new media starts at 0.
    void sought(qint64 targetMs);
    // Any thread: the speed was set (1 for normal).
    void rateSet(double rate);
    // The time of the picture on screen now. `reportedMs` is the time the engine reports now (a
    // player sought while paused shows the picture there), `paused` whether it is paused;
    // `landedThere` is set when the time is that of a seek the engine landed on while paused (the
    // picture it shows covers that moment, rather than starting near it).
    qint64 shownMs(qint64 reportedMs, bool paused, bool *landedThere = nullptr, Clock::time_point now = Clock::now()) const;

    // The engine's reports, as its callbacks hand them on.
    void timeReported(qint64 ms, Clock::time_point at);
    void pausedAt(Clock::time_point at);
    void playingAt(Clock::time_point at);

private:
    static void onEngineEvent(const libvlc_event_t *event, void *self);
    qint64 runningMs(Clock::time_point now) const;

    mutable std::mutex m_mutex;
    libvlc_event_manager_t *m_events = nullptr;
    // The last time reported (or sought to) and when.
    qint64 m_baseMs = 0;
    Clock::time_point m_baseAt{};
    bool m_running = false;
    double m_rate = 1.0;
    // Where the pause stopped the clock, and the time the engine reported then: a report that
    // differs later is a seek made while paused.
    qint64 m_pausedMs = 0;
    qint64 m_reportedAtPause = -1;
};

} // namespace quorin
