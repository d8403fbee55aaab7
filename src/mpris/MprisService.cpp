/*
 * Puts the player object on a session-bus connection, asks for a bus name and reports changes of
 * state. The constructor exports the object before it requests the name, and the bus's answer
 * arrives later through the event loop; until then m_busName is empty and no property change is
 * sent. Property changes go through announceChanges, which compares a fresh snapshot of the target
 * with m_announced, the last one taken. mediaOpening and lengthChanged update the track fields
 * first and then call it.
 */
#include "mpris/MprisService.h"

#include "mpris/MprisPlayer.h"
#include "mpris/MprisRoot.h"
#include "mpris/MprisTarget.h"
#include "mpris/MprisValues.h"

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
constexpr uint alreadyOwner = 4;

QString nextConnectionName()
{
    // Each window has a connection of its own, whose names the bus drops the moment it closes.
    static std::atomic<int> count = 0;
    // Qt finds connections by name, so two windows using the same one would share a connection and
    // its bus names.
    return QStringLiteral("quorin-mpris-%1").arg(++count);
}

} // namespace

// m_bus is opened with m_connectionName, so the class has to declare the name before the
// connection. The target must already be able to answer questions, because the first snapshot is
// taken here.
MprisService::MprisService(MprisTarget &target)
    : m_target(target)
    , m_connectionName(nextConnectionName())
    , m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName))
{
    m_announced = announcedProperties();
    if (!m_bus.isConnected()) {
        qWarning("quorin: no session bus (%s); the desktop's media controls cannot reach this window",
            qUtf8Printable(m_bus.lastError().message()));
        return;
    }
    // The adaptors have to exist when the object is registered with ExportAdaptors. Without a bus
    // m_player stays null, which announceSeek checks for.
    new MprisRoot(this);
    m_player = new MprisPlayer(this);
    if (!m_bus.registerObject(mpris::objectPath, this, QDBusConnection::ExportAdaptors)) {
        qWarning("quorin: the media controls' object cannot be registered on the session bus");
        return;
    }

    // Requested last, so that a client that sees the name appear finds the object already there.
    requestName(mpris::serviceName);
}

MprisService::~MprisService()
{
    // Unanswered requests go with their watchers; closing the connection drops every name it holds.
    qDeleteAll(findChildren<QDBusPendingCallWatcher *>());
    if (m_bus.isConnected())
        m_bus.unregisterObject(mpris::objectPath);
    // disconnectFromBus gives up only the reference Qt holds under the name; the connection closes
    // once no QDBusConnection copy refers to it, so this member lets go first.
    m_bus = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(m_connectionName);
}

void MprisService::requestName(const QString &name)
{
    QDBusMessage request = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    // With this flag the bus refuses a taken name at once instead of putting the connection in
    // line for it. The flag has to be a uint, as RequestName's signature demands.
    request << name << doNotQueue;
    // Asked without waiting: a slow bus never holds up the window.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(request), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, name](QDBusPendingCallWatcher *finished) { nameRequestFinished(finished, name); });
}

void MprisService::nameRequestFinished(QDBusPendingCallWatcher *watcher, const QString &name)
{
    // Not deleted directly, because this runs inside the watcher's own finished signal.
    watcher->deleteLater();
    const QDBusPendingReply<uint> reply = *watcher;
    if (reply.isValid() && (reply.value() == primaryOwner || reply.value() == alreadyOwner)) {
        m_busName = name;
        return;
    }
    // Another player of ours holds the plain name: this one takes a name of its own process.
    const QString ownName = mpris::instanceServiceName(QCoreApplication::applicationPid());
    // This allows one second try: a refused plain name leads to a request for the process's own
    // name, and if that is refused too, the names are equal and the warning follows. An error
    // reply gets no second try.
    if (reply.isValid() && name != ownName) {
        requestName(ownName);
        return;
    }
    qWarning("quorin: the session bus gave no name to this window (%s); the desktop's media controls cannot "
             "reach it",
        qUtf8Printable(reply.isValid() ? name + QStringLiteral(" is taken") : reply.error().message()));
}

QString MprisService::trackPath() const
{
    // Numbers start at 1, so the third opening gives "/io/github/quorin/track/3" and 0 is left to
    // mean that nothing has been opened yet.
    return m_trackNumber == 0 ? mpris::noTrackPath : QStringLiteral("/io/github/quorin/track/%1").arg(m_trackNumber);
}

QVariantMap MprisService::metadata() const
{
    if (m_trackNumber == 0)
        return {};
    return mpris::trackMetadata(trackPath(), m_trackSource, m_trackLengthMs, m_target.trackTags());
}

QVariantMap MprisService::announcedProperties() const
{
    const bool hasMedia = !m_target.currentSource().isEmpty();
    // The keys go out unchanged in PropertiesChanged, so they must match the property names
    // MprisPlayer declares.
    return {
        {QStringLiteral("PlaybackStatus"), mpris::playbackStatus(m_target.playerState())},
        {QStringLiteral("Metadata"), metadata()},
        {QStringLiteral("Rate"), m_target.rate()},
        {QStringLiteral("Volume"), m_target.volume()},
        {QStringLiteral("LoopStatus"), m_target.repeats() ? QStringLiteral("Track") : QStringLiteral("None")},
        {QStringLiteral("CanPlay"), hasMedia},
        {QStringLiteral("CanPause"), hasMedia},
        {QStringLiteral("CanSeek"), m_target.canSeek()},
        {QStringLiteral("CanGoNext"), m_target.canGoNext()},
        {QStringLiteral("CanGoPrevious"), m_target.canGoPrevious()},
    };
}

void MprisService::mediaOpening()
{
    // What the caption now shows is the new media's name.
    ++m_trackNumber;
    m_trackSource = m_target.currentSource();
    // The new length is not known yet; 0 keeps mpris:length out of the metadata instead of showing
    // the previous media's length.
    m_trackLengthMs = 0;
    announceChanges();
}

void MprisService::lengthChanged(qint64 lengthMs)
{
    m_trackLengthMs = lengthMs;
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
    // Stored even when nothing is sent: a change made before the name is granted is not announced
    // afterwards, and clients read it from the properties.
    m_announced = now;
    if (changed.isEmpty() || m_busName.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        mpris::objectPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    // The empty list is the signal's invalidated properties; each changed one comes with its new
    // value instead.
    signal << mpris::playerInterface << changed << QStringList();
    m_bus.send(signal);
}

void MprisService::announceSeek(qint64 targetMs)
{
    // A seek of a player that holds no open media goes nowhere.
    if (!m_player || !m_target.canSeek())
        return;
    // The target is limited first and then turned into microseconds: with a length of 60000 ms,
    // 75000 becomes 60000000 and -500 becomes 0. std::clamp needs a length that is not negative.
    const qint64 lengthMs = m_target.lengthMs();
    Q_EMIT m_player->Seeked(std::clamp<qint64>(targetMs, 0, lengthMs) * 1000);
}

} // namespace quorin
