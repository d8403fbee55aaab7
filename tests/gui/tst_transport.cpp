#include "window/TForm2.h"
#include "window/controls/TSwitch.h"
#include "window/controls/VideoNotice.h"
#include "LoopbackHttpServer.h"
#include "TestSupport.h"
#include "WindowTestSupport.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QMenu>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

using quorin::test::currentMrl;
using quorin::test::fixture;
using quorin::test::readFixture;
using quorin::test::openWindow;

namespace {

// The share of a screen area (global coordinates) that is not near-black.
double litShare(const QRect &area)
{
    const QImage image = QGuiApplication::primaryScreen()
                             ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    qint64 lit = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            lit += QColor(image.pixel(x, y)).value() >= 40;
    }
    const qint64 total = qint64(image.width()) * image.height();
    return total ? double(lit) / double(total) : 0;
}

// The user drags the seek bar's handle to `percent`.
void dragSeekBar(TForm2 &form, double percent)
{
    form.TrackBar1->setSliderDown(true);
    form.TrackBar1->setValue(qRound(percent * 100));
    form.TrackBar1->setSliderDown(false);
}

} // namespace

class TestTransport final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toggleWithNothingOpenedPlaysNothing()
    {
        auto form = openWindow();
        QVERIFY(form);
        TFmxPasLibVlcPlayer *p = form->FmxPasLibVlcPlayer1;
        int openings = 0;
        connect(p, &TFmxPasLibVlcPlayer::mediaPlayerOpening, form.get(), [&openings] { ++openings; });
        form->SpeedButton2->click();
        QVERIFY(p->PlayerHandle()); // the engine player now exists
        QVERIFY(!p->IsPlay());
        // A file dropped after it: the engine reports in order, so whatever the toggle had started
        // would open before the file does.
        const QString video = fixture(QStringLiteral("video.mp4"));
        auto data = std::make_unique<QMimeData>();
        data->setUrls({QUrl::fromLocalFile(video)});
        quorin::test::drop(*form, data.get());
        QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay(), quorin::test::engineWaitMs);
        QCOMPARE(openings, 1);
    }

    void toggleStartPauseAndReset()
    {
        auto form = openWindow({fixture(QStringLiteral("video.mp4"))});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *p = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay(), quorin::test::engineWaitMs);

        form->Action9->Execute();
        QTRY_VERIFY(p->IsPause());
        form->Action10->Execute(); // Reset while paused stops, as while playing
        QCOMPARE(p->GetState(), plvPlayer_Stopped);
        form->Action9->Execute(); // and the next play starts the media again
        QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay(), quorin::test::engineWaitMs);
        form->MenuItem7->trigger();
        QTRY_VERIFY(p->IsPause());
        form->MenuItem6->trigger(); // Start resumes
        QTRY_VERIFY(p->IsPlay());
        form->MenuItem7->trigger(); // Pause
        QTRY_VERIFY(p->IsPause());
        form->Action9->Execute();
        QTRY_VERIFY(p->IsPlay());
        form->MenuItem26->trigger(); // Reset while playing stops
        QVERIFY(!p->IsPlay());
        QCOMPARE(p->GetState(), plvPlayer_Stopped);
        form->Action9->Execute(); // a stopped player plays `filename` again
        QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay(), quorin::test::engineWaitMs);
    }

    void positionDisplayAndCaption()
    {
        const QString video = fixture(QStringLiteral("video.mp4"));
        auto form = openWindow({video});
        QVERIFY(form);
        QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("video.mp4"), quorin::test::engineWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(form->Label2->text(), QStringLiteral("00:00:06"), quorin::test::engineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(form->TrackBar1->value() > 0, quorin::test::engineWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(form->Label1->text(), QStringLiteral("00:00:01"), quorin::test::engineWaitMs);
        QVERIFY(form->userTracking);
    }

    void jumpsBackAndForward()
    {
        auto form = openWindow({fixture(QStringLiteral("video.mp4"))});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *p = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(p->GetVideoPosInMs() > 1500, quorin::test::engineWaitMs);
        form->SpeedButton3->click(); // back past the start lands on the start
        QTRY_VERIFY(p->GetVideoPosInMs() < 1000);
        QVERIFY(!form->SleepTimer);
        form->SpeedButton4->click(); // forward past the end ends the media
        QTRY_COMPARE_WITH_TIMEOUT(p->GetState(), plvPlayer_Ended, quorin::test::engineWaitMs);
    }

    // Paused, a jump or a key on the seek bar still moves the picture: the time and the handle
    // follow it, and the player stays paused.
    void pausedSeeksShowTheirTime()
    {
        auto form = openWindow({fixture(QStringLiteral("video30s.mp4"))});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *p = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(p->GetVideoPosInMs() > 1000, quorin::test::engineWaitMs);
        form->Action9->Execute();
        QTRY_VERIFY(p->IsPause());
        QTRY_COMPARE(form->Label1->text(), QStringLiteral("00:00:01"));

        form->SpeedButton4->click();
        QTRY_COMPARE_WITH_TIMEOUT(form->Label1->text(), QStringLiteral("00:00:11"), 3000);
        QTRY_VERIFY(qAbs(form->TrackBar1->value() - 11 * form->TrackBar1->maximum() / 30) < 200);
        QVERIFY(p->IsPause());

        form->TrackBar1->setFocus();
        QTest::keyClick(form->TrackBar1, Qt::Key_PageUp); // a tenth of the bar: 3 s
        QTRY_VERIFY_WITH_TIMEOUT(p->GetVideoPosInMs() > 13500, 3000);
        QTRY_COMPARE(form->Label1->text(), p->GetVideoPosStr(QStringLiteral("hh:mm:ss")));
        QVERIFY2(p->GetVideoPosInMs() < 14500, QByteArray::number(p->GetVideoPosInMs()).constData());
        QVERIFY(p->IsPause());
    }

    // A click on the seek bar lands on the point under the pointer: the value there along the
    // groove the style draws, the handle centred on the pointer, and the film sought there.
    void seekBarClickLandsUnderThePointer_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::newRow("a quarter") << 0.25;
        QTest::newRow("three quarters") << 0.75;
        QTest::newRow("near the end") << 0.95;
    }

    void seekBarClickLandsUnderThePointer()
    {
        QFETCH(double, fraction);
        auto form = openWindow({fixture(QStringLiteral("video30s.mp4"))});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *p = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay() && p->GetVideoLenInMs() > 0, quorin::test::engineWaitMs);
        QTRY_VERIFY(form->TrackBar1->value() > 0); // the refresh has let the user seek

        QSlider *bar = form->TrackBar1;
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        const QRect groove = bar->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, bar);
        const int x = groove.x() + qRound(fraction * groove.width());
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(x, bar->height() / 2));

        // Within what one pixel of the groove is worth.
        const int onePixel = bar->maximum() / groove.width() + 1;
        const int wanted = qRound(fraction * bar->maximum());
        QVERIFY2(qAbs(bar->value() - wanted) <= onePixel,
            qPrintable(QStringLiteral("%1 for %2").arg(bar->value()).arg(wanted)));
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        const QRect handle = bar->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, bar);
        QVERIFY2(qAbs(handle.center().x() - x) <= 1, qPrintable(QStringLiteral("%1 for %2").arg(handle.center().x()).arg(x)));
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(p->GetVideoPosInPercent() - 100 * fraction) < 1.5, 3000);
    }

    void seekBarSeeksOnlyWhenTheUserMovesIt()
    {
        auto form = openWindow();
        QVERIFY(form);
        dragSeekBar(*form, 50); // before anything played: no engine, no seek
        QCOMPARE(form->FmxPasLibVlcPlayer1->PlayerHandle(), nullptr);

        form->filename = fixture(QStringLiteral("video.mp4"));
        form->PlayFilename();
        TFmxPasLibVlcPlayer *p = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay() && form->userTracking, quorin::test::engineWaitMs);
        dragSeekBar(*form, 50);
        QTRY_VERIFY_WITH_TIMEOUT(p->GetVideoPosInMs() >= 2900, 3000);

        // While the user holds the handle, the refresh leaves it under the pointer.
        form->TrackBar1->setSliderDown(true);
        const int held = form->TrackBar1->value();
        const qint64 heldAt = p->GetVideoPosInMs();
        // Playback goes on, and the refresh ticks meanwhile, however long the machine takes.
        QTRY_VERIFY_WITH_TIMEOUT(p->GetVideoPosInMs() > heldAt + 700, quorin::test::engineWaitMs);
        QCOMPARE(form->TrackBar1->value(), held);
        form->TrackBar1->setSliderDown(false);
    }

    void endOfMedia_data()
    {
        QTest::addColumn<bool>("repeat");
        QTest::newRow("repeat off stays ended") << false;
        QTest::newRow("repeat on plays again") << true;
    }

    void endOfMedia()
    {
        QFETCH(bool, repeat);
        auto form = openWindow({fixture(QStringLiteral("video.mp4"))});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *p = form->FmxPasLibVlcPlayer1;
        if (repeat)
            form->Switch1->click();
        QCOMPARE(form->MenuItem25->isChecked(), repeat);
        QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay(), quorin::test::engineWaitMs);
        int ended = 0;
        connect(p, &TFmxPasLibVlcPlayer::mediaPlayerEndReached, form.get(), [&ended] { ++ended; });
        p->SetVideoPosInPercent(92);
        QTRY_COMPARE_WITH_TIMEOUT(ended, 1, quorin::test::engineWaitMs);
        if (repeat) {
            QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay() && p->GetVideoPosInMs() < 2000, quorin::test::engineWaitMs);
            // The replay is a source of its own that plays: its end repeats as well.
            QTRY_VERIFY_WITH_TIMEOUT(p->HasPlayedSinceStart(), quorin::test::engineWaitMs);
            p->SetVideoPosInPercent(92);
            QTRY_COMPARE_WITH_TIMEOUT(ended, 2, quorin::test::engineWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay() && p->GetVideoPosInMs() < 2000, quorin::test::engineWaitMs);
        } else {
            // The end's own handling ran before this test heard of it: a repeat would be on its way.
            QCOMPARE(p->GetState(), plvPlayer_Ended);
            int openings = 0;
            connect(p, &TFmxPasLibVlcPlayer::mediaPlayerOpening, form.get(), [&openings] { ++openings; });
            form->Action9->Execute(); // the toggle plays it again from the start
            QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay(), quorin::test::engineWaitMs);
            QCOMPARE(openings, 1); // the toggle's play alone, no repeat ahead of it
        }
    }

    // An ended film keeps its last picture on screen: a menu opened over it and closed again leaves
    // the picture whole, not a black hole where the menu lay.
    void anEndedFilmKeepsItsLastPicture()
    {
        auto form = openWindow({fixture(QStringLiteral("tenths.mp4"))});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *p = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay() && p->GetVideoLenInMs() > 0, quorin::test::engineWaitMs);
        p->SetVideoPosInPercent(95);
        QTRY_COMPARE_WITH_TIMEOUT(p->GetState(), plvPlayer_Ended, quorin::test::engineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(quorin::test::screenColours(p).litFraction > 0.9, quorin::test::engineWaitMs);

        form->PopupMenu1->popup(p->mapToGlobal(QPoint(p->width() / 3, p->height() / 5)));
        QVERIFY(QTest::qWaitForWindowExposed(form->PopupMenu1));
        const QRect covered = form->PopupMenu1->geometry() & QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
        QVERIFY(covered.height() > 100);
        QTRY_VERIFY(litShare(covered) > 0.5); // the menu itself
        form->PopupMenu1->hide();
        QTRY_VERIFY2_WITH_TIMEOUT(litShare(covered) > 0.95, qPrintable(QString::number(litShare(covered))), 3000);
        QVERIFY(quorin::test::screenColours(p).litFraction > 0.9);
        QCOMPARE(p->GetState(), plvPlayer_Ended);

        // Played again, the film shows its own pictures, and Reset leaves the area black.
        form->Action9->Execute();
        QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay(), quorin::test::engineWaitMs);
        form->Action10->Execute();
        QTRY_VERIFY_WITH_TIMEOUT(quorin::test::screenColours(p).litFraction < 0.05, quorin::test::engineWaitMs);
    }

    void repeatFromThePopupMenu()
    {
        auto form = openWindow();
        QVERIFY(form);
        form->MenuItem23->trigger();
        QVERIFY(form->MenuItem25->isChecked());
        QVERIFY(form->Switch1->IsChecked());
        QVERIFY(!form->MenuItem23->isChecked()); // the pop-up entry keeps its own mark
        form->MenuItem25->trigger();
        QVERIFY(!form->MenuItem25->isChecked());
        QVERIFY(!form->Switch1->IsChecked());
    }

    // A server that sends the film only whole, from its start (no byte ranges), as a simple file
    // server does: the engine cannot seek in it, whatever its reader of the container claims (it
    // ended the film at the first seek). A seek is dropped, the film plays on where it was, and
    // the seek bar is greyed.
    void aSeekOnASourceThatCannotSeekLeavesItPlaying_data()
    {
        QTest::addColumn<QString>("seek");
        QTest::newRow("seek bar") << QStringLiteral("bar");
        QTest::newRow("forward") << QStringLiteral("forward");
    }

    void aSeekOnASourceThatCannotSeekLeavesItPlaying()
    {
        QFETCH(QString, seek);
        quorin::test::LoopbackHttpServer server;
        server.serve(QStringLiteral("/film.mkv"), readFixture(QStringLiteral("noise40s.mkv")), "video/x-matroska");
        auto form = openWindow({server.url(QStringLiteral("/film.mkv"))});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *p = form->FmxPasLibVlcPlayer1;
        // As a person watches a while first: the engine then holds less of what lies ahead.
        QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay() && p->GetVideoPosInMs() > 5000, quorin::test::engineWaitMs);
        const qint64 before = p->GetVideoPosInMs();
        if (seek == QLatin1String("bar"))
            form->TrackBar1->setValue(7500); // as a click at three quarters reaches the handler
        else
            form->Action5->Execute();
        QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay() && p->GetVideoPosInMs() > before + 1000, quorin::test::engineWaitMs);
        QVERIFY2(p->GetVideoPosInMs() < before + 8000, qPrintable(QString::number(p->GetVideoPosInMs())));
        QVERIFY(p->CannotSeek());
        QVERIFY(!form->TrackBar1->isEnabled());
        QVERIFY(form->TrackBar1->toolTip().contains(QLatin1String("cannot seek")));
        // The next film can seek again.
        form->filename = fixture(QStringLiteral("video30s.mp4"));
        form->PlayFilename();
        QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay() && form->TrackBar1->isEnabled(), quorin::test::engineWaitMs);
    }

    // HEVC in MP4 over http: from a server with byte ranges wherever its index is, from one
    // without only with its index at the start; otherwise a notice says why it does not play.
    void anHevcFilmOverHttp_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("ranges");
        QTest::addColumn<bool>("plays");
        QTest::newRow("index at the end, byte ranges") << QStringLiteral("hevc.mp4") << true << true;
        QTest::newRow("index at the start, no byte ranges") << QStringLiteral("hevc-faststart.mp4") << false << true;
        QTest::newRow("index at the end, no byte ranges") << QStringLiteral("hevc.mp4") << false << false;
    }

    void anHevcFilmOverHttp()
    {
        QFETCH(QString, file);
        QFETCH(bool, ranges);
        QFETCH(bool, plays);
        quorin::test::LoopbackHttpServer server;
        if (ranges)
            server.serveWithRanges(QStringLiteral("/film.mp4"), readFixture(file), "video/mp4");
        else
            server.serve(QStringLiteral("/film.mp4"), readFixture(file), "video/mp4");
        auto form = openWindow({server.url(QStringLiteral("/film.mp4"))});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *p = form->FmxPasLibVlcPlayer1;
        if (plays) {
            QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay() && p->GetVideoPosInMs() > 1000, quorin::test::engineWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(quorin::test::screenColours(p).distinctHues >= 3, quorin::test::engineWaitMs);
            QCOMPARE(form->Label2->text(), QStringLiteral("00:00:06"));
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(form->Notice1->text().startsWith(QLatin1String("Not played: the server sends this file")),
            quorin::test::engineWaitMs);
        QVERIFY(!p->IsPlay());
    }

    // A playlist address ends as soon as it has resolved into its entries; that end is not the
    // end of what plays, so it neither restarts the playlist nor stops its first entry.
    void aResolvedAddressEndIsNotTheEndOfTheMedia_data()
    {
        QTest::addColumn<bool>("repeat");
        QTest::newRow("repeat off") << false;
        QTest::newRow("repeat on") << true;
    }

    void aResolvedAddressEndIsNotTheEndOfTheMedia()
    {
        QFETCH(bool, repeat);
        quorin::test::LoopbackHttpServer server;
        server.serve(QStringLiteral("/video.mp4"), readFixture(QStringLiteral("video.mp4")), "video/mp4");
        server.serve(QStringLiteral("/list.m3u"), "#EXTM3U\n" + server.url(QStringLiteral("/video.mp4")).toUtf8() + "\n",
                     "audio/x-mpegurl");
        auto form = openWindow();
        QVERIFY(form);
        if (repeat)
            form->Action8->Execute();
        form->filename = server.url(QStringLiteral("/list.m3u"));
        form->PlayFilename();
        TFmxPasLibVlcPlayer *p = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay() && p->GetVideoPosInMs() > 1500, 8000);
        QCOMPARE(currentMrl(p->PlayerHandle()), server.url(QStringLiteral("/video.mp4")));
        QCOMPARE(server.requestCount(QStringLiteral("/list.m3u")), 1); // resolved once, never restarted
    }

    // A playlist file of this machine plays its first entry that may be played, as an http
    // playlist does, under the same rules for entries (http(s) and regular files only); with
    // nothing of the kind, or leading round in a circle, it says so over the video.
    void aLocalPlaylistPlaysItsFirstEntry_data()
    {
        QTest::addColumn<QByteArray>("entries");
        QTest::addColumn<QString>("plays"); // what the engine then holds, or the notice shown
        const QString video = fixture(QStringLiteral("video.mp4"));
        const QByteArray videoMrl = QUrl::fromLocalFile(video).toEncoded();
        QTest::newRow("a local file") << "#EXTM3U\n" + QFile::encodeName(video) + "\n" << QString::fromUtf8(videoMrl);
        QTest::newRow("a name beside it") << QByteArray("beside.mp4\n") << QStringLiteral("beside.mp4");
        QTest::newRow("an http address") << QByteArray("#EXTM3U\nhttp://HOST/video.mp4\n") << QStringLiteral("http");
        QTest::newRow("a device and a screen first") << "file:///dev/zero\nscreen://\n" + videoMrl + "\n"
                                                     << QString::fromUtf8(videoMrl);
        QTest::newRow("nothing that may be played") << QByteArray("udp://@:1234\nfile:///dev/zero\nfd://0\n")
                                                     << QStringLiteral("Not opened: the playlist holds no entry that may be played.");
        QTest::newRow("itself") << QByteArray("list.m3u\n")
                                << QStringLiteral("Not opened: the playlist leads through more than 8 playlists.");
    }

    void aLocalPlaylistPlaysItsFirstEntry()
    {
        QFETCH(QByteArray, entries);
        QFETCH(QString, plays);
        QTemporaryDir dir;
        quorin::test::LoopbackHttpServer server;
        server.serve(QStringLiteral("/video.mp4"), readFixture(QStringLiteral("video.mp4")), "video/mp4");
        QVERIFY(QFile::copy(fixture(QStringLiteral("video.mp4")), dir.filePath(QStringLiteral("beside.mp4"))));
        QFile list(dir.filePath(QStringLiteral("list.m3u")));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write(entries.replace("http://HOST/video.mp4", server.url(QStringLiteral("/video.mp4")).toUtf8()));
        list.close();
        auto form = openWindow({fixture(QStringLiteral("tenths.mp4"))});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *p = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay(), quorin::test::engineWaitMs);
        form->filename = list.fileName();
        form->PlayFilename();
        if (plays.startsWith(QLatin1String("Not opened: "))) {
            QTRY_COMPARE_WITH_TIMEOUT(form->Notice1->text(), plays, quorin::test::engineWaitMs);
            QTRY_COMPARE_WITH_TIMEOUT(p->GetState(), plvPlayer_Stopped, quorin::test::engineWaitMs);
            QVERIFY(!p->IsWatchingDescriptors());
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay() && p->GetVideoPosInMs() > 500, quorin::test::engineWaitMs);
        const QString held = currentMrl(p->PlayerHandle());
        QVERIFY2(plays == QLatin1String("http") ? held == server.url(QStringLiteral("/video.mp4")) : held.endsWith(plays),
            qPrintable(held));
        QTRY_VERIFY_WITH_TIMEOUT(quorin::test::screenColours(p).distinctHues >= 3, quorin::test::engineWaitMs);
    }
};

QUORIN_TEST_MAIN(TestTransport)
#include "tst_transport.moc"
