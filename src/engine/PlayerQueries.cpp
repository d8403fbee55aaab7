/*
 * Copies what the engine knows of its media into Qt values, and passes choices of track, subtitle
 * and chapter back to it. The free functions take a raw player or media and hand back what the
 * engine allocated before they return. The control's methods wrap them or call the engine
 * directly, after asking m_mediaSwitch whether a replacement is queued or running. Getters then
 * answer with an empty value, while audio and subtitle choices wait for the new media.
 */
#include "engine/PlayerQueries.h"

#include "engine/FmxPasLibVlcPlayer.h"
#include "engine/LibVlcHandles.h"
#include "engine/PlayerMediaSwitch.h"
#include "engine/guard/PlayerSourceGuard.h"

#include <QUrl>

#include <algorithm>

namespace quorin {

QList<EngineChapter> playerChapters(libvlc_media_player_t *player, int maxChapters)
{
    QList<quorin::EngineChapter> chapters;
    if (!player)
        return chapters;
    libvlc_chapter_description_t **descriptions = nullptr;
    // Title -1 means the current one. The engine answers -1 on failure, which skips the loop and
    // is raised to 0 for the release, as a negative count would turn into a huge unsigned one.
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
        // A ratio with a zero on either side is unknown and leaves the default shape. With 16:15,
        // a picture stored 720 wide is shown 768 wide.
        if (video->i_sar_num > 0 && video->i_sar_den > 0) {
            shape.sarNum = video->i_sar_num;
            shape.sarDen = video->i_sar_den;
        }
        shape.orientation = int(video->i_orientation);
        shape.width = video->i_width;
        shape.height = video->i_height;
        shape.frameRateNum = video->i_frame_rate_num;
        shape.frameRateDen = video->i_frame_rate_den;
        // The first video track decides; later ones are not looked at.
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
    // A null value becomes a null QString. The text is copied here, before the engine's string is
    // freed.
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
    // The engine may still be adding entries from its own threads, and libvlc asks for the list's
    // lock around a count.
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
    // The count alone answers, but the array must still be released.
    const unsigned count = libvlc_media_tracks_get(media, &tracks);
    if (tracks)
        libvlc_media_tracks_release(tracks, count);
    return count > 0;
}

} // namespace quorin

// The control's own queries of its tracks, chapters and shape, with the choices among them: none
// while new media is taking the old one's place.

QList<quorin::EngineTrack> TFmxPasLibVlcPlayer::AudioTracks() const
{
    return m_mediaSwitch->isBusy() ? QList<quorin::EngineTrack>() : quorin::audioTracks(m_player.get());
}

int TFmxPasLibVlcPlayer::GetAudioTrack() const
{
    return m_player && !m_mediaSwitch->isBusy() ? libvlc_audio_get_track(m_player.get()) : quorin::noTrack;
}

void TFmxPasLibVlcPlayer::SetAudioTrack(int id)
{
    // The command runs at once or is queued behind the replacement, so the id applies to the media
    // in place by then. Whether the engine accepted it is not reported.
    if (m_player)
        m_mediaSwitch->afterSwitch([player = m_player.get(), id] { libvlc_audio_set_track(player, id); });
}

QList<quorin::EngineTrack> TFmxPasLibVlcPlayer::SubtitleTracks() const
{
    return m_mediaSwitch->isBusy() ? QList<quorin::EngineTrack>() : quorin::subtitleTracks(m_player.get());
}

int TFmxPasLibVlcPlayer::GetSubtitle() const
{
    return m_player && !m_mediaSwitch->isBusy() ? libvlc_video_get_spu(m_player.get()) : quorin::noTrack;
}

void TFmxPasLibVlcPlayer::SetSubtitle(int id)
{
    if (m_player)
        m_mediaSwitch->afterSwitch([player = m_player.get(), id] { libvlc_video_set_spu(player, id); });
}

bool TFmxPasLibVlcPlayer::AddSubtitleFile(const QString &path)
{
    // Refused during a switch rather than queued, since the caller gets its answer at once.
    if (!m_player || !m_mediaSwitch->media() || m_mediaSwitch->isBusy() || path.isEmpty())
        return false;
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
    // The guard is told first, before the engine can open the file.
    m_sourceGuard->admitSubtitleFile();
    // The last argument selects the new subtitles at once. The engine returns 0 when it accepts
    // the file.
    return libvlc_media_player_add_slave(m_player.get(), libvlc_media_slave_type_subtitle, uri.constData(), true) == 0;
}

QList<quorin::EngineChapter> TFmxPasLibVlcPlayer::Chapters() const
{
    if (!m_player || m_mediaSwitch->isBusy())
        return {};
    return quorin::playerChapters(m_player.get(), maxChapters);
}

int TFmxPasLibVlcPlayer::GetChapter() const
{
    return m_player && !m_mediaSwitch->isBusy() ? libvlc_media_player_get_chapter(m_player.get()) : -1;
}

void TFmxPasLibVlcPlayer::SetChapter(int index)
{
    // A chapter chosen during a switch is dropped, unlike a track, which waits for the new media.
    if (m_player && !m_mediaSwitch->isBusy() && !CannotSeek())
        libvlc_media_player_set_chapter(m_player.get(), index);
}

quorin::VideoShape TFmxPasLibVlcPlayer::GetVideoShape() const
{
    if (m_mediaSwitch->isBusy())
        return {};
    // This is the media last asked for, which may not be in the player yet; the check above keeps
    // its shape from being given too early.
    return quorin::mediaVideoShape(m_mediaSwitch->media());
}

bool TFmxPasLibVlcPlayer::HasVideo() const
{
    // The engine counts its "disable" entry too: one video track makes 2.
    return m_player && !m_mediaSwitch->isBusy() && libvlc_video_get_track_count(m_player.get()) > 0;
}

QString TFmxPasLibVlcPlayer::MediaMeta(libvlc_meta_t meta) const
{
    if (m_mediaSwitch->isBusy())
        return {};
    return quorin::mediaMeta(m_mediaSwitch->media(), meta);
}
