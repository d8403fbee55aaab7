#include "engine/PlayerQueries.h"

#include "engine/LibVlcHandles.h"

#include <algorithm>

namespace quorin {

QList<EngineChapter> playerChapters(libvlc_media_player_t *player, int maxChapters)
{
    QList<quorin::EngineChapter> chapters;
    if (!player)
        return chapters;
    libvlc_chapter_description_t **descriptions = nullptr;
    const int count = libvlc_media_player_get_full_chapter_descriptions(player, -1, &descriptions);
    for (int i = 0; i < count && i < maxChapters && descriptions; ++i) {
        chapters.append({descriptions[i]->i_time_offset, descriptions[i]->i_duration,
            QString::fromUtf8(descriptions[i]->psz_name ? descriptions[i]->psz_name : "").trimmed()});
    }
    if (descriptions)
        libvlc_chapter_descriptions_release(descriptions, unsigned(std::max(count, 0)));
    return chapters;
}

VideoShape mediaVideoShape(libvlc_media_t *media)
{
    quorin::VideoShape shape;
    if (!media)
        return shape;
    libvlc_media_track_t **tracks = nullptr;
    const unsigned count = libvlc_media_tracks_get(media, &tracks);
    for (unsigned i = 0; i < count; ++i) {
        if (tracks[i]->i_type != libvlc_track_video || !tracks[i]->video)
            continue;
        const libvlc_video_track_t *video = tracks[i]->video;
        if (video->i_sar_num > 0 && video->i_sar_den > 0)
            shape = {video->i_sar_num, video->i_sar_den, int(video->i_orientation)};
        else
            shape.orientation = int(video->i_orientation);
        break;
    }
    if (tracks)
        libvlc_media_tracks_release(tracks, count);
    return shape;
}

QString mediaMeta(libvlc_media_t *media, libvlc_meta_t meta)
{
    if (!media)
        return {};
    char *value = libvlc_media_get_meta(media, meta);
    const QString text = QString::fromUtf8(value);
    libvlc_free(value);
    return text;
}

bool mediaHasSubItems(libvlc_media_t *media)
{
    if (!media)
        return false;
    const quorin::LibVlcMediaListPtr items(libvlc_media_subitems(media));
    if (!items)
        return false;
    libvlc_media_list_lock(items.get());
    const int count = libvlc_media_list_count(items.get());
    libvlc_media_list_unlock(items.get());
    return count > 0;
}

bool mediaHasTracks(libvlc_media_t *media)
{
    if (!media)
        return false;
    libvlc_media_track_t **tracks = nullptr;
    const unsigned count = libvlc_media_tracks_get(media, &tracks);
    if (tracks)
        libvlc_media_tracks_release(tracks, count);
    return count > 0;
}

} // namespace quorin
