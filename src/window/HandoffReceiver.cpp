// The running instance's receiver: sources that other starts handed over, opened one by one.
#include "platform/HandoffInbox.h"
#include "platform/HandoffWatcher.h"
#include "platform/PrivateFolderKeeper.h"
#include "window/TForm2.h"

#include <QApplication>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTimer>

namespace {

// A flood of hand-off files is worked off this many at a time, the window answering in between.
constexpr int filesPerTick = 64;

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
    // The rest of a flood follows at once, once the window has handled what waits meanwhile.
    if (more)
        QTimer::singleShot(0, this, [this] { guarded([this] { Timer3Timer(); }); });
}

void TForm2::reportHandoffFailures(const QList<quorin::HandoffResult> &failures)
{
    // One report, not modal, whatever the number: its count and first lines grow as more come.
    constexpr int linesShown = 5;
    if (!m_handoffReport)
        m_handoffFailuresReported = 0;
    const qsizetype before = m_handoffFailuresReported;
    m_handoffFailuresReported += failures.size();
    if (!m_handoffReport) {
        m_handoffReport = new QMessageBox(QMessageBox::Warning, QApplication::applicationName(), QString(),
                                          QMessageBox::Ok, this);
        m_handoffReport->setAttribute(Qt::WA_DeleteOnClose);
        m_handoffReport->setObjectName(QStringLiteral("handoffReport"));
        m_handoffReport->setWindowModality(Qt::NonModal);
        m_handoffReportLines.clear();
    }
    for (qsizetype i = 0; i < failures.size() && before + i < linesShown; ++i)
        m_handoffReportLines << QStringLiteral("%1: %2").arg(failures.at(i).path, failures.at(i).error);
    const qsizetype unlisted = m_handoffFailuresReported - m_handoffReportLines.size();
    m_handoffReport->setText(
        tr("%n source(s) handed over by other starts could not be opened; the files were set aside.", "",
           int(m_handoffFailuresReported))
        + QStringLiteral("\n\n") + m_handoffReportLines.join(QLatin1Char('\n'))
        + (unlisted > 0 ? QStringLiteral("\n") + tr("and %n more", "", int(unlisted)) : QString()));
    m_handoffReport->show();
    qWarning("quorin: %lld hand-off(s) could not be opened", static_cast<long long>(failures.size()));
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
