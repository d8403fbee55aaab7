#include "LoopbackHttpServer.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QTcpServer>
#include <QTcpSocket>

namespace quorin::test {

LoopbackHttpServer::LoopbackHttpServer()
{
    moveToThread(&m_thread);
    m_thread.start();
    QMetaObject::invokeMethod(this, "start", Qt::BlockingQueuedConnection);
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    QMetaObject::invokeMethod(this, "stop", Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    const std::lock_guard lock(m_mutex);
}

void LoopbackHttpServer::start()
{
    m_server = new QTcpServer;
    connect(m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::onNewConnection);
    m_server->listen(QHostAddress::LocalHost, 0);
    m_port = m_server->serverPort();
}

void LoopbackHttpServer::stop()
{
    // Under the lock, which the destructor takes once the thread has ended: that orders this
    // thread's work before the object's end for ThreadSanitizer, which cannot see QThread::wait.
    const std::lock_guard lock(m_mutex);
    delete m_server;
    m_server = nullptr;
}

void LoopbackHttpServer::serve(const QString &path, const QByteArray &body, const QByteArray &contentType)
{
    const std::lock_guard lock(m_mutex);
    m_bodies.insert(path, {body, contentType});
}

void LoopbackHttpServer::serveWithRanges(const QString &path, const QByteArray &body, const QByteArray &contentType)
{
    const std::lock_guard lock(m_mutex);
    m_bodies.insert(path, {body, contentType});
    m_ranged.insert(path);
}

void LoopbackHttpServer::redirect(const QString &path, const QByteArray &location)
{
    const std::lock_guard lock(m_mutex);
    m_redirects.insert(path, location);
}

void LoopbackHttpServer::requireLogin(const QString &path, const QByteArray &credentials, const QByteArray &cookie)
{
    const std::lock_guard lock(m_mutex);
    m_logins.insert(path, {"Basic " + credentials.toBase64(), cookie});
}

QString LoopbackHttpServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port.load()).arg(path);
}

int LoopbackHttpServer::requestCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_requests;
}

int LoopbackHttpServer::requestCount(const QString &path) const
{
    const std::lock_guard lock(m_mutex);
    return m_requestsByPath.value(path);
}

QByteArray LoopbackHttpServer::lastRequest(const QString &path) const
{
    const std::lock_guard lock(m_mutex);
    return m_lastRequests.value(path);
}

void LoopbackHttpServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            QByteArray request = socket->property("request").toByteArray() + socket->readAll();
            socket->setProperty("request", request);
            if (!request.contains("\r\n\r\n"))
                return;
            const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
            const QString path = words.size() > 1 ? QString::fromUtf8(words.at(1)) : QString();
            QPair<QByteArray, QByteArray> found;
            QByteArray location;
            bool known = false;
            QPair<QByteArray, QByteArray> login;
            bool ranged = false;
            {
                const std::lock_guard lock(m_mutex);
                ++m_requests;
                ++m_requestsByPath[path];
                m_lastRequests.insert(path, request.left(request.indexOf("\r\n\r\n")));
                known = m_bodies.contains(path);
                if (known)
                    found = m_bodies.value(path);
                location = m_redirects.value(path);
                login = m_logins.value(path);
                ranged = m_ranged.contains(path);
            }
            // "Range: bytes=N-", the form engines ask for; any other form gets the whole body.
            qint64 from = -1;
            for (const QByteArray &line : request.left(request.indexOf("\r\n\r\n")).split('\n')) {
                const QByteArray header = line.trimmed();
                if (ranged && header.toLower().startsWith("range: bytes=") && header.endsWith('-')) {
                    bool number = false;
                    from = header.mid(13, header.size() - 14).toLongLong(&number);
                    if (!number)
                        from = -1;
                }
            }
            const auto loggedIn = [&request, &login] {
                for (const QByteArray &line : request.split('\n')) {
                    if (line.trimmed() == "Authorization: " + login.first)
                        return true;
                }
                return false;
            };
            QByteArray reply;
            if (!location.isEmpty()) {
                reply = "HTTP/1.0 302 Found\r\nLocation: " + location
                    + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            } else if (known && !login.first.isEmpty() && !loggedIn()) {
                reply = "HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"test\"\r\nContent-Length: 0\r\n"
                        "Connection: close\r\n\r\n";
            } else if (known && from >= 0 && from < found.first.size()) {
                const qint64 size = found.first.size();
                reply = "HTTP/1.0 206 Partial Content\r\nContent-Type: " + found.second + "\r\nAccept-Ranges: bytes"
                    + "\r\nContent-Range: bytes " + QByteArray::number(from) + '-' + QByteArray::number(size - 1) + '/'
                    + QByteArray::number(size) + "\r\nContent-Length: " + QByteArray::number(size - from)
                    + "\r\nConnection: close\r\n\r\n" + found.first.mid(from);
            } else if (known) {
                const QByteArray cookie = login.second.isEmpty() ? QByteArray() : "Set-Cookie: " + login.second + "\r\n";
                reply = "HTTP/1.0 200 OK\r\n" + cookie + "Content-Type: " + found.second + (ranged ? "\r\nAccept-Ranges: bytes" : "")
                    + "\r\nContent-Length: " + QByteArray::number(found.first.size()) + "\r\nConnection: close\r\n\r\n"
                    + found.first;
            } else {
                reply = "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            }
            socket->write(reply);
            socket->disconnectFromHost();
        });
    }
}

} // namespace quorin::test
