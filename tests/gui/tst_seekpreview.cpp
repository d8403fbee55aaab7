// The picture preview on the seek bar, with the real pointer, the real engine and the screen.
#include "LoopbackHttpServer.h"
#include "TestSupport.h"
#include "TopLevelWatch.h"
#include "WindowTestSupport.h"
#include "XWindowProbe.h"
#include "window/controls/ChapterTicks.h"
#include "window/controls/SeekPreviewTip.h"
#include "window/controls/VideoNotice.h"

#include <QTcpServer>

#include <QMenu>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolTip>

using quorin::test::fixture;
using quorin::test::openWindow;

namespace {

// Where on the bar a click would set `fraction` of its range, in the bar's coordinates.
QPoint barPoint(QSlider *bar, double fraction)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    const QRect groove = bar->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, bar);
    const int value = qRound(fraction * bar->maximum());
    const int x = groove.x() + QStyle::sliderPositionFromValue(bar->minimum(), bar->maximum(), value, groove.width());
    return {x, bar->height() / 2};
}

// Whether `colour` is `expected` as a video encoder and a scaler leave it.
bool near(QColor colour, QColor expected)
{
    return qAbs(colour.red() - expected.red()) < 40 && qAbs(colour.green() - expected.green()) < 40
        && qAbs(colour.blue() - expected.blue()) < 40;
}

QColor shownAt(QPoint global)
{
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage();
    return image.isNull() ? QColor() : QColor(image.pixel(0, 0));
}

} // namespace

class TestSeekPreview final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The ten-colour clip: the colour of the second a preview names is the keyframe's at or
    // before it (keyframes at 0, 0.5, 1.5 … 8.5 s start the colours).
    void restingOnTheBarShowsThePictureOfThatPoint_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("55 %: the sixth colour") << 0.55 << "00:00:05" << QColor(Qt::magenta);
        QTest::newRow("25 %: the third") << 0.25 << "00:00:02" << QColor(Qt::blue);
        QTest::newRow("95 %: the last") << 0.95 << "00:00:09" << QColor(0x00, 0xbf, 0xff);
    }

    void restingOnTheBarShowsThePictureOfThatPoint()
    {
        QFETCH(double, fraction);
        QFETCH(QString, time);
        QFETCH(QColor, colour);
        auto form = openWindow({fixture(QStringLiteral("tenths.mp4"))});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay() && player->GetVideoLenInMs() > 0, quorin::test::engineWaitMs);
        form->activateWindow(); // tips show in the active window
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        quorin::test::XWindowProbe x;
        QVERIFY(x.isConnected());
        x.moveTo(player->winId(), QPoint(player->width() / 2, player->height() / 2));
        quorin::test::Heartbeat heartbeat;

        QSlider *bar = form->TrackBar1;
        const QPoint point = barPoint(bar, fraction);
        x.moveTo(bar->winId(), point + QPoint(-30, 0)); // coming from the left, then resting
        QTest::qWait(20);
        x.moveTo(bar->winId(), point);
        SeekPreviewTip *tip = form->SeekPreview1;
        QTRY_VERIFY_WITH_TIMEOUT(tip->isVisible(), 10000);
        QCOMPARE(tip->time(), time);
        const QImage picture = tip->picture();
        QVERIFY(!picture.isNull());
        QVERIFY2(near(picture.pixelColor(picture.rect().center()), colour),
            qPrintable(picture.pixelColor(picture.rect().center()).name()));

        // On screen, just above the pointer, and the picture is what the screen shows there.
        const QPoint pointer = bar->mapToGlobal(point);
        const QRect shown = tip->frameGeometry();
        QVERIFY2(shown.bottom() < bar->mapToGlobal(QPoint(0, 0)).y() + bar->height() / 2, "above the pointer");
        QVERIFY2(qAbs(shown.center().x() - pointer.x()) < shown.width(), "beside the pointer");
        QVERIFY(pointer.y() - shown.bottom() < 40);
        QTRY_VERIFY(near(shownAt(tip->mapToGlobal(QPoint(tip->width() / 2, picture.height() / 2 + 2))), colour));

        // The video played on meanwhile, and the bar's own tip stayed away: the preview names
        // the point.
        const qint64 before = player->GetVideoPosInMs();
        QTRY_VERIFY(player->GetVideoPosInMs() > before);
        QTest::qWait(1000);
        QVERIFY(tip->isVisible());
        QVERIFY(!QToolTip::isVisible());

        // Off the bar, onto the video: the preview goes.
        x.moveTo(player->winId(), QPoint(player->width() / 2, player->height() / 2));
        QTRY_VERIFY(!tip->isVisible());
        QVERIFY2(heartbeat.stall().isEmpty(), heartbeat.stall().constData());
    }

    // A song handed over while the preview of a film shows: the film's preview goes with the film,
    // though the pointer rests on the bar still.
    void previewGoesWithTheSource()
    {
        auto form = openWindow({fixture(QStringLiteral("tenths.mp4"))});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay() && player->GetVideoLenInMs() > 0, quorin::test::engineWaitMs);
        form->activateWindow(); // tips show in the active window
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        quorin::test::XWindowProbe x;
        QVERIFY(x.isConnected());
        QSlider *bar = form->TrackBar1;
        const QPoint point = barPoint(bar, 0.55);
        x.moveTo(bar->winId(), point + QPoint(-30, 0));
        QTest::qWait(20);
        x.moveTo(bar->winId(), point);
        SeekPreviewTip *tip = form->SeekPreview1;
        QTRY_VERIFY_WITH_TIMEOUT(tip->isVisible(), 10000);
        QCOMPARE(tip->time(), QStringLiteral("00:00:05"));

        form->filename = fixture(QStringLiteral("audio.m4a"));
        form->PlayFilename();
        QTRY_VERIFY_WITH_TIMEOUT(!tip->isVisible(), quorin::test::engineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay() && player->GetVideoLenInMs() > 0, quorin::test::engineWaitMs);
        QVERIFY(bar->underMouse());
        QVERIFY(!tip->isVisible());
        x.moveTo(player->winId(), QPoint(player->width() / 2, player->height() / 2)); // off the bar for the next test
    }

    // While the pointer rests on the bar, the preview's player holds the local film: that admits
    // nothing for an address handed over meanwhile, which redirects where an http source may not
    // lead. It is refused for itself, and nothing of where it led is held at any moment.
    void anAddressHandedOverWhileThePreviewRestsIsJudgedByItself_data()
    {
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<QString>("held");
        QTest::newRow("302 to file:///dev/urandom") << QByteArray("file:///dev/urandom") << "/dev/urandom";
        QTest::newRow("302 to /proc/self/fd of a socket") << QByteArray("file:///proc/self/fd/SOCKET") << "";
    }

    void anAddressHandedOverWhileThePreviewRestsIsJudgedByItself()
    {
        QFETCH(QByteArray, location);
        QFETCH(QString, held);
        QTcpServer listening;
        QVERIFY(listening.listen(QHostAddress::LocalHost));
        const int socket = int(listening.socketDescriptor());
        location.replace("SOCKET", QByteArray::number(socket));
        quorin::test::LoopbackHttpServer server;
        server.redirect(QStringLiteral("/elsewhere.mp4"), location);
        auto form = openWindow({fixture(QStringLiteral("tenths.mp4"))});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay() && player->GetVideoLenInMs() > 0, quorin::test::engineWaitMs);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        quorin::test::XWindowProbe x;
        QVERIFY(x.isConnected());
        QSlider *bar = form->TrackBar1;
        const QPoint point = barPoint(bar, 0.5);
        x.moveTo(bar->winId(), point + QPoint(-30, 0));
        QTest::qWait(20);
        x.moveTo(bar->winId(), point);
        QTRY_VERIFY_WITH_TIMEOUT(form->SeekPreview1->isVisible() && !form->SeekPreview1->picture().isNull(), 10000);

        form->filename = server.url(QStringLiteral("/elsewhere.mp4"));
        form->PlayFilename();
        const QString refused = QStringLiteral("Not opened: the address led to a file:// address, which only you may open.");
        QElapsedTimer clock;
        clock.start();
        while (form->Notice1->text() != refused && clock.elapsed() < quorin::test::engineWaitMs) {
            QVERIFY2(held.isEmpty() || !quorin::test::processHolds(held), qPrintable(held));
            QCOMPARE(quorin::test::descriptorsOfSameObject(socket), 1);
            QTest::qWait(5);
        }
        QCOMPARE(form->Notice1->text(), refused);
        QVERIFY(!player->IsPlay());
    }

    // The engine's players make no window of their own: a start, a strip and ten rests on the bar
    // show no top-level window but the player's own (which a desktop would flash in its task bar).
    void noWindowButThePlayersOwn()
    {
        quorin::test::TopLevelWatch watch;
        QVERIFY(watch.isConnected());
        auto form = openWindow({fixture(QStringLiteral("tenths.mp4"))});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay() && player->GetVideoLenInMs() > 0, quorin::test::engineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(quorin::test::screenColours(player).litFraction > 0.5, quorin::test::engineWaitMs);

        form->Action3->Execute();
        QTRY_COMPARE_WITH_TIMEOUT(quorin::test::texts(form->ListView1), quorin::test::tenItems, 20000);
        for (int i = 0; i < form->ListView1->count(); ++i)
            QTRY_VERIFY_WITH_TIMEOUT(!form->ListView1->item(i)->icon().isNull(), 20000);

        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        quorin::test::XWindowProbe x;
        QSlider *bar = form->TrackBar1;
        for (int second = 0; second < 10; ++second) {
            x.moveTo(bar->winId(), barPoint(bar, 0.05 + 0.1 * second));
            const QString time = QStringLiteral("00:00:%1").arg(second, 2, 10, QLatin1Char('0'));
            QTRY_VERIFY_WITH_TIMEOUT(form->SeekPreview1->isVisible() && form->SeekPreview1->time() == time
                    && !form->SeekPreview1->picture().isNull(),
                10000);
        }
        x.moveTo(player->winId(), QPoint(player->width() / 2, player->height() / 2)); // off the bar for the next test
        const QList<quorin::test::TopLevelWatch::Window> others = watch.madeByOthersThan(form->winId());
        QVERIFY2(others.isEmpty(), qPrintable(quorin::test::TopLevelWatch::describe(others)));
    }

    // 5,000 chapters: the menu lists the first thousand in submenus of fifty, names cut to a length
    // a menu can show, and it opens with the window going on.
    void thousandsOfChaptersStayUsable()
    {
        auto form = openWindow({fixture(QStringLiteral("many-chapters.mkv"))});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay() && form->ChaptersMenu->isEnabled(), quorin::test::engineWaitMs);
        const quorin::test::Heartbeat heartbeat;
        const QList<QAction *> top = form->ChaptersMenu->actions();
        QCOMPARE(top.at(0)->text(), QStringLiteral("Previous chapter"));
        QList<QAction *> entries;
        int groups = 0;
        for (const QAction *item : top) {
            if (QMenu *group = item->menu()) {
                ++groups;
                QVERIFY(group->actions().size() <= 50);
                entries << group->actions();
            }
        }
        QCOMPARE(groups, 20);
        QCOMPARE(entries.size(), TFmxPasLibVlcPlayer::maxChapters);
        QCOMPARE(top.at(3)->text(), QStringLiteral("1–50"));
        QVERIFY2(entries.at(0)->text().size() < 100, qPrintable(entries.at(0)->text()));
        QVERIFY(entries.at(0)->text().contains(QChar(0x2026)));
        QCOMPARE(entries.at(1)->text(), QStringLiteral("02 Part 1 — 00:00:00"));

        form->ChaptersMenu->popup(form->mapToGlobal(QPoint(40, 40)));
        QTRY_VERIFY(form->ChaptersMenu->isVisible());
        form->ChaptersMenu->close();
        QTRY_VERIFY_WITH_TIMEOUT(player->GetVideoPosInMs() > 2000, quorin::test::engineWaitMs);
        QVERIFY2(heartbeat.stall().isEmpty(), heartbeat.stall().constData());
    }

    // Three named chapters: the menu lists them with their times, choosing one seeks to its start,
    // the bar marks each start, and the preview names the chapter under the pointer.
    void chaptersAreListedMarkedAndNamed()
    {
        auto form = openWindow({fixture(QStringLiteral("chapters.mkv"))});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay() && player->GetVideoLenInMs() > 0, quorin::test::engineWaitMs);
        // The chapters' entries, after the steps to the previous and the next one.
        const auto entries = [&form] {
            QStringList texts;
            for (const QAction *entry : form->ChaptersMenu->actions()) {
                if (entry->isCheckable())
                    texts << (entry->isChecked() ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + entry->text();
            }
            return texts;
        };
        QTRY_COMPARE_WITH_TIMEOUT(entries(),
            QStringList({"[x] 01 Intro — 00:00:00", "[ ] 02 Middle — 00:00:03", "[ ] 03 End — 00:00:06"}),
            quorin::test::engineWaitMs);
        QVERIFY(form->ChaptersMenu->isEnabled());
        const QList<QAction *> all = form->ChaptersMenu->actions();
        QCOMPARE(all.at(0)->text(), QStringLiteral("Previous chapter"));
        QCOMPARE(all.at(1)->text(), QStringLiteral("Next chapter"));
        QVERIFY(all.at(2)->isSeparator());
        QVERIFY(!all.at(0)->isEnabled() && all.at(1)->isEnabled());

        // Next chapter: from the first to the second.
        all.at(1)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(player->GetVideoPosInMs() >= 3000 && player->GetVideoPosInMs() < 6000,
            quorin::test::engineWaitMs);
        QTRY_COMPARE(entries().at(1), QStringLiteral("[x] 02 Middle — 00:00:03"));
        QVERIFY(all.at(0)->isEnabled() && all.at(1)->isEnabled());
        // The last one by its entry; there Next chapter goes no further, Previous chapter goes back.
        all.at(5)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(player->GetVideoPosInMs() >= 6000, quorin::test::engineWaitMs);
        QTRY_COMPARE(entries().at(2), QStringLiteral("[x] 03 End — 00:00:06"));
        QVERIFY(!all.at(1)->isEnabled());
        all.at(0)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(player->GetVideoPosInMs() >= 3000 && player->GetVideoPosInMs() < 6000,
            quorin::test::engineWaitMs);
        QTRY_COMPARE(entries().at(1), QStringLiteral("[x] 02 Middle — 00:00:03"));

        // The ticks stand where the bar's points for 0, 3 and 6 s are.
        QSlider *bar = form->TrackBar1;
        QVERIFY(form->ChapterTicks1->isVisible());
        QCOMPARE(form->ChapterTicks1->count(), 3);
        const double length = double(player->GetVideoLenInMs());
        for (const qint64 start : {0, 3000, 6000})
            QVERIFY(qAbs(form->ChapterTicks1->xOf(start) - barPoint(bar, double(start) / length).x()) <= 2);

        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        quorin::test::XWindowProbe x;
        QVERIFY(x.isConnected());
        x.moveTo(player->winId(), QPoint(player->width() / 2, player->height() / 2));
        const QPoint point = barPoint(bar, 7500.0 / length);
        x.moveTo(bar->winId(), point + QPoint(-30, 0));
        QTest::qWait(20);
        x.moveTo(bar->winId(), point);
        QTRY_VERIFY_WITH_TIMEOUT(form->SeekPreview1->isVisible(), 10000);
        QTRY_COMPARE(form->SeekPreview1->time(), QStringLiteral("00:00:07 — End"));
        x.moveTo(player->winId(), QPoint(player->width() / 2, player->height() / 2));
    }

    void mediaWithoutVideoShowsNoPreview()
    {
        auto form = openWindow({fixture(QStringLiteral("audio.m4a"))});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay() && player->GetVideoLenInMs() > 0, quorin::test::engineWaitMs);
        form->activateWindow(); // tips show in the active window
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        quorin::test::XWindowProbe x;
        QSlider *bar = form->TrackBar1;
        x.moveTo(bar->winId(), barPoint(bar, 0.4));
        QTest::qWait(1500);
        QVERIFY(!form->SeekPreview1->isVisible());
        QTRY_VERIFY(QToolTip::isVisible()); // the bar's own tip, with no preview to cover
        x.moveTo(bar->winId(), barPoint(bar, 0.6));
        QTest::qWait(500);
        QVERIFY(!form->SeekPreview1->isVisible());
    }
};

QUORIN_TEST_MAIN(TestSeekPreview)
#include "tst_seekpreview.moc"
