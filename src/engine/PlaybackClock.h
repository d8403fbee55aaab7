#pragma once

#include <QtGlobal>

#include <vlc/vlc.h>

#include <atomic>

namespace quorin {

// Where playback is, to a few ms: the engine reports its time only four times a second, so the
// clock notes when each report came and counts on from it at the playing rate; while paused it
// stands where the pause found it. The engine's callbacks only store numbers here (they run on
// the engine's threads); every reading is made on the main thread.
class PlaybackClock final
{
    Q_DISABLE_COPY_MOVE(PlaybackClock)

public:
    PlaybackClock() = default;
    ~PlaybackClock();

    // Listens to `player`'s reports; detaches from the player listened to before.
    void attach(libvlc_media_player_t *player);
    void detach();

    // A seek was asked for: playback is at `ms` from now on, until the engine reports otherwise.
    void seeked(qint64 ms);
    // The time now, in ms, at `rate` (1 is normal speed).
    qint64 nowMs(double rate) const;

private:
    static void onEvent(const libvlc_event_t *event, void *self);
    static qint64 steadyNs();

    libvlc_media_player_t *m_player = nullptr;
    std::atomic<qint64> m_timeMs {0}; // the engine's last report, or the last seek
    std::atomic<qint64> m_sinceNs {0}; // when it came
    std::atomic<qint64> m_pausedNs {-1}; // when playback paused; -1 while it plays
};

} // namespace quorin
