#pragma once

#include "platform/handoff/HandoffQueue.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace quorin {
class HandoffWatcher;
}

// What the hand-off receiver keeps between its ticks: when this process became the running
// instance (older hand-offs were left for one that is gone), whether a tick runs or is queued,
// the watcher of the private folder that asks for one early, and the files that wait.
class HandoffTicks final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HandoffTicks)

public:
    HandoffTicks();

    // Nanoseconds since the epoch.
    qint64 instanceSinceNs() const { return m_instanceSinceNs; }
    // False while a tick runs (the watcher can ask for one while a play takes a while).
    bool begin();
    void end() { m_inTick = false; }
    // `tick` runs once the window has handled what waits meanwhile: a timer, not a posted call, so
    // that the window's own timers take their turn in between; one queued at a time.
    void queue(const std::function<void()> &tick);
    // The hand-off files waiting, listed once and added to as the watcher sees them land.
    quorin::HandoffQueue &waiting() { return m_waiting; }
    // Watches `folder` anew (after it was made again, say); each change queues `tick`.
    void watch(const QString &folder, const std::function<void()> &tick);

private:
    qint64 m_instanceSinceNs = 0;
    bool m_inTick = false;
    bool m_queued = false;
    QPointer<quorin::HandoffWatcher> m_watcher;
    quorin::HandoffQueue m_waiting;
};
