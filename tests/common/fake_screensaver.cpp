// A stand-in for the desktop's screensaver or session manager on a private bus. It answers
// Inhibit with increasing cookies and records every call, which the tests fetch through
// quorin.test.Recorder.Calls on /quorin/Recorder.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QHash>
#include <QTimer>

#include <cstdio>

namespace {

const QString screenSaverName = QStringLiteral("org.freedesktop.ScreenSaver");
const QString gnomeSessionName = QStringLiteral("org.gnome.SessionManager");
const QString recorderPath = QStringLiteral("/quorin/Recorder");

// Plays the chosen service on one object path and answers for its own record on another. Calls and
// cookies live in memory for as long as the process runs, so each test run that needs a clean
// record starts its own process.
class Recorder final : public QDBusVirtualObject
{
public:
    Recorder(QString interface, QString path, int replyDelayMs)
        : m_interface(std::move(interface))
        , m_path(std::move(path))
        , m_replyDelayMs(replyDelayMs)
    {
    }

    QString introspect(const QString &) const override { return {}; }

    // Returns true in every case, which tells Qt that the message was dealt with; refusals are
    // sent from here as error replies. Calls is tested first because the recorder's path is not
    // the service's and would be refused below. Refused calls are not recorded.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.path() == recorderPath && message.member() == QLatin1String("Calls")) {
            connection.send(message.createReply(m_calls));
            return true;
        }
        if (message.path() != m_path) {
            connection.send(message.createErrorReply(QDBusError::UnknownObject, message.path()));
            return true;
        }
        // A call that names no interface is refused as well.
        if (message.interface() != m_interface) {
            connection.send(message.createErrorReply(QDBusError::UnknownInterface, message.interface()));
            return true;
        }
        // The screensaver interface writes UnInhibit, GNOME's session manager Uninhibit; both are
        // taken whichever service is played.
        if (message.member() == QLatin1String("Inhibit"))
            inhibit(message, connection);
        else if (message.member() == QLatin1String("UnInhibit") || message.member() == QLatin1String("Uninhibit"))
            uninhibit(message, connection);
        else
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
        return true;
    }

private:
    // Records the call together with the cookie it gets: a first Inhibit with "player" and "film"
    // becomes "Inhibit(player, film) = 1". This happens before the reply goes out, so with a delay
    // the record can show a cookie that its caller does not have yet.
    void inhibit(const QDBusMessage &message, const QDBusConnection &connection)
    {
        QStringList args;
        for (const QVariant &arg : message.arguments())
            args << arg.toString();
        const uint cookie = m_nextCookie++;
        // For a received message, service() is the sender's name on the bus; uninhibit() compares
        // it.
        m_holders.insert(cookie, message.service());
        m_calls << QStringLiteral("%1(%2) = %3").arg(message.member(), args.join(QLatin1String(", "))).arg(cookie);
        const QDBusMessage reply = message.createReply(QVariant::fromValue(cookie));
        if (m_replyDelayMs <= 0)
            connection.send(reply); // before any later query of the calls is answered
        else
            QTimer::singleShot(m_replyDelayMs, [connection, reply] { QDBusConnection(connection).send(reply); });
    }

    void uninhibit(const QDBusMessage &message, const QDBusConnection &connection)
    {
        // A missing argument reads as 0, which is recorded as unknown because cookies start at 1.
        const uint cookie = message.arguments().value(0).toUInt();
        QString call = QStringLiteral("%1(%2)").arg(message.member()).arg(cookie);
        // Real services tie a cookie to the connection that asked for it.
        if (!m_holders.contains(cookie))
            call += QLatin1String(" unknown cookie");
        else if (m_holders.take(cookie) != message.service())
            call += QLatin1String(" from another connection");
        // Misuse shows only in the record, as the caller gets a plain reply either way. take()
        // drops the cookie even when another connection releases it, so a second release of cookie
        // 1 reads "UnInhibit(1) unknown cookie".
        m_calls << call;
        connection.send(message.createReply());
    }

    QString m_interface;
    QString m_path;
    int m_replyDelayMs;
    uint m_nextCookie = 1;
    QHash<uint, QString> m_holders;
    QStringList m_calls;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({
        {QStringLiteral("address"), QStringLiteral("Bus address."), QStringLiteral("address")},
        {QStringLiteral("service"), QStringLiteral("screensaver or gnome."), QStringLiteral("service")},
        {QStringLiteral("path"), QStringLiteral("Object path of the service."), QStringLiteral("path")},
        {QStringLiteral("delay"), QStringLiteral("Delay of each Inhibit answer in ms."), QStringLiteral("ms")},
    });
    parser.process(app);

    // Any other value, or none, means the screensaver.
    const bool gnome = parser.value(QStringLiteral("service")) == QLatin1String("gnome");
    const QString name = gnome ? gnomeSessionName : screenSaverName;
    QString path = parser.value(QStringLiteral("path"));
    if (path.isEmpty())
        path = gnome ? QStringLiteral("/org/gnome/SessionManager") : QStringLiteral("/org/freedesktop/ScreenSaver");

    QDBusConnection bus
        = QDBusConnection::connectToBus(parser.value(QStringLiteral("address")), QStringLiteral("fake"));
    // Without --delay the text is empty and toInt() gives 0: answers go out at once.
    Recorder recorder(name, path, parser.value(QStringLiteral("delay")).toInt());
    // Registering "/" with its sub-paths brings both the service's and the recorder's path to one
    // handler. The name is claimed last, so whoever sees it finds the object in place.
    if (!bus.isConnected() || !bus.registerVirtualObject(QStringLiteral("/"), &recorder, QDBusConnection::SubPath)
        || !bus.registerService(name)) {
        std::fprintf(stderr, "fake_screensaver: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    // Printed only once the service can be called, and flushed because output to a pipe is
    // buffered.
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}
