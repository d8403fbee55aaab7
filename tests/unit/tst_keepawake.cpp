#include "FakeDesktopService.h"
#include "PrivateSessionBus.h"
#include "platform/desktop/DBusKeepAwake.h"
#include "platform/desktop/KeepAwake.h"

#include <QDBusConnection>
#include <QThread>
#include <QtTest>

#include <memory>
#include <vector>

using quorin::DBusKeepAwake;
using quorin::KeepAwake;
using quorin::test::FakeDesktopService;

namespace {

const QString screenSaverInhibit = QStringLiteral("Inhibit(quorin, Playing media) = %1");
const QString screenSaverUninhibit = QStringLiteral("UnInhibit(%1)");
const QString gnomeInhibit = QStringLiteral("Inhibit(quorin, 0, Playing media, 12) = %1");
const QString gnomeUninhibit = QStringLiteral("Uninhibit(%1)");

void runOnOtherThread(const std::function<void()> &step)
{
    std::unique_ptr<QThread> thread(QThread::create(step));
    thread->start();
    thread->wait();
}

} // namespace

class TestKeepAwake final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void requestAndRelease_data();
    void requestAndRelease();
    void prefersScreenSaver();
    void answerAfterRelease_data();
    void answerAfterRelease();
    void destructorReleases_data();
    void destructorReleases();
    void callsFromOtherThreads();
    void manyThreadsLeaveNothingHeld();
    void withoutSessionBus_data();
    void withoutSessionBus();

private:
    std::unique_ptr<KeepAwake> makeKeepAwake() const
    {
        return std::make_unique<KeepAwake>(std::make_unique<DBusKeepAwake>(m_connection));
    }

    // The service answers Inhibit before it answers the query for its calls, so once a call shows,
    // its answer has reached the connection and waits in this thread's queue for the backend.
    static void takeAnswers() { QCoreApplication::processEvents(); }

    // Joined into one text, so that a failed comparison shows the calls themselves.
    QString calls(const FakeDesktopService &service) const
    {
        return service.calls(m_connection).join(QLatin1String("; "));
    }

    std::unique_ptr<quorin::test::PrivateSessionBus> m_bus;
    QDBusConnection m_connection {QString()};
    int m_connectionCount = 0;
};

void TestKeepAwake::init()
{
    // Qt's own complaints (wrong thread, lost replies) would be faults of ours as well.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    // A bus per case: a release still on its way when a case ends must not reach the next case's
    // service, which owns the same name.
    m_bus = std::make_unique<quorin::test::PrivateSessionBus>();
    QVERIFY(m_bus->start());
    const QString name = QStringLiteral("keepawake-%1").arg(++m_connectionCount);
    m_connection = QDBusConnection::connectToBus(m_bus->address(), name);
    QVERIFY(m_connection.isConnected());
}

void TestKeepAwake::cleanup()
{
    const QString name = m_connection.name();
    m_connection = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(name);
    m_bus.reset();
}

void TestKeepAwake::requestAndRelease_data()
{
    QTest::addColumn<FakeDesktopService::Kind>("kind");
    QTest::addColumn<QString>("inhibit");
    QTest::addColumn<QString>("uninhibit");
    QTest::newRow("screensaver") << FakeDesktopService::Kind::ScreenSaver << screenSaverInhibit << screenSaverUninhibit;
    QTest::newRow("screensaver at /ScreenSaver")
        << FakeDesktopService::Kind::ScreenSaverShortPath << screenSaverInhibit << screenSaverUninhibit;
    QTest::newRow("gnome session") << FakeDesktopService::Kind::GnomeSession << gnomeInhibit << gnomeUninhibit;
}

void TestKeepAwake::requestAndRelease()
{
    QFETCH(FakeDesktopService::Kind, kind);
    QFETCH(QString, inhibit);
    QFETCH(QString, uninhibit);
    FakeDesktopService service(m_bus->address(), kind);
    QVERIFY(service.start());
    const auto keepAwake = makeKeepAwake();

    keepAwake->request();
    QTRY_COMPARE(calls(service), inhibit.arg(1));
    takeAnswers();
    keepAwake->request();
    QCOMPARE(calls(service), inhibit.arg(1));

    const QString released = inhibit.arg(1) + QLatin1String("; ") + uninhibit.arg(1);
    keepAwake->release();
    QCOMPARE(calls(service), released);
    keepAwake->release();
    QCOMPARE(calls(service), released);

    // Playing again after a pause takes a new request.
    keepAwake->request();
    QTRY_COMPARE(calls(service), released + QLatin1String("; ") + inhibit.arg(2));
}

void TestKeepAwake::prefersScreenSaver()
{
    FakeDesktopService screenSaver(m_bus->address(), FakeDesktopService::Kind::ScreenSaver);
    FakeDesktopService gnome(m_bus->address(), FakeDesktopService::Kind::GnomeSession);
    QVERIFY(screenSaver.start());
    QVERIFY(gnome.start());
    const auto keepAwake = makeKeepAwake();

    keepAwake->request();
    QTRY_COMPARE(calls(screenSaver), screenSaverInhibit.arg(1));
    takeAnswers();
    QCOMPARE(calls(gnome), QString());
}

void TestKeepAwake::answerAfterRelease_data()
{
    QTest::addColumn<bool>("requestAgain");
    QTest::addColumn<QString>("expected");
    QTest::newRow("released") << false << screenSaverInhibit.arg(1) + QLatin1String("; ") + screenSaverUninhibit.arg(1);
    QTest::newRow("requested again") << true << screenSaverInhibit.arg(1);
}

void TestKeepAwake::answerAfterRelease()
{
    QFETCH(bool, requestAgain);
    QFETCH(QString, expected);
    // The service answers late, so the release comes while the cookie is still on its way.
    FakeDesktopService service(m_bus->address(), FakeDesktopService::Kind::ScreenSaver, 200);
    QVERIFY(service.start());
    const auto keepAwake = makeKeepAwake();

    keepAwake->request();
    keepAwake->release();
    if (requestAgain)
        keepAwake->request();
    QTRY_COMPARE(calls(service), expected);
    QTest::qWait(400); // the answer has come; nothing more may follow it
    QCOMPARE(calls(service), expected);
}

void TestKeepAwake::destructorReleases_data()
{
    QTest::addColumn<int>("replyDelayMs");
    QTest::newRow("cookie held") << 0;
    QTest::newRow("cookie on its way") << 200;
}

void TestKeepAwake::destructorReleases()
{
    QFETCH(int, replyDelayMs);
    FakeDesktopService service(m_bus->address(), FakeDesktopService::Kind::ScreenSaver, replyDelayMs);
    QVERIFY(service.start());
    auto keepAwake = makeKeepAwake();

    keepAwake->request();
    QTRY_COMPARE(calls(service), screenSaverInhibit.arg(1));
    if (replyDelayMs == 0)
        takeAnswers();
    keepAwake.reset();
    QTRY_COMPARE(calls(service), screenSaverInhibit.arg(1) + QLatin1String("; ") + screenSaverUninhibit.arg(1));
}

void TestKeepAwake::callsFromOtherThreads()
{
    FakeDesktopService service(m_bus->address(), FakeDesktopService::Kind::ScreenSaver);
    QVERIFY(service.start());
    const auto keepAwake = makeKeepAwake();

    runOnOtherThread([&] { keepAwake->request(); });
    QTRY_COMPARE(calls(service), screenSaverInhibit.arg(1));
    runOnOtherThread([&] { keepAwake->release(); });
    QTRY_COMPARE(calls(service), screenSaverInhibit.arg(1) + QLatin1String("; ") + screenSaverUninhibit.arg(1));
}

void TestKeepAwake::manyThreadsLeaveNothingHeld()
{
    FakeDesktopService service(m_bus->address(), FakeDesktopService::Kind::ScreenSaver);
    QVERIFY(service.start());
    const auto keepAwake = makeKeepAwake();

    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back(QThread::create([&keepAwake, t] {
            for (int i = 0; i < 300; ++i) {
                if ((i + t) % 2 == 0)
                    keepAwake->request();
                else
                    keepAwake->release();
                QThread::usleep(20); // leave the main thread room to apply some of them
            }
        }));
        threads.back()->start();
    }
    // The main thread applies wishes while the threads still post them, as in the program.
    while (std::any_of(threads.begin(), threads.end(), [](const auto &thread) { return thread->isRunning(); }))
        QCoreApplication::processEvents();
    keepAwake->release();

    const auto balanced = [&] {
        const QStringList made = service.calls(m_connection);
        // Every Inhibit sent is in the list, as the query follows it on the same connection.
        return made.filter(QStringLiteral("UnInhibit(")).size() * 2 == made.size();
    };
    QTRY_VERIFY(balanced());
    // Every cookie was released once, by the connection that took it.
    const QString made = calls(service);
    QVERIFY2(!made.contains(QLatin1String("unknown")) && !made.contains(QLatin1String("another")), qPrintable(made));
}

void TestKeepAwake::withoutSessionBus_data()
{
    QTest::addColumn<bool>("platformBackend");
    QTest::newRow("bus that cannot be reached") << false;
    QTest::newRow("session bus address pointing nowhere") << true;
}

void TestKeepAwake::withoutSessionBus()
{
    QFETCH(bool, platformBackend);
    std::unique_ptr<KeepAwake> keepAwake;
    if (platformBackend) {
        // Only this case asks for the process's session bus, so it is connected here, to nowhere.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quorin-test-bus");
        keepAwake = std::make_unique<KeepAwake>();
    } else {
        const QDBusConnection dead = QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/quorin-test-bus"), QStringLiteral("dead"));
        QVERIFY(!dead.isConnected());
        keepAwake = std::make_unique<KeepAwake>(std::make_unique<DBusKeepAwake>(dead));
    }

    keepAwake->request();
    runOnOtherThread([&] { keepAwake->release(); });
    runOnOtherThread([&] { keepAwake->request(); });
    QCoreApplication::processEvents();
    keepAwake.reset();
    QCoreApplication::processEvents();
    // failOnWarning() has made sure that nothing was said.
}

QTEST_GUILESS_MAIN(TestKeepAwake)
#include "tst_keepawake.moc"
