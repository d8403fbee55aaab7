// The Video menu's time entries with the real engine: the picture after Next and Previous frame,
// the A-B loop's return as the screen shows it, and "Go to time…" with good and bad text.
#include "TestSupport.h"
#include "WindowTestSupport.h"
#include "window/controls/VideoNotice.h"
#include "window/time/GoToTimeDialog.h"

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>

using quorin::test::fixture;
using quorin::test::openWindow;

namespace {

// The number of the picture of numbered.mp4 on screen, read from the colour at the video's
// centre (three bits a channel: red the ones, green the eights, blue the sixty-fours).
int shownNumber(const QWidget *video)
{
    QScreen *screen = video->screen() ? video->screen() : QGuiApplication::primaryScreen();
    const QPoint centre = video->mapToGlobal(video->rect().center());
    const QImage image = screen->grabWindow(0, centre.x(), centre.y(), 1, 1).toImage();
    if (image.isNull())
        return -1;
    const QColor colour = image.pixelColor(0, 0);
    return colour.red() / 32 + 8 * (colour.green() / 32) + 64 * (colour.blue() / 32);
}

// The number shown once the picture holds still (two readings alike, a moment apart).
int steadyNumber(const QWidget *video)
{
    int last = -2;
    for (int i = 0; i < 50; ++i) {
        const int now = shownNumber(video);
        if (now == last)
            return now;
        last = now;
        QTest::qWait(60);
    }
    return -1;
}

// The number shown once it has held for half a second.
int settledNumber(const QWidget *video)
{
    int last = shownNumber(video);
    QElapsedTimer held;
    held.start();
    QElapsedTimer total;
    total.start();
    while (held.elapsed() < 500 && total.elapsed() < quorin::test::engineWaitMs) {
        QTest::qWait(50);
        const int now = shownNumber(video);
        if (now != last) {
            last = now;
            held.restart();
        }
    }
    return last;
}

void trigger(TForm2 &form, const char *name)
{
    auto *item = form.VideoMenu->findChild<QAction *>(QString::fromLatin1(name));
    QVERIFY2(item, name);
    item->trigger();
}

// numbered.mp4 playing in a window, its picture on screen.
std::unique_ptr<TForm2> numberedPlaying()
{
    auto form = openWindow({fixture(QStringLiteral("numbered.mp4"))});
    if (!form)
        return nullptr;
    TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
    // A second in, the engine has reported its time a few times.
    if (!QTest::qWaitFor([player] { return player->IsPlay() && shownNumber(player) > 25; }, quorin::test::engineWaitMs))
        return nullptr;
    return form;
}

} // namespace

class TestTime final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Paused, Next frame shows the picture after the one shown; Previous frame the one before
    // it: exactly, once a step has sought it, and the first one next to the picture before.
    void frameSteps()
    {
        auto form = numberedPlaying();
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        form->MenuItem7Click();
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPause(), quorin::test::engineWaitMs);
        const int paused = steadyNumber(player);
        QVERIFY(paused > 0);

        trigger(*form, "NextFrameItem");
        QTRY_COMPARE_WITH_TIMEOUT(steadyNumber(player), paused + 1, quorin::test::engineWaitMs);
        trigger(*form, "NextFrameItem");
        QTRY_COMPARE_WITH_TIMEOUT(steadyNumber(player), paused + 2, quorin::test::engineWaitMs);
        // The engine says nothing when a paused seek's picture shows: the picture is read once it
        // has held for half a second.
        trigger(*form, "PreviousFrameItem");
        const int back = settledNumber(player);
        qInfo("paused on picture %d, stepped to %d, the first step back showed %d", paused, paused + 2, back);
        QVERIFY2(qAbs(back - (paused + 1)) <= 1, qPrintable(QString::number(back)));

        const struct {
            const char *entry;
            int expected;
        } steps[] = {{"PreviousFrameItem", back - 1}, {"PreviousFrameItem", back - 2}, {"NextFrameItem", back - 1},
            {"NextFrameItem", back}, {"NextFrameItem", back + 1}};
        for (const auto &step : steps) {
            trigger(*form, step.entry);
            QTRY_COMPARE_WITH_TIMEOUT(steadyNumber(player), step.expected, quorin::test::engineWaitMs);
            QVERIFY(player->IsPause());
        }
    }

    // A at 1 s (picture 25), B at 2 s (picture 50): playback turns back to A's picture each time it
    // reaches B, and the last picture before it is B's own or one next to it.
    void loopReturnsToA()
    {
        auto form = numberedPlaying();
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        form->MenuItem7Click();
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPause(), quorin::test::engineWaitMs);
        player->SetVideoPosInMs(1000);
        trigger(*form, "LoopAItem");
        // B before A is refused, with a word why.
        player->SetVideoPosInMs(500);
        trigger(*form, "LoopBItem");
        QCOMPARE(form->Notice1->text(), QStringLiteral("Set A first, then B after it."));
        player->SetVideoPosInMs(2000);
        trigger(*form, "LoopBItem");
        QVERIFY(form->Notice1->text().startsWith(QStringLiteral("Loop from 00:00:01.000 to 00:00:02.000")));
        form->MenuItem6Click();
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay(), quorin::test::engineWaitMs);

        // Watches the pictures through two returns.
        QList<int> highest;
        QList<int> landed;
        int previous = -1;
        int peak = -1;
        QElapsedTimer watch;
        watch.start();
        while (landed.size() < 3 && watch.elapsed() < quorin::test::engineWaitMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            const int now = shownNumber(player);
            if (now < 0 || now > 99)
                continue;
            if (previous >= 40 && now < 35) {
                highest << peak;
                landed << now;
                peak = -1;
            }
            peak = qMax(peak, now);
            previous = now;
        }
        QStringList seen;
        for (qsizetype i = 0; i < highest.size(); ++i)
            seen << QStringLiteral("%1 -> %2").arg(highest.at(i)).arg(landed.at(i));
        qInfo("each return, the last picture before it and the first after: %s", qPrintable(seen.join(u", ")));
        QCOMPARE(landed.size(), 3);
        // The first return comes from where B was set (playback went on from 2 s): the later ones
        // are the loop's own.
        for (qsizetype i = 1; i < highest.size(); ++i) {
            QVERIFY2(highest.at(i) >= 49 && highest.at(i) <= 51, qPrintable(QString::number(highest.at(i))));
            QCOMPARE(landed.at(i), 25);
        }
        trigger(*form, "LoopClearItem");
        // Cleared, playback runs past 2 s.
        QTRY_VERIFY_WITH_TIMEOUT(shownNumber(player) > 60, quorin::test::engineWaitMs);
    }

    // Text that is not a time keeps the dialog open with a reason and seeks nowhere; a time seeks.
    void goToTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("picture"); // -1: refused
        QTest::newRow("seconds") << QStringLiteral("3") << 75;
        QTest::newRow("mm:ss with a fraction") << QStringLiteral("0:02.5") << 62;
        QTest::newRow("h:mm:ss") << QStringLiteral("0:00:01") << 25;
        QTest::newRow("letters") << QStringLiteral("soon") << -1;
        QTest::newRow("seconds past 59") << QStringLiteral("0:75") << -1;
    }
    void goToTime()
    {
        QFETCH(QString, text);
        QFETCH(int, picture);
        if (!m_form) {
            m_form = numberedPlaying();
            QVERIFY(m_form);
            m_form->MenuItem7Click();
            QTRY_VERIFY_WITH_TIMEOUT(m_form->FmxPasLibVlcPlayer1->IsPause(), quorin::test::engineWaitMs);
        }
        TFmxPasLibVlcPlayer *player = m_form->FmxPasLibVlcPlayer1;
        const int before = steadyNumber(player);
        int seeks = 0;
        const QMetaObject::Connection counting
            = connect(player, &TFmxPasLibVlcPlayer::seekRequested, this, [&seeks] { ++seeks; });
        trigger(*m_form, "GoToTimeItem");
        GoToTimeDialog *dialog = m_form->GoToTimeDialog1;
        QVERIFY(dialog && dialog->isVisible());
        dialog->editor()->setText(text);
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        if (picture < 0) {
            QVERIFY(dialog->isVisible());
            QVERIFY(dialog->problem()->isVisible());
            QVERIFY(!dialog->problem()->text().isEmpty());
            QCOMPARE(seeks, 0);
            dialog->reject();
            QCOMPARE(steadyNumber(player), before);
        } else {
            QVERIFY(!dialog->isVisible());
            QCOMPARE(seeks, 1);
            QTRY_VERIFY_WITH_TIMEOUT(qAbs(steadyNumber(player) - picture) <= 1, quorin::test::engineWaitMs);
        }
        disconnect(counting);
    }
    void closeTheWindow() { m_form.reset(); }

private:
    std::unique_ptr<TForm2> m_form;
};

QTEST_MAIN(TestTime)
#include "tst_time.moc"
