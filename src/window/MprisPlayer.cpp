/*
 * Passes the media player interface of the bus on to the window that the service belongs to.
 * Commands and property writes run inside the window's guarded call, while reads are answered
 * directly. Status and rate come from the same map that the service compares for its change
 * signals, so both follow one rule. Times on the bus are in microseconds and the player's position
 * is in milliseconds.
 */
#include "window/MprisPlayer.h"

#include "window/MprisService.h"
#include "window/MprisValues.h"
#include "window/SpeedChoices.h"
#include "window/TComboTrackBar.h"
#include "window/TForm2.h"

#include <QComboBox>
#include <QDBusError>

#include <algorithm>

namespace quorin {

MprisPlayer::MprisPlayer(MprisService *service)
    : QDBusAbstractAdaptor(service)
    , m_service(service)
{
}

QString MprisPlayer::playbackStatus() const
{
    // The service builds this map anew at each call, so the answer is the present status, not the
    // one last signalled.
    return m_service->announcedProperties().value(QStringLiteral("PlaybackStatus")).toString();
}

double MprisPlayer::rate() const
{
    return m_service->announcedProperties().value(QStringLiteral("Rate")).toDouble();
}

void MprisPlayer::setRate(double rate)
{
    TForm2 *form = m_service->form();
    form->guarded([form, rate] { form->setRateFromMediaControls(rate); });
}

QVariantMap MprisPlayer::metadata() const
{
    return m_service->metadata();
}

double MprisPlayer::volume() const
{
    return m_service->form()->ComboTrackBar1->Value() / 100.0;
}

void MprisPlayer::setVolume(double volume)
{
    TForm2 *form = m_service->form();
    form->guarded([form, volume] { form->setVolumeFromMediaControls(volume); });
}

qlonglong MprisPlayer::position() const
{
    // From milliseconds to microseconds: 1500 becomes 1500000.
    return m_service->form()->FmxPasLibVlcPlayer1->GetVideoPosInMs() * 1000;
}

double MprisPlayer::minimumRate() const
{
    // Searched for, so the order of the speed list does not matter; the list must not be empty,
    // since the result is dereferenced unchecked.
    return *std::min_element(speedRatesByIndex.begin(), speedRatesByIndex.end()) / 100.0;
}

double MprisPlayer::maximumRate() const
{
    return *std::max_element(speedRatesByIndex.begin(), speedRatesByIndex.end()) / 100.0;
}

bool MprisPlayer::canPlay() const
{
    return !m_service->form()->filename.isEmpty();
}

bool MprisPlayer::canPause() const
{
    return canPlay();
}

bool MprisPlayer::canSeek() const
{
    return m_service->form()->canSeekFromMediaControls();
}

void MprisPlayer::Pause()
{
    TForm2 *form = m_service->form();
    form->guarded([form] { form->MenuItem7Click(); });
}

void MprisPlayer::PlayPause()
{
    TForm2 *form = m_service->form();
    form->guarded([form] { form->playPauseFromMediaControls(); });
}

void MprisPlayer::Stop()
{
    TForm2 *form = m_service->form();
    form->guarded([form] { form->Action10Execute(); });
}

void MprisPlayer::Play()
{
    TForm2 *form = m_service->form();
    form->guarded([form] { form->playFromMediaControls(); });
}

void MprisPlayer::Seek(qlonglong Offset)
{
    TForm2 *form = m_service->form();
    form->guarded([form, Offset] { form->seekFromMediaControls(Offset); });
}

// Before the first media the current path is noTrackPath itself, so a caller that sends it back
// would pass the first comparison; the second one stops it.
void MprisPlayer::SetPosition(const QDBusObjectPath &TrackId, qlonglong Position)
{
    // A position meant for another media (one that has ended since) is stale.
    if (TrackId.path() != m_service->trackPath() || TrackId.path() == mpris::noTrackPath)
        return;
    TForm2 *form = m_service->form();
    form->guarded([form, Position] { form->setPositionFromMediaControls(Position); });
}

void MprisPlayer::OpenUri(const QString &Uri, const QDBusMessage &call)
{
    TForm2 *form = m_service->form();
    QString error;
    form->guarded([form, &Uri, &error] { error = form->openUriFromMediaControls(Uri); });
    if (error.isEmpty())
        return;
    // Keeps QtDBus from sending its own empty reply when this method returns, so the error below
    // is the one answer the caller gets. On success that automatic reply is what answers.
    call.setDelayedReply(true);
    m_service->bus().send(call.createErrorReply(QDBusError::InvalidArgs, error));
}

} // namespace quorin
