#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorin {

// What yt-dlp found behind a web page: the stream to play, and a separate sound stream when the
// site keeps picture and sound apart. Every address is http(s).
struct WebStream {
    QString video;
    QString audio; // empty when the video stream carries the sound
    QString title;
    // Headers the site expects with the stream (empty when not given or not fit to send).
    QString referrer;
    QString userAgent;
};

// yt-dlp's format choice: the best picture no taller than the screen with the best sound, else the
// best single stream that fits, else the best there is. No limit for a height of 0 or less.
QString webStreamFormat(int screenHeight);

// How yt-dlp is started for one address: fixed options (none from the user's configuration, one
// video, its description as JSON, nothing downloaded), then the address. That is one argument after
// "--", or, for an address that carries user information (a password, or a token as the user
// name), one line on standard input: the command line of a running program is open to every user
// of the machine.
struct WebStreamCommand
{
    QStringList arguments;
    QByteArray input; // for standard input, which is then closed; empty when there is none
};
WebStreamCommand webStreamCommand(const QString &address, int screenHeight);

// Reads yt-dlp's JSON description of one video (or of a playlist, whose first video is taken).
// The text is data: only http(s) addresses come out; anything else gives no stream, and
// `problem` says why.
std::optional<WebStream> parseWebStream(const QByteArray &json, QString *problem = nullptr);

// Text fit for one line of standard error: control characters become blanks, and a long text is cut.
QString oneLineText(QString text);

// True for an absolute http or https address with a host, free of blanks and control characters.
bool isWebStreamAddress(const QString &address);

} // namespace quorin
