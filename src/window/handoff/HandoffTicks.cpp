#include "window/handoff/HandoffTicks.h"

#include "platform/handoff/HandoffWatcher.h"
#include "platform/instance/InstanceStart.h"

#include <QTimer>

#include <ctime>

HandoffTicks::HandoffTicks()
    : m_instanceSinceNs(quorin::instanceSinceNs())
{
    if (m_instanceSinceNs == 0) { // a window made without the process entry's start decision (tests do that)
        timespec now = {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        m_instanceSinceNs = now.tv_sec * 1000000000LL + now.tv_nsec;
    }
}

bool HandoffTicks::begin()
{
    if (m_inTick)
        return false;
    m_inTick = true;
    return true;
}

void HandoffTicks::queue(const std::function<void()> &tick)
{
    if (m_queued)
        return;
    m_queued = true;
    QTimer::singleShot(1, this, [this, tick] {
        m_queued = false;
        tick();
    });
}

void HandoffTicks::watch(const QString &folder, const std::function<void()> &tick)
{
    if (m_watcher) {
        // The old watcher's own signal may have led here: it goes once that has returned.
        disconnect(m_watcher, nullptr, this, nullptr);
        m_watcher->deleteLater();
    }
    // The poll finds every hand-off in the end; the watcher only saves the wait.
    m_waiting.reset();
    m_watcher = new quorin::HandoffWatcher(folder, this);
    connect(m_watcher, &quorin::HandoffWatcher::handoffsAppeared, this, [this, tick](const QList<QByteArray> &names) {
        m_waiting.arrived(names);
        queue(tick);
    });
    connect(m_watcher, &quorin::HandoffWatcher::eventsLost, this, [this, tick] {
        m_waiting.relist();
        queue(tick);
    });
    connect(m_watcher, &quorin::HandoffWatcher::folderGone, this, [this, tick] { queue(tick); });
}
