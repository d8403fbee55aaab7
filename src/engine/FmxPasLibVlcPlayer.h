#pragma once

#include "engine/EngineTracks.h"
#include "engine/LibVlcHandles.h"
#include "engine/PasLibVlc.h"
#include "engine/PlayerState.h"
#include "engine/guard/EngineDoor.h"
#include "platform/sources/SourceNames.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace quorin {
class PlayerEventHop;
class PlayerHandOn;
class PlayerMediaSwitch;
class PlayerSourceGuard;
class PlayerCommandLane;
class PlayerVideoOutput;
class ShownPictureClock;
enum class VideoOutput;
struct EngineReport;
} // namespace quorin

// The visible player: a widget that owns an engine instance and an engine media player rendering
// into its native window. Both are made on the first play. Every command on a control that has no
// engine player yet does nothing, and every position reads 0.
//
// Replacing media that is still open runs on a thread of the control's own, as the engine takes a
// while to take it down; until the new media is in place the control reports it as opening, with
// position and length 0, and seeks and speed changes wait to apply to it.
//
// An http(s) address that the engine ends or fails on without finding anything to play in it and
// without resolving it into sub-items gets a second chance: yt-dlp, when it is on PATH, is asked for its stream, which
// then plays. A later Play, PlayYoutube or Stop, or the control's end, ends yt-dlp.
//
// What a source may open is decided by who gave it (SourceOrigin): a playlist's entries and the
// stream yt-dlp found always come from outside. While a source opens and plays, what the engine
// really holds is watched; when it holds a device, a FIFO or a listening socket that source may
// not, it is stopped, as Stop stops it.
//
// Every signal is emitted on the main thread: the engine reports on threads of its own (a stop
// that the program asks for on the caller's), and the control makes the hop to the main thread
// itself, so any connection may touch widgets and call the player.
//
// This file and FmxPasLibVlcPlayer.cpp are the control's face; each of its other subjects is a part
// of its own that the control owns: the video output and the start's timeline (PlayerVideoOutput),
// media replacement and the media numbers (PlayerMediaSwitch), the source policy and its watch
// (guard/PlayerSourceGuard), the hand-on of sub-items and of yt-dlp's stream (PlayerHandOn), the
// queries of the media (PlayerQueries.cpp, which defines the control's track, chapter and shape
// methods too) and the hop of the engine's events (PlayerEventHop).
class TFmxPasLibVlcPlayer final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFmxPasLibVlcPlayer)

public:
    explicit TFmxPasLibVlcPlayer(QWidget *parent = nullptr);
    ~TFmxPasLibVlcPlayer() override;

    // The control's engine instance; options added before the first play take effect.
    TPasLibVlc &Engine() { return m_vlc; }
    libvlc_media_player_t *PlayerHandle() const { return m_player.get(); }

    // A source that must not be opened (quorin::sourceRefusal) is not: the player stops instead, and
    // one line on standard error says why.
    void Play(const QString &mrl, const QString &audioOutput = {}, const QString &audioOutputDeviceId = {},
        int audioSetTimeOut = 1000, quorin::SourceOrigin origin = quorin::SourceOrigin::Person);
    // Plays `mrl`; when it resolves into sub-items (a web page, a playlist) within `youtubeTimeout`
    // ms, the first sub-item is played with Play. The wait runs on the event loop, never blocking
    // the caller; a later Play, PlayYoutube or Stop drops it.
    void PlayYoutube(const QString &mrl, const QString &audioOutput = {}, const QString &audioOutputDeviceId = {},
        int audioSetTimeOut = 1000, int youtubeTimeout = 10000,
        quorin::SourceOrigin origin = quorin::SourceOrigin::Person);
    // Stops a playing player; a paused one too when `pausedToo` is set. The engine stops on the
    // media lane, never on the caller's thread: the player no longer plays when this returns, and
    // mediaPlayerStopped follows. An engine stop that has not returned after stopAbandonMs is
    // abandoned with its engine player (see abandonStuckPlayer).
    void Stop(int stopTimeOut = 1000, bool pausedToo = false);
    // Long enough for a slow but sound stop (a Matroska film with chapters took over 3 s in the
    // sanitizer build on a busy machine); the window goes on meanwhile either way.
    static constexpr int stopAbandonMs = 10000;
    void Pause();
    void Resume();

    bool IsPlay() const { return GetState() == plvPlayer_Playing; }
    bool IsPause() const { return GetState() == plvPlayer_Paused; }
    TFmxPasLibVlcPlayerState GetState() const;
    bool IsResolving() const;
    // yt-dlp is at work on the address that did not play.
    bool IsResolvingWebStream() const;
    // What the engine holds is being watched: a source is opening or playing.
    bool IsWatchingDescriptors() const;
    // Why the current media failed when the engine's door kept it from opening what it led to
    // ("the address led to fd://…"), or empty. Set before mediaPlayerEncounteredError is emitted.
    QString DoorRefusal() const;
    // The address the engine was last given: the stream that yt-dlp found for a page, otherwise
    // the source as given to Play (or the sub-item it resolved into). Empty before any play.
    QString PlayingMrl() const { return m_playingMrl; }
    // The media options PlayingMrl was opened with (a web stream's HTTP headers, say).
    QStringList PlayingOptions() const { return m_playingOptions; }
    // The entries that may be played of the playlist (or page) whose entry plays now, in its order:
    // its first maxEntries, under the rules for a source from outside; empty once another source
    // was given. PlayEntry plays one of them as the first was played (nothing for any other name).
    QStringList PlaylistEntries() const;
    void PlayEntry(const QString &mrl);
    // Options that every media opened from now on takes besides its own: the window's choices
    // that the engine reads only when it makes a media (the subtitles' encoding, say).
    void SetExtraMediaOptions(const QStringList &options) { m_extraOptions = options; }
    QStringList ExtraMediaOptions() const { return m_extraOptions; }
    // The page that PlayingMrl was found in, and the title yt-dlp gave it; empty for any other source.
    QString ResolvedFrom() const;
    QString ResolvedTitle() const;
    // Why the current source did not open, in the engine's words, from what its input logged since
    // it was given to the engine; empty when the engine said nothing of it.
    QString FailureReason() const;
    // Takes down the video output of a media that ended or failed: the engine keeps it for the next
    // media, with the last picture of the one before still in it, over a new source that fails.
    // The area is black again and the player stopped. Nothing while a source is being replaced or
    // resolved (a page, a playlist, yt-dlp at work), nor while media plays.
    void ClearPicture();
    // Since the last source was given to the engine, it has reported playing and found a picture or
    // a sound in it: false for a source that ended or failed without either (a page without video,
    // a file that the engine cannot read).
    bool HasPlayedSinceStart() const { return m_playedSinceStart && m_streamSinceStart; }

    // The engine said that the media that plays cannot seek: a live stream, or a server that sends
    // a file only from its start (no byte ranges; the engine's reader of such a file may claim it
    // can seek, and then ends the film at the first seek). Every seek is then dropped and the
    // media plays on. False again with the next media.
    bool CannotSeek() const { return m_engineCannotSeek || m_serverSendsWhole; }
    // The current media's http server answered without byte ranges: it sends the file only from
    // its start. An MP4 whose index sits at its end cannot play from such a server.
    bool ServerSendsWhole() const { return m_serverSendsWhole; }

    // Seeks are dropped while CannotSeek().
    qint64 GetVideoPosInMs() const;
    void SetVideoPosInMs(qint64 newPos);
    float GetVideoPosInPercent() const;
    void SetVideoPosInPercent(float newPos);
    qint64 GetVideoLenInMs() const;
    QString GetVideoPosStr(const QString &fmt) const;
    QString GetVideoLenStr(const QString &fmt) const;

    int GetPlayRate() const;
    void SetPlayRate(int rate);
    int GetAudioVolume() const;
    void SetAudioVolume(int volumeLevel);
    // The delay of the sound and of the subtitles against the picture, in ms (positive: later),
    // for the media that plays; 0 without one.
    int GetAudioDelay() const;
    void SetAudioDelay(int ms);
    int GetSubtitleDelay() const;
    void SetSubtitleDelay(int ms);
    // Whether the sound output is muted; false without one.
    bool GetAudioMute() const;
    void SetAudioMute(bool mute);

    // The media's audio and subtitle tracks (the engine's "disable" entry left out) and the current
    // one of each, quorin::noTrack for none. Nothing while new media is taking the old one's place.
    QList<quorin::EngineTrack> AudioTracks() const;
    int GetAudioTrack() const;
    void SetAudioTrack(int id);
    QList<quorin::EngineTrack> SubtitleTracks() const;
    int GetSubtitle() const;
    // quorin::noTrack turns the subtitles off.
    void SetSubtitle(int id);
    // Adds a subtitle file to the current media and shows it; false when there is no media to add
    // it to or the engine refuses it.
    bool AddSubtitleFile(const QString &path);

    // The media's chapters in order (none for most media), the first maxChapters of them, the
    // current one's index (-1 for none), and going to one.
    static constexpr int maxChapters = 1000;
    QList<quorin::EngineChapter> Chapters() const;
    int GetChapter() const;
    void SetChapter(int index);
    // The shape of the current media's video; upright square pixels when unknown.
    quorin::VideoShape GetVideoShape() const;

    // Whether the playing media shows a picture: false for sound alone (and with nothing open).
    bool HasVideo() const;
    // Saves the picture the engine's output shows, the subtitles over it included, as a PNG at
    // `path`, on a thread of the control's own: snapshots asked in a row are taken in turn, and the
    // caller never waits; false (and nothing is taken) without a player. `then` runs on that
    // thread with whether the file was written and the time of its picture, as closely as the
    // engine lets it be known; what it returns reaches `done` on the main thread, unless the
    // control is gone by then (it waits for every snapshot still to take when it goes).
    bool TakeSnapshot(const QString &path, std::function<QString(bool written, qint64 pictureMs)> then,
        std::function<void(const QString &answer)> done);
    // The media's title, artist and album as the engine read them; empty where it found none.
    QString MediaMeta(libvlc_meta_t meta) const;

    void EventsEnable();
    void EventsDisable();

    static bool isYoutubeAddress(const QString &mrl);
    static QStringList standardPlayerOptions();
    // The engine options that give the output chosen; none for the engine's default.
    static QStringList videoOutputOptions(quorin::VideoOutput output);

Q_SIGNALS:
    // The engine's reports, on the main thread.
    void mediaPlayerOpening();
    void mediaPlayerLengthChanged(qint64 time);
    // `handedOn`: nothing of the media that ended played, and it goes on elsewhere: a container (a
    // page or a playlist) that resolved into sub-items, or an address handed to yt-dlp. This is not
    // the end of what the user sees.
    void mediaPlayerEndReached(bool handedOn);
    void mediaPlayerPlaying();
    void mediaPlayerPaused();
    void mediaPlayerStopped();
    void mediaPlayerEncounteredError();
    // A track of the media was added, removed or chosen.
    void mediaPlayerTracksChanged();
    // A subtitle track came (one of the media's, or a file added to it), with its id.
    void subtitleTrackAdded(int id);
    // Playback went on to the chapter of that index.
    void chapterChanged(int index);
    // CannotSeek() changed.
    void seekableChanged(bool seekable);

    // Main thread: the engine player came into being (first play), before it is told to play.
    void enginePlayerCreated();
    // Main thread: a resolved address handed its first sub-item to Play.
    void subItemStarted(const QString &mrl);
    // Main thread: a playlist (or a page) resolved into entries of which none may be played, or
    // into playlists deeper than maxPlaylistDepth; the player stopped, and `why` says why.
    void entriesRefused(const QString &why);
    // Main thread: a subtitle file beside the local film being started is not shown (the engine
    // would have loaded it by itself), and `why` says which and why (quorin::besideSubtitleRefusal).
    void subtitlesRefused(const QString &why);
    // Main thread: a seek was asked of the engine player, to `targetMs` (for a seek by percent, that
    // share of the length known then). The engine applies it a moment later.
    void seekRequested(qint64 targetMs);
    // Main thread: yt-dlp found the stream of a page that did not play, and it is now played.
    void webStreamResolved(const QString &mrl, const QString &title);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The hand-on plays a sub-item and yt-dlp's stream, and stops, as the control does itself.
    friend class quorin::PlayerHandOn;

    bool ensurePlayer();
    void startMedia(const QString &mrl, quorin::SourceOrigin origin, const QStringList &mediaOptions = {});
    // The media options that keep the engine from loading a subtitle file beside `mrl` that must
    // not be shown; none when there is no such file.
    QStringList besideSubtitleOptions(const QString &mrl);
    // False, with the player stopped and the reason said, for a source that must not be opened.
    bool mayOpen(const QString &mrl, quorin::SourceOrigin origin);
    // Main thread: stops the engine player, whatever state it is in (the window hears Stopped).
    void stopForSafety(const QString &why);
    // Main thread: watches the media lane while it works, and abandons a stuck engine player.
    void watchLane();
    // The engine player's stop (or its media's replacement) has not returned: it waits on an input
    // thread that a source keeps (a FIFO, a server that never answers). That player is left to it,
    // never to be called again, and a new one takes its place in the window: the media last asked
    // for plays there, or the window hears that the player stopped.
    void abandonStuckPlayer();
    // Main thread: emits the signal for an engine report.
    void reportEngineEvent(const quorin::EngineReport &report);
    // Main thread: the engine heard a server that sends the whole file of media `media` each time.
    void serverSendsWhole(quint64 media);
    void setCannotSeek(bool engineSays, bool serverSays);

    TPasLibVlc m_vlc;
    std::unique_ptr<quorin::PlayerVideoOutput> m_videoOutput;
    quorin::LibVlcPlayerPtr m_player;
    std::unique_ptr<quorin::PlayerMediaSwitch> m_mediaSwitch;
    std::unique_ptr<quorin::PlayerEventHop> m_eventHop;
    std::unique_ptr<quorin::PlayerHandOn> m_handOn;
    std::unique_ptr<quorin::PlayerSourceGuard> m_sourceGuard;
    QTimer *m_laneWatch = nullptr;
    std::unique_ptr<quorin::ShownPictureClock> m_shownClock;
    // Made for the first snapshot.
    std::unique_ptr<quorin::PlayerCommandLane> m_snapshotLane;

    QString m_playingMrl;
    QStringList m_playingOptions;
    QStringList m_extraOptions;
    bool m_playedSinceStart = false;
    bool m_streamSinceStart = false;
    // The number of the engine's latest error when the current source was given to it.
    quint64 m_errorsBeforeStart = 0;
    bool m_stoppedByAbandon = false;
    // Of the current media: the engine said it cannot seek; its server sends no byte ranges.
    bool m_engineCannotSeek = false;
    bool m_serverSendsWhole = false;

public:
    static constexpr int maxEntries = 1000;
    static constexpr int maxPlaylistDepth = 8;
};
