// The Video menu's time entries: a picture forward or back while paused, the A-B loop and
// "Go to time…".
#include "engine/MsTimeToStr.h"
#include "window/TForm2.h"
#include "window/controls/VideoNotice.h"
#include "window/time/GoToTimeDialog.h"
#include "window/time/TimeControls.h"

#include <QMenu>

namespace {

// A stream that does not say its rate is stepped at 25 pictures a second.
constexpr double assumedFrameMs = 40.0;

} // namespace

void TForm2::buildTimeEntries()
{
    m_time = std::make_unique<TimeControls>();
    VideoMenu->addSeparator()->setObjectName(QStringLiteral("TimeSeparator"));
    const auto add = [this](QMenu *menu, const QString &name, const QString &text, void (TForm2::*handler)()) {
        QAction *item = menu->addAction(text);
        item->setObjectName(name);
        connect(item, &QAction::triggered, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
        return item;
    };
    add(VideoMenu, QStringLiteral("NextFrameItem"), tr("Next frame"), &TForm2::NextFrameClick);
    add(VideoMenu, QStringLiteral("PreviousFrameItem"), tr("Previous frame"), &TForm2::PreviousFrameClick);
    QMenu *loop = VideoMenu->addMenu(tr("A-B loop"));
    loop->setObjectName(QStringLiteral("LoopMenu"));
    add(loop, QStringLiteral("LoopAItem"), tr("Set A"), &TForm2::LoopAClick);
    add(loop, QStringLiteral("LoopBItem"), tr("Set B"), &TForm2::LoopBClick);
    add(loop, QStringLiteral("LoopClearItem"), tr("Clear loop"), &TForm2::LoopClearClick);
    add(VideoMenu, QStringLiteral("GoToTimeItem"), tr("Go to time…"), &TForm2::GoToTimeClick);

    TFmxPasLibVlcPlayer *player = FmxPasLibVlcPlayer1;
    connect(player, &TFmxPasLibVlcPlayer::enginePlayerCreated, this,
        [this] { m_time->clock.attach(FmxPasLibVlcPlayer1->PlayerHandle()); });
    connect(player, &TFmxPasLibVlcPlayer::seekRequested, this, [this](qint64 targetMs) {
        m_time->clock.seeked(targetMs);
        if (!m_time->stepping)
            m_time->forgetFrame();
    });
    // Playing on, the picture moves away from the one a step showed; a new media has no loop.
    connect(player, &TFmxPasLibVlcPlayer::mediaPlayerPlaying, this, [this] { m_time->forgetFrame(); });
    connect(player, &TFmxPasLibVlcPlayer::mediaPlayerOpening, this, [this] {
        m_time->forgetFrame();
        m_time->clearLoop();
    });
    connect(&m_time->loopWatch, &QTimer::timeout, this, [this] { guarded([this] { LoopWatchTick(); }); });
}

double TForm2::frameStepMs() const
{
    const double frameMs = FmxPasLibVlcPlayer1->GetVideoShape().frameMs();
    return frameMs > 0 ? frameMs : assumedFrameMs;
}

qint64 TForm2::playbackNowMs() const
{
    const int rate = FmxPasLibVlcPlayer1->GetPlayRate();
    return m_time->clock.nowMs(rate > 0 ? rate / 100.0 : 1.0);
}

void TForm2::stepFrames(int count)
{
    TFmxPasLibVlcPlayer *player = FmxPasLibVlcPlayer1;
    if ((!player->IsPlay() && !player->IsPause()) || !player->HasVideo())
        return;
    const double frameMs = frameStepMs();
    player->Pause();
    if (count == 1 && !m_time->lastStepSought) {
        // The engine shows the next picture itself, exactly the one after the picture shown,
        // without decoding from a keyframe again.
        if (m_time->frame)
            ++*m_time->frame;
        else
            ++m_time->framesStepped;
        libvlc_media_player_next_frame(player->PlayerHandle());
        return;
    }
    // The engine has no step back: the picture before is sought, exactly, at the middle of its
    // time, which rounding either way keeps inside it. Played or sought to by other means, the
    // picture shown is known to the clock's precision, a picture either way at worst.
    const qint64 base
        = m_time->frame ? *m_time->frame : qint64(double(playbackNowMs()) / frameMs) + m_time->framesStepped;
    const qint64 target = qMax<qint64>(0, base + count);
    m_time->stepping = true;
    player->SetVideoPosInMs(qint64(double(target) * frameMs + frameMs / 2));
    m_time->stepping = false;
    m_time->frame = target;
    m_time->framesStepped = 0;
    m_time->lastStepSought = true;
}

void TForm2::NextFrameClick()
{
    stepFrames(1);
}

void TForm2::PreviousFrameClick()
{
    stepFrames(-1);
}

qint64 TForm2::loopPointMs() const
{
    // A picture a step placed is the point itself.
    return m_time->frame ? qint64(double(*m_time->frame) * frameStepMs()) : playbackNowMs();
}

void TForm2::LoopAClick()
{
    if (!FmxPasLibVlcPlayer1->IsPlay() && !FmxPasLibVlcPlayer1->IsPause())
        return;
    m_time->loopA = loopPointMs();
    if (m_time->loopB && *m_time->loopB <= *m_time->loopA)
        m_time->loopB.reset();
    m_time->loopWatch.stop();
    if (m_time->looping())
        m_time->loopWatch.start();
    Notice1->showNotice(tr("Loop from %1").arg(MsTimeToStr(*m_time->loopA, QStringLiteral("hh:mm:ss.ms"))));
}

void TForm2::LoopBClick()
{
    if (!FmxPasLibVlcPlayer1->IsPlay() && !FmxPasLibVlcPlayer1->IsPause())
        return;
    const qint64 here = loopPointMs();
    if (!m_time->loopA || here <= *m_time->loopA) {
        Notice1->showNotice(tr("Set A first, then B after it."));
        return;
    }
    m_time->loopB = here;
    m_time->loopWatch.start();
    Notice1->showNotice(tr("Loop from %1 to %2")
                            .arg(MsTimeToStr(*m_time->loopA, QStringLiteral("hh:mm:ss.ms")),
                                MsTimeToStr(here, QStringLiteral("hh:mm:ss.ms"))));
}

void TForm2::LoopClearClick()
{
    if (!m_time->loopA && !m_time->loopB)
        return;
    m_time->clearLoop();
    Notice1->showNotice(tr("Loop cleared"));
}

void TForm2::LoopWatchTick()
{
    if (!m_time->looping() || !FmxPasLibVlcPlayer1->IsPlay())
        return;
    if (playbackNowMs() < *m_time->loopB)
        return;
    // A seek to a picture's very start shows the picture before it: half a picture in shows A's.
    SleepTimer = true;
    FmxPasLibVlcPlayer1->SetVideoPosInMs(*m_time->loopA + qint64(frameStepMs() / 2));
    SleepTimer = false;
}

void TForm2::GoToTimeClick()
{
    TFmxPasLibVlcPlayer *player = FmxPasLibVlcPlayer1;
    if (!player->IsPlay() && !player->IsPause())
        return;
    if (!GoToTimeDialog1) {
        GoToTimeDialog1 = new GoToTimeDialog(this);
        connect(GoToTimeDialog1, &QDialog::accepted, this, [this] {
            guarded([this] {
                // The film may have ended or changed while the dialog was open.
                TFmxPasLibVlcPlayer *shown = FmxPasLibVlcPlayer1;
                if (!shown->IsPlay() && !shown->IsPause())
                    return;
                const qint64 length = shown->GetVideoLenInMs();
                const qint64 target = GoToTimeDialog1->chosenMs();
                if (length > 0 && target > length) {
                    Notice1->showNotice(
                        tr("The film is only %1 long.").arg(MsTimeToStr(length, QStringLiteral("hh:mm:ss"))));
                    return;
                }
                SleepTimer = true;
                shown->SetVideoPosInMs(target);
                SleepTimer = false;
            });
        });
    }
    GoToTimeDialog1->start(MsTimeToStr(player->GetVideoPosInMs(), QStringLiteral("hh:mm:ss")));
}
