/*
 * Checks the life of a BackgroundTask: created, running, then completed, failed or cancelled, with
 * its procedure on a thread of its own. The procedures report through atomics in the test
 * function, which waits on one of them when it must act at a known point. Waits inside a procedure
 * get neverInATest and are meant to be ended by a cancel or a notify, while the test's own waits
 * get promptly, so a missed wake-up shows as a failure.
 */
#include "platform/system/BackgroundTask.h"

#include <QtTest>

#include <atomic>
#include <stdexcept>
#include <thread>

using quorin::BackgroundTask;

// Needed for the status to travel through a test data column and QFETCH.
Q_DECLARE_METATYPE(BackgroundTask::Status)

namespace {

// Long enough that a wait which is not cut short would make the test time out.
constexpr int neverInATest = 600000;
// A bound for what must happen "at once"; generous so that a loaded machine does not fail it.
constexpr int promptly = 10000;

} // namespace

class TestBackgroundTask final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void endsWithItsOutcome_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<BackgroundTask::Status>("expected");
        QTest::addColumn<QString>("expectedError");

        QTest::newRow("returns") << "return" << BackgroundTask::Status::Completed << QString();
        // The message of a std::exception has to arrive as text with its non-ASCII letter intact.
        QTest::newRow("throws") << "throw" << BackgroundTask::Status::Failed << QStringLiteral("broken ü");
        // An int carries no message, so a fixed text takes its place.
        QTest::newRow("throws something else") << "throw-int" << BackgroundTask::Status::Failed
                                               << QStringLiteral("unknown error");
        QTest::newRow("cancelled while waiting") << "wait" << BackgroundTask::Status::Cancelled << QString();
    }

    void endsWithItsOutcome()
    {
        QFETCH(QString, procedure);
        QFETCH(BackgroundTask::Status, expected);
        QFETCH(QString, expectedError);

        std::atomic<bool> started{false};
        std::atomic<bool> waitInterrupted{false};
        // Not atomic: it is written before started is set and read after started was seen true,
        // which puts the two accesses in order.
        std::thread::id workerThread;
        const auto task = BackgroundTask::run([&](BackgroundTask &self) {
            workerThread = std::this_thread::get_id();
            started = true;
            if (procedure == QLatin1String("throw"))
                throw std::runtime_error("broken ü");
            if (procedure == QLatin1String("throw-int"))
                throw 42;
            // waitFor() returns false when a cancel cuts it short, so the flag becomes true only
            // if the wait did not run its full time.
            if (procedure == QLatin1String("wait"))
                waitInterrupted = !self.waitFor(neverInATest);
        });
        // Without this the cancel below could come before the procedure begins, which is the case
        // cancelBeforeStartMeansItNeverRuns() covers.
        QTRY_VERIFY(started);
        if (procedure == QLatin1String("wait")) {
            QCOMPARE(task->status(), BackgroundTask::Status::Running);
            task->cancel();
            // The status changes within cancel() itself; the procedure may still be on its way
            // out, so the end has to be awaited separately below.
            QCOMPARE(task->status(), BackgroundTask::Status::Cancelled);
        }
        QVERIFY(task->waitUntilFinished(promptly));
        QVERIFY(task->hasEnded());
        QCOMPARE(task->status(), expected);
        QCOMPARE(task->errorMessage(), expectedError);
        // An error object exists only for the two throwing rows. A cancelled task is not a failed
        // one and has none.
        QCOMPARE(bool(task->error()), !expectedError.isEmpty());
        QVERIFY(workerThread != std::this_thread::get_id());
        QCOMPARE(waitInterrupted.load(), procedure == QLatin1String("wait"));
    }

    void cancelBeforeStartMeansItNeverRuns()
    {
        std::atomic<bool> ran{false};
        const auto task = BackgroundTask::create([&](BackgroundTask &) { ran = true; });
        QCOMPARE(task->status(), BackgroundTask::Status::Created);
        task->cancel();
        // Starting a cancelled task must do nothing, neither run the procedure nor move the status
        // away from Cancelled.
        task->start();
        QCOMPARE(task->status(), BackgroundTask::Status::Cancelled);
        // With a time of 0 there is no waiting: the task has to count as finished already, or
        // somebody waiting for it would wait for a procedure that never runs.
        QVERIFY(task->waitUntilFinished(0));
        QVERIFY(!ran);
    }

    void cancelAfterTheEndChangesNothing()
    {
        const auto task = BackgroundTask::run([](BackgroundTask &) {});
        QVERIFY(task->waitUntilFinished(promptly));
        task->cancel();
        QCOMPARE(task->status(), BackgroundTask::Status::Completed);
        // A late cancel is dropped altogether and does not leave a request behind on a completed
        // task.
        QVERIFY(!task->isCancelRequested());
    }

    void waitUntilFollowsNotifications()
    {
        std::atomic<int> value{0};
        // -1 means the procedure never got as far as storing a result, which a failure message
        // then tells apart from 0.
        std::atomic<int> outcome{-1};
        const auto task = BackgroundTask::run([&](BackgroundTask &self) {
            // The two ways a wait can end without a cancel: true because the condition came to
            // hold, and false because the 20 ms ran out.
            const bool reached = self.waitUntil([&] { return value == 3; }, neverInATest);
            const bool timedOut = !self.waitUntil([] { return false; }, 20);
            outcome = reached && timedOut ? 1 : 0;
        });
        // Notified from another thread, as the engine's callbacks do.
        std::thread notifier([&] {
            for (int i = 1; i <= 3; ++i) {
                // The value is stored before the notify, so a wait woken by it finds the new
                // value. It stays at 3 afterwards, so a wait that begins only after the last
                // notify is satisfied too.
                value = i;
                task->notify();
            }
        });
        // A std::thread destroyed while still joinable ends the program, so it is joined before
        // any check that could return early.
        notifier.join();
        QVERIFY(task->waitUntilFinished(promptly));
        QCOMPARE(outcome.load(), 1);
    }

    void cancelInterruptsWaitUntil()
    {
        std::atomic<bool> waiting{false};
        std::atomic<int> outcome{-1};
        const auto task = BackgroundTask::run([&](BackgroundTask &self) {
            // Set just before the wait, so the cancel may come a moment too early for it. The wait
            // must return false in that case as well.
            waiting = true;
            outcome = self.waitUntil([] { return false; }, neverInATest) ? 1 : 0;
        });
        QTRY_VERIFY(waiting);
        task->cancel();
        QVERIFY(task->waitUntilFinished(promptly));
        QCOMPARE(outcome.load(), 0);
    }

    // Whoever started the task may let go of it at once: the task keeps itself alive until its
    // procedure has returned, and what the procedure captured is released before it counts as ended.
    void outlivesItsHolderAndReleasesItsCaptures()
    {
        // The pointer is moved into the procedure, which leaves the procedure as its owner; watch
        // therefore expires when the procedure is destroyed.
        auto captured = std::make_shared<int>(7);
        const std::weak_ptr<int> watch = captured;
        std::atomic<bool> release{false};
        std::weak_ptr<BackgroundTask> weakTask;
        {
            const auto task = BackgroundTask::run([captured = std::move(captured), &release](BackgroundTask &self) {
                self.waitUntil([&] { return release.load(); }, neverInATest);
            });
            weakTask = task;
        }
        // The only handle held here went out of scope with the block, and the procedure is still
        // waiting.
        QVERIFY(!weakTask.expired());
        QVERIFY(!watch.expired());
        release = true;
        // The lock fails if the task has already ended by itself. Otherwise the handle lasts for
        // this statement only and does not keep the task alive during the check below.
        if (const auto task = weakTask.lock())
            task->notify();
        QTRY_VERIFY(weakTask.expired());
        // Checked without waiting: once the task is gone, its captures must be gone as well.
        QVERIFY(watch.expired());
    }

    void idsAreDistinct()
    {
        // Both tasks are alive together and never started, so the number must be given out at
        // creation.
        const auto first = BackgroundTask::create([](BackgroundTask &) {});
        const auto second = BackgroundTask::create([](BackgroundTask &) {});
        QVERIFY(first->id() != second->id());
    }
};

QTEST_GUILESS_MAIN(TestBackgroundTask)
#include "tst_backgroundtask.moc"
