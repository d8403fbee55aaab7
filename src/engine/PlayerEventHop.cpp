#include "engine/PlayerEventHop.h"

#include "platform/system/MainThreadQueue.h"

#include <utility>

namespace quorin {

namespace {

const libvlc_event_type_t engineEvents[] = {
    libvlc_MediaPlayerOpening,
    libvlc_MediaPlayerLengthChanged,
    libvlc_MediaPlayerEndReached,
    libvlc_MediaPlayerPlaying,
    libvlc_MediaPlayerPaused,
    libvlc_MediaPlayerStopped,
    libvlc_MediaPlayerEncounteredError,
    libvlc_MediaPlayerESAdded,
    libvlc_MediaPlayerESDeleted,
    libvlc_MediaPlayerESSelected,
    libvlc_MediaPlayerChapterChanged,
    libvlc_MediaPlayerSeekableChanged,
};

} // namespace

PlayerEventHop::PlayerEventHop(QObject *context, std::function<quint64()> engineMedia, Receiver receiver)
    : m_context(context)
    , m_engineMedia(std::move(engineMedia))
    , m_receiver(std::move(receiver))
{
}

PlayerEventHop::~PlayerEventHop()
{
    disable();
}

void PlayerEventHop::enable(libvlc_media_player_t *player)
{
    disable();
    if (!player)
        return;
    m_eventManager = libvlc_media_player_event_manager(player);
    if (!m_eventManager)
        return;
    for (const libvlc_event_type_t type : engineEvents)
        libvlc_event_attach(m_eventManager, type, &PlayerEventHop::onEngineEvent, this);
}

void PlayerEventHop::disable()
{
    if (!m_eventManager)
        return;
    // Detaching waits for a callback that is running, so no event reaches us after this returns.
    for (const libvlc_event_type_t type : engineEvents)
        libvlc_event_detach(m_eventManager, type, &PlayerEventHop::onEngineEvent, this);
    m_eventManager = nullptr;
}

void PlayerEventHop::onEngineEvent(const libvlc_event_t *event, void *self)
{
    // Engine thread: copy what the event carries and make the one hop to the main thread here, at
    // the source, so that every signal of the control arrives there. Nothing else happens here:
    // no engine call on the player, no lock, no widget.
    const auto *hop = static_cast<const PlayerEventHop *>(self);
    EngineReport report;
    report.type = event->type;
    if (report.type == libvlc_MediaPlayerChapterChanged)
        report.detail = event->u.media_player_chapter_changed.new_chapter;
    if (report.type == libvlc_MediaPlayerSeekableChanged)
        report.detail = event->u.media_player_seekable_changed.new_seekable;
    if (report.type == libvlc_MediaPlayerLengthChanged) {
        report.detail = event->u.media_player_length_changed.new_length;
    } else if (report.type == libvlc_MediaPlayerESAdded) {
        report.detail = event->u.media_player_es_changed.i_type;
        report.trackId = event->u.media_player_es_changed.i_id;
    }
    report.media = hop->m_engineMedia();
    // Dropped when the control is gone first.
    quorin::forceQueueStep(hop->m_context, [receiver = hop->m_receiver, report] { receiver(report); });
}

} // namespace quorin
