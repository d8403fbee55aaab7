/*
 * Puts the window on the session bus as a media player: it opens a connection of its own, exports
 * the two adaptors on one object and then asks for a name without waiting for the answer. Signals
 * of the player, the speed list and the volume control lead to announceChanges, which builds a
 * fresh property map, compares it with the last one and sends what differs. Each opening media
 * gets the next track number, from which its object path is made. Until a name is granted, the
 * stored map still follows the window, but no property change is sent.
 */
#include "window/MprisService.h"

#include "window/MprisPlayer.h"
#include "window/MprisRoot.h"
#include "window/MprisValues.h"
#include "window/SpeedChoices.h"
#include "window/TComboTrackBar.h"
#include "window/TForm2.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <algorithm>
#include <atomic>

namespace quorin {

namespace {

// What the bus answers to a RequestName.
constexpr uint doNotQueue = 4;
constexpr uint primaryOwner = 1;
// The same number as doNotQueue but unrelated to it: that one is a flag sent with the request,
// this one comes back as its result.
constexpr uint alreadyOwner = 4;

QString nextConnectionName()
{
    // Each window has a connection of its own, whose names the bus drops the moment it closes.
    static std::atomic<int> count = 0;
    // QtDBus hands out the existing connection when a name is used again, so the counter keeps two
    // windows from sharing one. The first is quorin-mpris-1.
    return QStringLiteral("quorin-mpris-%1").arg(++count);
}

} // namespace

MprisService::MprisService(TForm2 *form)
    : m_form(form)
    , m_connectionName(nextConnectionName())
    , m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName))
{
    // The starting point for the first comparison. It reads the player, the speed list and the
    // volume control, so the form must have made them before this service.
    m_announced = announcedProperties();
    if (!m_bus.isConnected()) {
        qWarning("quorin: no session bus (%s); the desktop's media controls cannot reach this window",
            qUtf8Printable(m_bus.lastError().message()));
        return;
    }
    // Both adaptors are children of this object: that is how ExportAdaptors finds them, and they
    // are deleted with it.
    new MprisRoot(this);
    m_player = new MprisPlayer(this);
    if (!m_bus.registerObject(mpris::objectPath, this, QDBusConnection::ExportAdaptors)) {
        qWarning("quorin: the media controls' object cannot be registered on the session bus");
        return;
    }

    TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
    connect(player, &TFmxPasLibVlcPlayer::mediaPlayerOpening, this, &MprisService::mediaOpening);
    connect(player, &TFmxPasLibVlcPlayer::mediaPlayerLengthChanged, this, [this](qint64 time) {
        // Stored before announcing, because the metadata compared there is built from this member.
        m_trackLengthMs = time;
        announceChanges();
    });
    for (auto signal : {&TFmxPasLibVlcPlayer::mediaPlayerPlaying, &TFmxPasLibVlcPlayer::mediaPlayerPaused,
             &TFmxPasLibVlcPlayer::mediaPlayerStopped, &TFmxPasLibVlcPlayer::mediaPlayerEncounteredError})
        connect(player, signal, this, &MprisService::announceChanges);
    connect(player, &TFmxPasLibVlcPlayer::mediaPlayerEndReached, this, &MprisService::announceChanges);
    connect(player, &TFmxPasLibVlcPlayer::seekRequested, this, &MprisService::announceSeek);
    connect(form->ComboBox1, &QComboBox::currentIndexChanged, this, &MprisService::announceChanges);
    connect(form->ComboTrackBar1, &TComboTrackBar::Change, this, &MprisService::announceChanges);

    // Asked for last, so that whoever sees the name appear finds the object registered and the
    // signals connected.
    requestName(mpris::serviceName);
}

MprisService::~MprisService()
{
    // Unanswered requests go with their watchers; closing the connection drops every name it holds.
    qDeleteAll(findChildren<QDBusPendingCallWatcher *>());
    if (m_bus.isConnected())
        m_bus.unregisterObject(mpris::objectPath);
    // QtDBus keeps a connection open while a handle refers to it, so this one is let go before the
    // disconnect.
    m_bus = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(m_connectionName);
}

void MprisService::requestName(const QString &name)
{
    QDBusMessage request = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    request << name << doNotQueue;
    // Asked without waiting: a slow bus never holds up the window.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(request), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, name](QDBusPendingCallWatcher *finished) { nameRequestFinished(finished, name); });
}

// At most two requests are made. If the plain name is taken, the name made from the process id is
// tried; if that is refused too, the names are equal and the warning ends it. An error reply leads
// straight to the warning, with no second try.
void MprisService::nameRequestFinished(QDBusPendingCallWatcher *watcher, const QString &name)
{
    watcher->deleteLater();
    const QDBusPendingReply<uint> reply = *watcher;
    if (reply.isValid() && (reply.value() == primaryOwner || reply.value() == alreadyOwner)) {
        // From here on announceChanges sends its signals.
        m_busName = name;
        return;
    }
    // Another player of ours holds the plain name: this one takes a name of its own process.
    const QString ownName = mpris::instanceServiceName(QCoreApplication::applicationPid());
    if (reply.isValid() && name != ownName) {
        requestName(ownName);
        return;
    }
    qWarning("quorin: the session bus gave no name to this window (%s); the desktop's media controls cannot "
             "reach it",
        qUtf8Printable(reply.isValid() ? name + QStringLiteral(" is taken") : reply.error().message()));
}

// The third media opened gets /io/github/quorin/track/3.
QString MprisService::trackPath() const
{
    return m_trackNumber == 0 ? mpris::noTrackPath : QStringLiteral("/io/github/quorin/track/%1").arg(m_trackNumber);
}

QVariantMap MprisService::metadata() const
{
    if (m_trackNumber == 0)
        return {};
    return mpris::trackMetadata(trackPath(), m_trackSource, m_trackLengthMs);
}

// Built from the window's present state, not from m_announced. A speed entry of 150 gives a rate
// of 1.5; with no entry chosen the engine's rate counts, and 1.0 if that is not positive. The
// position is left out, so playback moving on does not count as a change.
QVariantMap MprisService::announcedProperties() const
{
    const TFmxPasLibVlcPlayer *player = m_form->FmxPasLibVlcPlayer1;
    const int index = m_form->ComboBox1->currentIndex();
    double rate = 1.0;
    if (index >= 0 && index < int(speedRatesByIndex.size()))
        rate = speedRatesByIndex[size_t(index)] / 100.0;
    else if (player->GetPlayRate() > 0) // no entry chosen: the engine keeps the rate it had
        rate = player->GetPlayRate() / 100.0;
    const bool hasMedia = !m_form->filename.isEmpty();
    return {
        {QStringLiteral("PlaybackStatus"), mpris::playbackStatus(player->GetState())},
        {QStringLiteral("Metadata"), metadata()},
        {QStringLiteral("Rate"), rate},
        {QStringLiteral("Volume"), m_form->ComboTrackBar1->Value() / 100.0},
        {QStringLiteral("CanPlay"), hasMedia},
        {QStringLiteral("CanPause"), hasMedia},
        {QStringLiteral("CanSeek"), m_form->canSeekFromMediaControls()},
    };
}

// The same file opened again also gets a new number, so a SetPosition that names its earlier path
// is dropped. The length is 0 until the player reports it; without the reset the new media would
// be announced with the previous one's length.
void MprisService::mediaOpening()
{
    // What the caption now shows is the new media's name.
    ++m_trackNumber;
    m_trackSource = m_form->filename;
    m_trackLengthMs = 0;
    announceChanges();
}

void MprisService::announceChanges()
{
    const QVariantMap now = announcedProperties();
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (m_announced.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    // Stored even when nothing can be sent yet: changes made before the name is granted are not
    // signalled afterwards. It also means that several player signals for one change send it once.
    m_announced = now;
    if (changed.isEmpty() || m_busName.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        mpris::objectPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    // The empty list is for properties named without a value; here each changed one carries its
    // value.
    signal << mpris::playerInterface << changed << QStringList();
    m_bus.send(signal);
}

void MprisService::announceSeek(qint64 targetMs)
{
    // A seek of a player that holds no open media goes nowhere.
    const TFmxPasLibVlcPlayer *player = m_form->FmxPasLibVlcPlayer1;
    const qint64 lengthMs = player->GetVideoLenInMs();
    if (!m_player || !(player->IsPlay() || player->IsPause()) || lengthMs <= 0)
        return;
    // Clamped as the target can lie outside the media: 95000 in one of 90000 ms is announced as
    // 90000000 microseconds. The check above keeps the upper bound positive, which clamp needs.
    Q_EMIT m_player->Seeked(std::clamp<qint64>(targetMs, 0, lengthMs) * 1000);
}

} // namespace quorin
