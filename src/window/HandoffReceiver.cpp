// The running instance's receiver: sources that other starts handed over, opened one by one.
#include "platform/HandoffInbox.h"
#include "platform/HandoffWatcher.h"
#include "platform/PrivateFolderKeeper.h"
#include "window/TForm2.h"

#include <QApplication>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTimer>

#include <utility>

namespace {

// A flood of hand-off files is worked off this many at a time, the window answering in between.
constexpr int filesPerTick = 32;
// The report of hand-offs that could not be opened names this many of them, and is brought up
// to date at most this often.
constexpr qsizetype handoffReportLines = 5;
constexpr int reportEveryMs = 250;

} // namespace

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
    bool more = false;
    const QList<quorin::HandoffResult> results
        = quorin::HandoffInbox::takeAll(m_folderKeeper->fd(), m_privateFolder, filesPerTick, &more);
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
    // The user hears of each failure once, in one report that gathers them; the file is then set
    // aside, so that it is not read again at every tick.
    QList<quorin::HandoffResult> fresh = m_handoffFailures.toReport(results);
    for (const quorin::HandoffResult &result : results) {
        if (!result.ok())
            quorin::HandoffInbox::setAside(m_folderKeeper->fd(), result);
    }
    // The folder itself failing (its mode changed, say) is no file to set aside: said on its own.
    for (auto it = fresh.begin(); it != fresh.end();) {
        if (it->path == m_privateFolder) {
            showError(QStringLiteral("Sources handed over by other starts cannot be received.\n\n%1").arg(it->error));
            it = fresh.erase(it);
        } else {
            ++it;
        }
    }
    if (!fresh.isEmpty())
        reportHandoffFailures(fresh);
    if (more)
        queueHandoffTick();
}

void TForm2::queueHandoffTick()
{
    // The rest of a flood, and the files the watcher saw arrive, are taken by one tick at a time,
    // once the window has handled what waits meanwhile: a timer, not a posted call, so that the
    // window's own timers take their turn in between, and never one tick per watcher event.
    if (m_handoffTickQueued)
        return;
    m_handoffTickQueued = true;
    QTimer::singleShot(1, this, [this] {
        m_handoffTickQueued = false;
        guarded([this] { Timer3Timer(); });
    });
}

void TForm2::reportHandoffFailures(const QList<quorin::HandoffResult> &failures)
{
    // Counted now, shown a moment later. During a flood the report is made in one turn of the
    // window and shown in another, then brought up to date at most once per interval, so that no
    // turn of the window carries it all.
    m_handoffFailuresPending += failures.size();
    for (qsizetype i = 0; i < failures.size() && m_handoffPendingLines.size() < handoffReportLines; ++i)
        m_handoffPendingLines << QStringLiteral("%1: %2").arg(failures.at(i).path, failures.at(i).error);
    qWarning("quorin: %lld hand-off(s) could not be opened", static_cast<long long>(failures.size()));
    queueHandoffReport(reportEveryMs);
}

void TForm2::queueHandoffReport(int afterMs)
{
    if (m_handoffReportQueued)
        return;
    m_handoffReportQueued = true;
    QTimer::singleShot(afterMs, this, [this] {
        m_handoffReportQueued = false;
        guarded([this] { showHandoffReport(); });
    });
}

void TForm2::startHandoffReport()
{
    m_handoffReport = new QMessageBox(QMessageBox::Warning, QApplication::applicationName(), QString(),
                                      QMessageBox::Ok, this);
    m_handoffReport->setAttribute(Qt::WA_DeleteOnClose);
    m_handoffReport->setObjectName(QStringLiteral("handoffReport"));
    m_handoffReport->setWindowModality(Qt::NonModal);
    m_handoffFailuresReported = 0;
    m_handoffReportLines.clear();
}

void TForm2::showHandoffReport()
{
    // One report, not modal, whatever the number: its count and first lines grow as more come.
    // Once the user closed it, a new one tells of what came since.
    if (!m_handoffReport) {
        startHandoffReport();
        queueHandoffReport(1);
        return;
    }
    m_handoffFailuresReported += std::exchange(m_handoffFailuresPending, 0);
    const QStringList pending = std::exchange(m_handoffPendingLines, {});
    for (qsizetype i = 0; i < pending.size() && m_handoffReportLines.size() < handoffReportLines; ++i)
        m_handoffReportLines << pending.at(i);
    const qsizetype unlisted = m_handoffFailuresReported - m_handoffReportLines.size();
    m_handoffReport->setText(
        tr("%n source(s) handed over by other starts could not be opened; the files were set aside.", "",
           int(m_handoffFailuresReported))
        + QStringLiteral("\n\n") + m_handoffReportLines.join(QLatin1Char('\n'))
        + (unlisted > 0 ? QStringLiteral("\n") + tr("and %n more", "", int(unlisted)) : QString()));
    m_handoffReport->show();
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
    connect(m_handoffWatcher, &quorin::HandoffWatcher::handoffAppeared, this, &TForm2::queueHandoffTick);
    connect(m_handoffWatcher, &quorin::HandoffWatcher::folderGone, this, &TForm2::queueHandoffTick);
}

void TForm2::keepInstanceLock(quorin::InstanceLock &lock)
{
    if (m_folderKeeper)
        m_folderKeeper->setLock(&lock);
}
