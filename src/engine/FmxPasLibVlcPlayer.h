#pragma once

#include "engine/LibVlcHandles.h"
#include "engine/PasLibVlc.h"
#include "engine/PlayerState.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

namespace quorin {
class OpenGlRendererProbe;
class PlayerCommandLane;
enum class VideoOutput;
} // namespace quorin

// The visible player: a widget that owns an engine instance and an engine media player rendering
// into its native window. Both are made on the first play. Every command on a control that has no
// engine player yet does nothing, and every position reads 0.
//
// Replacing media that is still open runs on a thread of the control's own, as the engine takes a
// while to take it down; until the new media is in place the control reports it as opening, with
// position and length 0, and seeks and speed changes wait to apply to it.
//
// Every signal is emitted on the main thread: the engine reports on threads of its own (a stop
// that the program asks for on the caller's), and the control makes the hop to the main thread
// itself, so any connection may touch widgets and call the player.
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

    void Play(const QString &mrl, const QString &audioOutput = {}, const QString &audioOutputDeviceId = {},
              int audioSetTimeOut = 1000);
    // Plays `mrl`; when it resolves into sub-items (a web page, a playlist) within `youtubeTimeout`
    // ms, the first sub-item is played with Play. The wait runs on the event loop, never blocking
    // the caller; a later Play, PlayYoutube or Stop drops it.
    void PlayYoutube(const QString &mrl, const QString &audioOutput = {}, const QString &audioOutputDeviceId = {},
                     int audioSetTimeOut = 1000, int youtubeTimeout = 10000);
    // Stops a playing player and returns once it no longer plays (at most about stopTimeOut ms).
    void Stop(int stopTimeOut = 1000);
    void Pause();
    void Resume();

    bool IsPlay() const { return GetState() == plvPlayer_Playing; }
    bool IsPause() const { return GetState() == plvPlayer_Paused; }
    TFmxPasLibVlcPlayerState GetState() const;
    bool IsResolving() const { return m_resolveTimer.isActive(); }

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

    void EventsEnable();
    void EventsDisable();

    static bool isYoutubeAddress(const QString &mrl);
    static QStringList standardPlayerOptions();
    // The engine options that give the output chosen; none for the engine's default.
    static QStringList videoOutputOptions(quorin::VideoOutput output);

Q_SIGNALS:
    // Engine thread.
    void mediaPlayerOpening();
    void mediaPlayerLengthChanged(qint64 time);
    // `resolvedIntoSubItems`: the media that ended is a container (a page or a playlist) that
    // resolved into sub-items; nothing of it played, so this is not the end of what the user sees.
    void mediaPlayerEndReached(bool resolvedIntoSubItems);
    void mediaPlayerPlaying();
    void mediaPlayerPaused();
    void mediaPlayerStopped();
    void mediaPlayerEncounteredError();

    // Main thread: the engine player came into being (first play), before it is told to play.
    void enginePlayerCreated();
    // Main thread: a resolved address handed its first sub-item to Play.
    void subItemStarted(const QString &mrl);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool ensurePlayer();
    void addVideoOutputOptions(quorin::VideoOutput output);
    // Adds the options for the probed renderer once, before the engine starts.
    void applyProbedVideoOutput();
    void startMedia(const QString &mrl);
    bool hasOpenInput() const;
    // Runs `command` at once, or after a media replacement in progress.
    void afterSwitch(std::function<void()> command);
    void cancelResolve();
    void pollResolve();
    bool currentMediaHasSubItems() const;
    QString firstSubItemMrl();
    static void onEngineEvent(const libvlc_event_t *event, void *self);
    // Main thread: emits the signal for an engine event (a libvlc_event_e).
    void reportEngineEvent(int type, qint64 length);

    TPasLibVlc m_vlc;
    std::unique_ptr<quorin::OpenGlRendererProbe> m_rendererProbe;
    quorin::LibVlcPlayerPtr m_player;
    std::unique_ptr<quorin::PlayerCommandLane> m_lane;

    // Main thread only: the media last asked for; an end tells by it whether it resolved.
    quorin::LibVlcMediaPtr m_media;

    libvlc_event_manager_t *m_eventManager = nullptr;

    QTimer m_resolveTimer;
    QElapsedTimer m_resolveClock;
    int m_resolveTimeout = 0;
};
