#include "engine/FmxPasLibVlcPlayer.h"

#include "engine/MsTimeToStr.h"
#include "engine/PasLibVlcMedia.h"
#include "engine/PlayerEventHop.h"
#include "engine/PlayerHandOn.h"
#include "engine/PlayerMediaSwitch.h"
#include "engine/PlayerQueries.h"
#include "engine/PlayerCommandLane.h"
#include "engine/PlayerVideoOutput.h"
#include "engine/ShownPictureClock.h"
#include "engine/WebPageFallback.h"
#include "engine/guard/EngineDescriptorWatch.h"
#include "engine/guard/PlayerSourceGuard.h"
#include "platform/sources/LocalPath.h"
#include "platform/sources/SubtitleBound.h"
#include "platform/system/MainThreadQueue.h"
#include "platform/system/StartTimeline.h"

#include <QPainter>
#include <QUrl>

#include <cmath>

TFmxPasLibVlcPlayer::TFmxPasLibVlcPlayer(QWidget *parent)
    : QWidget(parent)
{
    // The engine draws into this widget's own window; the engine's input stays off so that every
    // pointer event reaches the widget.
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    for (const QString &option : standardPlayerOptions())
        m_vlc.AddOption(option);
    m_videoOutput = std::make_unique<quorin::PlayerVideoOutput>(m_vlc);

    m_mediaSwitch = std::make_unique<quorin::PlayerMediaSwitch>();
    m_eventHop = std::make_unique<quorin::PlayerEventHop>(
        this, [switcher = m_mediaSwitch.get()] { return switcher->engineNumber(); },
        [this](const quorin::EngineReport &report) { reportEngineEvent(report); });
    m_handOn = std::make_unique<quorin::PlayerHandOn>(*this);
    // Engine threads, while an input of this control's engine runs: inputs end before the control.
    m_vlc.SetHttpResponseTap([this, switcher = m_mediaSwitch.get()](const QByteArray &response) {
        if (quorin::httpAnswerAllowsRanges(response) || quorin::httpAnswerIsSegmentList(response))
            return;
        const quint64 media = switcher->engineNumber();
        quorin::forceQueueStep(this, [this, media] { serverSendsWhole(media); });
    });
    m_sourceGuard = std::make_unique<quorin::PlayerSourceGuard>();
    m_shownClock = std::make_unique<quorin::ShownPictureClock>();
    connect(m_sourceGuard.get(), &quorin::PlayerSourceGuard::forbiddenOpened, this,
        [this](const QString &what) { stopForSafety(tr("it opened %1").arg(what)); });
    m_laneWatch = new QTimer(this);
    m_laneWatch->setInterval(250);
    connect(m_laneWatch, &QTimer::timeout, this, [this] {
        if (!m_mediaSwitch->isBusy())
            m_laneWatch->stop();
        else if (m_mediaSwitch->stuckForMs() > stopAbandonMs)
            abandonStuckPlayer();
    });
}

TFmxPasLibVlcPlayer::~TFmxPasLibVlcPlayer()
{
    m_handOn->cancelResolve();
    m_sourceGuard->endWatch();
    // yt-dlp ends with the control.
    m_handOn.reset();
    EventsDisable();
    // The snapshots asked for are taken before the player goes.
    m_snapshotLane.reset();
    m_shownClock->detach();
    if (!m_player)
        return;
    // The native window must outlive the engine's stop: it tears down the video output drawing in it.
    // A stop stuck on a source's read is left behind: the window closes all the same.
    m_mediaSwitch->stop(m_player.get());
    if (!m_mediaSwitch->waitUntilIdleFor(stopAbandonMs)) {
        qWarning("quorin: the engine did not stop within %d ms; the window closes without it", stopAbandonMs);
        m_mediaSwitch->abandon(std::move(m_player), nullptr);
    }
    m_player.reset();
}

QStringList TFmxPasLibVlcPlayer::standardPlayerOptions()
{
    // The program decides itself when the screen stays awake (only while media plays).
    return {QStringLiteral("--no-disable-screensaver")};
}

QStringList TFmxPasLibVlcPlayer::videoOutputOptions(quorin::VideoOutput output)
{
    return quorin::PlayerVideoOutput::videoOutputOptions(output);
}

bool TFmxPasLibVlcPlayer::isYoutubeAddress(const QString &mrl)
{
    const QUrl url(mrl.trimmed().toLower(), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme();
    const QString host = url.host();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && (host == QLatin1String("youtube.com") || host == QLatin1String("www.youtube.com"));
}

bool TFmxPasLibVlcPlayer::ensurePlayer()
{
    if (m_player)
        return true;
    m_player = m_videoOutput->makePlayer(*this);
    if (!m_player)
        return false;
    m_sourceGuard->attach(m_player.get());
    m_shownClock->attach(m_player.get());
    Q_EMIT enginePlayerCreated();
    return true;
}

void TFmxPasLibVlcPlayer::startMedia(const QString &mrl, quorin::SourceOrigin origin, const QStringList &mediaOptions)
{
    m_stoppedByAbandon = false;
    m_handOn->mediaStarting();
    m_playingMrl = mrl;
    m_playingOptions = mediaOptions;
    m_playedSinceStart = false;
    m_streamSinceStart = false;
    m_errorsBeforeStart = m_vlc.Errors().latest();
    setCannotSeek(false, false);
    if (!ensurePlayer())
        return;
    std::shared_ptr<libvlc_media_t> next;
    if (!mrl.isEmpty()) {
        m_sourceGuard->admit(mrl);
        TPasLibVlcMedia media(&m_vlc, mrl);
        if (!media.MD())
            return;
        next.reset(quorin::retainMedia(media.MD()).release(), libvlc_media_release);
        for (const QString &option : mediaOptions + m_extraOptions)
            libvlc_media_add_option(next.get(), option.toUtf8().constData());
    }
    if (next)
        EventsEnable();
    // What is open before the engine is told is the window's own.
    if (next) {
        m_sourceGuard->watch(mrl, origin, [this] {
            const TFmxPasLibVlcPlayerState state = GetState();
            return state == plvPlayer_Opening || state == plvPlayer_Buffering || state == plvPlayer_Playing
                || state == plvPlayer_Paused;
        });
    } else {
        m_sourceGuard->endWatch();
    }
    m_mediaSwitch->replace(m_player.get(), std::move(next));
    watchLane();
}

void TFmxPasLibVlcPlayer::watchLane()
{
    if (m_mediaSwitch->isBusy() && !m_laneWatch->isActive())
        m_laneWatch->start();
}

void TFmxPasLibVlcPlayer::abandonStuckPlayer()
{
    m_laneWatch->stop();
    qWarning("quorin: the engine's player did not stop within %d ms; it is left to it and a new one takes its place",
        stopAbandonMs);
    // No report of the player left behind reaches the window, and nothing calls it again.
    EventsDisable();
    quorin::LibVlcPlayerPtr stuck = std::move(m_player);
    // The fresh player's door admits what the one left behind was given: the media last asked for
    // plays on it.
    const bool fresh = ensurePlayer();
    if (fresh && !m_playingMrl.isEmpty())
        m_sourceGuard->admit(m_playingMrl);
    const bool playsOn = fresh && m_mediaSwitch->abandon(std::move(stuck), m_player.get());
    if (!playsOn) {
        if (stuck)
            m_mediaSwitch->abandon(std::move(stuck), nullptr);
        m_sourceGuard->endWatch();
        m_stoppedByAbandon = true;
        Q_EMIT mediaPlayerStopped();
        return;
    }
    EventsEnable();
    watchLane();
}

void TFmxPasLibVlcPlayer::Play(const QString &mrl, const QString &audioOutput, const QString &audioOutputDeviceId,
    int audioSetTimeOut, quorin::SourceOrigin origin)
{
    // The program never chooses an audio output, so there is nothing to wait for before one applies.
    Q_UNUSED(audioSetTimeOut)
    m_handOn->sourceGiven();
    if (!mayOpen(mrl, origin))
        return;
    if (isYoutubeAddress(mrl)) {
        PlayYoutube(mrl, audioOutput, audioOutputDeviceId, 1000, 10000, origin);
        return;
    }
    m_handOn->sourceStarted(mrl);
    startMedia(mrl, origin, besideSubtitleOptions(mrl));
}

QStringList TFmxPasLibVlcPlayer::besideSubtitleOptions(const QString &mrl)
{
    const QString film = quorin::localFileOf(mrl);
    const QString refusal = film.isEmpty() ? QString() : quorin::besideSubtitleRefusal(film);
    if (refusal.isEmpty())
        return {};
    // The engine would load it by itself: it loads none beside this film.
    qWarning("quorin: the subtitles beside %s are not shown: %s", qUtf8Printable(quorin::sourceForLog(mrl)),
        qUtf8Printable(refusal));
    Q_EMIT subtitlesRefused(refusal);
    return {QStringLiteral(":no-sub-autodetect-file")};
}

bool TFmxPasLibVlcPlayer::mayOpen(const QString &mrl, quorin::SourceOrigin origin)
{
    if (quorin::PlayerSourceGuard::mayOpen(mrl, origin))
        return true;
    // Whatever played was to be replaced; a playlist whose entry this was has ended.
    stopForSafety({});
    return false;
}

void TFmxPasLibVlcPlayer::stopForSafety(const QString &why)
{
    if (!why.isEmpty()) {
        qWarning("quorin: %s was stopped: %s", qUtf8Printable(quorin::sourceForLog(m_playingMrl)),
            qUtf8Printable(why));
    }
    m_handOn->stop();
    m_sourceGuard->endWatch();
    if (!m_player)
        return;
    // The engine reports the stop, which the window takes as any other (the screen may sleep).
    m_mediaSwitch->stop(m_player.get());
    watchLane();
}

bool TFmxPasLibVlcPlayer::IsWatchingDescriptors() const
{
    return m_sourceGuard->isWatching();
}

QString TFmxPasLibVlcPlayer::DoorRefusal() const
{
    return m_sourceGuard->doorRefusal();
}

QString TFmxPasLibVlcPlayer::FailureReason() const
{
    return quorin::failureReason(m_vlc.Errors().since(m_errorsBeforeStart));
}

void TFmxPasLibVlcPlayer::ClearPicture()
{
    if (!m_player || m_mediaSwitch->isBusy() || IsResolving() || IsResolvingWebStream())
        return;
    const TFmxPasLibVlcPlayerState state = GetState();
    if (state != plvPlayer_Ended && state != plvPlayer_Error)
        return;
    // The input is over already: the stop only takes down the outputs it left.
    libvlc_media_player_stop(m_player.get());
    update();
}

bool TFmxPasLibVlcPlayer::IsResolving() const
{
    return m_handOn->isResolving();
}

bool TFmxPasLibVlcPlayer::IsResolvingWebStream() const
{
    return m_handOn->isResolvingWebStream();
}

QStringList TFmxPasLibVlcPlayer::PlaylistEntries() const
{
    return m_handOn->entries();
}

void TFmxPasLibVlcPlayer::PlayEntry(const QString &mrl)
{
    m_handOn->playEntry(mrl);
}

QString TFmxPasLibVlcPlayer::ResolvedFrom() const
{
    return m_handOn->resolvedFrom();
}

QString TFmxPasLibVlcPlayer::ResolvedTitle() const
{
    return m_handOn->resolvedTitle();
}

void TFmxPasLibVlcPlayer::PlayYoutube(const QString &mrl, const QString &audioOutput,
    const QString &audioOutputDeviceId, int audioSetTimeOut, int youtubeTimeout, quorin::SourceOrigin origin)
{
    Q_UNUSED(audioOutput)
    Q_UNUSED(audioOutputDeviceId)
    Q_UNUSED(audioSetTimeOut)
    m_handOn->sourceGiven();
    if (!mayOpen(mrl, origin))
        return;
    m_handOn->sourceStarted(mrl);
    startMedia(mrl, origin);
    if (!m_player)
        return;
    m_handOn->resolve(youtubeTimeout);
}

void TFmxPasLibVlcPlayer::Stop(int stopTimeOut, bool pausedToo)
{
    // The engine's stop can wait on its input without end: the lane waits, and its watch decides.
    Q_UNUSED(stopTimeOut)
    m_handOn->stop();
    m_sourceGuard->endWatch();
    if (!(IsPlay() || (pausedToo && IsPause())))
        return;
    m_mediaSwitch->stop(m_player.get());
    watchLane();
}

void TFmxPasLibVlcPlayer::Pause()
{
    if (IsPlay())
        libvlc_media_player_set_pause(m_player.get(), 1);
}

void TFmxPasLibVlcPlayer::Resume()
{
    if (IsPause())
        libvlc_media_player_set_pause(m_player.get(), 0);
}

TFmxPasLibVlcPlayerState TFmxPasLibVlcPlayer::GetState() const
{
    if (!m_player)
        return plvPlayer_NothingSpecial;
    // The new media opens once the old one is down; a stop asked for is as good as done.
    if (m_mediaSwitch->isBusy())
        return m_mediaSwitch->isStopping() ? plvPlayer_Stopped : plvPlayer_Opening;
    const auto state = static_cast<TFmxPasLibVlcPlayerState>(libvlc_media_player_get_state(m_player.get()));
    // The player that took a stuck one's place has not played yet, but the window's media stopped.
    return state == plvPlayer_NothingSpecial && m_stoppedByAbandon ? plvPlayer_Stopped : state;
}

qint64 TFmxPasLibVlcPlayer::GetVideoPosInMs() const
{
    return m_player && !m_mediaSwitch->isBusy() ? libvlc_media_player_get_time(m_player.get()) : 0;
}

void TFmxPasLibVlcPlayer::setCannotSeek(bool engineSays, bool serverSays)
{
    const bool before = CannotSeek();
    m_engineCannotSeek = engineSays;
    m_serverSendsWhole = serverSays;
    if (CannotSeek() != before)
        Q_EMIT seekableChanged(!CannotSeek());
}

void TFmxPasLibVlcPlayer::serverSendsWhole(quint64 media)
{
    if (media == m_mediaSwitch->number())
        setCannotSeek(m_engineCannotSeek, true);
}

void TFmxPasLibVlcPlayer::SetVideoPosInMs(qint64 newPos)
{
    if (!m_player || CannotSeek())
        return;
    m_mediaSwitch->afterSwitch([player = m_player.get(), newPos] { libvlc_media_player_set_time(player, newPos); });
    m_shownClock->sought(newPos);
    Q_EMIT seekRequested(newPos);
}

float TFmxPasLibVlcPlayer::GetVideoPosInPercent() const
{
    return m_player && !m_mediaSwitch->isBusy() ? libvlc_media_player_get_position(m_player.get()) * 100.0f : 0.0f;
}

void TFmxPasLibVlcPlayer::SetVideoPosInPercent(float newPos)
{
    if (!m_player || CannotSeek())
        return;
    const auto position = static_cast<float>(static_cast<double>(newPos) / 100.0);
    m_mediaSwitch->afterSwitch(
        [player = m_player.get(), position] { libvlc_media_player_set_position(player, position); });
    const qint64 target = std::llround(double(position) * double(GetVideoLenInMs()));
    m_shownClock->sought(target);
    Q_EMIT seekRequested(target);
}

qint64 TFmxPasLibVlcPlayer::GetVideoLenInMs() const
{
    return m_player && !m_mediaSwitch->isBusy() ? libvlc_media_player_get_length(m_player.get()) : 0;
}

QString TFmxPasLibVlcPlayer::GetVideoPosStr(const QString &fmt) const
{
    return MsTimeToStr(GetVideoPosInMs(), fmt);
}

QString TFmxPasLibVlcPlayer::GetVideoLenStr(const QString &fmt) const
{
    return MsTimeToStr(GetVideoLenInMs(), fmt);
}

int TFmxPasLibVlcPlayer::GetPlayRate() const
{
    if (!m_player)
        return -1;
    return static_cast<int>(std::lrint(libvlc_media_player_get_rate(m_player.get()) * 100.0f));
}

void TFmxPasLibVlcPlayer::SetPlayRate(int rate)
{
    if (!m_player || rate < 1 || rate > 1000)
        return;
    const float factor = static_cast<float>(rate) / 100.0f;
    m_mediaSwitch->afterSwitch([player = m_player.get(), factor] { libvlc_media_player_set_rate(player, factor); });
    m_shownClock->rateSet(double(factor));
}

int TFmxPasLibVlcPlayer::GetAudioVolume() const
{
    return m_player ? libvlc_audio_get_volume(m_player.get()) : -1;
}

void TFmxPasLibVlcPlayer::SetAudioVolume(int volumeLevel)
{
    if (m_player && volumeLevel >= 0 && volumeLevel <= 200)
        libvlc_audio_set_volume(m_player.get(), volumeLevel);
}

int TFmxPasLibVlcPlayer::GetAudioDelay() const
{
    return m_player ? int(libvlc_audio_get_delay(m_player.get()) / 1000) : 0;
}

void TFmxPasLibVlcPlayer::SetAudioDelay(int ms)
{
    if (m_player)
        libvlc_audio_set_delay(m_player.get(), int64_t(ms) * 1000);
}

int TFmxPasLibVlcPlayer::GetSubtitleDelay() const
{
    return m_player ? int(libvlc_video_get_spu_delay(m_player.get()) / 1000) : 0;
}

void TFmxPasLibVlcPlayer::SetSubtitleDelay(int ms)
{
    if (m_player)
        libvlc_video_set_spu_delay(m_player.get(), int64_t(ms) * 1000);
}

bool TFmxPasLibVlcPlayer::GetAudioMute() const
{
    return m_player && libvlc_audio_get_mute(m_player.get()) == 1;
}

void TFmxPasLibVlcPlayer::SetAudioMute(bool mute)
{
    if (m_player)
        libvlc_audio_set_mute(m_player.get(), mute ? 1 : 0);
}

void TFmxPasLibVlcPlayer::EventsEnable()
{
    m_eventHop->enable(m_player.get());
}

void TFmxPasLibVlcPlayer::EventsDisable()
{
    m_eventHop->disable();
}

void TFmxPasLibVlcPlayer::reportEngineEvent(const quorin::EngineReport &report)
{
    const int type = report.type;
    const qint64 detail = report.detail;
    // A report can arrive after the media it is about was replaced: a playlist's end after its
    // first entry was started, a film's end after the next was asked for. What plays now goes on:
    // such an end says so, and such an error is not this media's. Its playing or its tracks say
    // nothing of whether the new media played.
    const bool replaced = report.media != m_mediaSwitch->number();
    if (replaced && type == libvlc_MediaPlayerEndReached) {
        Q_EMIT mediaPlayerEndReached(true);
        return;
    }
    if (replaced && type == libvlc_MediaPlayerEncounteredError)
        return;
    switch (type) {
    case libvlc_MediaPlayerOpening:
        Q_EMIT mediaPlayerOpening();
        break;
    case libvlc_MediaPlayerLengthChanged:
        Q_EMIT mediaPlayerLengthChanged(detail);
        break;
    case libvlc_MediaPlayerEndReached:
        // A source that the door kept from what it led to (an adaptive stream's segments, say) ends
        // as one that failed for it: the window says why, and nothing repeats it.
        if (m_sourceGuard->noteDoorRefusal(m_playingMrl)) {
            m_sourceGuard->endWatch();
            Q_EMIT mediaPlayerEncounteredError();
            break;
        }
        // Answered here, where the current media is kept, before any receiver hears of the end.
        if (quorin::mediaHasSubItems(m_mediaSwitch->media())) {
            Q_EMIT mediaPlayerEndReached(true);
            // A playlist opened as a file (a local .m3u) is not polled as an address is: its end
            // starts its first entry.
            m_handOn->followEntries();
            break;
        }
        Q_EMIT mediaPlayerEndReached(m_handOn->handOnToWebResolver());
        break;
    case libvlc_MediaPlayerPlaying:
        m_playedSinceStart = m_playedSinceStart || !replaced;
        Q_EMIT mediaPlayerPlaying();
        break;
    case libvlc_MediaPlayerPaused:
        Q_EMIT mediaPlayerPaused();
        break;
    case libvlc_MediaPlayerStopped:
        Q_EMIT mediaPlayerStopped();
        break;
    case libvlc_MediaPlayerEncounteredError:
        // A failed source holds nothing more to watch, whether or not it was seen opening.
        m_sourceGuard->endWatch();
        if (!m_sourceGuard->noteDoorRefusal(m_playingMrl))
            m_handOn->handOnToWebResolver();
        Q_EMIT mediaPlayerEncounteredError();
        break;
    case libvlc_MediaPlayerESAdded:
        if ((detail == libvlc_track_audio || detail == libvlc_track_video) && !replaced)
            m_streamSinceStart = true;
        if (detail == libvlc_track_text)
            Q_EMIT subtitleTrackAdded(report.trackId);
        Q_EMIT mediaPlayerTracksChanged();
        break;
    case libvlc_MediaPlayerESDeleted:
    case libvlc_MediaPlayerESSelected:
        Q_EMIT mediaPlayerTracksChanged();
        break;
    case libvlc_MediaPlayerChapterChanged:
        Q_EMIT chapterChanged(int(detail));
        break;
    case libvlc_MediaPlayerSeekableChanged:
        if (!replaced)
            setCannotSeek(detail == 0, m_serverSendsWhole);
        break;
    default:
        break;
    }
}

void TFmxPasLibVlcPlayer::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    // Black until the engine's first frame covers it.
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}
