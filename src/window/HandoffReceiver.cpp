// The running instance's receiver: sources that other starts handed over, opened one by one.
#include "platform/HandoffInbox.h"
#include "platform/HandoffWatcher.h"
#include "platform/PrivateFolderKeeper.h"
#include "window/TForm2.h"

#include <QScopeGuard>
#include <QTimer>

void TForm2::Timer3Timer()
{
    // The folder watcher can ask for a tick while one is running (a play can take a while).
    if (m_inHandoffTick)
        return;
    m_inHandoffTick = true;
    Timer3->stop();
    // Re-armed however the tick ends, with its full interval from now.
    const auto rearm = qScopeGuard([this] {
        Timer3->start();
        m_inHandoffTick = false;
    });
    if (!m_folderKeeper)
        return; // the start already said why there is no usable folder
    if (!keepPrivateFolder())
        return;
    const QList<quorin::HandoffResult> results = quorin::HandoffInbox::takeAll(m_folderKeeper->fd(), m_privateFolder);
    // Oldest first, so the newest source is what plays in the end. One left for an instance that
    // is gone (it was killed, say) is taken, but never played over what this window was started
    // with.
    const bool startedWithSource = m_arguments.size() > 1;
    for (const quorin::HandoffResult &result : results) {
        if (!result.ok() || (startedWithSource && result.writtenNs < m_instanceSinceNs))
            continue;
        filename = result.source;
        PlayFilename();
    }
    // A failing file stays and is retried at every tick; the user hears of each failure once.
    for (const quorin::HandoffResult &failure : m_handoffFailures.toReport(results)) {
        showError(QStringLiteral("A source handed over by another start could not be opened.\n\n%1\n%2")
                      .arg(failure.path, failure.error));
    }
}

// False while the folder is gone or another instance receives in its place.
bool TForm2::keepPrivateFolder()
{
    const quorin::PrivateFolderKeeper::Check folder = m_folderKeeper->check();
    if (!folder.report.isEmpty()) {
        // Also in the session's log, where a clean-up that keeps removing it can be traced.
        qWarning("quorin: %s", qUtf8Printable(folder.report));
        showError(folder.report);
    }
    if (folder.restored)
        watchPrivateFolder();
    return folder.state == quorin::PrivateFolderKeeper::State::Usable;
}

void TForm2::watchPrivateFolder()
{
    if (!m_folderKeeper)
        return; // a window on its own receives nothing
    if (m_handoffWatcher) {
        // The old watcher's own signal may have led here: it goes once that has returned.
        disconnect(m_handoffWatcher, nullptr, this, nullptr);
        m_handoffWatcher->deleteLater();
    }
    // The poll finds every hand-off in the end; the watcher only saves the wait.
    m_handoffWatcher = new quorin::HandoffWatcher(m_privateFolder, this);
    const auto tick = [this] { guarded([this] { Timer3Timer(); }); };
    connect(m_handoffWatcher, &quorin::HandoffWatcher::handoffAppeared, this, tick);
    connect(m_handoffWatcher, &quorin::HandoffWatcher::folderGone, this, tick);
}

void TForm2::keepInstanceLock(quorin::InstanceLock &lock)
{
    if (m_folderKeeper)
        m_folderKeeper->setLock(&lock);
}
