/*
 * Queues incoming connections on a worker thread, collects each request in a property of its
 * socket and answers it from tables keyed by path. The test's thread fills those tables and reads
 * the counters while the worker looks paths up, so both sides take m_mutex; the port is atomic
 * instead. The constructor returns once start() has run, so url() can be used straight away. Each
 * connection carries one request and is closed after the reply.
 */
#include "LoopbackHttpServer.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QTcpServer>
#include <QTcpSocket>

namespace quorin::test {

LoopbackHttpServer::LoopbackHttpServer()
{
    // The move has to come before start() is invoked: the queued call runs in the thread the
    // object belongs to, and the QTcpServer made there must live where its event loop runs.
    moveToThread(&m_thread);
    m_thread.start();
    QMetaObject::invokeMethod(this, "start", Qt::BlockingQueuedConnection);
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // A blocking queued call from the worker itself would deadlock, so the object must be
    // destroyed from another thread. It also needs the event loop still running, hence stop()
    // before quit().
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
    // Deleted on the thread that made it; sockets still open are the server's children and go with
    // it.
    delete m_server;
    m_server = nullptr;
}

void LoopbackHttpServer::serve(const QString &path, const QByteArray &body, const QByteArray &contentType, bool ranges)
{
    const std::lock_guard lock(m_mutex);
    m_bodies.insert(path, {body, contentType});
    // Written on each call, so serving a path again without ranges switches them off.
    m_ranged.insert(path, ranges);
}

void LoopbackHttpServer::redirect(const QString &path, const QByteArray &location)
{
    const std::lock_guard lock(m_mutex);
    m_redirects.insert(path, location);
}

void LoopbackHttpServer::requireLogin(const QString &path, const QByteArray &credentials, const QByteArray &cookie)
{
    const std::lock_guard lock(m_mutex);
    // Stored as the header value to compare with: "user:password" becomes "Basic
    // dXNlcjpwYXNzd29yZA==".
    m_logins.insert(path, {"Basic " + credentials.toBase64(), cookie});
}

QString LoopbackHttpServer::url(const QString &path) const
{
    // The path is put in last, so a "%20" in it is not taken for a placeholder.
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
            // A request may arrive in several pieces; what came so far is kept on the socket until
            // the blank line that ends the headers.
            QByteArray request = socket->property("request").toByteArray() + socket->readAll();
            socket->setProperty("request", request);
            if (!request.contains("\r\n\r\n"))
                return;
            // "GET /a.mp4 HTTP/1.0" gives "/a.mp4". A query string stays part of the path, so it
            // must match the key exactly.
            const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
            const QString path = words.size() > 1 ? QString::fromUtf8(words.at(1)) : QString();
            QPair<QByteArray, QByteArray> found;
            QByteArray location;
            bool known = false;
            QPair<QByteArray, QByteArray> login;
            bool ranged = false;
            {
                // Everything the reply needs is copied out here, so the lock is not held while it
                // is built and sent. The request is counted whatever the answer, a 401 or 404
                // included.
                const std::lock_guard lock(m_mutex);
                ++m_requests;
                ++m_requestsByPath[path];
                m_lastRequests.insert(path, request.left(request.indexOf("\r\n\r\n")));
                known = m_bodies.contains(path);
                if (known)
                    found = m_bodies.value(path);
                location = m_redirects.value(path);
                login = m_logins.value(path);
                ranged = m_ranged.value(path);
            }
            // "Range: bytes=FIRST-" or "bytes=FIRST-LAST", as the engine asks.
            qint64 first = -1;
            qint64 last = -1;
            const qsizetype rangeAt = request.toLower().indexOf("\r\nrange: bytes=");
            if (ranged && known && rangeAt >= 0) {
                // 15 is the length of "\r\nrange: bytes="; lowering the case moves no offset, so
                // the index fits the original request.
                const qsizetype from = rangeAt + 15;
                const QList<QByteArray> ends = request.mid(from, request.indexOf("\r\n", from) - from).trimmed().split('-');
                bool ok = false;
                // For a body of 1000 bytes, "100-" gives first 100 and last 999, thus 900 bytes.
                // "0-5000" is cut to 0-999. "-500" has no first number, leaves first at -1 and
                // gets the whole body.
                first = ends.value(0).toLongLong(&ok);
                if (!ok || first < 0)
                    first = -1;
                last = ends.value(1).isEmpty() ? found.first.size() - 1 : ends.value(1).toLongLong();
                last = qMin<qint64>(last, found.first.size() - 1);
            }
            const auto loggedIn = [&request, &login] {
                for (const QByteArray &line : request.split('\n')) {
                    if (line.trimmed() == "Authorization: " + login.first)
                        return true;
                }
                return false;
            };
            QByteArray reply;
            // The order decides: a redirect wins over a body at the same path, and the login is
            // checked before any range.
            if (!location.isEmpty()) {
                reply = "HTTP/1.0 302 Found\r\nLocation: " + location
                    + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            } else if (known && !login.first.isEmpty() && !loggedIn()) {
                reply = "HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"test\"\r\nContent-Length: 0\r\n"
                        "Connection: close\r\n\r\n";
            } else if (known && first >= found.first.size()) {
                // Without a usable range, first is -1 and cannot get here, even for an empty body.
                // An empty body asked from byte 0 does.
                reply = "HTTP/1.0 416 Range Not Satisfiable\r\nContent-Range: bytes */"
                    + QByteArray::number(found.first.size()) + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            } else if (known && first >= 0) {
                reply = "HTTP/1.0 206 Partial Content\r\nContent-Type: " + found.second + "\r\nAccept-Ranges: bytes"
                    + "\r\nContent-Range: bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/'
                    + QByteArray::number(found.first.size()) + "\r\nContent-Length: " + QByteArray::number(last - first + 1)
                    + "\r\nConnection: close\r\n\r\n" + found.first.mid(first, last - first + 1);
            } else if (known) {
                const QByteArray cookie = login.second.isEmpty() ? QByteArray() : "Set-Cookie: " + login.second + "\r\n";
                reply = "HTTP/1.0 200 OK\r\n" + cookie + "Content-Type: " + found.second + (ranged ? "\r\nAccept-Ranges: bytes" : "")
                    + "\r\nContent-Length: " + QByteArray::number(found.first.size()) + "\r\nConnection: close\r\n\r\n"
                    + found.first;
            } else {
                reply = "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            }
            socket->write(reply);
            // Closes after the pending bytes have been written; the disconnected signal then
            // deletes the socket.
            socket->disconnectFromHost();
        });
    }
}

} // namespace quorin::test
