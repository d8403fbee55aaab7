/*
 * Copies the engine's linked track descriptions into a list of plain values. The audio and
 * subtitle readers differ only in the engine call that supplies the descriptions.
 */
#include "engine/EngineTracks.h"

#include <memory>

namespace quorin {

namespace {

struct DescriptionListRelease {
    // Frees the whole chain from its head, so only the first entry may be owned this way.
    void operator()(libvlc_track_description_t *list) const { libvlc_track_description_list_release(list); }
};
using DescriptionList = std::unique_ptr<libvlc_track_description_t, DescriptionListRelease>;

} // namespace

QList<EngineTrack> tracksFromDescriptions(const libvlc_track_description_t *first)
{
    QList<EngineTrack> tracks;
    for (const libvlc_track_description_t *entry = first; entry; entry = entry->p_next) {
        if (entry->i_id == noTrack)
            continue;
        // fromUtf8 copies the name, so the tracks stay valid after the caller releases the
        // engine's list.
        tracks.append({entry->i_id, entry->psz_name ? QString::fromUtf8(entry->psz_name) : QString()});
    }
    return tracks;
}

QList<EngineTrack> audioTracks(libvlc_media_player_t *player)
{
    if (!player)
        return {};
    const DescriptionList list(libvlc_audio_get_track_description(player));
    return tracksFromDescriptions(list.get());
}

QList<EngineTrack> subtitleTracks(libvlc_media_player_t *player)
{
    if (!player)
        return {};
    const DescriptionList list(libvlc_video_get_spu_description(player));
    return tracksFromDescriptions(list.get());
}

} // namespace quorin
