// The proof, before the first source is given to the engine, that the engine's own openings reach
// the door.
#include "engine/guard/EngineDoor.h"
#include "engine/guard/PlayerDoor.h"
#include "platform/system/StartTimeline.h"

#include <vlc/vlc.h>

#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <mutex>

namespace quorin {
namespace {

// A scheme that no module of the engine reads: opening it makes the engine's core ask its loader
// for an access demuxer and an access of that name, which the door refuses.
constexpr const char *probeScheme = "quorin-door-probe";
constexpr const char *probeLocation = "quorin-door-probe://";
// The engine gives up on such a location within a millisecond or two (6 under the sanitizers); the
// wait is bounded far above that.
constexpr auto probeTimeout = std::chrono::seconds(10);

struct ProbeEnd {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
};

void probeEnded(const libvlc_event_t *, void *opaque)
{
    auto *end = static_cast<ProbeEnd *>(opaque);
    const std::lock_guard lock(end->mutex);
    end->done = true;
    end->ended.notify_all();
}

// The engine's line about the location it could not open is no one's business.
void silentLog(void *, int, const libvlc_log_t *, const char *, va_list) {}

bool proveDoorReached()
{
    const char *const arguments[] = {"--intf=dummy", "--ignore-config", "--aout=adummy", "--vout=vdummy",
        "--no-video-title-show", "--no-osd"};
    libvlc_instance_t *engine = libvlc_new(int(std::size(arguments)), arguments);
    if (!engine)
        return false;
    libvlc_log_set(engine, silentLog, nullptr);
    bool reached = false;
    if (libvlc_media_player_t *player = libvlc_media_player_new(engine)) {
        // The player's own door admits nothing: what the engine asks for it is refused and counted
        // there, which also proves that the engine's objects lead up to their player.
        PlayerDoor door(player);
        ProbeEnd end;
        libvlc_event_manager_t *events = libvlc_media_player_event_manager(player);
        for (const libvlc_event_type_t type : {libvlc_MediaPlayerEncounteredError, libvlc_MediaPlayerEndReached})
            libvlc_event_attach(events, type, probeEnded, &end);
        if (libvlc_media_t *media = libvlc_media_new_location(engine, probeLocation)) {
            libvlc_media_player_set_media(player, media);
            libvlc_media_release(media);
            if (libvlc_media_player_play(player) == 0) {
                std::unique_lock lock(end.mutex);
                end.ended.wait_for(lock, probeTimeout, [&end] { return end.done; });
            }
            libvlc_media_player_stop(player);
        }
        for (const libvlc_event_type_t type : {libvlc_MediaPlayerEncounteredError, libvlc_MediaPlayerEndReached})
            libvlc_event_detach(events, type, probeEnded, &end);
        reached = door.refusals() > 0 && door.lastRefused() == probeScheme;
        libvlc_media_player_release(player);
    }
    libvlc_release(engine);
    return reached;
}

} // namespace

bool EngineDoor::isInPlace()
{
    static const bool reached = [] {
        quorin::startup::mark("engine's door: proof begins");
        const bool proven = proveDoorReached();
        quorin::startup::mark(proven ? "engine's door: reached" : "engine's door: not reached");
        if (!proven) {
            std::fprintf(stderr, "quorin: this engine's core opens what a source leads it to without passing quorin's "
                                 "guard (it binds its own calls): only local files you open are played\n");
        }
        return proven;
    }();
    return reached;
}

} // namespace quorin
