#pragma once

#include <QString>
#include <QtGlobal>

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace quorin {

// A procedure run once on a thread of its own, with a status, a cancel request and waits that the
// cancel request interrupts. Cancelling is a request: the procedure sees it at its next test or
// wait and returns by itself.
//
// Create and start it with run() and hold it by shared_ptr. A started task keeps itself alive
// until its procedure has returned; whoever owns what the procedure uses waits for that
// (waitUntilFinished) before releasing it.
class BackgroundTask final : public std::enable_shared_from_this<BackgroundTask>
{
public:
    enum class Status {
        Created,
        Running,
        Completed,
        Cancelled,
        Failed,
    };

    using Procedure = std::function<void(BackgroundTask &task)>;

    // Makes a task that has not started yet.
    static std::shared_ptr<BackgroundTask> create(Procedure procedure);
    // Makes a task and starts it.
    static std::shared_ptr<BackgroundTask> run(Procedure procedure);

    ~BackgroundTask();
    Q_DISABLE_COPY_MOVE(BackgroundTask)

    // Starts the procedure; does nothing on a task that was started or cancelled before.
    void start();

    // Marks a created or running task as cancelled and wakes its waits; nothing on an ended task.
    // Safe from any thread.
    void cancel();
    bool isCancelRequested() const;

    // Running until the procedure returns, Cancelled from the cancel request on (also while the
    // procedure is still winding down), Failed when the procedure threw.
    Status status() const;
    // Distinct for every task of the process; lets results name the run that made them.
    quint64 id() const { return m_id; }

    // True once the procedure has returned and released what it captured, and for a task that is
    // not started or was cancelled before it started (it uses nothing).
    bool hasEnded() const;
    // Blocks the caller (without running its event loop) until hasEnded(), at most `ms` ms; a
    // negative `ms` waits as long as it takes. Returns hasEnded().
    bool waitUntilFinished(int ms) const;

    // What the procedure threw, if anything.
    std::exception_ptr error() const;
    QString errorMessage() const;

    // For the procedure: sleeps `ms` ms. Returns false at once when the cancel request comes.
    bool waitFor(int ms);
    // For the procedure: waits until `condition` holds, at most `ms` ms. The condition is tested
    // at once and after every notify(), with the task's lock held: it must not take a lock that a
    // notifier holds while it calls notify(). Returns whether it holds; false after a cancel request.
    bool waitUntil(const std::function<bool()> &condition, int ms);
    // Wakes waitUntil to test its condition again; for whoever changed what it tests (an engine
    // callback, another thread). Safe from any thread.
    void notify();

private:
    explicit BackgroundTask(Procedure procedure);
    void execute(std::shared_ptr<BackgroundTask> self);

    const quint64 m_id;
    Procedure m_procedure;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    Status m_status = Status::Created;
    bool m_cancelRequested = false;
    bool m_ended = false;
    quint64 m_notifications = 0;
    std::exception_ptr m_error;
    std::thread m_thread;
};

} // namespace quorin
