/*
 * Runs a helper program as a child process and talks to it in two ways. Its standard output
 * carries one line that tells start() it is ready; after that, calls() asks it over the bus for
 * what it recorded. start() therefore has to succeed before calls() can give a useful answer.
 */
#include "FakeDesktopService.h"

#include <QDBusMessage>

namespace quorin::test {

FakeDesktopService::FakeDesktopService(const QString &busAddress, Kind kind, int replyDelayMs)
    : m_busAddress(busAddress)
    , m_kind(kind)
    , m_replyDelayMs(replyDelayMs)
{
}

FakeDesktopService::~FakeDesktopService()
{
    // Asks the process to end, and kills it after 3 seconds without effect. The last wait collects
    // a killed process, and returns at once when it has already ended.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(3000);
    }
}

bool FakeDesktopService::start()
{
    QStringList args {
        QStringLiteral("--address"), m_busAddress, QStringLiteral("--delay"), QString::number(m_replyDelayMs)};
    switch (m_kind) {
    case Kind::ScreenSaver:
        args << QStringLiteral("--service") << QStringLiteral("screensaver");
        break;
    case Kind::ScreenSaverShortPath:
        args << QStringLiteral("--service") << QStringLiteral("screensaver") << QStringLiteral("--path")
             << QStringLiteral("/ScreenSaver");
        break;
    case Kind::GnomeSession:
        args << QStringLiteral("--service") << QStringLiteral("gnome");
        break;
    }
    // Errors go to the test's own error output, which leaves standard output to the ready line
    // alone.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(QUORIN_FAKE_SCREENSAVER), args);
    if (!m_process.waitForStarted(5000))
        return false;
    // Output may come in pieces, so this waits for a whole line. The 5 seconds apply to each wait,
    // not to the sum.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(5000))
            return false;
    }
    return m_process.readLine().trimmed() == "ready";
}

QStringList FakeDesktopService::calls(const QDBusConnection &via) const
{
    const QString name = m_kind == Kind::GnomeSession ? QStringLiteral("org.gnome.SessionManager")
                                                      : QStringLiteral("org.freedesktop.ScreenSaver");
    const QDBusMessage reply = via.call(QDBusMessage::createMethodCall(
        name, QStringLiteral("/quorin/Recorder"), QStringLiteral("quorin.test.Recorder"), QStringLiteral("Calls")));
    // A failed call comes back as a single "error: ..." entry, so that a comparison in a test
    // shows the reason instead of an empty list.
    return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toStringList()
                                                      : QStringList {QStringLiteral("error: ") + reply.errorMessage()};
}

} // namespace quorin::test
