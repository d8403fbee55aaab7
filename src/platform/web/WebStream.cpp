#include "platform/web/WebStream.h"

#include "platform/sources/SourceNames.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace quorin {

namespace {

// A playlist inside a playlist is rare; deeper nesting is no page a person watches.
constexpr int deepestPlaylist = 4;
constexpr qsizetype longestHeader = 4096;
constexpr qsizetype longestLine = 300;

std::optional<WebStream> noStream(QString *problem, const QString &why)
{
    if (problem)
        *problem = why;
    return std::nullopt;
}

// A header value goes into the request line by line: one with a line break or another control
// character could add headers of its own.
QString headerValue(const QJsonObject &format, QLatin1String name)
{
    const QString value = format.value(QLatin1String("http_headers")).toObject().value(name).toString();
    if (value.size() > longestHeader)
        return {};
    for (const QChar c : value) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return {};
    }
    return value;
}

// What follows "#" never reaches the server, and the engine takes "#" as the separator of its
// list of sound streams.
QString withoutFragment(const QString &address)
{
    return address.section(QLatin1Char('#'), 0, 0);
}

} // namespace

QString webStreamFormat(int screenHeight)
{
    if (screenHeight <= 0)
        return QStringLiteral("bv*+ba/b");
    // "<=?" lets a format of unknown height through: a plain <video> on a page has none.
    return QStringLiteral("bv*[height<=?%1]+ba/b[height<=?%1]/bv*+ba/b").arg(screenHeight);
}

WebStreamCommand webStreamCommand(const QString &address, int screenHeight)
{
    WebStreamCommand command;
    command.arguments = {QStringLiteral("--ignore-config"), QStringLiteral("--no-playlist"),
        QStringLiteral("--playlist-items"), QStringLiteral("1"), QStringLiteral("--socket-timeout"), QStringLiteral("15"),
        QStringLiteral("--dump-single-json"), QStringLiteral("--format"), webStreamFormat(screenHeight)};
    // A user name alone may be the secret too (https://TOKEN@host/).
    if (QUrl(address).userInfo().isEmpty()) {
        command.arguments << QStringLiteral("--") << address;
        return command;
    }
    // yt-dlp reads one address per line and trims each: blanks and control characters are
    // escaped, so that the address stays one line and whole.
    QByteArray line = address.toUtf8();
    for (qsizetype i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line.at(i));
        if (c <= 0x20 || c == 0x7f) {
            const QByteArray escaped = '%' + QByteArray::number(c, 16).rightJustified(2, '0').toUpper();
            line.replace(i, 1, escaped);
            i += escaped.size() - 1;
        }
    }
    command.arguments << QStringLiteral("--batch-file") << QStringLiteral("-");
    command.input = line + '\n';
    return command;
}

QString oneLineText(QString text)
{
    for (QChar &c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
    }
    text = text.simplified();
    if (text.size() > longestLine)
        text = text.left(longestLine) + QStringLiteral("…");
    return text;
}

bool isWebStreamAddress(const QString &address)
{
    if (address.isEmpty())
        return false;
    for (const QChar c : address) {
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f)
            return false;
    }
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

std::optional<WebStream> parseWebStream(const QByteArray &json, QString *problem)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return noStream(problem, QStringLiteral("its answer is no JSON object"));
    QJsonObject info = document.object();
    const QString listTitle = info.value(QLatin1String("title")).toString();
    for (int depth = 0;; ++depth) {
        const QString type = info.value(QLatin1String("_type")).toString();
        if (type != QLatin1String("playlist") && type != QLatin1String("multi_video"))
            break;
        if (depth == deepestPlaylist)
            return noStream(problem, QStringLiteral("its playlists nest too deep"));
        const QJsonArray entries = info.value(QLatin1String("entries")).toArray();
        const auto first
            = std::find_if(entries.begin(), entries.end(), [](const QJsonValue &entry) { return entry.isObject(); });
        if (first == entries.end())
            return noStream(problem, QStringLiteral("it found a playlist without videos"));
        info = (*first).toObject();
    }

    WebStream stream;
    stream.title = info.value(QLatin1String("title")).toString(listTitle);
    QJsonObject video = info;
    QJsonObject audio;
    const QJsonArray formats = info.value(QLatin1String("requested_formats")).toArray();
    if (!formats.isEmpty()) {
        // Picture first, then sound, as the format choice names them.
        video = formats.at(0).toObject();
        if (formats.size() > 1)
            audio = formats.at(1).toObject();
        const auto soundOnly = [](const QJsonObject &format) {
            return format.value(QLatin1String("vcodec")).toString() == QLatin1String("none");
        };
        if (soundOnly(video) && !audio.isEmpty() && !soundOnly(audio))
            std::swap(video, audio);
    }
    stream.video = video.value(QLatin1String("url")).toString();
    stream.audio = audio.value(QLatin1String("url")).toString();
    if (!isWebStreamAddress(stream.video))
        return noStream(problem, QStringLiteral("it gave no http(s) stream"));
    if (!audio.isEmpty() && !isWebStreamAddress(stream.audio))
        return noStream(problem, QStringLiteral("it gave a sound stream that is no http(s) address"));
    stream.video = withoutFragment(stream.video);
    stream.audio = withoutFragment(stream.audio);
    // A page's password is never sent on to the stream's server (nor may a Referer carry one).
    stream.referrer = withoutUserInfo(headerValue(video, QLatin1String("Referer")));
    stream.userAgent = headerValue(video, QLatin1String("User-Agent"));
    return stream;
}

} // namespace quorin
