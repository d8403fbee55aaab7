#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QStringList>

namespace quorin::test {

// The fake screensaver or session manager (fake_screensaver) in a process of its own, owning its
// well-known name on the given bus until the object ends.
class FakeDesktopService final
{
    Q_DISABLE_COPY_MOVE(FakeDesktopService)

public:
    enum class Kind {
        ScreenSaver, // org.freedesktop.ScreenSaver at /org/freedesktop/ScreenSaver
        ScreenSaverShortPath, // org.freedesktop.ScreenSaver at /ScreenSaver only
        GnomeSession, // org.gnome.SessionManager only
    };

    FakeDesktopService(const QString &busAddress, Kind kind, int replyDelayMs = 0);
    ~FakeDesktopService();

    // Starts the service and waits until it owns its name; false when it did not.
    bool start();

    // Every call so far, one line each, e.g. "Inhibit(quorin, Playing media) = 1", "UnInhibit(1)".
    // Asked through `via`: the bus keeps one connection's messages in order, so when `via` is the
    // connection that made the calls, every call sent through it before is in the answer.
    QStringList calls(const QDBusConnection &via) const;

private:
    QString m_busAddress;
    Kind m_kind;
    int m_replyDelayMs;
    QProcess m_process;
};

} // namespace quorin::test
