#pragma once

#include "platform/system/BackgroundTask.h"

#include <QObject>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

namespace quorin {

// Work that must not hold up the window (reading a folder, decoding a cover), run on a task of its
// own; the step it hands back runs on the context's thread, and only while it is still the latest
// request. A newer request or cancel() drops an older one's step; destruction cancels every task
// and waits for them, so nothing a task uses is released under it.
class LatestResult final
{
public:
    // What runs on the task: it returns the step to run on the context's thread (may be empty).
    using Work = std::function<std::function<void()>(BackgroundTask &task)>;

    explicit LatestResult(QObject *context);
    ~LatestResult();
    Q_DISABLE_COPY_MOVE(LatestResult)

    void start(Work work);
    // Drops the pending request's step and asks its task to stop.
    void cancel();
    // A request whose step has not run yet.
    bool isPending() const { return m_pending; }

    // For tests: runs on each task before its work, so that a test can hold the work back and see
    // the window go on meanwhile. Empty by default.
    static void setGateForTests(std::function<void()> gate);

private:
    QObject *m_context;
    std::shared_ptr<quint64> m_latest;
    bool m_pending = false;
    std::vector<std::shared_ptr<BackgroundTask>> m_tasks;
};

} // namespace quorin
