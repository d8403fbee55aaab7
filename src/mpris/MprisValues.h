#pragma once

#include "engine/PlayerState.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <span>

// What the desktop's media controls (MPRIS) read and write, in their own units: rates as factors
// of normal speed, volume from 0 to 1, times in microseconds, sources as URIs.
namespace quorin::mpris {

inline const QString serviceName = QStringLiteral("org.mpris.MediaPlayer2.quorin");
inline const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
inline const QString rootInterface = QStringLiteral("org.mpris.MediaPlayer2");
inline const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
// The id of "no current track".
inline const QString noTrackPath = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

// The name this process asks for when `serviceName` is taken by another player.
QString instanceServiceName(qint64 pid);

// "Playing" (opening and buffering included: playback was asked for), "Paused" or "Stopped".
QString playbackStatus(TFmxPasLibVlcPlayerState state);

// The speed-list entry (an index into `ratesPercent`) for a rate of `rate` times normal speed: the
// nearest entry on a ratio scale, so that 3.0 takes x4 and 1.2 takes x1. Nothing for a rate outside
// the list's range, or for no number at all.
std::optional<int> speedIndexForRate(double rate, std::span<const int> ratesPercent);

// The volume control's value (0 to 100) for a volume of `volume` (1.0 is 100): below 0 is silence,
// above 1.0 the control's top. Nothing for no number at all.
std::optional<double> volumeControlValue(double volume);

// The schemes OpenUri takes: local files and the addresses the player opens.
QStringList supportedUriSchemes();

// The source that OpenUri opens for `uri`, as a start from the command line would: a file:// URI of
// this machine becomes its local path (a path whose bytes are no UTF-8 stays a file:// URI); an
// http or https address stays as it is. Empty, with `error` saying why, for anything else.
QString sourceFromUri(const QString &uri, QString &error);

// The address of a source (xesam:url): a local path as a file:// URI, an address as it is.
QString uriOfSource(const QString &source);

// The Metadata of a track: its id, its title as the window's caption shows it, its address without
// user information, and its length when known.
// What a media says of itself, where it says it: its tags and a picture of its cover.
struct TrackTags {
    QString title;
    QString artist;
    QString album;
    int trackNumber = 0;
    QString artUrl; // a file:// URL
    bool operator==(const TrackTags &other) const = default;
};

// The track's metadata: its tags where it has them, else its caption as the title.
QVariantMap trackMetadata(const QString &trackPath, const QString &source, qint64 lengthMs, const TrackTags &tags = {});

} // namespace quorin::mpris
