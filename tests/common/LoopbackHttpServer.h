#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QObject>
#include <QThread>

#include <atomic>
#include <mutex>

class QTcpServer;

namespace quorin::test {

// A small HTTP/1.0 server on 127.0.0.1 that runs on its own thread, so that it answers even while
// the test's main thread is busy. Serves fixed bodies and redirects by path; anything else is a 404.
// A body is sent whole from its start, whatever the request asks, as a simple file server does
// (no byte ranges), unless it was served with ranges.
class LoopbackHttpServer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoopbackHttpServer)

public:
    LoopbackHttpServer();
    ~LoopbackHttpServer() override;

    // With `ranges`, a request for a range of bytes gets that range (206), as most servers answer;
    // without, the whole body, as a simple server does.
    void serve(const QString &path, const QByteArray &body, const QByteArray &contentType, bool ranges = false);
    void serveWithRanges(const QString &path, const QByteArray &body, const QByteArray &contentType)
    {
        serve(path, body, contentType, true);
    }
    // Answers `path` with a 302 to `location`, wherever that points.
    void redirect(const QString &path, const QByteArray &location);
    // Answers `path` only to a request that logs in with Basic `credentials` ("user:password"), with
    // `cookie` set; anything else gets a 401 that asks for them.
    void requireLogin(const QString &path, const QByteArray &credentials, const QByteArray &cookie);
    quint16 port() const { return m_port.load(); }
    QString url(const QString &path) const;
    int requestCount() const;
    int requestCount(const QString &path) const;
    // The request line and headers of the latest request for `path`, as they came.
    QByteArray lastRequest(const QString &path) const;

private:
    // Called by name across threads, so that no call object of ours crosses them (ThreadSanitizer
    // cannot see how Qt hands those over); the state they share is under std primitives.
    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    void onNewConnection();

    QThread m_thread;
    QTcpServer *m_server = nullptr;
    std::atomic<quint16> m_port {0};
    mutable std::mutex m_mutex;
    QHash<QString, QPair<QByteArray, QByteArray>> m_bodies;
    QHash<QString, QByteArray> m_redirects;
    QHash<QString, QPair<QByteArray, QByteArray>> m_logins; // the Authorization expected, the cookie
    QHash<QString, bool> m_ranged;
    int m_requests = 0;
    QHash<QString, int> m_requestsByPath;
    QHash<QString, QByteArray> m_lastRequests;
};

} // namespace quorin::test
