#pragma once

#include <QString>
#include <QtGlobal>

#include <vlc/vlc.h>

#include <functional>

class QObject;

namespace quorin {

// One report of the engine, as copied on the engine's thread.
struct EngineReport {
    int type = 0; // a libvlc_event_e
    // The new length for a length change, the kind of track for a track added, the chapter's index
    // for a chapter change, whether the media can seek for a change of that.
    qint64 detail = 0;
    // The track of an ES event.
    int trackId = 0;
    // The number of the media the engine had when it reported.
    quint64 media = 0;
};

// The hop of the visible player's engine events to the main thread. The engine reports on threads
// of its own (a stop that the program asks for on the caller's); each report is copied there and
// handed to the receiver on the main thread, so that every signal of the control arrives there.
class PlayerEventHop final
{
    Q_DISABLE_COPY_MOVE(PlayerEventHop)

public:
    using Receiver = std::function<void(const EngineReport &)>;

    // Reports still on their way when `context` is gone are dropped. `engineMedia`, asked on the
    // engine's thread, gives the number of the media the engine has.
    PlayerEventHop(QObject *context, std::function<quint64()> engineMedia, Receiver receiver);
    ~PlayerEventHop();

    // Listens to `player`'s events (again); nothing without a player.
    void enable(libvlc_media_player_t *player);
    // No event reaches the receiver's queue after this returns.
    void disable();

private:
    static void onEngineEvent(const libvlc_event_t *event, void *self);

    QObject *const m_context;
    const std::function<quint64()> m_engineMedia;
    const Receiver m_receiver;
    libvlc_event_manager_t *m_eventManager = nullptr;
};

} // namespace quorin
