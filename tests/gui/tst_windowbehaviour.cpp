#include "window/controls/FullScreenBar.h"
#include "window/controls/TComboTrackBar.h"
#include "window/TForm2.h"
#include "TestSupport.h"
#include "XWindowProbe.h"

#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QSlider>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>

#include <memory>

using quorin::test::fixture;

// The window's own behaviour and the pointer gestures on its video area, with a real window
// manager (openbox) looking after maximize, full screen and stay-on-top.
class TestWindowBehaviour final : public QObject
{
    Q_OBJECT

private:
    QProcess m_windowManager;
    // Null outside the span from init to cleanup. player() and the gesture helpers dereference it
    // unchecked, so they may be used only within that span.
    std::unique_ptr<TForm2> m_form;

    TFmxPasLibVlcPlayer *player() const { return m_form->FmxPasLibVlcPlayer1; }

    // What the platform delivers for a double click: a click, then the second press reported as a
    // double click, then its release.
    void doubleClick(const QPoint &at)
    {
        QTest::mouseClick(player(), Qt::LeftButton, {}, at);
        // Built by hand so that the player sees press, release, double click, release in that
        // order. sendEvent delivers it before returning and takes no ownership, so the event can
        // live on the stack.
        QMouseEvent second(QEvent::MouseButtonDblClick, at, player()->mapToGlobal(at), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(player(), &second);
        QTest::mouseRelease(player(), Qt::LeftButton, {}, at);
    }

    // A press, a move by `by` and the release, with the primary button.
    void drag(const QPoint &at, const QPoint &by)
    {
        QTest::mousePress(player(), Qt::LeftButton, {}, at);
        QTest::mouseMove(player(), at + by);
        // The release point is in the player's own coordinates, which is right only where the
        // window stays put under the drag, as in full screen or maximized.
        QTest::mouseRelease(player(), Qt::LeftButton, {}, at + by);
    }

    // The light pixels of a picture: what a glyph on the dark full-screen bar lights.
    static int litPixels(const QImage &image)
    {
        int lit = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor colour = image.pixelColor(x, y);
                lit += colour.alpha() > 128 && colour.lightness() > 180 ? 1 : 0;
            }
        }
        return lit;
    }

    // Long enough for the single-click wait to have ended.
    static void waitPastClick() { QTest::qWait(TForm2::singleClickWaitMs() + 250); }

private Q_SLOTS:
    void initTestCase()
    {
        m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        // This proves only that the process runs, not that it has taken over the display; hence
        // the further pause.
        QVERIFY(m_windowManager.waitForStarted());
        QTest::qWait(700); // until it manages new windows
    }

    void cleanupTestCase()
    {
        m_windowManager.terminate();
        m_windowManager.waitForFinished(3000);
    }

    void init()
    {
        // The list is shaped like a command line, program name first, and the window starts the
        // file by itself: nothing here calls for playback.
        m_form = std::make_unique<TForm2>(QStringList{QStringLiteral("quorin"), fixture(QStringLiteral("video.mp4"))});
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        QTRY_VERIFY_WITH_TIMEOUT(player()->IsPlay(), quorin::test::engineWaitMs);
        QTest::qWait(200);
    }

    // Runs after a failed test as well, so the old window is gone before init creates the next
    // one.
    void cleanup() { m_form.reset(); }

    void clickTogglesOnceTheWaitHasPassed_data()
    {
        QTest::addColumn<int>("tremor");
        QTest::newRow("still") << 0;
        QTest::newRow("tremor of two pixels") << 2;
    }

    void clickTogglesOnceTheWaitHasPassed()
    {
        QFETCH(int, tremor);
        const QPoint at(200, 150);
        const QPoint before = m_form->pos();
        QTest::mousePress(player(), Qt::LeftButton, {}, at);
        if (tremor)
            QTest::mouseMove(player(), at + QPoint(tremor, -tremor));
        QTest::mouseRelease(player(), Qt::LeftButton, {}, at + QPoint(tremor, -tremor));
        // Read straight after the release, with no wait between, since a pause is due as soon as
        // the delay runs out.
        QVERIFY(player()->IsPlay()); // not before the wait
        QTRY_VERIFY_WITH_TIMEOUT(player()->IsPause(), 2000);
        // A tremor of (2, -2) must count as a click and not as a small drag, so the window may not
        // have moved at all.
        QCOMPARE(m_form->pos(), before);

        QTest::mouseClick(player(), Qt::LeftButton, {}, at);
        QTRY_VERIFY_WITH_TIMEOUT(player()->IsPlay(), 2000);
    }

    void dragMovesTheWindowAndTogglesNothing_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("primary") << Qt::LeftButton;
        QTest::newRow("middle") << Qt::MiddleButton;
        QTest::newRow("secondary") << Qt::RightButton;
    }

    void dragMovesTheWindowAndTogglesNothing()
    {
        QFETCH(Qt::MouseButton, button);
        const QPoint before = m_form->pos();
        const QPoint at(200, 150);
        QTest::mousePress(player(), button, {}, at);
        QTest::mouseMove(player(), at + QPoint(60, 30));
        QTRY_COMPARE(m_form->pos(), before + QPoint(60, 30));
        // The window has followed the pointer by (60, 30), so the pointer is over the player's
        // point `at` again; releasing at `at` + (60, 30) would be a further move.
        QTest::mouseRelease(player(), button, {}, at);
        if (QMenu *popup = m_form->PopupMenu1; popup->isVisible())
            popup->close();
        waitPastClick();
        QVERIFY(player()->IsPlay());
    }

    void doubleClickMaximizesAndRestores()
    {
        const QPoint at(200, 150);
        doubleClick(at);
        QTRY_VERIFY(m_form->isMaximized());
        waitPastClick();
        // Neither click of the pair may reach the play/pause toggle, and a late one would have
        // shown by now.
        QVERIFY(player()->IsPlay());
        QVERIFY(!m_form->dclick);

        doubleClick(at);
        QTRY_VERIFY(!m_form->isMaximized());
        waitPastClick();
        QVERIFY(player()->IsPlay());
    }

    void twoClicksThatAreNoDoubleClickToggleOnce()
    {
        const QPoint at(200, 150);
        QTest::mouseClick(player(), Qt::LeftButton, {}, at);
        QTest::mouseClick(player(), Qt::LeftButton, {}, at);
        waitPastClick();
        // Paused means an odd number of toggles: had each click counted, the second would have
        // resumed playback.
        QVERIFY(player()->IsPause());
    }

    void afterThePopUpMenuTheWindowDoesNotFollowThePointer()
    {
        const QPoint at(200, 150);
        QTest::mouseClick(player(), Qt::RightButton, {}, at);
        QTRY_VERIFY(m_form->PopupMenu1->isVisible());
        m_form->PopupMenu1->close();
        // Taken after the menu has closed, so only the move that follows can make a difference.
        const QPoint before = m_form->pos();
        QTest::mouseMove(player(), at + QPoint(80, 40)); // no button held
        QTest::qWait(200);
        QCOMPARE(m_form->pos(), before);
        QVERIFY(!m_form->mdown);
        waitPastClick();
        QVERIFY(player()->IsPlay());
    }

    void fullScreenHidesPanelAndStrip_data()
    {
        QTest::addColumn<bool>("leaveWithEscape");
        QTest::newRow("left by the action") << false;
        QTest::newRow("left by Escape") << true;
    }

    void fullScreenHidesPanelAndStrip()
    {
        QFETCH(bool, leaveWithEscape);
        // The strip is opened first, as finding it hidden in full screen would otherwise prove
        // nothing.
        m_form->Action3->Execute();
        QVERIFY(m_form->ListView1->isVisible());
        m_form->MenuItem13->trigger();
        QTRY_VERIFY(m_form->isFullScreen());
        QVERIFY(!m_form->Panel1->isVisible() && !m_form->ListView1->isVisible());
        QVERIFY(!m_form->MenuItem5->isChecked() && !m_form->MenuItem8->isChecked());

        if (leaveWithEscape)
            QTest::keyClick(m_form.get(), Qt::Key_Escape);
        else
            m_form->MenuItem14->trigger();
        QTRY_VERIFY(!m_form->isFullScreen());
        // Leaving full screen does not bring the panel or the strip back; the panel returns only
        // on the menu entry triggered next.
        QVERIFY(!m_form->Panel1->isVisible() && !m_form->ListView1->isVisible());

        m_form->MenuItem17->trigger();
        QVERIFY(m_form->Panel1->isVisible());
        QVERIFY(m_form->MenuItem5->isChecked() && m_form->MenuItem17->isChecked());
    }

    // In full screen a move of the pointer brings the panel's controls over the bottom of the video
    // (the panel itself stays hidden); a click on its seek bar moves the film; once the pointer
    // rests, the bar goes and the pointer with it.
    void fullScreenControlsComeWithThePointer()
    {
        m_form->MenuItem13->trigger();
        QTRY_VERIFY(m_form->isFullScreen());
        FullScreenBar *bar = m_form->FullScreenBar1;
        QVERIFY(!bar->isVisible());
        quorin::test::XWindowProbe x;
        QVERIFY(x.isConnected());
        const QPoint middle(player()->width() / 2, player()->height() / 2);
        x.moveTo(player()->winId(), middle);
        x.moveTo(player()->winId(), middle + QPoint(20, 10));
        QTRY_VERIFY(bar->isVisible());
        QVERIFY(!m_form->Panel1->isVisible());
        QTRY_VERIFY(bar->geometry().bottom() >= player()->mapToGlobal(QPoint(0, player()->height() - 2)).y());

        // Back, play and forward show a picture each, whatever icon theme the desktop has (none
        // here); the play button shows pause while the film plays, and play once it is paused.
        const auto button = [bar](const char *name) {
            return bar->findChild<QToolButton *>(QLatin1String("FullScreen") + QLatin1String(name));
        };
        const QImage playing = button("SpeedButton2")->grab().toImage();
        for (const char *name : {"SpeedButton3", "SpeedButton2", "SpeedButton4"})
            QVERIFY2(litPixels(button(name)->grab().toImage()) > 40, name);
        button("SpeedButton2")->click();
        QTRY_VERIFY(player()->IsPause());
        QTRY_VERIFY(button("SpeedButton2")->grab().toImage() != playing);
        QVERIFY(litPixels(button("SpeedButton2")->grab().toImage()) > 40);
        button("SpeedButton2")->click();
        QTRY_VERIFY(player()->IsPlay());
        QTRY_COMPARE(button("SpeedButton2")->grab().toImage(), playing);

        QSlider *seek = bar->seekBar();
        x.click(bar->winId(), seek->mapTo(bar, QPoint(seek->width() * 4 / 5, seek->height() / 2)));
        QTRY_VERIFY_WITH_TIMEOUT(player()->GetVideoPosInPercent() > 60.0f, quorin::test::engineWaitMs);

        QTRY_VERIFY_WITH_TIMEOUT(!bar->isVisible(), FullScreenBar::hideAfterMs + 3000);
        QCOMPARE(player()->cursor().shape(), Qt::BlankCursor);
        QTest::keyClick(m_form.get(), Qt::Key_Escape);
        QTRY_VERIFY(!m_form->isFullScreen());
        QCOMPARE(player()->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(!bar->isVisible());
    }

    // In full screen a drag has nowhere to take the window; whichever way full screen is left
    // afterwards, the window is back at its own size and place.
    void fullScreenStaysPutUnderADrag_data()
    {
        QTest::addColumn<bool>("leaveWithEscape");
        QTest::newRow("left by Escape") << true;
        QTest::newRow("left by the action") << false;
    }

    void fullScreenStaysPutUnderADrag()
    {
        QFETCH(bool, leaveWithEscape);
        // Lets the window manager finish placing the window, so that the geometry to return to is
        // the settled one.
        QTest::qWait(300);
        const QRect before = m_form->geometry();
        m_form->MenuItem13->trigger();
        QTRY_VERIFY(m_form->isFullScreen());
        QTest::qWait(300);
        const QRect full = m_form->geometry();

        drag(QPoint(200, 150), QPoint(60, 30));
        QTest::qWait(300);
        QVERIFY(m_form->isFullScreen());
        QCOMPARE(m_form->geometry(), full);
        waitPastClick();
        QVERIFY(player()->IsPlay()); // a drag, not a click

        if (leaveWithEscape)
            QTest::keyClick(m_form.get(), Qt::Key_Escape);
        else
            m_form->MenuItem14->trigger();
        QTRY_VERIFY(!m_form->isFullScreen());
        // Retried because the window manager may restore the geometry a little after the
        // full-screen state has gone.
        QTRY_COMPARE(m_form->geometry(), before);
    }

    void draggedMaximizedWindowRestoresWithOneDoubleClick()
    {
        QTest::qWait(300);
        const QSize normal = m_form->size();
        const QPoint at(200, 150);
        doubleClick(at);
        QTRY_VERIFY(m_form->isMaximized());
        QTest::qWait(300);
        drag(at, QPoint(60, 30));
        waitPastClick();
        QVERIFY(m_form->isMaximized());

        doubleClick(at);
        QTRY_VERIFY(!m_form->isMaximized());
        // Only the size is compared here, not the place.
        QTRY_COMPARE(m_form->size(), normal);
    }

    // A left click on the seek bar's track jumps there; keys step by amounts a person notices.
    void seekBarJumpsToTheClickedPoint()
    {
        QSlider *bar = m_form->TrackBar1;
        // The bar takes the user's hand once the position display has run (the first refresh).
        QTRY_VERIFY(m_form->userTracking);
        QVERIFY(player()->GetVideoPosInPercent() < 40.0f);
        // Three quarters along the track should land near 75 %; the check for more than 70 leaves
        // room for the handle's width and the engine's seek.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() * 3 / 4, bar->height() / 2));
        QTRY_VERIFY_WITH_TIMEOUT(player()->GetVideoPosInPercent() > 70.0f, 3000);
        QVERIFY(player()->IsPlay());

        m_form->MenuItem7->trigger(); // paused: the refresh leaves the bar alone
        QTRY_VERIFY(player()->IsPause());
        bar->setFocus();
        const int value = bar->value();
        QTest::keyClick(bar, Qt::Key_Left);
        // The bar counts hundredths of a percent, so from about 7500 Left gives 7400 and Page Down
        // then 6400, 1100 below the start.
        QCOMPARE(bar->value(), value - 100); // 1 %
        QTest::keyClick(bar, Qt::Key_PageDown);
        QCOMPARE(bar->value(), value - 1100); // and 10 %
    }

    // The wheel over the video is the volume, through its control, so that the control and the
    // engine agree; a touchpad's small turns add up to whole notches.
    void wheelOverTheVideoChangesTheVolume()
    {
        QCOMPARE(m_form->ComboTrackBar1->Value(), 100.0);
        quorin::test::XWindowProbe x;
        QVERIFY(x.isConnected());
        for (int i = 0; i < 3; ++i)
            x.click(player()->winId(), QPoint(200, 150), 5); // the wheel turned down one notch
        // Each notch takes off 5: 100 - 3 * 5 = 85. The turns come through the X server, so their
        // effect has to be waited for.
        QTRY_COMPARE(m_form->ComboTrackBar1->Value(), 85.0);
        QTRY_COMPARE(player()->GetAudioVolume(), 85);
        waitPastClick();
        QVERIFY(player()->IsPlay()); // the wheel is no click

        for (int i = 0; i < 8; ++i) {
            // A notch is 120 units and each turn brings 15. Seven turns make 105 and change
            // nothing; the eighth reaches 120 and raises the volume from 85 to 90.
            QWheelEvent turn(QPointF(200, 150), player()->mapToGlobal(QPointF(200, 150)), QPoint(), QPoint(0, 15),
                             Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(player(), &turn);
            QCOMPARE(m_form->ComboTrackBar1->Value(), i < 7 ? 85.0 : 90.0);
        }
        QTRY_COMPARE(player()->GetAudioVolume(), 90);
    }

    void escapeOutsideFullScreenChangesNothing()
    {
        const QRect before = m_form->geometry();
        QTest::keyClick(m_form.get(), Qt::Key_Escape);
        // Gives a wrong change time to show, since the window manager would carry it out only
        // later.
        QTest::qWait(200);
        QVERIFY(!m_form->isFullScreen());
        QCOMPARE(m_form->geometry(), before);
        QVERIFY(m_form->Panel1->isVisible());
    }

    void stayOnTopTwiceKeepsTheVideo()
    {
        const WId video = player()->winId();
        m_form->MenuItem12->trigger();
        QVERIFY(m_form->isStayOnTop());
        // Both "Top" entries are checked while the window stays on top, and only then.
        QVERIFY(m_form->MenuItem12->isCheckable());
        QVERIFY(m_form->MenuItem12->isChecked());
        QVERIFY(m_form->MenuItem15->isChecked());
        QTest::qWait(300);
        QCOMPARE(player()->winId(), video);
        QVERIFY(player()->IsPlay());
        QTRY_VERIFY(quorin::test::screenColours(player()).litFraction > 0.6);

        m_form->MenuItem15->trigger();
        QVERIFY(!m_form->isStayOnTop());
        QVERIFY(!m_form->MenuItem12->isChecked());
        QVERIFY(!m_form->MenuItem15->isChecked());
        QTest::qWait(300);
        QCOMPARE(player()->winId(), video);
        QVERIFY(player()->IsPlay());
        QTRY_VERIFY(quorin::test::screenColours(player()).litFraction > 0.6);
    }
};

QUORIN_TEST_MAIN(TestWindowBehaviour)
#include "tst_windowbehaviour.moc"
