#include "engine/FmxPasLibVlcPlayer.h"

#include "engine/MsTimeToStr.h"
#include "engine/PasLibVlcMedia.h"
#include "engine/PlayerEventHop.h"
#include "engine/PlayerMediaSwitch.h"
#include "engine/PlayerQueries.h"
#include "engine/PlayerVideoOutput.h"
#include "engine/WebPageFallback.h"
#include "engine/guard/EngineDescriptorWatch.h"
#include "engine/guard/PlayerSourceGuard.h"
#include "platform/system/MainThreadQueue.h"
#include "platform/system/StartTimeline.h"

#include <QFile>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

constexpr int resolvePollMs = 20;

} // namespace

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
    m_resolveTimer.setInterval(resolvePollMs);
    connect(&m_resolveTimer, &QTimer::timeout, this, &TFmxPasLibVlcPlayer::pollResolve);
    m_webFallback = std::make_unique<quorin::WebPageFallback>();
    connect(m_webFallback.get(), &quorin::WebPageFallback::streamFound, this, &TFmxPasLibVlcPlayer::playWebStream);
    m_sourceGuard = std::make_unique<quorin::PlayerSourceGuard>();
    connect(m_sourceGuard.get(), &quorin::PlayerSourceGuard::forbiddenOpened, this,
        [this](const QString &what) { stopForSafety(tr("it opened %1").arg(what)); });
}

TFmxPasLibVlcPlayer::~TFmxPasLibVlcPlayer()
{
    cancelResolve();
    m_sourceGuard->endWatch();
    // yt-dlp ends with the control.
    m_webFallback.reset();
    EventsDisable();
    m_mediaSwitch->waitUntilIdle();
    // The native window must outlive the engine's stop: it tears down the video output drawing in it.
    if (m_player)
        libvlc_media_player_stop(m_player.get());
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
    Q_EMIT enginePlayerCreated();
    return true;
}

void TFmxPasLibVlcPlayer::startMedia(const QString &mrl, quorin::SourceOrigin origin, const QStringList &mediaOptions)
{
    cancelResolve();
    m_followEntries = true;
    m_playingMrl = mrl;
    m_playingOptions = mediaOptions;
    m_playedSinceStart = false;
    m_streamSinceStart = false;
    m_resolvedFrom.clear();
    m_resolvedTitle.clear();
    if (!ensurePlayer())
        return;
    std::shared_ptr<libvlc_media_t> next;
    if (!mrl.isEmpty()) {
        m_sourceGuard->admit(mrl);
        TPasLibVlcMedia media(&m_vlc, mrl);
        if (!media.MD())
            return;
        next.reset(quorin::retainMedia(media.MD()).release(), libvlc_media_release);
        for (const QString &option : mediaOptions)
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
}

void TFmxPasLibVlcPlayer::Play(const QString &mrl, const QString &audioOutput, const QString &audioOutputDeviceId,
    int audioSetTimeOut, quorin::SourceOrigin origin)
{
    // The program never chooses an audio output, so there is nothing to wait for before one applies.
    Q_UNUSED(audioSetTimeOut)
    if (!m_startingEntry)
        m_playlistDepth = 0;
    if (!mayOpen(mrl, origin))
        return;
    if (isYoutubeAddress(mrl)) {
        PlayYoutube(mrl, audioOutput, audioOutputDeviceId, 1000, 10000, origin);
        return;
    }
    m_webFallback->sourceStarted(mrl);
    startMedia(mrl, origin);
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
    cancelResolve();
    m_followEntries = false;
    m_webFallback->cancel();
    m_sourceGuard->endWatch();
    if (!m_player)
        return;
    // The engine reports the stop, which the window takes as any other (the screen may sleep).
    m_mediaSwitch->afterSwitch([player = m_player.get()] { libvlc_media_player_stop(player); });
}

bool TFmxPasLibVlcPlayer::IsWatchingDescriptors() const
{
    return m_sourceGuard->isWatching();
}

QString TFmxPasLibVlcPlayer::DoorRefusal() const
{
    return m_sourceGuard->doorRefusal();
}

void TFmxPasLibVlcPlayer::PlayYoutube(const QString &mrl, const QString &audioOutput,
    const QString &audioOutputDeviceId, int audioSetTimeOut, int youtubeTimeout, quorin::SourceOrigin origin)
{
    Q_UNUSED(audioOutput)
    Q_UNUSED(audioOutputDeviceId)
    Q_UNUSED(audioSetTimeOut)
    if (!m_startingEntry)
        m_playlistDepth = 0;
    if (!mayOpen(mrl, origin))
        return;
    m_webFallback->sourceStarted(mrl);
    startMedia(mrl, origin);
    if (!m_player)
        return;
    m_resolveTimeout = youtubeTimeout;
    m_resolveClock.start();
    m_resolveTimer.start();
}

void TFmxPasLibVlcPlayer::cancelResolve()
{
    m_resolveTimer.stop();
}

void TFmxPasLibVlcPlayer::pollResolve()
{
    if (!m_player || m_resolveClock.elapsed() > m_resolveTimeout) {
        cancelResolve();
        return;
    }
    if (GetState() != plvPlayer_Ended)
        return;
    cancelResolve();
    if (!playFirstEntry())
        handOnToWebResolver();
}

bool TFmxPasLibVlcPlayer::playFirstEntry()
{
    bool refused = false;
    const QString entry = firstPlayableSubItem(&refused);
    QString why;
    if (entry.isEmpty() && !refused)
        return false;
    if (entry.isEmpty())
        why = tr("the playlist holds no entry that may be played");
    else if (m_playlistDepth >= maxPlaylistDepth)
        why = tr("the playlist leads through more than %1 playlists").arg(maxPlaylistDepth);
    if (!why.isEmpty()) {
        qWarning("quorin: %s is not played: %s", qUtf8Printable(quorin::sourceForLog(m_playingMrl)),
            qUtf8Printable(why));
        stopForSafety({});
        Q_EMIT entriesRefused(why);
        return true;
    }
    // A playlist's entries are someone else's, whoever gave the playlist.
    const int depth = m_playlistDepth + 1;
    m_startingEntry = true;
    Play(entry, {}, {}, 1000, quorin::SourceOrigin::Outside);
    m_startingEntry = false;
    m_playlistDepth = depth;
    if (m_playingMrl == entry)
        Q_EMIT subItemStarted(entry);
    return true;
}

QString TFmxPasLibVlcPlayer::firstPlayableSubItem(bool *refused)
{
    *refused = false;
    if (!m_mediaSwitch->media())
        return {};
    const quorin::LibVlcMediaListPtr items(libvlc_media_subitems(m_mediaSwitch->media()));
    if (!items)
        return {};
    QString mrl;
    libvlc_media_list_lock(items.get());
    const int count = std::min(libvlc_media_list_count(items.get()), maxEntries);
    for (int i = 0; i < count && mrl.isEmpty(); ++i) {
        const quorin::LibVlcMediaPtr item(libvlc_media_list_item_at_index(items.get(), i));
        char *text = item ? libvlc_media_get_mrl(item.get()) : nullptr;
        if (!text)
            continue;
        const QString candidate = QString::fromUtf8(text);
        libvlc_free(text);
        if (quorin::sourceRefusal(candidate, quorin::SourceOrigin::Outside).isEmpty())
            mrl = candidate;
        else
            *refused = true;
    }
    libvlc_media_list_unlock(items.get());
    if (!mrl.isEmpty())
        *refused = false;
    return mrl;
}

void TFmxPasLibVlcPlayer::Stop(int stopTimeOut, bool pausedToo)
{
    cancelResolve();
    m_followEntries = false;
    m_webFallback->cancel();
    m_sourceGuard->endWatch();
    const auto running = [this, pausedToo] { return IsPlay() || (pausedToo && IsPause()); };
    if (!running())
        return;
    libvlc_media_player_stop(m_player.get());
    QElapsedTimer waited;
    waited.start();
    while (running() && waited.elapsed() < stopTimeOut)
        QThread::msleep(5);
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
    // The new media opens once the old one is down.
    if (m_mediaSwitch->isBusy())
        return plvPlayer_Opening;
    return static_cast<TFmxPasLibVlcPlayerState>(libvlc_media_player_get_state(m_player.get()));
}

qint64 TFmxPasLibVlcPlayer::GetVideoPosInMs() const
{
    return m_player && !m_mediaSwitch->isBusy() ? libvlc_media_player_get_time(m_player.get()) : 0;
}

void TFmxPasLibVlcPlayer::SetVideoPosInMs(qint64 newPos)
{
    if (!m_player)
        return;
    m_mediaSwitch->afterSwitch([player = m_player.get(), newPos] { libvlc_media_player_set_time(player, newPos); });
    Q_EMIT seekRequested(newPos);
}

float TFmxPasLibVlcPlayer::GetVideoPosInPercent() const
{
    return m_player && !m_mediaSwitch->isBusy() ? libvlc_media_player_get_position(m_player.get()) * 100.0f : 0.0f;
}

void TFmxPasLibVlcPlayer::SetVideoPosInPercent(float newPos)
{
    if (!m_player)
        return;
    const auto position = static_cast<float>(static_cast<double>(newPos) / 100.0);
    m_mediaSwitch->afterSwitch(
        [player = m_player.get(), position] { libvlc_media_player_set_position(player, position); });
    Q_EMIT seekRequested(std::llround(double(position) * double(GetVideoLenInMs())));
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
    if (!m_player || !m_mediaSwitch->media() || m_mediaSwitch->isBusy() || path.isEmpty())
        return false;
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
    m_sourceGuard->admitSubtitleFile();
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
    if (m_player && !m_mediaSwitch->isBusy())
        libvlc_media_player_set_chapter(m_player.get(), index);
}

bool TFmxPasLibVlcPlayer::TakeSnapshot(const QString &path)
{
    if (!HasVideo())
        return false;
    return libvlc_video_take_snapshot(m_player.get(), 0, QFile::encodeName(path).constData(), 0, 0) == 0;
}

quorin::VideoShape TFmxPasLibVlcPlayer::GetVideoShape() const
{
    if (m_mediaSwitch->isBusy())
        return {};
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
        // Answered here, where the current media is kept, before any receiver hears of the end.
        if (quorin::mediaHasSubItems(m_mediaSwitch->media())) {
            Q_EMIT mediaPlayerEndReached(true);
            // A playlist opened as a file (a local .m3u) is not polled as an address is: its end
            // starts its first entry.
            if (!m_resolveTimer.isActive() && m_followEntries)
                playFirstEntry();
            break;
        }
        Q_EMIT mediaPlayerEndReached(handOnToWebResolver());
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
            handOnToWebResolver();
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
    case libvlc_MediaPlayerSnapshotTaken:
        Q_EMIT snapshotTaken(report.snapshotFile);
        break;
    default:
        break;
    }
}

bool TFmxPasLibVlcPlayer::IsResolvingWebStream() const
{
    return m_webFallback->isResolving();
}

bool TFmxPasLibVlcPlayer::handOnToWebResolver()
{
    if (m_webFallback->isHandedOn())
        return true;
    // A report about the media before this one finds the engine opening the current one. The
    // engine reports a page as playing, and as ended at once; what tells that nothing played is
    // that it found no track in it.
    const TFmxPasLibVlcPlayerState state = GetState();
    if (state != plvPlayer_Ended && state != plvPlayer_Error)
        return false;
    libvlc_media_t *const media = m_mediaSwitch->media();
    if (quorin::mediaHasSubItems(media) || quorin::mediaHasTracks(media))
        return false;
    // Kept from where it led, the address failed for that: no page for yt-dlp to look into.
    if (m_sourceGuard->doorRefusedSinceStart())
        return false;
    return m_webFallback->handOn(screenHeight());
}

void TFmxPasLibVlcPlayer::playWebStream(const QString &page, const quorin::WebStream &stream)
{
    // yt-dlp's answer is someone else's: its addresses are http(s), and what they lead to is watched.
    startMedia(stream.video, quorin::SourceOrigin::Outside, quorin::WebPageFallback::mediaOptions(stream));
    m_webFallback->streamStarted();
    m_resolvedFrom = page;
    m_resolvedTitle = stream.title;
    Q_EMIT webStreamResolved(stream.video, stream.title);
}

int TFmxPasLibVlcPlayer::screenHeight() const
{
    const QScreen *shown = screen();
    return shown ? qRound(shown->geometry().height() * shown->devicePixelRatio()) : 0;
}

void TFmxPasLibVlcPlayer::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    // Black until the engine's first frame covers it.
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}
