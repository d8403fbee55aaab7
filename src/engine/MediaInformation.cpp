/*
 * Turns what libVLC knows about a media into plain Qt values, so that callers hold no engine
 * memory. Tracks, statistics and tags are read from the media handle on each call, and nothing is
 * kept between calls. The engine's strings are copied into QString before the memory they came
 * from is released. The container's name comes from the source's file name alone, without asking
 * the engine.
 */
#include "engine/MediaInformation.h"

#include "platform/sources/SourceNames.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QUrl>

namespace quorin {

namespace {

// A null pointer and a string of nothing but white space both come out empty, so callers need only
// one isEmpty() test for "the engine has nothing here".
QString text(const char *value)
{
    return value ? QString::fromUtf8(value).trimmed() : QString();
}

// The code's first character sits in its lowest byte: 0x34363268 gives 68, 32, 36, 34 in hex,
// which reads "h264". A byte outside printable ASCII becomes '?', and the spaces that pad a
// shorter code are trimmed.
QString fourcc(uint32_t codec)
{
    QString name;
    for (int i = 0; i < 4; ++i) {
        const char c = char((codec >> (8 * i)) & 0xFF);
        name += (c >= 0x20 && c < 0x7F) ? QChar::fromLatin1(c) : QChar(u'?');
    }
    return name.trimmed();
}

} // namespace

QList<MediaTrackInfo> mediaTracks(libvlc_media_t *media)
{
    QList<MediaTrackInfo> result;
    if (!media)
        return result;
    libvlc_media_track_t **tracks = nullptr;
    const unsigned count = libvlc_media_tracks_get(media, &tracks);
    // Tracks past maxTracks are left out of the result, though the engine's array still holds
    // them.
    for (unsigned i = 0; i < count && result.size() < maxTracks; ++i) {
        const libvlc_media_track_t *track = tracks[i];
        MediaTrackInfo info;
        info.type = track->i_type;
        info.id = track->i_id;
        const QString described = text(libvlc_media_get_codec_description(track->i_type, track->i_codec));
        // The four characters stand in when the engine has no description for the codec.
        info.codec = described.isEmpty() ? fourcc(track->i_codec) : described;
        info.language = text(track->psz_language);
        info.description = text(track->psz_description);
        info.bitrate = track->i_bitrate;
        // The engine keeps the video and audio pointers in one union, so the type must be tested
        // before either is read.
        if (track->i_type == libvlc_track_video && track->video) {
            info.width = track->video->i_width;
            info.height = track->video->i_height;
            // The rate is a fraction, 30000/1001 giving about 29.97; with a denominator of 0
            // frameRate stays 0, meaning unknown.
            if (track->video->i_frame_rate_den > 0)
                info.frameRate = double(track->video->i_frame_rate_num) / track->video->i_frame_rate_den;
        } else if (track->i_type == libvlc_track_audio && track->audio) {
            info.channels = track->audio->i_channels;
            info.sampleRate = track->audio->i_rate;
        }
        result.append(info);
    }
    // The release takes the engine's own count, not result.size(), which is smaller once the limit
    // has cut the list.
    if (tracks)
        libvlc_media_tracks_release(tracks, count);
    return result;
}

// Empty without media and also when the engine has no statistics to give, which keeps "not known"
// apart from counters that are really 0.
std::optional<MediaStatistics> mediaStatistics(libvlc_media_t *media)
{
    libvlc_media_stats_t stats {};
    if (!media || !libvlc_media_get_stats(media, &stats))
        return std::nullopt;
    MediaStatistics result;
    result.decodedVideo = stats.i_decoded_video;
    result.decodedAudio = stats.i_decoded_audio;
    result.displayedPictures = stats.i_displayed_pictures;
    result.lostPictures = stats.i_lost_pictures;
    result.lostAudioBuffers = stats.i_lost_abuffers;
    // The engine counts bytes a microsecond: times 8000 makes kbit/s.
    result.inputKbps = double(stats.f_input_bitrate) * 8000.0;
    // A rate of 0.25 bytes a microsecond is 250,000 bytes a second, shown as 2000 kbit/s.
    result.demuxKbps = double(stats.f_demux_bitrate) * 8000.0;
    result.readBytes = stats.i_read_bytes;
    return result;
}

QList<QPair<QString, QString>> mediaTags(libvlc_media_t *media)
{
    QList<QPair<QString, QString>> tags;
    if (!media)
        return tags;
    // The order here is the order of the result. The names are only marked for translation;
    // translate() looks them up below, so its context must stay the same as the one given here.
    const struct {
        libvlc_meta_t meta;
        const char *name;
    } known[] = {
        {libvlc_meta_Title, QT_TRANSLATE_NOOP("MediaInformation", "Title")},
        {libvlc_meta_Artist, QT_TRANSLATE_NOOP("MediaInformation", "Artist")},
        {libvlc_meta_Album, QT_TRANSLATE_NOOP("MediaInformation", "Album")},
        {libvlc_meta_Genre, QT_TRANSLATE_NOOP("MediaInformation", "Genre")},
        {libvlc_meta_Date, QT_TRANSLATE_NOOP("MediaInformation", "Date")},
        {libvlc_meta_TrackNumber, QT_TRANSLATE_NOOP("MediaInformation", "Track number")},
        {libvlc_meta_Description, QT_TRANSLATE_NOOP("MediaInformation", "Description")},
        {libvlc_meta_Copyright, QT_TRANSLATE_NOOP("MediaInformation", "Copyright")},
        {libvlc_meta_Publisher, QT_TRANSLATE_NOOP("MediaInformation", "Publisher")},
        {libvlc_meta_EncodedBy, QT_TRANSLATE_NOOP("MediaInformation", "Encoded by")},
        {libvlc_meta_Language, QT_TRANSLATE_NOOP("MediaInformation", "Language")},
        {libvlc_meta_URL, QT_TRANSLATE_NOOP("MediaInformation", "Address")},
    };
    for (const auto &tag : known) {
        char *value = libvlc_media_get_meta(media, tag.meta);
        // A tag is outside text: an address in it keeps no password, and its length is bounded.
        const QString shown = withoutUserInfoInText(text(value)).left(1000);
        // The caller owns the string that libvlc_media_get_meta returns. It is freed only now,
        // after text() has copied it, and on every pass, whether or not the tag is shown.
        libvlc_free(value);
        if (!shown.isEmpty())
            tags.append({QCoreApplication::translate("MediaInformation", tag.name), shown});
    }
    return tags;
}

QString containerName(const QString &source)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("mkv"), QStringLiteral("Matroska")},
        {QStringLiteral("mka"), QStringLiteral("Matroska")},
        {QStringLiteral("webm"), QStringLiteral("WebM")},
        {QStringLiteral("mp4"), QStringLiteral("MP4")},
        {QStringLiteral("m4v"), QStringLiteral("MP4")},
        {QStringLiteral("m4a"), QStringLiteral("MP4")},
        {QStringLiteral("mov"), QStringLiteral("QuickTime")},
        {QStringLiteral("avi"), QStringLiteral("AVI")},
        {QStringLiteral("ts"), QStringLiteral("MPEG-TS")},
        {QStringLiteral("m2ts"), QStringLiteral("MPEG-TS")},
        {QStringLiteral("mpg"), QStringLiteral("MPEG-PS")},
        {QStringLiteral("mpeg"), QStringLiteral("MPEG-PS")},
        {QStringLiteral("ogg"), QStringLiteral("Ogg")},
        {QStringLiteral("ogv"), QStringLiteral("Ogg")},
        {QStringLiteral("opus"), QStringLiteral("Ogg")},
        {QStringLiteral("flac"), QStringLiteral("FLAC")},
        {QStringLiteral("mp3"), QStringLiteral("MPEG audio")},
        {QStringLiteral("wav"), QStringLiteral("WAV")},
        {QStringLiteral("flv"), QStringLiteral("Flash Video")},
        {QStringLiteral("wmv"), QStringLiteral("ASF")},
    };
    // Taking only the path of an address keeps its query out of the suffix: "film.mkv?start=5"
    // still ends in "mkv".
    const QString path = isAddress(source) ? QUrl(source).path() : source;
    const QString suffix = QFileInfo(path).suffix().toLower();
    // A suffix that is not in the table is returned in capitals, "xyz" as "XYZ"; a name without a
    // suffix gives an empty string.
    return names.value(suffix, suffix.toUpper());
}

} // namespace quorin
