/*
 * Estimates the picture's time from a base, the last time reported or sought and the moment it was
 * set, which runs on at the playing speed. Engine events arrive through onEngineEvent and move the
 * base or stop and restart the clock, while shownMs reads the result. The mutex guards this shared
 * state, as events come on the engine's threads.
 */
#include "engine/ShownPictureClock.h"

#include <cmath>

namespace quorin {

namespace {

// Attach and detach both walk this list, so they stay matched; a type added here also needs a case
// in onEngineEvent.
constexpr libvlc_event_type_t watched[] = {
    libvlc_MediaPlayerTimeChanged, libvlc_MediaPlayerPaused, libvlc_MediaPlayerPlaying, libvlc_MediaPlayerOpening};

} // namespace

ShownPictureClock::~ShownPictureClock()
{
    detach();
}

void ShownPictureClock::attach(libvlc_media_player_t *player)
{
    // Attaching again first drops the old player's events, so that player must still exist.
    detach();
    if (!player)
        return;
    m_events = libvlc_media_player_event_manager(player);
    for (const libvlc_event_type_t type : watched)
        libvlc_event_attach(m_events, type, &ShownPictureClock::onEngineEvent, this);
}

void ShownPictureClock::detach()
{
    if (!m_events)
        return;
    for (const libvlc_event_type_t type : watched)
        libvlc_event_detach(m_events, type, &ShownPictureClock::onEngineEvent, this);
    m_events = nullptr;
}

void ShownPictureClock::onEngineEvent(const libvlc_event_t *event, void *self)
{
    // Only what the event carries: the engine is never called back from its own report.
    auto *clock = static_cast<ShownPictureClock *>(self);
    // Taken before the mutex is waited for, so that a wait does not shift the base.
    const Clock::time_point now = Clock::now();
    switch (event->type) {
    case libvlc_MediaPlayerTimeChanged: clock->timeReported(event->u.media_player_time_changed.new_time, now); break;
    case libvlc_MediaPlayerPaused: clock->pausedAt(now); break;
    case libvlc_MediaPlayerPlaying: clock->playingAt(now); break;
    case libvlc_MediaPlayerOpening: clock->sought(0); break;
    default: break;
    }
}

void ShownPictureClock::sought(qint64 targetMs)
{
    const std::lock_guard lock(m_mutex);
    m_baseMs = targetMs;
    m_baseAt = Clock::now();
    // While paused, shownMs gives the target until the engine reports a new time.
    // m_reportedAtPause stays, so that this report can be recognised as the seek's.
    m_pausedMs = targetMs;
}

void ShownPictureClock::timeReported(qint64 ms, Clock::time_point at)
{
    const std::lock_guard lock(m_mutex);
    m_baseMs = ms;
    m_baseAt = at;
    if (!m_running)
        m_pausedMs = ms;
}

void ShownPictureClock::rateSet(double rate)
{
    const std::lock_guard lock(m_mutex);
    // The time so far at the old speed, the rest at the new one.
    if (m_running) {
        // From 10000 ms, 2 s at speed 1 make the base 12000; 1 s at speed 2 then gives 14000.
        // Without the new base all 3 s would count double, giving 16000.
        const Clock::time_point now = Clock::now();
        m_baseMs = runningMs(now);
        m_baseAt = now;
    }
    m_rate = rate > 0 ? rate : 1.0;
}

void ShownPictureClock::pausedAt(Clock::time_point at)
{
    const std::lock_guard lock(m_mutex);
    // With 5000 reported and a pause 300 ms later at speed 1, m_pausedMs is 5300 and
    // m_reportedAtPause 5000. An engine still reporting 5000 gives 5300; one reporting 8000 was
    // sought, and gives 8000.
    m_pausedMs = m_running ? runningMs(at) : m_baseMs;
    m_reportedAtPause = m_baseMs;
    m_running = false;
}

void ShownPictureClock::playingAt(Clock::time_point at)
{
    const std::lock_guard lock(m_mutex);
    if (!m_running) {
        // The clock goes on from where the pause left the picture.
        m_baseMs = m_reportedAtPause >= 0 ? m_pausedMs : m_baseMs;
        m_baseAt = at;
    }
    m_running = true;
    // -1 means no pause is in force, which turns off the seek test in shownMs.
    m_reportedAtPause = -1;
}

// The caller holds the mutex. A `now` read just before a newer report set the base would be
// negative time, and counts as 0.
qint64 ShownPictureClock::runningMs(Clock::time_point now) const
{
    const double elapsed = std::chrono::duration<double, std::milli>(now - m_baseAt).count();
    return m_baseMs + qint64(std::llround(qMax(0.0, elapsed) * m_rate));
}

qint64 ShownPictureClock::shownMs(qint64 reportedMs, bool paused, bool *landedThere, Clock::time_point now) const
{
    const std::lock_guard lock(m_mutex);
    if (landedThere)
        *landedThere = false;
    if (!paused)
        return m_running ? runningMs(now) : m_baseMs;
    // Sought while paused: the engine shows the picture at the time it now reports.
    if (m_reportedAtPause >= 0 && reportedMs != m_reportedAtPause) {
        if (landedThere)
            *landedThere = true;
        return reportedMs;
    }
    return m_pausedMs;
}

} // namespace quorin
