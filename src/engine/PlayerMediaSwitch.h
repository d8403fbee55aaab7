#pragma once

#include "engine/LibVlcHandles.h"

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>

namespace quorin {

class PlayerCommandLane;

// Replaces the visible player's media. Replacing media that is still open runs on a lane of its
// own, as the engine takes a while to take it down; commands given meanwhile wait to apply to the
// new media. Each media asked for gets the next number, and the engine's number is that of the
// media the engine was given last, so that a report tells whether its media was replaced since.
// Every stop runs on the lane too: the engine's stop waits for its input thread, which a source can
// keep forever (a FIFO nobody writes to, a segment server that never answers). A lane stuck that way
// is abandoned with its player, and the media last asked for goes on with a new player.
class PlayerMediaSwitch final
{
    Q_DISABLE_COPY_MOVE(PlayerMediaSwitch)

public:
    PlayerMediaSwitch();
    ~PlayerMediaSwitch();

    // Gives `player` the media `next` and tells it to play; without one, stops it and leaves it
    // with none. At once, or after the engine has taken down the open media.
    void replace(libvlc_media_player_t *player, std::shared_ptr<libvlc_media_t> next);
    // Stops `player` on the lane, after what is queued; its media stays.
    void stop(libvlc_media_player_t *player);
    // Runs `command` at once, or after a media replacement in progress.
    void afterSwitch(std::function<void()> command);
    // The last thing asked of the lane was a stop, or a replacement by no media.
    bool isStopping() const { return m_stopping; }
    // How long the lane's current command has been running (0 while none does).
    qint64 stuckForMs() const;
    // Leaves `player` to its stuck lane (released once the engine returns, if ever) and starts a
    // new lane; queued commands are dropped. The media last asked for, if any, is given to `fresh`
    // and played; false when there was none (the window stopped).
    bool abandon(LibVlcPlayerPtr player, libvlc_media_player_t *fresh);
    // False when the lane still works after `ms`.
    bool waitUntilIdleFor(int ms);
    // A replacement is queued or running: the new media is not in place yet.
    bool isBusy() const;
    void waitUntilIdle();

    // Main thread only: the media last asked for; an end tells by it whether it resolved.
    libvlc_media_t *media() const { return m_media.get(); }
    // Main thread: the number of the media last asked for.
    quint64 number() const { return m_mediaNumber; }
    // Any thread: the number of the media the engine was given last.
    quint64 engineNumber() const { return m_engineMediaNumber->load(); }

private:
    static bool hasOpenInput(libvlc_media_player_t *player);

    std::unique_ptr<PlayerCommandLane> m_lane;
    LibVlcMediaPtr m_media;
    // Each media asked for gets the next number. The engine's holds the number of the media the
    // engine was given last: set once the previous media's input is gone, so that every report of
    // that input carries the number before.
    quint64 m_mediaNumber = 0;
    bool m_stopping = false;
    std::shared_ptr<std::atomic<quint64>> m_engineMediaNumber = std::make_shared<std::atomic<quint64>>(0);
};

} // namespace quorin
