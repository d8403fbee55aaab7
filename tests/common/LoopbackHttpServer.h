#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QThread>

class QTcpServer;

namespace quorin::test {

// A small HTTP/1.0 server on 127.0.0.1 that runs on its own thread, so that it answers even while
// the test's main thread is busy. Serves fixed bodies by path; anything else is a 404.
class LoopbackHttpServer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoopbackHttpServer)

public:
    LoopbackHttpServer();
    ~LoopbackHttpServer() override;

    void serve(const QString &path, const QByteArray &body, const QByteArray &contentType);
    quint16 port() const { return m_port; }
    QString url(const QString &path) const;
    int requestCount() const;
    int requestCount(const QString &path) const;

private:
    void start();
    void onNewConnection();

    QThread m_thread;
    QTcpServer *m_server = nullptr;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    QHash<QString, QPair<QByteArray, QByteArray>> m_bodies;
    int m_requests = 0;
    QHash<QString, int> m_requestsByPath;
};

} // namespace quorin::test
