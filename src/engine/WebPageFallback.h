#pragma once

#include "platform/web/WebStream.h"
#include "platform/web/WebStreamResolver.h"

#include <QObject>
#include <QString>

namespace quorin {

// The second chance of an http(s) address that the engine cannot play by itself, such as a web
// page that holds a video: yt-dlp is asked for the stream. The engine's own ways come first, so an
// address that plays, or that resolves into sub-items, never waits on yt-dlp.
//
// The player control tells it what happens to the source the user gave; it keeps the one address
// on trial, and whether that address went to yt-dlp.
class WebPageFallback final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WebPageFallback)

public:
    explicit WebPageFallback(QObject *parent = nullptr);
    ~WebPageFallback() override;

    // A source the user gave begins; whatever yt-dlp was doing for the one before ends.
    void sourceStarted(const QString &mrl);
    // The stream that yt-dlp found begins: it gets no second chance of its own.
    void streamStarted();
    // The engine ended or failed on the current source without finding anything to play in it and
    // without sub-items: an http(s) source goes to yt-dlp. True when it went (now or already),
    // false when there is nothing to ask.
    bool handOn(int screenHeight);
    // Stop: yt-dlp, if it works, is ended.
    void cancel();

    bool isHandedOn() const { return m_handedOn; }
    bool isResolving() const { return m_resolver.isRunning(); }

    // The engine's media options for a stream: its separate sound, the headers the site expects.
    static QStringList mediaOptions(const WebStream &stream);
    // True for an address that may get a second chance: http or https with a host.
    static bool isWebAddress(const QString &mrl);

Q_SIGNALS:
    void streamFound(const QString &page, const quorin::WebStream &stream);

private:
    WebStreamResolver m_resolver;
    // The address on trial: the current source, when it is http(s) and not yet handed on.
    QString m_candidate;
    // The current source went to yt-dlp: its end is not the end of what the user sees.
    bool m_handedOn = false;
    // The address last said to play nothing for want of yt-dlp.
    QString m_toldUnplayable;
};

} // namespace quorin
