#include "engine/WebPageFallback.h"

#include "platform/sources/SecretText.h"

#include <QUrl>

#include <utility>

namespace quorin {

namespace {

// An address as standard error shows it: one line, without the password it may carry.
QString addressForLog(const QString &page)
{
    const QUrl url(page);
    return oneLineText(url.isValid() ? url.toString(QUrl::RemoveUserInfo) : page);
}

// yt-dlp's own words may repeat the address, password included, or a request's headers.
QString problemForLog(const QString &page, QString problem)
{
    const QUrl url(page);
    if (url.isValid() && !url.password().isEmpty()) {
        problem.replace(page, addressForLog(page));
        problem.replace(url.password(QUrl::FullyDecoded), QStringLiteral("…"));
        problem.replace(url.password(QUrl::FullyEncoded), QStringLiteral("…"));
    }
    return oneLineText(withoutSecrets(problem));
}

} // namespace

WebPageFallback::WebPageFallback(QObject *parent)
    : QObject(parent)
{
    connect(&m_resolver, &WebStreamResolver::resolved, this, &WebPageFallback::streamFound);
    connect(&m_resolver, &WebStreamResolver::failed, this, [](const QString &page, const QString &problem) {
        qWarning("quorin: yt-dlp found no video to play in %s: %s", qUtf8Printable(addressForLog(page)),
            qUtf8Printable(problemForLog(page, problem)));
    });
}

WebPageFallback::~WebPageFallback() = default;

bool WebPageFallback::isWebAddress(const QString &mrl)
{
    const QUrl url(mrl);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void WebPageFallback::sourceStarted(const QString &mrl)
{
    m_resolver.cancel();
    m_candidate = isWebAddress(mrl) ? mrl : QString();
    m_handedOn = false;
}

void WebPageFallback::streamStarted()
{
    m_candidate.clear();
    m_handedOn = false;
}

void WebPageFallback::cancel()
{
    m_resolver.cancel();
    m_candidate.clear();
}

bool WebPageFallback::handOn(int screenHeight)
{
    if (m_handedOn)
        return true;
    if (m_candidate.isEmpty())
        return false;
    const QString page = std::exchange(m_candidate, QString());
    if (!m_resolver.start(page, screenHeight)) {
        // Repeat plays such a page again and again: it is said once.
        if (std::exchange(m_toldUnplayable, page) == page)
            return false;
        qWarning("quorin: %s does not play by itself, and yt-dlp, which finds the video in such pages, is not "
                 "installed",
            qUtf8Printable(addressForLog(page)));
        return false;
    }
    m_handedOn = true;
    return true;
}

QStringList WebPageFallback::mediaOptions(const WebStream &stream)
{
    QStringList options;
    // Sound kept apart from the picture plays as a slave of the picture's input, in step with it.
    if (!stream.audio.isEmpty())
        options << QStringLiteral(":input-slave=") + stream.audio;
    if (!stream.referrer.isEmpty())
        options << QStringLiteral(":http-referrer=") + stream.referrer;
    if (!stream.userAgent.isEmpty())
        options << QStringLiteral(":http-user-agent=") + stream.userAgent;
    return options;
}

} // namespace quorin
