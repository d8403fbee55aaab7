#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <vlc/vlc.h>

#include <optional>

namespace quorin {

// One elementary stream of a media as the engine found it; 0 or empty where it does not say.
struct MediaTrackInfo {
    libvlc_track_type_t type = libvlc_track_unknown;
    int id = 0;
    QString codec; // the codec's name, or its four characters
    QString language;
    QString description;
    unsigned bitrate = 0; // bits a second
    unsigned width = 0;
    unsigned height = 0;
    double frameRate = 0; // pictures a second
    unsigned channels = 0;
    unsigned sampleRate = 0; // Hz
};

// What the engine counted while the media played.
struct MediaStatistics {
    int decodedVideo = 0;
    int decodedAudio = 0;
    int displayedPictures = 0;
    int lostPictures = 0;
    int lostAudioBuffers = 0;
    double inputKbps = 0;
    double demuxKbps = 0;
    qint64 readBytes = 0;
};

// The tracks the engine found (once the media is parsed or playing), at most maxTracks of them.
inline constexpr int maxTracks = 100;
QList<MediaTrackInfo> mediaTracks(libvlc_media_t *media);
// The statistics so far; none without media.
std::optional<MediaStatistics> mediaStatistics(libvlc_media_t *media);
// The media's tags that it has, by their names ("Title", "Artist"...), without the user
// information of any address among them.
QList<QPair<QString, QString>> mediaTags(libvlc_media_t *media);
// The kind of container, as its file name's suffix names it ("Matroska" for .mkv); empty if unknown.
QString containerName(const QString &source);

} // namespace quorin
