/*
 * Runs work on background tasks and queues the resulting step to the context's thread, where it
 * runs only if its request number still equals the shared counter. start() and cancel() belong on
 * that thread too, since the counter and the pending flag have no lock.
 */
#include "platform/system/LatestResult.h"

#include "platform/system/MainThreadQueue.h"

#include <algorithm>
#include <mutex>

namespace quorin {

namespace {

std::mutex gateMutex;
std::function<void()> gate;

void passGate()
{
    std::function<void()> current;
    {
        const std::lock_guard lock(gateMutex);
        // Copied so that the gate runs unlocked: one that blocks does not hold up
        // setGateForTests() or other tasks.
        current = gate;
    }
    if (current)
        current();
}

} // namespace

LatestResult::LatestResult(QObject *context)
    : m_context(context)
    , m_latest(std::make_shared<quint64>(0))
{
}

LatestResult::~LatestResult()
{
    cancel();
    for (const std::shared_ptr<BackgroundTask> &task : m_tasks)
        task->waitUntilFinished(-1);
}

void LatestResult::start(Work work)
{
    cancel();
    // Cancelled tasks still winding down stay listed, so the destructor can wait for them.
    std::erase_if(m_tasks, [](const std::shared_ptr<BackgroundTask> &task) { return task->hasEnded(); });
    const quint64 request = ++*m_latest;
    m_pending = true;
    // The step checks on the context's thread that no later request came; the counter outlives
    // this object for steps still queued when it goes.
    m_tasks.push_back(BackgroundTask::run(
        [work = std::move(work), context = m_context, latest = m_latest, request, this](BackgroundTask &task) {
            passGate();
            if (task.isCancelRequested())
                return;
            std::function<void()> step = work(task);
            if (!step || task.isCancelRequested())
                return;
            forceQueueStep(context, [step = std::move(step), latest, request, this] {
                // Tested before any member is used: the destructor also raises the counter, so a
                // leftover step returns here without touching the destroyed object.
                if (*latest != request)
                    return;
                // Cleared first, because the step may itself call start() and set it again.
                m_pending = false;
                step();
            });
        }));
}

void LatestResult::cancel()
{
    ++*m_latest;
    m_pending = false;
    for (const std::shared_ptr<BackgroundTask> &task : m_tasks)
        task->cancel();
}

void LatestResult::setGateForTests(std::function<void()> newGate)
{
    const std::lock_guard lock(gateMutex);
    gate = std::move(newGate);
}

} // namespace quorin
