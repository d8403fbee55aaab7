#pragma once

#include "platform/web/WebStream.h"

#include <QObject>
#include <QProcess>
#include <QTimer>

namespace quorin {

// Asks yt-dlp, as found on PATH, for the stream behind a web page. yt-dlp runs as a child process
// of its own (in a process group of its own, so that whatever it starts ends with it, and with the
// window, however the window ends), never
// through a shell, with the address as one argument; the main thread never waits for it. It is
// ended when a new question, cancel() or the resolver's end comes first, and after a time limit.
class WebStreamResolver final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WebStreamResolver)

public:
    static constexpr int defaultTimeLimitMs = 60000;

    explicit WebStreamResolver(QObject *parent = nullptr);
    ~WebStreamResolver() override;

    // yt-dlp as found on PATH now, or empty.
    static QString program();

    // Drops any question still open and asks about `address`. False, with nothing started and no
    // signal, when yt-dlp is not on PATH or no process could be made for it.
    bool start(const QString &address, int screenHeight);
    // Ends the yt-dlp at work; no signal follows.
    void cancel();
    bool isRunning() const { return m_process != nullptr; }
    // The process id of the yt-dlp at work, or 0.
    qint64 processId() const;
    void setTimeLimit(int ms) { m_timeLimit.setInterval(ms); }

Q_SIGNALS:
    void resolved(const QString &address, const quorin::WebStream &stream);
    // `problem` is one line: yt-dlp's own error when it gave one.
    void failed(const QString &address, const QString &problem);

private:
    void readOutput();
    void readErrors();
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onStartFailed(QProcess::ProcessError error);
    void fail(const QString &problem);
    // Ends the process and lets it go; it is reaped once it is gone.
    void release();

    QProcess *m_process = nullptr;
    QString m_address;
    QByteArray m_output;
    QByteArray m_errors;
    QTimer m_timeLimit;
    bool m_starting = false;
};

} // namespace quorin
