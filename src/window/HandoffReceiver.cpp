// The running instance's receiver: sources that other starts handed over, opened one by one.
#include "platform/handoff/HandoffInbox.h"
#include "platform/handoff/PrivateFolderKeeper.h"
#include "window/TForm2.h"
#include "window/handoff/HandoffReport.h"
#include "window/handoff/HandoffTicks.h"
#include "window/handoff/PrivateFolder.h"

#include <QScopeGuard>
#include <QTimer>

namespace {

// A flood of hand-off files is worked off this many at a time, the window answering in between.
constexpr int filesPerTick = 32;

} // namespace

void TForm2::Timer3Timer()
{
    // The folder watcher can ask for a tick while one is running (a play can take a while).
    if (!m_handoffTicks->begin())
        return;
    Timer3->stop();
    // Re-armed however the tick ends, with its full interval from now.
    const auto rearm = qScopeGuard([this] {
        Timer3->start();
        m_handoffTicks->end();
    });
    quorin::PrivateFolderKeeper *keeper = m_privateFolder->keeper();
    if (!keeper)
        return; // the start already said why there is no usable folder
    if (!keepPrivateFolder())
        return;
    bool more = false;
    const QList<quorin::HandoffResult> results
        = m_handoffTicks->waiting().take(keeper->fd(), m_privateFolder->path(), filesPerTick, &more);
    // Oldest first, so the newest source is what plays in the end. One left for an instance that
    // is gone (it was killed, say) is taken, but never played over what this window was started
    // with; nor is one that a newer hand-off overtook during a flood.
    const bool startedWithSource = m_arguments.size() > 1;
    for (const quorin::HandoffResult &result : results) {
        if (!result.ok() || result.superseded
            || (startedWithSource && result.writtenNs < m_handoffTicks->instanceSinceNs()))
            continue;
        filename = result.source;
        PlayFilename();
    }
    // The user hears of each failure once, in one report that gathers them; the file is then set
    // aside, so that it is not read again at every tick.
    QList<quorin::HandoffResult> fresh = m_handoffReport->fresh(results);
    for (const quorin::HandoffResult &result : results) {
        if (!result.ok())
            quorin::HandoffInbox::setAside(keeper->fd(), result);
    }
    // The folder itself failing (its mode changed, say) is no file to set aside: said on its own.
    for (auto it = fresh.begin(); it != fresh.end();) {
        if (it->path == m_privateFolder->path()) {
            showError(tr("Sources handed over by other starts cannot be received.\n\n%1").arg(it->error));
            it = fresh.erase(it);
        } else {
            ++it;
        }
    }
    if (!fresh.isEmpty())
        m_handoffReport->add(fresh);
    if (more)
        queueHandoffTick();
}

void TForm2::queueHandoffTick()
{
    // The rest of a flood, and the files the watcher saw arrive, one tick at a time.
    m_handoffTicks->queue([this] { guarded([this] { Timer3Timer(); }); });
}

// False while the folder is gone or another instance receives in its place.
bool TForm2::keepPrivateFolder()
{
    const quorin::PrivateFolderKeeper::Check folder = m_privateFolder->keeper()->check();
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
    if (m_privateFolder->keeper()) // a window on its own receives nothing
        m_handoffTicks->watch(m_privateFolder->path(), [this] { guarded([this] { Timer3Timer(); }); });
}

void TForm2::keepInstanceLock(quorin::InstanceLock &lock)
{
    if (quorin::PrivateFolderKeeper *keeper = m_privateFolder->keeper())
        keeper->setLock(&lock);
}
