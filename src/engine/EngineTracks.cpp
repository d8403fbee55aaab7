/*
 * Reads the player's audio and subtitle tracks into Qt values, so nothing returned points into
 * libVLC's memory. Both queries fetch a linked description list, convert it with the same walk and
 * free it on return. Subtitles take one more step, in which the media's subtitle slaves give their
 * file names to the last tracks.
 */
#include "engine/EngineTracks.h"

#include <QFileInfo>
#include <QUrl>

#include <memory>

namespace quorin {

namespace {

struct DescriptionListRelease {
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
    QList<EngineTrack> tracks = tracksFromDescriptions(list.get());
    libvlc_media_t *media = libvlc_media_player_get_media(player);
    if (!media)
        return tracks;
    libvlc_media_slave_t **slaves = nullptr;
    const unsigned count = libvlc_media_slaves_get(media, &slaves);
    QStringList files;
    for (unsigned i = 0; i < count; ++i) {
        if (slaves[i]->i_type == libvlc_media_slave_type_subtitle && slaves[i]->psz_uri)
            files << QString::fromUtf8(slaves[i]->psz_uri);
    }
    // The addresses are copied into `files` by now. Both the slave array and the media reference,
    // which libvlc_media_player_get_media retained, are the caller's to release.
    libvlc_media_slaves_release(slaves, count);
    libvlc_media_release(media);
    nameSubtitleFiles(tracks, files);
    return tracks;
}

void nameSubtitleFiles(QList<EngineTrack> &tracks, const QStringList &files)
{
    if (files.size() > tracks.size())
        return; // a file the engine could not read: which track is whose is not known
    // With 5 tracks and 2 files this is 3, so indexes 3 and 4 are named; the check above keeps it
    // from going negative.
    const qsizetype first = tracks.size() - files.size();
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QUrl url(files.at(i));
        const QString name = url.isLocalFile() ? QFileInfo(url.toLocalFile()).fileName() : QString();
        // An address without a local file name leaves the engine's name but still uses up its
        // place, so later files stay aligned.
        if (!name.isEmpty())
            tracks[first + i].name = name;
    }
}

} // namespace quorin
