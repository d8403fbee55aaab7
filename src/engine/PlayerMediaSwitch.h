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
class PlayerMediaSwitch final
{
    Q_DISABLE_COPY_MOVE(PlayerMediaSwitch)

public:
    PlayerMediaSwitch();
    ~PlayerMediaSwitch();

    // Gives `player` the media `next` and tells it to play; without one, stops it and leaves it
    // with none. At once, or after the engine has taken down the open media.
    void replace(libvlc_media_player_t *player, std::shared_ptr<libvlc_media_t> next);
    // Runs `command` at once, or after a media replacement in progress.
    void afterSwitch(std::function<void()> command);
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
    std::shared_ptr<std::atomic<quint64>> m_engineMediaNumber = std::make_shared<std::atomic<quint64>>(0);
};

} // namespace quorin
