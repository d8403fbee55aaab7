// A stand-in for the desktop's file chooser portal (org.freedesktop.portal.FileChooser) on a
// private bus. It answers every OpenFile as the user would in the desktop's dialog: with what the
// answer file holds at that moment, a URI or "cancel". Each call is printed on standard output.
//   quorin_fake_portal ANSWER-FILE
#include <QCoreApplication>
#include <QFile>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QTimer>

#include <cstdio>

namespace {

const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

class FileChooser final : public QDBusVirtualObject
{
public:
    explicit FileChooser(QString answerFile)
        : m_answerFile(std::move(answerFile))
    {
    }

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties")) {
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(3u))));
            return true;
        }
        if (message.path() != portalPath || message.member() != QLatin1String("OpenFile")) {
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
            return true;
        }
        const QList<QVariant> args = message.arguments();
        std::printf("OpenFile(%s)\n", args.size() > 1 ? qPrintable(args.at(1).toString()) : "");
        std::fflush(stdout);
        QFile answerFile(m_answerFile);
        answerFile.open(QIODevice::ReadOnly);
        const QString answer = QString::fromUtf8(answerFile.readAll()).trimmed();
        const QString request = portalPath + QStringLiteral("/request/%1").arg(++m_requests);
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        // The caller subscribes to the request's answer once it has the path: answer a little later,
        // as a person would.
        QTimer::singleShot(300, [answer, request, connection] {
            QDBusMessage response = QDBusMessage::createSignal(
                request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            if (answer == QLatin1String("cancel"))
                response << 1u << QVariantMap();
            else
                response << 0u << QVariantMap{{QStringLiteral("uris"), QStringList{answer}}};
            QDBusConnection(connection).send(response);
        });
        return true;
    }

private:
    QString m_answerFile;
    int m_requests = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorin_fake_portal ANSWER-FILE\n");
        return 2;
    }
    FileChooser chooser(QString::fromLocal8Bit(argv[1]));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerVirtualObject(portalPath, &chooser, QDBusConnection::SubPath)
        || !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "quorin_fake_portal: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
