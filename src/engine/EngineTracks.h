#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vlc/vlc.h>

namespace quorin {

// One audio or subtitle track of the playing media, as the engine lists it: its id and its name,
// which the engine makes of the track's title and language ("Track 2 - [French]").
struct EngineTrack {
    int id = -1;
    QString name;
    friend bool operator==(const EngineTrack &, const EngineTrack &) = default;
};

// One chapter of the playing media: where it starts and how long it lasts (ms), and its name,
// empty when the media gives none.
struct EngineChapter {
    qint64 startMs = 0;
    qint64 lengthMs = 0;
    QString name;
};

// How the video's stored pictures become what is shown: the sample aspect ratio (a pixel's width
// over its height) and the engine's orientation (libvlc_video_orient_t: 0 is upright).
struct VideoShape {
    unsigned sarNum = 1;
    unsigned sarDen = 1;
    int orientation = 0;
    // The stored picture's visible size, before its pixels' shape and orientation; 0 if unknown.
    unsigned width = 0;
    unsigned height = 0;
    // Pictures a second, as a fraction; 0/0 where the stream does not say.
    unsigned frameRateNum = 0;
    unsigned frameRateDen = 0;

    // The size the picture shows at, its pixels' shape and orientation applied; empty if unknown.
    QSize shownSize() const
    {
        if (width == 0 || height == 0)
            return {};
        const int wide = qMax(1, qRound(double(width) * sarNum / qMax(sarDen, 1U)));
        // The orientations past "bottom right" lie a quarter turn off.
        const bool quarterTurn = orientation >= libvlc_video_orient_left_top;
        return quarterTurn ? QSize(int(height), wide) : QSize(wide, int(height));
    }

    // How long one picture shows, in ms; 0 where the stream does not say.
    double frameMs() const
    {
        return frameRateNum > 0 && frameRateDen > 0 ? 1000.0 * frameRateDen / frameRateNum : 0.0;
    }
};

// The engine's "disable" entry is not a track: it is left out, and the id it has is this one.
constexpr int noTrack = -1;

// The media's audio tracks and subtitle tracks, in the engine's order; empty without a player or
// media. A subtitle file that the engine took from beside the film, or that was added to it, is
// named by its file name, not as the engine's "Track 2".
QList<EngineTrack> audioTracks(libvlc_media_player_t *player);
QList<EngineTrack> subtitleTracks(libvlc_media_player_t *player);

// The engine's tracks from subtitle files (`files`, the media's subtitle slaves, addresses in the
// order the engine took them) come after the media's own: the last of `tracks` get the files' names.
void nameSubtitleFiles(QList<EngineTrack> &tracks, const QStringList &files);

// Turns the engine's description list into tracks, dropping the "disable" entry.
QList<EngineTrack> tracksFromDescriptions(const libvlc_track_description_t *first);

} // namespace quorin
