/*
 * Tells a source's container by the signature in its first bytes, and by the extension of its name
 * when no byte came. containerOf() reads a local file directly and hands everything else to
 * firstBytesOverHttp(), which blocks in an event loop of its own until it has enough bytes, the
 * answer ends or the time is up. Bytes that came but match no signature give Other: the name is
 * not asked then.
 */
#include "thumbnails/SourceContainer.h"

#include "platform/sources/LocalPath.h"
#include "platform/sources/RegularFile.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <array>

namespace quorin {

namespace {

constexpr int headBytes = 1024;
// An address's first bytes are worth this much waiting, no more: past it, its name says.
constexpr int httpTimeoutMs = 1500;

// With packets of 188 the bytes tested are 0, 188 and 376; with 192 and offset 4 they are 4, 196
// and 388, as four bytes come before each sync byte there.
bool isMpegTs(const QByteArray &head, int packet, int offset)
{
    // Packets in a row, each starting with the sync byte: three of them, or as many as the head holds.
    int seen = 0;
    for (qsizetype at = offset; at < head.size() && seen < 3; at += packet, ++seen) {
        if (head.at(at) != 0x47)
            return false;
    }
    // One match proves little, 0x47 being a plain letter G: a head of 188 bytes or fewer never
    // passes.
    return seen >= 2;
}

bool isIsoMedia(const QByteArray &head)
{
    // Bytes 0 to 3 hold the box's size and 4 to 7 its type.
    if (head.size() < 8)
        return false;
    // The first box's type: what writers put first, the file type box or (without one, as older
    // QuickTime files and some cameras write) the movie, its data, or a filler.
    static constexpr std::array<const char *, 8> firstBoxes {"ftyp", "moov", "mdat", "wide", "free", "skip", "pdin", "styp"};
    const QByteArray type = head.mid(4, 4);
    for (const char *box : firstBoxes) {
        if (type == box)
            return true;
    }
    return false;
}

SourceContainer containerOfName(const QString &source)
{
    // Taking the path alone drops a query: "film.MKV?id=1" gives "mkv".
    const QString suffix = QFileInfo(QUrl(source).path()).suffix().toLower();
    if (suffix == u"mkv" || suffix == u"webm" || suffix == u"mk3d" || suffix == u"mka")
        return SourceContainer::Matroska;
    if (suffix == u"mp4" || suffix == u"m4v" || suffix == u"mov" || suffix == u"3gp")
        return SourceContainer::Mp4;
    if (suffix == u"ts" || suffix == u"m2ts" || suffix == u"mts" || suffix == u"m2t")
        return SourceContainer::MpegTs;
    return SourceContainer::Other;
}

} // namespace

SourceContainer containerOfHead(const QByteArray &head)
{
    if (head.startsWith(QByteArrayLiteral("\x1A\x45\xDF\xA3")))
        return SourceContainer::Matroska;
    if (isIsoMedia(head))
        return SourceContainer::Mp4;
    if (isMpegTs(head, 188, 0) || isMpegTs(head, 192, 4))
        return SourceContainer::MpegTs;
    return SourceContainer::Other;
}

// Both ends of a range count, so 1024 bytes are asked for as "bytes=0-1023". An address of another
// scheme returns empty before any request is made.
QByteArray firstBytesOverHttp(
    const QString &address, const QStringList &mediaOptions, int bytes, int timeoutMs, bool *rangesRefused)
{
    if (rangesRefused)
        *rangesRefused = false;
    const QUrl url(address);
    if (url.scheme() != u"http" && url.scheme() != u"https")
        return {};
    QNetworkRequest request(url);
    // Only the first bytes: a server without ranges sends the whole file, which is cut short.
    request.setRawHeader("Range", QByteArrayLiteral("bytes=0-").append(QByteArray::number(bytes - 1)));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(8);
    // 17 and 15 are the lengths of the two prefixes, so what follows the "=" is sent; other
    // options are passed over.
    for (const QString &option : mediaOptions) {
        if (option.startsWith(u":http-user-agent="))
            request.setHeader(QNetworkRequest::UserAgentHeader, option.mid(17));
        else if (option.startsWith(u":http-referrer="))
            request.setRawHeader("Referer", option.mid(15).toUtf8());
    }
    QNetworkAccessManager network;
    network.setCookieJar(nullptr);
    QEventLoop loop;
    QByteArray head;
    QNetworkReply *reply = network.get(request);
    // Reads only what is still missing, so `head` never outgrows `bytes`. An error status ends the
    // wait at once, and its body is left unread.
    const auto take = [&] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status != 0 && status != 200 && status != 206)
            return loop.quit();
        head += reply->read(bytes - head.size());
        if (head.size() >= bytes)
            loop.quit();
    };
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, take);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The limit covers the whole exchange, redirects included, not the pause between two blocks.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Takes what was still buffered when the loop ended, so a timeout keeps the bytes that did
    // come. An error page must not be judged as media, hence the clearing.
    if (status == 200 || status == 206)
        head += reply->read(bytes - head.size());
    else
        head.clear();
    // A 200 means the range was ignored, yet a server that announces byte ranges in that same
    // answer is not counted as refusing them.
    if (rangesRefused)
        *rangesRefused = status == 200 && reply->rawHeader("Accept-Ranges").trimmed().toLower() != "bytes";
    // Without this a server that ignored the range would go on sending the file.
    reply->abort();
    delete reply;
    return head;
}

SourceContainer containerOf(const QString &source, const QStringList &mediaOptions, bool *rangesRefused)
{
    // Set here as well because a local file never reaches firstBytesOverHttp().
    if (rangesRefused)
        *rangesRefused = false;
    QByteArray head;
    const QString local = localFileOf(source);
    if (!local.isEmpty()) {
        QFile file;
        if (openRegularFile(file, local))
            head = file.read(headBytes);
    } else {
        head = firstBytesOverHttp(source, mediaOptions, headBytes, httpTimeoutMs, rangesRefused);
    }
    // An empty file, or one that would not open, is also told by its name.
    return head.isEmpty() ? containerOfName(source) : containerOfHead(head);
}

} // namespace quorin
