/*
 * Runs the real programs as child processes and reads what they leave in the runtime folder and
 * show on the X display. setUpSandbox() has to come first, since start() and folder() use the
 * temporary folders it makes. Programs started after that share the runtime folder, so they can
 * meet each other. tearDownSandbox() kills what still runs and forgets the extra environment.
 */
#include "InstanceProcesses.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <sys/stat.h>

namespace quorin::test {

QString InstanceProcesses::entryProgram()
{
    return QStringLiteral(QUORIN_BIN);
}

QString InstanceProcesses::windowProgram()
{
    return QStringLiteral(QUORIN_WINDOW_BIN);
}

void InstanceProcesses::setUpSandbox()
{
    m_runtime = std::make_unique<QTemporaryDir>();
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(::chmod(QFile::encodeName(m_runtime->path()).constData(), 0700) == 0);
}

void InstanceProcesses::tearDownSandbox()
{
    // The temporary folders stay until the next setUpSandbox() replaces them, by which time the
    // processes using them have ended.
    for (const auto &process : m_processes) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    m_processes.clear();
    m_environment.clear();
}

QStringList InstanceProcesses::folderEntries() const
{
    QStringList names = QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

QStringList InstanceProcesses::handoffFiles() const
{
    return folderEntries().filter(
        QRegularExpression(QStringLiteral("^quorin_msg_"), QRegularExpression::CaseInsensitiveOption));
}

QProcess *InstanceProcesses::start(
    const QString &program, const QStringList &arguments, const QString &workingDirectory)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime->path());
    environment.remove(QStringLiteral("QUORIN_LOCK_FD"));
    // Applied last, so a test can override even XDG_RUNTIME_DIR; folder() still points into
    // m_runtime then.
    for (auto it = m_environment.cbegin(); it != m_environment.cend(); ++it)
        environment.insert(it.key(), it.value());
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(workingDirectory.isEmpty() ? m_work->path() : workingDirectory);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->start(program, arguments);
    m_processes.push_back(std::move(process));
    return m_processes.back().get();
}

int InstanceProcesses::runToEnd(const QStringList &arguments, const QString &workingDirectory, QString *errorOutput)
{
    QProcess *process = start(entryProgram(), arguments, workingDirectory);
    // A program that runs too long is left to tearDownSandbox(); a crash gives -1 as well.
    if (!process->waitForFinished(10000))
        return -1;
    if (errorOutput)
        *errorOutput = QString::fromLocal8Bit(process->readAllStandardError());
    return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
}

XWindowProbe::Window InstanceProcesses::waitForWindow(QProcess *process)
{
    const QDeadlineTimer deadline(startTimeoutMs);
    // Gives up early when the process has ended, as no window can follow.
    while (process->state() != QProcess::NotRunning && !deadline.hasExpired()) {
        const XWindowProbe::Window window = m_x.mainWindowOf(process->processId());
        if (window.id != 0)
            return window;
        // Waiting this way keeps the event loop running, through which QProcess learns that the
        // program has ended.
        QTest::qWait(50);
    }
    return {};
}

int InstanceProcesses::dialogsOf(QProcess *process)
{
    int dialogs = 0;
    for (const XWindowProbe::Window &window : m_x.windowsOf(process->processId()))
        dialogs += m_x.isDialog(window.id) ? 1 : 0;
    return dialogs;
}

QString InstanceProcesses::copyOfVideo(const QString &directory, const QString &name)
{
    const QString path = directory + QLatin1Char('/') + name;
    QFile::copy(quorin::test::fixture(QStringLiteral("video.mp4")), path);
    return path;
}

} // namespace quorin::test
