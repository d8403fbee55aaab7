#include "platform/system/BackgroundTask.h"
#include "window/TForm2.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QListWidget>

#include <filesystem>
#include <memory>

using quorin::test::fixture;

namespace {

constexpr int rounds = 100;
// What the user may wait for a window to go once asked to close, even mid-run.
constexpr qint64 closeLimitMs = 2000;
// Qt and the X connection may open a descriptor or start a helper thread once, late; anything
// that grows with the rounds soon goes past these.
constexpr int fdSlack = 4;
constexpr int threadSlack = 2;

int entriesIn(const char *folder)
{
    int count = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

struct Resources {
    int fds = 0;
    int threads = 0;

    static Resources now() { return {entriesIn("/proc/self/fd"), entriesIn("/proc/self/task")}; }
};

// Where in the thumbnail run the close lands.
enum class ClosePoint { RightAfterShowing, AfterFirstItem, AfterSeveralItems };

} // namespace

// Many windows, one after another in one process, each closed while its strip is being made.
class TestLifecycle final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowsComeAndGoWithoutGrowth()
    {
        Resources afterFirst;
        qint64 slowestCloseMs = 0;
        int closedMidRun = 0;
        for (int round = 0; round < rounds; ++round) {
            const auto point = static_cast<ClosePoint>(round % 3);
            bool runningAtClose = false;
            qint64 closeMs = 0;
            playShowStripAndClose(point, runningAtClose, closeMs);
            if (QTest::currentTestFailed()) {
                qWarning("round %d failed", round);
                return;
            }
            if (point == ClosePoint::RightAfterShowing)
                QVERIFY2(runningAtClose, qPrintable(QStringLiteral("round %1: the run was over already").arg(round)));
            closedMidRun += runningAtClose ? 1 : 0;
            slowestCloseMs = qMax(slowestCloseMs, closeMs);
            QVERIFY2(closeMs < closeLimitMs,
                     qPrintable(QStringLiteral("round %1: the close took %2 ms").arg(round).arg(closeMs)));
            if (round == 0)
                afterFirst = Resources::now();
        }
        const Resources afterLast = Resources::now();
        qInfo("%d rounds, %d closed mid-run; slowest close %lld ms; fds %d -> %d, threads %d -> %d", rounds,
              closedMidRun, slowestCloseMs, afterFirst.fds, afterLast.fds, afterFirst.threads, afterLast.threads);
        QVERIFY2(afterLast.fds <= afterFirst.fds + fdSlack, "open file descriptors grew with the rounds");
        QVERIFY2(afterLast.threads <= afterFirst.threads + threadSlack, "threads grew with the rounds");
    }

private:
    static void playShowStripAndClose(ClosePoint point, bool &runningAtClose, qint64 &closeMs)
    {
        auto form = std::make_unique<TForm2>(QStringList{QStringLiteral("quorin")});
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->filename = fixture(QStringLiteral("video.mp4"));
        form->PlayFilename();
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay() && player->GetVideoPosInMs() > 0, quorin::test::engineWaitMs);

        form->Action3->Execute();
        QVERIFY(form->ListView1->isVisible());
        QVERIFY(form->task);
        const std::shared_ptr<quorin::BackgroundTask> run = form->task;
        QCOMPARE(run->status(), quorin::BackgroundTask::Status::Running);
        if (point == ClosePoint::AfterFirstItem)
            QTRY_VERIFY_WITH_TIMEOUT(form->ListView1->count() >= 1, 10000);
        else if (point == ClosePoint::AfterSeveralItems)
            QTRY_VERIFY_WITH_TIMEOUT(form->ListView1->count() >= 3 || run->hasEnded(), 10000);

        QElapsedTimer clock;
        clock.start();
        form->close();
        QVERIFY(!form->isVisible());
        // The caption the close shows only while it waits for a run.
        runningAtClose = form->windowTitle() == QStringLiteral("終了作業");
        form.reset(); // the engines are released here, the thumbnail one only after its runs
        closeMs = clock.elapsed();
        QVERIFY(run->hasEnded());
        // Reports the engines queued for the window are dropped with it.
        QCoreApplication::processEvents();
    }
};

QUORIN_TEST_MAIN(TestLifecycle)
#include "tst_lifecycle.moc"
