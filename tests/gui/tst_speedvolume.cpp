/*
 * Drives a player window through its speed list, volume control, mute entry and actions, then
 * reads the outcome back from the player behind it or from a fake screen saver service on a
 * private session bus. Each case opens its own window, while the bus and the service are shared by
 * the whole run. The service's log therefore grows from case to case, and the keep-awake case
 * counts only the entries added after it began. Results that may arrive late are awaited with the
 * QTRY macros; a plain QCOMPARE marks a value that must already hold at that point.
 */
#include "window/controls/TComboTrackBar.h"
#include "window/TForm2.h"
#include "FakeDesktopService.h"
#include "PrivateSessionBus.h"
#include "TestSupport.h"
#include "WindowTestSupport.h"

#include <QComboBox>
#include <QSpinBox>
#include <QUrl>
#include <QDBusConnection>

#include <memory>

using quorin::test::FakeDesktopService;
using quorin::test::fixture;
using quorin::test::openWindow;

// Speed and volume reach the engine; the desktop keeps the screen awake exactly while media plays.
class TestSpeedVolume final : public QObject
{
    Q_OBJECT

private:
    // Declared before the service so that it is destroyed after it: members go in reverse order,
    // and the service's bus outlives it.
    quorin::test::PrivateSessionBus m_bus;
    // Null until initTestCase makes it; calls() dereferences it unchecked, so it may be used only
    // after that.
    std::unique_ptr<FakeDesktopService> m_screenSaver;

    QStringList calls() const { return m_screenSaver->calls(QDBusConnection::sessionBus()); }

private Q_SLOTS:
    // Qt Test runs this once before the cases, and a failure here keeps them from running.
    void initTestCase()
    {
        // The window's keep-awake talks to the session bus; here that is a bus of the test's own.
        QVERIFY(m_bus.start());
        // Has to come before the first use of QDBusConnection::sessionBus() in this process: Qt
        // reads the address when it makes that connection and then keeps sharing the same one.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.address().toUtf8());
        m_screenSaver = std::make_unique<FakeDesktopService>(m_bus.address(), FakeDesktopService::Kind::ScreenSaver);
        QVERIFY(m_screenSaver->start());
    }

    void speedEntries_data()
    {
        // A row of ComboBox1, with the rate expected from it in percent: row 4, "x4", gives 400.
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("rate");
        QTest::newRow("x0.5") << 0 << 50;
        QTest::newRow("x1") << 1 << 100;
        QTest::newRow("x1.5") << 2 << 150;
        QTest::newRow("x2") << 3 << 200;
        QTest::newRow("x4") << 4 << 400;
        // Index -1 clears the selection, so the 150 set first by the test must remain.
        QTest::newRow("no selection leaves the rate") << -1 << 150;
    }

    void speedEntries()
    {
        QFETCH(int, index);
        QFETCH(int, rate);
        auto form = openWindow({fixture(QStringLiteral("video.mp4"))});
        QVERIFY(form);
        QTRY_VERIFY_WITH_TIMEOUT(form->FmxPasLibVlcPlayer1->IsPlay(), quorin::test::engineWaitMs);
        // Starting from 150 makes "x1" a real change back to 100 rather than the rate a new player
        // has anyway.
        form->ComboBox1->setCurrentIndex(2);
        QCOMPARE(form->FmxPasLibVlcPlayer1->GetPlayRate(), 150);
        form->ComboBox1->setCurrentIndex(index);
        QCOMPARE(form->FmxPasLibVlcPlayer1->GetPlayRate(), rate);
    }

    void choicesMadeBeforeTheFirstPlayAreTheOnesItPlaysWith()
    {
        auto form = openWindow();
        QVERIFY(form);
        form->ComboBox1->setCurrentIndex(3);
        form->ComboTrackBar1->setValue(30);
        // Without a player handle neither choice can have been delivered, so both must be kept
        // until play starts.
        QCOMPARE(form->FmxPasLibVlcPlayer1->PlayerHandle(), nullptr); // nothing to tell yet
        form->filename = fixture(QStringLiteral("video.mp4"));
        form->PlayFilename();
        QTRY_VERIFY_WITH_TIMEOUT(form->FmxPasLibVlcPlayer1->IsPlay(), quorin::test::engineWaitMs);
        // Read without a wait: the early choices must be in force by the time the player reports
        // playing.
        QCOMPARE(form->FmxPasLibVlcPlayer1->GetPlayRate(), 200);
        QCOMPARE(form->FmxPasLibVlcPlayer1->GetAudioVolume(), 30);
    }

    void volumeReachesTheEngine()
    {
        auto form = openWindow({fixture(QStringLiteral("video.mp4"))});
        QVERIFY(form);
        QTRY_VERIFY_WITH_TIMEOUT(form->FmxPasLibVlcPlayer1->IsPlay(), quorin::test::engineWaitMs);
        QCOMPARE(form->FmxPasLibVlcPlayer1->GetAudioVolume(), 100);
        form->ComboTrackBar1->setValue(0);
        QTRY_COMPARE(form->FmxPasLibVlcPlayer1->GetAudioVolume(), 0);
        // 62.5 lies midway between 62 and 63; the even one is 62, where rounding halves up would
        // give 63.
        form->ComboTrackBar1->setValue(62.5); // a fraction is taken rounded, halves to even
        QTRY_COMPARE(form->FmxPasLibVlcPlayer1->GetAudioVolume(), 62);
        form->ComboTrackBar1->setValue(100);
        QTRY_COMPARE(form->FmxPasLibVlcPlayer1->GetAudioVolume(), 100);
    }

    // Mute silences the sound with the volume control left where it is; what plays next stays
    // muted until Mute is chosen again, and then plays at the same volume.
    void muteSilencesWithoutMovingTheVolume()
    {
        auto form = openWindow({fixture(QStringLiteral("video.mp4"))});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay(), quorin::test::engineWaitMs);
        QVERIFY(!form->MuteItem->isChecked());
        QVERIFY(form->PopupMenu1->actions().contains(form->MuteItem));
        QVERIFY(!player->GetAudioMute());

        form->MuteItem->trigger();
        QVERIFY(form->MuteItem->isChecked());
        QTRY_VERIFY(player->GetAudioMute());
        QCOMPARE(form->ComboTrackBar1->Value(), 100.0);
        // The volume still reads 100 under mute, so mute is a state of its own and not a volume of
        // 0.
        QCOMPARE(player->GetAudioVolume(), 100);

        form->filename = fixture(QStringLiteral("audio.m4a"));
        form->PlayFilename();
        // The earlier media may still report playing just after PlayFilename(), so the new address
        // is awaited first; otherwise the checks below could be answered by the old one.
        QTRY_COMPARE_WITH_TIMEOUT(
            quorin::test::currentMrl(player->PlayerHandle()), QUrl::fromLocalFile(form->filename).toString(QUrl::FullyEncoded),
            quorin::test::engineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay(), quorin::test::engineWaitMs);
        QTRY_VERIFY(player->GetAudioMute());

        form->MuteItem->trigger();
        QVERIFY(!form->MuteItem->isChecked());
        QTRY_VERIFY(!player->GetAudioMute());
        QCOMPARE(player->GetAudioVolume(), 100);
    }

    // Typed into the box and taken with Enter: a number past the top is the top, never a number
    // with a digit lost.
    void typedVolumeIsClampedToTheRange_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("volume");
        QTest::newRow("in range") << "35" << 35;
        // If the box refused the third digit, this would become 15, a valid volume, and pass
        // unnoticed as a wrong one.
        QTest::newRow("past the top") << "150" << 100;
        QTest::newRow("far past it") << "99999" << 100;
    }

    void typedVolumeIsClampedToTheRange()
    {
        QFETCH(QString, typed);
        QFETCH(int, volume);
        auto form = openWindow({fixture(QStringLiteral("video.mp4"))});
        QVERIFY(form);
        QTRY_VERIFY_WITH_TIMEOUT(form->FmxPasLibVlcPlayer1->IsPlay(), quorin::test::engineWaitMs);
        // 50 is no row's expected result, so an entry that was ignored cannot pass.
        form->ComboTrackBar1->setValue(50);
        QSpinBox *box = form->ComboTrackBar1->editor();
        box->setFocus();
        // The first key then replaces the old number; otherwise the digits would be added to the
        // 50.
        box->selectAll();
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(form->ComboTrackBar1->Value(), double(volume));
        QTRY_COMPARE(form->FmxPasLibVlcPlayer1->GetAudioVolume(), volume);
    }

    void screenStaysAwakeExactlyWhilePlaying()
    {
        QTest::qWait(500); // releases of windows closed before have all arrived
        const QStringList before = calls();
        auto form = openWindow({fixture(QStringLiteral("video.mp4"))});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *p = form->FmxPasLibVlcPlayer1;
        // Fetches the log afresh at each call and drops the entries from before this window, so
        // index 0 is its first request and the QTRY macros see the list grow.
        const auto newCalls = [&] { return calls().mid(before.size()); };
        QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay(), quorin::test::engineWaitMs);
        QTRY_COMPARE(newCalls().size(), 1);
        QVERIFY(newCalls().at(0).startsWith(QStringLiteral("Inhibit(")));
        // An entry reads "Inhibit(...) = cookie"; the part after the separator must come back in
        // the matching UnInhibit.
        const QString cookie = newCalls().at(0).section(QStringLiteral(" = "), 1);

        form->Action9->Execute(); // pause
        QTRY_COMPARE(newCalls().size(), 2);
        QCOMPARE(newCalls().at(1), QStringLiteral("UnInhibit(%1)").arg(cookie));
        form->Action9->Execute(); // resume
        QTRY_COMPARE(newCalls().size(), 3);
        QVERIFY(newCalls().at(2).startsWith(QStringLiteral("Inhibit(")));
        form->Action10->Execute(); // reset
        QTRY_COMPARE(newCalls().size(), 4);
        QVERIFY(newCalls().at(3).startsWith(QStringLiteral("UnInhibit(")));

        // The end of a film lets the screen sleep again; with repeat the replay asks once more.
        form->Action9->Execute();
        QTRY_COMPARE_WITH_TIMEOUT(newCalls().size(), 5, quorin::test::engineWaitMs);
        // Jumps close to the end so that the film finishes within the wait.
        p->SetVideoPosInPercent(90);
        QTRY_COMPARE_WITH_TIMEOUT(newCalls().size(), 6, quorin::test::engineWaitMs);
        QVERIFY(newCalls().at(5).startsWith(QStringLiteral("UnInhibit(")));
        // Tells a release at the film's end from one caused by a pause or a reset.
        QCOMPARE(p->GetState(), plvPlayer_Ended);

        form->Action8->Execute(); // repeat on
        form->Action9->Execute();
        QTRY_COMPARE_WITH_TIMEOUT(newCalls().size(), 7, quorin::test::engineWaitMs);
        p->SetVideoPosInPercent(90);
        // Waits for both entries at once, since the replay may follow the release so quickly that
        // a size of 8 is never observed.
        QTRY_COMPARE_WITH_TIMEOUT(newCalls().size(), 9, 8000); // released at the end, asked again
        QVERIFY(newCalls().at(7).startsWith(QStringLiteral("UnInhibit(")));
        QVERIFY(newCalls().at(8).startsWith(QStringLiteral("Inhibit(")));
        QTRY_VERIFY(p->IsPlay());

        // Destroys the window, so p dangles from here on; newCalls stays usable because it reads
        // only the service's log and the earlier count.
        form.reset(); // closing while playing ends the request
        QTRY_COMPARE(newCalls().size(), 10);
        QVERIFY(newCalls().at(9).startsWith(QStringLiteral("UnInhibit(")));
    }
};

QUORIN_TEST_MAIN(TestSpeedVolume)
#include "tst_speedvolume.moc"
