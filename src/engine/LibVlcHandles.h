/*
 * Gives engine objects unique_ptr owners whose deleters call the matching libvlc release function,
 * so destroying or resetting a handle gives back one reference. A unique_ptr skips its deleter on
 * null, which is why the deleters have no check.
 */
#pragma once

#include <vlc/vlc.h>

#include <memory>

namespace quorin {

struct LibVlcInstanceRelease {
    void operator()(libvlc_instance_t *p) const { libvlc_release(p); }
};
struct LibVlcPlayerRelease {
    void operator()(libvlc_media_player_t *p) const { libvlc_media_player_release(p); }
};
struct LibVlcMediaRelease {
    void operator()(libvlc_media_t *p) const { libvlc_media_release(p); }
};
struct LibVlcMediaListRelease {
    void operator()(libvlc_media_list_t *p) const { libvlc_media_list_release(p); }
};

using LibVlcInstancePtr = std::unique_ptr<libvlc_instance_t, LibVlcInstanceRelease>;
using LibVlcPlayerPtr = std::unique_ptr<libvlc_media_player_t, LibVlcPlayerRelease>;
using LibVlcMediaPtr = std::unique_ptr<libvlc_media_t, LibVlcMediaRelease>;
using LibVlcMediaListPtr = std::unique_ptr<libvlc_media_list_t, LibVlcMediaListRelease>;

// Takes one more reference on a media the engine hands out without transferring ownership.
inline LibVlcMediaPtr retainMedia(libvlc_media_t *media)
{
    // This reference balances the release the returned handle makes later; without it that release
    // would use up the engine's own.
    if (media)
        libvlc_media_retain(media);
    return LibVlcMediaPtr(media);
}

} // namespace quorin
