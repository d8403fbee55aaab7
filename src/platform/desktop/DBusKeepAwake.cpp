#include "platform/desktop/DBusKeepAwake.h"

#include <QCoreApplication>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace quorin {

namespace {

const QString appName = QStringLiteral("quorin");
// Shown by the desktop's power settings while the screen is kept awake; asked for at each
// inhibition, so that it is in the language of the translators installed by then.
QString reason()
{
    return QCoreApplication::translate("KeepAwake", "Playing media");
}

const QString screenSaverName = QStringLiteral("org.freedesktop.ScreenSaver");
const QString gnomeSessionName = QStringLiteral("org.gnome.SessionManager");
const QString gnomeSessionPath = QStringLiteral("/org/gnome/SessionManager");
constexpr uint gnomeInhibitSuspend = 4;
constexpr uint gnomeInhibitIdle = 8;

QDBusMessage inhibitMessage(DBusKeepAwake::Service service)
{
    using Service = DBusKeepAwake::Service;
    QDBusMessage message;
    switch (service) {
    case Service::ScreenSaver:
    case Service::ScreenSaverShortPath:
        message = QDBusMessage::createMethodCall(screenSaverName,
            service == Service::ScreenSaver ? QStringLiteral("/org/freedesktop/ScreenSaver")
                                            : QStringLiteral("/ScreenSaver"),
            screenSaverName, QStringLiteral("Inhibit"));
        message << appName << reason();
        break;
    case Service::GnomeSession:
        message = QDBusMessage::createMethodCall(
            gnomeSessionName, gnomeSessionPath, gnomeSessionName, QStringLiteral("Inhibit"));
        message << appName << uint(0) << reason() << uint(gnomeInhibitSuspend | gnomeInhibitIdle);
        break;
    }
    // A name without an owner means "not this desktop", not "start it for us".
    message.setAutoStartService(false);
    return message;
}

void sendUninhibit(const QDBusConnection &bus, const DBusKeepAwake::Inhibition &held)
{
    using Service = DBusKeepAwake::Service;
    QDBusMessage message;
    switch (held.service) {
    case Service::ScreenSaver:
    case Service::ScreenSaverShortPath:
        message = QDBusMessage::createMethodCall(screenSaverName,
            held.service == Service::ScreenSaver ? QStringLiteral("/org/freedesktop/ScreenSaver")
                                                 : QStringLiteral("/ScreenSaver"),
            screenSaverName, QStringLiteral("UnInhibit"));
        break;
    case Service::GnomeSession:
        message = QDBusMessage::createMethodCall(
            gnomeSessionName, gnomeSessionPath, gnomeSessionName, QStringLiteral("Uninhibit"));
        break;
    }
    message << held.cookie;
    message.setAutoStartService(false);
    // Nothing to do with the answer: a cookie the service no longer knows is released anyway.
    bus.send(message);
}

// The next service to try after `failed` answered with `error`, or nothing.
std::optional<DBusKeepAwake::Service> fallbackAfter(DBusKeepAwake::Service failed, const QDBusError &error)
{
    using Service = DBusKeepAwake::Service;
    switch (failed) {
    case Service::ScreenSaver:
        // Some screensavers serve the interface only at the short path.
        if (error.type() == QDBusError::UnknownObject || error.type() == QDBusError::UnknownMethod
            || error.type() == QDBusError::UnknownInterface)
            return Service::ScreenSaverShortPath;
        return Service::GnomeSession;
    case Service::ScreenSaverShortPath:
        return Service::GnomeSession;
    case Service::GnomeSession:
        break;
    }
    return std::nullopt;
}

} // namespace

DBusKeepAwake::DBusKeepAwake() = default;

DBusKeepAwake::DBusKeepAwake(const QDBusConnection &bus)
    : m_bus(bus)
{
}

DBusKeepAwake::~DBusKeepAwake()
{
    if (m_held)
        sendUninhibit(*m_bus, *m_held);
    if (m_pending) {
        // The answer to an Inhibit still on its way carries a cookie that nobody would release:
        // leave a watcher behind that releases it when it comes.
        QDBusPendingCallWatcher *orphan = m_pending;
        disconnect(orphan, nullptr, this, nullptr);
        orphan->setParent(nullptr);
        const QDBusConnection connection = *m_bus;
        const Service service = m_pendingService;
        connect(orphan, &QDBusPendingCallWatcher::finished, orphan,
            [connection, service](QDBusPendingCallWatcher *watcher) {
                const QDBusPendingReply<uint> reply = *watcher;
                if (reply.isValid())
                    sendUninhibit(connection, {service, reply.value()});
                watcher->deleteLater();
            });
    }
}

void DBusKeepAwake::setAwake(bool awake)
{
    m_wanted = awake;
    if (!awake) {
        m_gaveUp = false;
        if (m_held) {
            sendUninhibit(*m_bus, *m_held);
            m_held.reset();
        }
        // An Inhibit still on its way is released when its answer comes.
        return;
    }
    if (m_held || m_pending || m_gaveUp)
        return;
    if (!bus().isConnected())
        return;
    inhibit(Service::ScreenSaver);
}

QDBusConnection DBusKeepAwake::bus()
{
    if (!m_bus)
        m_bus = QDBusConnection::sessionBus();
    return *m_bus;
}

void DBusKeepAwake::inhibit(Service service)
{
    m_pending = new QDBusPendingCallWatcher(bus().asyncCall(inhibitMessage(service)), this);
    m_pendingService = service;
    connect(m_pending, &QDBusPendingCallWatcher::finished, this,
        [this, service](QDBusPendingCallWatcher *watcher) { inhibitFinished(watcher, service); });
}

void DBusKeepAwake::inhibitFinished(QDBusPendingCallWatcher *watcher, Service service)
{
    m_pending = nullptr;
    watcher->deleteLater();
    const QDBusPendingReply<uint> reply = *watcher;
    if (reply.isValid()) {
        const Inhibition held {service, reply.value()};
        if (m_wanted)
            m_held = held;
        else
            sendUninhibit(*m_bus, held);
        return;
    }
    if (!m_wanted)
        return;
    if (const auto next = fallbackAfter(service, reply.error()))
        inhibit(*next);
    else
        m_gaveUp = true;
}

} // namespace quorin
