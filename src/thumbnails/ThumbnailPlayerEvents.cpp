/*
 * Turns a player's events into flags and counters that a waiting worker can test. The constructor
 * attaches one callback for each type in a table and the destructor detaches the same ones; in
 * between, the callback writes atomics on the engine's thread and wakes the task.
 */
#include "thumbnails/ThumbnailPlayerEvents.h"

#include "platform/system/BackgroundTask.h"

#include <cstring>

namespace quorin {

namespace {

// A type added here also needs a case in onEvent(), or it falls to the default and wakes nobody.
constexpr libvlc_event_type_t watchedEvents[] = {
    libvlc_MediaPlayerPlaying,
    libvlc_MediaPlayerEndReached,
    libvlc_MediaPlayerEncounteredError,
    libvlc_MediaPlayerVout,
    libvlc_MediaPlayerESAdded,
    libvlc_MediaPlayerSnapshotTaken,
    libvlc_MediaPlayerTimeChanged,
    libvlc_MediaPlayerBuffering,
};

} // namespace

ThumbnailPlayerEvents::ThumbnailPlayerEvents(
    libvlc_media_player_t *player, BackgroundTask &task, const QByteArray &snapshotPath)
    : m_events(player ? libvlc_media_player_event_manager(player) : nullptr)
    , m_task(task)
    , m_snapshotPath(snapshotPath)
{
    // Without a player nothing is attached, and every value stays as it was initialised.
    if (!m_events)
        return;
    for (const libvlc_event_type_t type : watchedEvents)
        libvlc_event_attach(m_events, type, &ThumbnailPlayerEvents::onEvent, this);
}

ThumbnailPlayerEvents::~ThumbnailPlayerEvents()
{
    if (!m_events)
        return;
    // A detach must name the same type, callback and `this` as the attach did.
    for (const libvlc_event_type_t type : watchedEvents)
        libvlc_event_detach(m_events, type, &ThumbnailPlayerEvents::onEvent, this);
}

// Only these three start afresh. The other counters run on across inputs, so a wait for something
// new has to compare with an earlier value.
void ThumbnailPlayerEvents::newInput()
{
    playing = false;
    ended = false;
    timeReports = 0;
}

// Engine thread: only notes what happened and wakes the worker; it never calls the engine.
void ThumbnailPlayerEvents::onEvent(const libvlc_event_t *event, void *self)
{
    auto *events = static_cast<ThumbnailPlayerEvents *>(self);
    switch (event->type) {
    case libvlc_MediaPlayerPlaying:
        events->playing = true;
        ++events->playingReports;
        break;
    case libvlc_MediaPlayerEndReached:
    case libvlc_MediaPlayerEncounteredError:
        events->ended = true;
        break;
    case libvlc_MediaPlayerVout:
        events->videoOutputs = event->u.media_player_vout.new_count;
        ++events->videoOutputEvents;
        break;
    case libvlc_MediaPlayerESAdded:
        ++events->streams;
        if (event->u.media_player_es_changed.i_type == libvlc_track_video)
            ++events->videoStreams;
        break;
    case libvlc_MediaPlayerTimeChanged:
        events->lastTime = event->u.media_player_time_changed.new_time;
        ++events->timeReports;
        break;
    case libvlc_MediaPlayerBuffering:
        // A report of 40 returns without waking the worker; only a full buffer counts.
        if (event->u.media_player_buffering.new_cache < 100.0f)
            return;
        ++events->buffered;
        break;
    case libvlc_MediaPlayerSnapshotTaken: {
        const char *file = event->u.media_player_snapshot_taken.psz_filename;
        // Compared byte for byte, so the path must be spelt just as the engine reports it.
        if (!file || std::strcmp(file, events->m_snapshotPath.constData()) != 0)
            return;
        ++events->snapshots;
        break;
    }
    default:
        return;
    }
    // Comes after the writes above, so the woken worker finds the new value when it tests its
    // condition.
    events->m_task.notify();
}

} // namespace quorin
