#pragma once

#include "platform/desktop/KeepAwakeBackend.h"

#include <QDBusConnection>
#include <QObject>

#include <optional>

class QDBusPendingCallWatcher;

namespace quorin {

// Keep-awake through the desktop's session bus: org.freedesktop.ScreenSaver where that name has
// an owner, else org.gnome.SessionManager (idle and suspend). All calls are asynchronous, so a
// slow bus never holds up the caller; without a bus nothing happens and nothing is said.
class DBusKeepAwake final : public QObject, public KeepAwakeBackend
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DBusKeepAwake)

public:
    // Uses the session bus, connected at the first request.
    DBusKeepAwake();
    explicit DBusKeepAwake(const QDBusConnection &bus);
    ~DBusKeepAwake() override;

    void setAwake(bool awake) override;

    enum class Service { ScreenSaver, ScreenSaverShortPath, GnomeSession };
    struct Inhibition {
        Service service;
        uint cookie;
    };

private:
    QDBusConnection bus();
    void inhibit(Service service);
    void inhibitFinished(QDBusPendingCallWatcher *watcher, Service service);

    std::optional<QDBusConnection> m_bus;
    bool m_wanted = false;
    bool m_gaveUp = false; // no service took the request; try again after the next release
    QDBusPendingCallWatcher *m_pending = nullptr; // the Inhibit call on its way, if any
    Service m_pendingService = Service::ScreenSaver;
    std::optional<Inhibition> m_held;
};

} // namespace quorin
