/*
 * Runs a procedure on its own thread and tracks how it ends. start() gives the worker a shared
 * reference to the task, and execute() runs the procedure, releases it, records the outcome and
 * drops that reference. One mutex guards the status, flags, error and notification count, and one
 * condition variable wakes both those waiting for the end and the procedure's own waits. Each wait
 * therefore tests its own condition again after a wake-up meant for another.
 */
#include "platform/system/BackgroundTask.h"

#include <atomic>
#include <chrono>

namespace quorin {

namespace {

// Starts at 1, which leaves 0 free to mean no task.
std::atomic<quint64> nextTaskId{1};

} // namespace

BackgroundTask::BackgroundTask(Procedure procedure)
    : m_id(nextTaskId.fetch_add(1))
    , m_procedure(std::move(procedure))
{
}

std::shared_ptr<BackgroundTask> BackgroundTask::create(Procedure procedure)
{
    // The constructor is private, so std::make_shared cannot reach it.
    return std::shared_ptr<BackgroundTask>(new BackgroundTask(std::move(procedure)));
}

std::shared_ptr<BackgroundTask> BackgroundTask::run(Procedure procedure)
{
    std::shared_ptr<BackgroundTask> task = create(std::move(procedure));
    task->start();
    return task;
}

BackgroundTask::~BackgroundTask()
{
    if (!m_thread.joinable())
        return;
    // The worker holds a reference until it has finished, so when the last one goes on the worker
    // itself there is nothing left for it to do but exit.
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();
    else
        m_thread.join();
}

void BackgroundTask::start()
{
    const std::lock_guard lock(m_mutex);
    if (m_status != Status::Created)
        return;
    m_status = Status::Running;
    // The thread is assigned under the lock, which execute() needs to record the end, so m_thread
    // is set before the task can count as ended.
    m_thread = std::thread([self = shared_from_this()]() mutable { self->execute(std::move(self)); });
}

void BackgroundTask::execute(std::shared_ptr<BackgroundTask> self)
{
    std::exception_ptr error;
    try {
        // Called without the lock, because the procedure's own calls to waitFor(), waitUntil() and
        // isCancelRequested() take it.
        m_procedure(*this);
    } catch (...) {
        error = std::current_exception();
    }
    // What the procedure captured is released before anyone hears that it ended.
    m_procedure = nullptr;
    {
        const std::lock_guard lock(m_mutex);
        m_error = error;
        // An exception outranks a cancel request: a procedure that throws after cancel() ends as
        // Failed. One that returns normally after it ends as Cancelled, even if its work was
        // complete.
        if (error)
            m_status = Status::Failed;
        else if (m_cancelRequested)
            m_status = Status::Cancelled;
        else
            m_status = Status::Completed;
        m_ended = true;
    }
    m_changed.notify_all();
    // This may be the last reference and destroy the task, so no member may be touched after it.
    self.reset();
}

void BackgroundTask::cancel()
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_ended || m_status == Status::Cancelled)
            return;
        m_cancelRequested = true;
        // A task cancelled before it started never runs: it has ended already.
        if (m_status == Status::Created)
            m_ended = true;
        m_status = Status::Cancelled;
    }
    m_changed.notify_all();
}

bool BackgroundTask::isCancelRequested() const
{
    const std::lock_guard lock(m_mutex);
    return m_cancelRequested;
}

BackgroundTask::Status BackgroundTask::status() const
{
    const std::lock_guard lock(m_mutex);
    return m_status;
}

bool BackgroundTask::hasEnded() const
{
    const std::lock_guard lock(m_mutex);
    return m_ended || m_status == Status::Created;
}

bool BackgroundTask::waitUntilFinished(int ms) const
{
    std::unique_lock lock(m_mutex);
    const auto ended = [this] { return m_ended || m_status == Status::Created; };
    if (ms < 0) {
        m_changed.wait(lock, ended);
        return true;
    }
    return m_changed.wait_for(lock, std::chrono::milliseconds(ms), ended);
}

std::exception_ptr BackgroundTask::error() const
{
    const std::lock_guard lock(m_mutex);
    return m_error;
}

QString BackgroundTask::errorMessage() const
{
    const std::exception_ptr error = this->error();
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

bool BackgroundTask::waitFor(int ms)
{
    std::unique_lock lock(m_mutex);
    // The predicate is true only on a cancel request, hence the negation. A notify() wakes the
    // wait but does not cut the sleep short.
    return !m_changed.wait_for(lock, std::chrono::milliseconds(qMax(ms, 0)), [this] { return m_cancelRequested; });
}

bool BackgroundTask::waitUntil(const std::function<bool()> &condition, int ms)
{
    std::unique_lock lock(m_mutex);
    // Fixed once, so repeated notifications cannot stretch the total wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(qMax(ms, 0));
    for (;;) {
        if (m_cancelRequested)
            return false;
        if (condition())
            return true;
        // Read under the same lock as the condition test, so a notify() arriving between the test
        // and the wait still changes the count and is not lost.
        const quint64 seen = m_notifications;
        if (!m_changed.wait_until(lock, deadline, [&] { return m_cancelRequested || m_notifications != seen; }))
            return !m_cancelRequested && condition();
    }
}

void BackgroundTask::notify()
{
    {
        const std::lock_guard lock(m_mutex);
        ++m_notifications;
    }
    m_changed.notify_all();
}

} // namespace quorin
