#include "engine/PlaybackClock.h"

#include <chrono>

namespace quorin {

namespace {

constexpr libvlc_event_type_t heardEvents[]
    = {libvlc_MediaPlayerTimeChanged, libvlc_MediaPlayerPaused, libvlc_MediaPlayerPlaying, libvlc_MediaPlayerStopped};

} // namespace

PlaybackClock::~PlaybackClock()
{
    detach();
}

qint64 PlaybackClock::steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void PlaybackClock::attach(libvlc_media_player_t *player)
{
    detach();
    if (!player)
        return;
    m_player = player;
    libvlc_event_manager_t *events = libvlc_media_player_event_manager(player);
    for (const libvlc_event_type_t type : heardEvents)
        libvlc_event_attach(events, type, &PlaybackClock::onEvent, this);
}

void PlaybackClock::detach()
{
    if (!m_player)
        return;
    // The engine waits here for a report being delivered: none reaches the clock afterwards.
    libvlc_event_manager_t *events = libvlc_media_player_event_manager(m_player);
    for (const libvlc_event_type_t type : heardEvents)
        libvlc_event_detach(events, type, &PlaybackClock::onEvent, this);
    m_player = nullptr;
}

void PlaybackClock::onEvent(const libvlc_event_t *event, void *self)
{
    auto *clock = static_cast<PlaybackClock *>(self);
    const qint64 now = steadyNs();
    switch (event->type) {
    case libvlc_MediaPlayerTimeChanged:
        // While paused the engine's reports after a seek lag far behind it (a seek to 1 s read
        // 0.25 s): the seek's own time holds until playback goes on.
        if (clock->m_pausedNs < 0) {
            clock->m_timeMs = event->u.media_player_time_changed.new_time;
            clock->m_sinceNs = now;
        }
        break;
    case libvlc_MediaPlayerPaused:
        if (clock->m_pausedNs < 0)
            clock->m_pausedNs = now;
        break;
    case libvlc_MediaPlayerPlaying: {
        // Playback goes on from where the pause held it.
        const qint64 paused = clock->m_pausedNs.exchange(-1);
        if (paused >= 0)
            clock->m_sinceNs = clock->m_sinceNs + (now - paused);
        break;
    }
    case libvlc_MediaPlayerStopped:
        clock->m_timeMs = 0;
        clock->m_sinceNs = now;
        clock->m_pausedNs = -1;
        break;
    default:
        break;
    }
}

void PlaybackClock::seeked(qint64 ms)
{
    const qint64 paused = m_pausedNs;
    m_timeMs = ms;
    m_sinceNs = paused >= 0 ? paused : steadyNs();
}

qint64 PlaybackClock::nowMs(double rate) const
{
    const qint64 paused = m_pausedNs;
    const qint64 end = paused >= 0 ? paused : steadyNs();
    const qint64 elapsedNs = qMax<qint64>(0, end - m_sinceNs);
    return m_timeMs + qint64(double(elapsedNs) / 1e6 * rate);
}

} // namespace quorin
