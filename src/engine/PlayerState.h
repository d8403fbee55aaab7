/*
 * Takes each value from the engine's own enumeration, so a state converts by a plain cast, without
 * a lookup table.
 */
#pragma once

#include <vlc/vlc.h>

// One for one with the engine's libvlc_state_t.
enum TFmxPasLibVlcPlayerState {
    plvPlayer_NothingSpecial = libvlc_NothingSpecial,
    plvPlayer_Opening = libvlc_Opening,
    plvPlayer_Buffering = libvlc_Buffering,
    plvPlayer_Playing = libvlc_Playing,
    plvPlayer_Paused = libvlc_Paused,
    plvPlayer_Stopped = libvlc_Stopped,
    plvPlayer_Ended = libvlc_Ended,
    plvPlayer_Error = libvlc_Error,
};
