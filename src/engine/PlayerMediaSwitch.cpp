#include "engine/PlayerMediaSwitch.h"

#include "engine/PlayerCommandLane.h"
#include "platform/system/StartTimeline.h"

#include <utility>

namespace quorin {

PlayerMediaSwitch::PlayerMediaSwitch()
    : m_lane(std::make_unique<PlayerCommandLane>())
{
}

PlayerMediaSwitch::~PlayerMediaSwitch() = default;

void PlayerMediaSwitch::replace(libvlc_media_player_t *player, std::shared_ptr<libvlc_media_t> next)
{
    m_media = quorin::retainMedia(next.get());
    m_stopping = !next;
    // Replacing the media joins the previous input, so its reports are over when the number changes.
    const auto replace = [player, next, number = ++m_mediaNumber, engineNumber = m_engineMediaNumber] {
        if (next) {
            libvlc_media_player_set_media(player, next.get());
            engineNumber->store(number);
            libvlc_media_player_play(player);
            quorin::startup::mark("engine told to play");
        } else {
            // The engine's input thread crashes on an empty location; an empty name plays nothing.
            libvlc_media_player_stop(player);
            libvlc_media_player_set_media(player, nullptr);
            engineNumber->store(number);
        }
    };
    // Replacing open media waits until the engine has taken down its input and outputs, which can
    // take a good part of a second: that happens on the lane while the window goes on.
    if (m_lane->isBusy() || hasOpenInput(player))
        m_lane->post(replace);
    else
        replace();
}

bool PlayerMediaSwitch::hasOpenInput(libvlc_media_player_t *player)
{
    switch (libvlc_media_player_get_state(player)) {
    case libvlc_Opening:
    case libvlc_Buffering:
    case libvlc_Playing:
    case libvlc_Paused:
    // An input that ended or failed may still be closing its demux, which a stuck read keeps.
    case libvlc_Ended:
    case libvlc_Error:
        return true;
    default:
        return false;
    }
}

void PlayerMediaSwitch::stop(libvlc_media_player_t *player)
{
    m_stopping = true;
    m_lane->post([player] { libvlc_media_player_stop(player); });
}

qint64 PlayerMediaSwitch::stuckForMs() const
{
    return m_lane->runningForMs();
}

bool PlayerMediaSwitch::abandon(LibVlcPlayerPtr player, libvlc_media_player_t *fresh)
{
    libvlc_media_player_t *const left = player.release();
    PlayerCommandLane::abandon(std::move(m_lane), [left] { libvlc_media_player_release(left); });
    m_lane = std::make_unique<PlayerCommandLane>();
    if (m_stopping || !m_media || !fresh)
        return false;
    libvlc_media_retain(m_media.get());
    replace(fresh, std::shared_ptr<libvlc_media_t>(m_media.get(), libvlc_media_release));
    return true;
}

bool PlayerMediaSwitch::waitUntilIdleFor(int ms)
{
    return m_lane->waitUntilIdleFor(ms);
}

void PlayerMediaSwitch::afterSwitch(std::function<void()> command)
{
    if (m_lane->isBusy())
        m_lane->post(std::move(command));
    else
        command();
}

bool PlayerMediaSwitch::isBusy() const
{
    return m_lane->isBusy();
}

void PlayerMediaSwitch::waitUntilIdle()
{
    m_lane->waitUntilIdle();
}

} // namespace quorin
