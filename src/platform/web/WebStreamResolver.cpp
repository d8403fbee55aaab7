#include "platform/web/WebStreamResolver.h"

#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>
#include <utility>

namespace quorin {

namespace {

// A video's description is a few megabytes at most (every format and every caption language).
constexpr qsizetype largestAnswer = 32 * 1024 * 1024;
// Only the end of what yt-dlp says on its error output is kept: its error comes last.
constexpr qsizetype errorTail = 16 * 1024;

// yt-dlp's last "ERROR:" line, or its last line when it gave none.
QString lastError(const QByteArray &errors)
{
    const QList<QByteArray> lines = errors.split('\n');
    QByteArray last;
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QByteArray line = it->trimmed();
        if (line.startsWith("ERROR:"))
            return oneLineText(QString::fromUtf8(line.mid(6)));
        if (last.isEmpty())
            last = line;
    }
    return oneLineText(QString::fromUtf8(last));
}

// The read end of a pipe whose write end only this process holds (closed on exec): it reads its
// end of file once this process is gone, however it ended.
int lifeLineReadEnd()
{
    static const int readEnd = [] {
        int ends[2] = {-1, -1};
        return ::pipe2(ends, O_CLOEXEC) == 0 ? ends[0] : -1;
    }();
    return readEnd;
}

// Runs in yt-dlp's process before its exec, so only calls that are safe after a fork. yt-dlp gets
// a group of its own, ended with the window: yt-dlp itself by its parent-death signal, and its
// group (whatever it started) by a keeper in that group that waits for the window's end.
void becomeGroupWithKeeper(int lifeLine)
{
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const pid_t ytDlp = ::getpid();
    if (lifeLine < 3 || ::fork() != 0)
        return;
    // The keeper: it ends the group when the window is gone (its life line reads its end) or
    // yt-dlp is (its parent changes); no parent-death signal, which could end it before the group.
    // It holds nothing of yt-dlp's (its output pipes among them) but the life line.
    ::close_range(0, unsigned(lifeLine) - 1, 0);
    ::close_range(unsigned(lifeLine) + 1, ~0U, 0);
    pollfd line = {lifeLine, POLLIN, 0};
    while (::getppid() == ytDlp && ::poll(&line, 1, 500) <= 0) {
    }
    ::kill(0, SIGKILL);
    ::_exit(0);
}

void killGroup(QProcess *process)
{
    const qint64 pid = process->processId();
    if (pid > 0 && process->state() != QProcess::NotRunning)
        ::kill(-static_cast<pid_t>(pid), SIGKILL);
    process->kill();
}

} // namespace

WebStreamResolver::WebStreamResolver(QObject *parent)
    : QObject(parent)
{
    m_timeLimit.setSingleShot(true);
    m_timeLimit.setInterval(defaultTimeLimitMs);
    connect(&m_timeLimit, &QTimer::timeout, this,
        [this] { fail(QStringLiteral("it found nothing within %1 s").arg(m_timeLimit.interval() / 1000)); });
}

WebStreamResolver::~WebStreamResolver()
{
    release();
    // Killed already; each is reaped here (a moment) so that no child outlives the resolver.
    for (QProcess *process : findChildren<QProcess *>(Qt::FindDirectChildrenOnly)) {
        process->disconnect(this);
        killGroup(process);
        process->waitForFinished(1000);
        delete process;
    }
}

QString WebStreamResolver::program()
{
    return QStandardPaths::findExecutable(QStringLiteral("yt-dlp"));
}

bool WebStreamResolver::start(const QString &address, int screenHeight)
{
    cancel();
    const QString found = program();
    if (found.isEmpty())
        return false;
    m_address = address;
    m_output.clear();
    m_errors.clear();
    m_process = new QProcess(this);
    m_process->setProgram(found);
    const WebStreamCommand command = webStreamCommand(address, screenHeight);
    m_process->setArguments(command.arguments);
    if (command.input.isEmpty())
        m_process->setStandardInputFile(QProcess::nullDevice());
    // A group of its own: a kill reaches whatever yt-dlp starts (a script interpreter, ffprobe),
    // and so does the window's end, however it comes (a kill -9 included).
    const int lifeLine = lifeLineReadEnd();
    m_process->setChildProcessModifier([lifeLine] { becomeGroupWithKeeper(lifeLine); });
    connect(m_process, &QProcess::readyReadStandardOutput, this, &WebStreamResolver::readOutput);
    connect(m_process, &QProcess::readyReadStandardError, this, &WebStreamResolver::readErrors);
    connect(m_process, &QProcess::finished, this, &WebStreamResolver::onFinished);
    connect(m_process, &QProcess::errorOccurred, this, &WebStreamResolver::onStartFailed);
    m_timeLimit.start();
    // A process that cannot be made at all (no descriptor for a pipe, no fork) is said at once,
    // within start(): a plain failure, as without yt-dlp.
    m_starting = true;
    m_process->start();
    m_starting = false;
    if (!m_process || m_process->state() == QProcess::NotRunning) {
        cancel();
        return false;
    }
    if (!command.input.isEmpty()) {
        // Held until the process runs, then written; the end of input follows it.
        m_process->write(command.input);
        m_process->closeWriteChannel();
    }
    return true;
}

void WebStreamResolver::cancel()
{
    m_timeLimit.stop();
    release();
}

qint64 WebStreamResolver::processId() const
{
    return m_process ? m_process->processId() : 0;
}

void WebStreamResolver::release()
{
    QProcess *process = std::exchange(m_process, nullptr);
    if (!process)
        return;
    process->disconnect(this);
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    killGroup(process);
}

void WebStreamResolver::readOutput()
{
    m_output += m_process->readAllStandardOutput();
    if (m_output.size() > largestAnswer)
        fail(QStringLiteral("its answer is longer than %1 MiB").arg(largestAnswer / 1024 / 1024));
}

void WebStreamResolver::readErrors()
{
    m_errors += m_process->readAllStandardError();
    if (m_errors.size() > errorTail)
        m_errors = m_errors.right(errorTail);
}

void WebStreamResolver::onFinished(int exitCode, QProcess::ExitStatus status)
{
    m_output += m_process->readAllStandardOutput();
    m_errors += m_process->readAllStandardError();
    if (status != QProcess::NormalExit) {
        fail(QStringLiteral("it crashed"));
        return;
    }
    if (exitCode != 0) {
        const QString said = lastError(m_errors);
        fail(said.isEmpty() ? QStringLiteral("it ended with exit code %1").arg(exitCode) : said);
        return;
    }
    QString problem;
    const std::optional<WebStream> stream = parseWebStream(m_output, &problem);
    if (!stream) {
        fail(problem);
        return;
    }
    m_timeLimit.stop();
    release();
    m_output.clear();
    // Last, and with copies: a receiver may ask again or end the resolver.
    const QString address = m_address;
    Q_EMIT resolved(address, *stream);
}

void WebStreamResolver::onStartFailed(QProcess::ProcessError error)
{
    if (m_starting)
        return; // start() returns false instead
    if (error == QProcess::FailedToStart)
        fail(QStringLiteral("it could not be started: %1").arg(oneLineText(m_process->errorString())));
}

void WebStreamResolver::fail(const QString &problem)
{
    m_timeLimit.stop();
    release();
    m_output.clear();
    const QString address = m_address;
    Q_EMIT failed(address, problem);
}

} // namespace quorin
