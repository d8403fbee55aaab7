// The desktop's media controls (MPRIS): each command runs the handler of the button, menu entry or
// control that does the same, so that the controls, the keep-awake request and the strip follow.
#include "window/mediacontrols/MediaControls.h"

#include "engine/SpeedChoices.h"
#include "engine/guard/EngineDoor.h"
#include "engine/guard/PlayerSourceGuard.h"
#include "mpris/MprisService.h"
#include "mpris/MprisValues.h"
#include "platform/sources/LocalPath.h"
#include "platform/system/MainThreadQueue.h"
#include "window/TForm2.h"
#include "window/controls/TComboTrackBar.h"
#include "window/controls/VideoNotice.h"

#include <QAction>
#include <QComboBox>
#include <QTimer>

#include <algorithm>
#include <utility>

MediaControls::MediaControls(TForm2 &form)
    : m_form(form)
    , m_service(std::make_unique<quorin::MprisService>(*this))
{
    quorin::MprisService *service = m_service.get();
    TFmxPasLibVlcPlayer *player = form.FmxPasLibVlcPlayer1;
    // A new media's tags are not known yet: the caption stands for them until they are.
    connect(player, &TFmxPasLibVlcPlayer::mediaPlayerOpening, service, [this] { m_tags = {}; });
    connect(player, &TFmxPasLibVlcPlayer::mediaPlayerOpening, service, &quorin::MprisService::mediaOpening);
    connect(player, &TFmxPasLibVlcPlayer::mediaPlayerLengthChanged, service, &quorin::MprisService::lengthChanged);
    for (auto signal : {&TFmxPasLibVlcPlayer::mediaPlayerPlaying, &TFmxPasLibVlcPlayer::mediaPlayerPaused,
             &TFmxPasLibVlcPlayer::mediaPlayerStopped, &TFmxPasLibVlcPlayer::mediaPlayerEncounteredError})
        connect(player, signal, service, &quorin::MprisService::announceChanges);
    connect(player, &TFmxPasLibVlcPlayer::mediaPlayerEndReached, service, &quorin::MprisService::announceChanges);
    connect(player, &TFmxPasLibVlcPlayer::seekRequested, service, &quorin::MprisService::announceSeek);
    connect(player, &TFmxPasLibVlcPlayer::seekableChanged, service, &quorin::MprisService::announceChanges);
    connect(form.ComboBox1, &QComboBox::currentIndexChanged, service, &quorin::MprisService::announceChanges);
    connect(form.ComboTrackBar1, &TComboTrackBar::Change, service, &quorin::MprisService::announceChanges);
    // The loop follows the Repeat switch, whichever way it was turned.
    connect(form.MenuItem25, &QAction::changed, service, &quorin::MprisService::announceChanges);
    // Next and previous follow the folder's menu entries.
    for (QAction *entry : {form.NextInFolder, form.PreviousInFolder})
        connect(entry, &QAction::changed, service, &quorin::MprisService::announceChanges);
}

MediaControls::~MediaControls() = default;

void MediaControls::tagsKnown(const quorin::mpris::TrackTags &tags)
{
    // A local file a bus peer named plays, but its tags are not the peer's to read: its title is
    // its file name, which the peer gave.
    if (hidesTags()) {
        if (m_tags == quorin::mpris::TrackTags {})
            return;
        m_tags = {};
    } else {
        m_tags = tags;
    }
    m_service->announceChanges();
}

bool MediaControls::hidesTags() const
{
    return m_form.filenameOrigin == quorin::SourceOrigin::Outside && m_form.filename == m_busSource
        && !quorin::localFileOf(m_busSource).isEmpty();
}

bool MediaControls::repeats() const
{
    return m_form.MenuItem25->isChecked();
}

void MediaControls::setRepeats(bool repeats)
{
    // The Repeat entry's own handler turns it over, and the switch with it.
    if (repeats != m_form.MenuItem25->isChecked())
        m_form.guarded([this] { m_form.Action8Execute(); });
}

bool MediaControls::canGoNext() const
{
    return m_form.NextInFolder->isEnabled();
}

bool MediaControls::canGoPrevious() const
{
    return m_form.PreviousInFolder->isEnabled();
}

void MediaControls::next()
{
    m_form.guarded([this] { m_form.NextInFolderClick(); });
}

void MediaControls::previous()
{
    m_form.guarded([this] { m_form.PreviousInFolderClick(); });
}

TFmxPasLibVlcPlayerState MediaControls::playerState() const
{
    return m_form.FmxPasLibVlcPlayer1->GetState();
}

QString MediaControls::currentSource() const
{
    return m_form.filename;
}

qint64 MediaControls::positionMs() const
{
    return m_form.FmxPasLibVlcPlayer1->GetVideoPosInMs();
}

qint64 MediaControls::lengthMs() const
{
    return m_form.FmxPasLibVlcPlayer1->GetVideoLenInMs();
}

double MediaControls::rate() const
{
    const int index = m_form.ComboBox1->currentIndex();
    if (index >= 0 && index < int(speedRatesByIndex.size()))
        return speedRatesByIndex[size_t(index)] / 100.0;
    const int engineRate = m_form.FmxPasLibVlcPlayer1->GetPlayRate();
    return engineRate > 0 ? engineRate / 100.0 : 1.0; // no entry chosen: the engine keeps the rate it had
}

double MediaControls::volume() const
{
    return m_form.ComboTrackBar1->Value() / 100.0;
}

bool MediaControls::canSeek() const
{
    const TFmxPasLibVlcPlayer *player = m_form.FmxPasLibVlcPlayer1;
    return (player->IsPlay() || player->IsPause()) && player->GetVideoLenInMs() > 0 && !player->CannotSeek();
}

void MediaControls::play()
{
    m_form.guarded([this] { playNow(); });
}

void MediaControls::playNow()
{
    if (m_form.filename.isEmpty())
        return;
    switch (m_form.FmxPasLibVlcPlayer1->GetState()) {
    case plvPlayer_Paused:
        m_form.MenuItem6Click();
        break;
    case plvPlayer_NothingSpecial:
    case plvPlayer_Stopped:
    case plvPlayer_Ended:
    case plvPlayer_Error:
        m_form.Action9Execute();
        break;
    case plvPlayer_Opening:
    case plvPlayer_Buffering:
    case plvPlayer_Playing:
        break; // playing, or on its way there: a second Play would open it anew
    }
}

void MediaControls::pause()
{
    m_form.guarded([this] { m_form.MenuItem7Click(); });
}

void MediaControls::playPause()
{
    // With nothing opened the button starts the engine on an empty name; a media key does nothing.
    m_form.guarded([this] {
        if (!m_form.filename.isEmpty())
            m_form.Action9Execute();
    });
}

void MediaControls::stop()
{
    m_form.guarded([this] { m_form.Action10Execute(); });
}

void MediaControls::seekTo(qint64 targetMs)
{
    m_form.SleepTimer = true;
    m_form.FmxPasLibVlcPlayer1->SetVideoPosInMs(targetMs);
    m_form.SleepTimer = false;
}

void MediaControls::seek(qint64 offsetUs)
{
    m_form.guarded([this, offsetUs] {
        if (!canSeek())
            return;
        const qint64 target = std::max<qint64>(0, positionMs() + offsetUs / 1000);
        // Past the end lies the next media's start, and there is no next media.
        if (target <= lengthMs())
            seekTo(target);
    });
}

void MediaControls::setPosition(qint64 positionUs)
{
    m_form.guarded([this, positionUs] {
        if (canSeek() && positionUs >= 0 && positionUs <= lengthMs() * 1000)
            seekTo(positionUs / 1000);
    });
}

void MediaControls::setRate(double rate)
{
    m_form.guarded([this, rate] {
        // A rate of 0 is how some clients pause.
        if (rate == 0.0) {
            m_form.MenuItem7Click();
            return;
        }
        // Chosen in the speed list, which shows it and sets the engine's rate.
        if (const auto index = quorin::mpris::speedIndexForRate(rate, speedRatesByIndex))
            m_form.ComboBox1->setCurrentIndex(*index);
    });
}

void MediaControls::setVolume(double volume)
{
    m_form.guarded([this, volume] {
        if (const auto value = quorin::mpris::volumeControlValue(volume))
            m_form.ComboTrackBar1->setValue(*value);
    });
}

QString MediaControls::openUri(const QString &uri)
{
    // Refused before anything else sees it: a caption of millions of characters once ended the window.
    if (quorin::isSourceTooLong(uri))
        return QStringLiteral("the URI is longer than %1 MiB, the longest a source may be").arg(quorin::maxSourceBytes / 1024 / 1024);
    QString error;
    const QString source = quorin::mpris::sourceFromUri(uri, error);
    if (source.isEmpty())
        return error;
    // Any process on the bus may ask: where the engine's openings pass no guard, none is opened.
    if (!quorin::EngineDoor::isInPlace()) {
        error = quorin::PlayerSourceGuard::unguardedRefusal();
        qWarning("quorin: %s, asked over the session bus, is not opened: %s",
            qUtf8Printable(quorin::sourceForLog(source)), qUtf8Printable(error));
        m_form.Notice1->showNotice(QCoreApplication::translate("TForm2", "Not opened: %1.").arg(error));
        return error;
    }
    // Answered at once, opened a moment later: of a burst of calls only the last one opens, and
    // the window opens it once, between its other events.
    const bool queued = !m_pendingUriSource.isEmpty();
    m_pendingUriSource = source;
    if (!queued)
        quorin::forceQueueStep(this, [this] { openPendingUri(); });
    return {};
}

void MediaControls::openPendingUri()
{
    const QString source = std::exchange(m_pendingUriSource, {});
    if (source.isEmpty())
        return;
    m_form.guarded([this, &source] {
        // Opened as a source from outside: any peer on the session bus may call this.
        m_busSource = source;
        m_form.filename = source;
        m_form.PlayFilename(quorin::SourceOrigin::Outside);
        if (hidesTags())
            tagsKnown({});
    });
}

void MediaControls::raise()
{
    m_form.guarded([this] {
        if (m_form.isMinimized())
            m_form.setWindowState(m_form.windowState() & ~Qt::WindowMinimized);
        m_form.show();
        m_form.raise();
        m_form.activateWindow();
    });
}

void MediaControls::quit()
{
    // Closed as "End" closes it, once the caller has its answer.
    TForm2 *form = &m_form;
    QTimer::singleShot(0, form, [form] { form->guarded([form] { form->MenuItem3Click(); }); });
}
