// The window program. The process entry becomes it in place once it holds the instance lock;
// started on its own, it makes the same start decision itself.
#include "engine/VideoPlatform.h"
#include "i18n/Translations.h"
#include "platform/instance/InstanceStart.h"
#include "platform/instance/StartupNotification.h"
#include "platform/system/EndSignals.h"
#include "platform/system/StartTimeline.h"
#include "platform/system/TeardownWatchdog.h"
#include "window/TForm2.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>

namespace {

// The installed theme icon, so that a theme of the user's may restyle it; the copy built into the
// program stands in when quorin runs uninstalled.
QIcon applicationIcon()
{
    QIcon builtIn;
    for (int size : {16, 32, 48, 64, 128, 256})
        builtIn.addFile(QStringLiteral(":/icons/%1x%1/quorin.png").arg(size), QSize(size, size));
    return QIcon::fromTheme(QStringLiteral("quorin"), builtIn);
}

// The user sees nothing of the teardown: it may take this long before the process ends without it.
constexpr std::chrono::milliseconds teardownBound {5000};

} // namespace

int main(int argc, char *argv[])
{
    quorin::startup::markMain();
    quorin::prepareVideoPlatform();
    quorin::CommandLine commandLine(argc, argv);
    if (commandLine.request() == quorin::CommandLine::Request::Help) {
        // No display is needed for the text: a core application holds the translators.
        int coreArgc = 1;
        QCoreApplication core(coreArgc, argv);
        const quorin::Translations translations;
        std::fputs(qUtf8Printable(QCoreApplication::translate("Usage", quorin::usageText())), stdout);
        return 0;
    }
    if (quorin::answeredAsText(commandLine))
        return 0;
    quorin::RuntimeFolder folder;
    quorin::InstanceLock lock;
    const quorin::InstanceDecision decision = quorin::decideInstance(
        folder, lock, commandLine.argc(), commandLine.argv(), quorin::takeInheritedLockFd());
    if (!decision.running) {
        quorin::endStartupSequence();
        return decision.exitCode;
    }
    if (!decision.folderProblem.empty())
        quorin::reportStartError(decision.folderProblem + "; this window runs on its own");

    try {
        // Outlives the application and the window: it watches their teardown.
        quorin::TeardownWatchdog teardownWatch;
        QApplication app(commandLine.toolkitArgc(), commandLine.toolkitArgv());
        QApplication::setApplicationName(QStringLiteral("quorin"));
        // Task bars and window managers match the window to the installed desktop entry by it.
        QApplication::setDesktopFileName(QStringLiteral("io.github.quorin"));
        QApplication::setWindowIcon(applicationIcon());
        QApplication::setStyle(QStringLiteral("Fusion"));
        // The desktop's language, before any window or text of ours is made.
        const quorin::Translations translations;
        quorin::startup::mark("application made");
        // A logout or a kill closes the window as End does: keep-awake, the lock and the
        // snapshots are let go as ever. Caught from before the window is built: one that comes
        // meanwhile waits in its pipe for the loop.
        quorin::EndSignals endSignals;
        QStringList arguments {QApplication::applicationFilePath()};
        if (commandLine.hasSource())
            arguments << QString::fromLocal8Bit(commandLine.source());
        auto Form2 = std::make_unique<TForm2>(arguments);
        // The window holds its source now: a password in it leaves the command line.
        quorin::hideUserInformation(argc, argv);
        Form2->keepInstanceLock(lock);
        QObject::connect(&endSignals, &quorin::EndSignals::endRequested, Form2.get(), [&Form2] {
            Form2->close();
            QApplication::quit();
        });
        quorin::startup::mark("window built, its media asked to play");
        Form2->show();
        quorin::startup::mark("window shown");
        int exitCode = QApplication::exec();
        // The lock goes before the window is destroyed: a new start may take over from here on.
        std::string error;
        if (!lock.release(error)) {
            quorin::reportStartError(error);
            exitCode = 1;
        }
        // The window is gone and the lock with it; the engine's stop comes with the window's
        // destruction, and a damaged file can keep it from ever returning.
        teardownWatch.arm(teardownBound, exitCode);
        return exitCode;
    } catch (const std::exception &error) {
        lock.release();
        quorin::reportStartError(error.what());
        return 1;
    }
}
