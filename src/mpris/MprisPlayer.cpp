/*
 * Answers the MPRIS player interface on D-Bus by passing properties and methods on to the
 * service's target. The adaptor holds no playback state of its own, only the service pointer;
 * status, metadata and the track path come from the service itself. What remains here is the
 * fitting to the protocol: units, loop names, stale track ids and error replies.
 */
#include "mpris/MprisPlayer.h"

#include "mpris/MprisService.h"
#include "engine/SpeedChoices.h"
#include "mpris/MprisTarget.h"
#include "mpris/MprisValues.h"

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
    // Read from the announced properties, not from the target, so a client's query agrees with
    // them; a missing entry gives an empty string.
    return m_service->announcedProperties().value(QStringLiteral("PlaybackStatus")).toString();
}

double MprisPlayer::rate() const
{
    return m_service->target().rate();
}

void MprisPlayer::setRate(double rate)
{
    m_service->target().setRate(rate);
}

QVariantMap MprisPlayer::metadata() const
{
    return m_service->metadata();
}

QString MprisPlayer::loopStatus() const
{
    return m_service->target().repeats() ? QStringLiteral("Track") : QStringLiteral("None");
}

void MprisPlayer::setLoopStatus(const QString &status)
{
    // Any other value, such as the Playlist that MPRIS also defines, leaves the setting as it was.
    if (status == u"Track" || status == u"None")
        m_service->target().setRepeats(status == u"Track");
}

double MprisPlayer::volume() const
{
    return m_service->target().volume();
}

void MprisPlayer::setVolume(double volume)
{
    m_service->target().setVolume(volume);
}

qlonglong MprisPlayer::position() const
{
    // MPRIS counts in microseconds: 1500 ms is returned as 1500000.
    return m_service->target().positionMs() * 1000;
}

double MprisPlayer::minimumRate() const
{
    // The table holds percentages, so an entry of 50 would give 0.5. It need not be sorted, but
    // must not be empty, since the result is dereferenced unchecked.
    return *std::min_element(speedRatesByIndex.begin(), speedRatesByIndex.end()) / 100.0;
}

double MprisPlayer::maximumRate() const
{
    return *std::max_element(speedRatesByIndex.begin(), speedRatesByIndex.end()) / 100.0;
}

bool MprisPlayer::canGoNext() const
{
    return m_service->target().canGoNext();
}

bool MprisPlayer::canGoPrevious() const
{
    return m_service->target().canGoPrevious();
}

bool MprisPlayer::canPlay() const
{
    return !m_service->target().currentSource().isEmpty();
}

bool MprisPlayer::canPause() const
{
    return canPlay();
}

bool MprisPlayer::canSeek() const
{
    return m_service->target().canSeek();
}

void MprisPlayer::Next()
{
    m_service->target().next();
}

void MprisPlayer::Previous()
{
    m_service->target().previous();
}

void MprisPlayer::Pause()
{
    m_service->target().pause();
}

void MprisPlayer::PlayPause()
{
    m_service->target().playPause();
}

void MprisPlayer::Stop()
{
    m_service->target().stop();
}

void MprisPlayer::Play()
{
    m_service->target().play();
}

void MprisPlayer::Seek(qlonglong Offset)
{
    // Handed on in microseconds as received; unlike position(), nothing is converted here.
    m_service->target().seek(Offset);
}

void MprisPlayer::SetPosition(const QDBusObjectPath &TrackId, qlonglong Position)
{
    // A position meant for another media (one that has ended since) is stale.
    if (TrackId.path() != m_service->trackPath() || TrackId.path() == mpris::noTrackPath)
        return;
    m_service->target().setPosition(Position);
}

void MprisPlayer::OpenUri(const QString &Uri, const QDBusMessage &call)
{
    const QString error = m_service->target().openUri(Uri);
    if (error.isEmpty())
        return;
    // Without this Qt would also send its own empty reply when the slot returns, and the caller
    // would get two answers.
    call.setDelayedReply(true);
    m_service->bus().send(call.createErrorReply(QDBusError::InvalidArgs, error));
}

} // namespace quorin
