// Transport commands, seeking, the position display and the reactions to the opening, length and
// end of a media.
#include "platform/desktop/KeepAwake.h"
#include "platform/sources/SourceNames.h"
#include "window/TForm2.h"
#include "window/tracks/MarkedSubtitle.h"
#include "window/controls/AudioView.h"
#include "window/folder/FolderNavigation.h"
#include "window/controls/LastPicture.h"
#include "window/controls/TSwitch.h"
#include "window/controls/VideoNotice.h"
#include "window/tracks/TrackMenus.h"

#include <QLabel>
#include <QSlider>

#include <utility>

namespace {

constexpr int playerTimeout = 1000;
constexpr qint64 jumpMs = 10000;
const QString timePattern = QStringLiteral("hh:mm:ss");
// What the time labels show while no time is known.
const QString noTime = QStringLiteral("- -  :  - -");

} // namespace

void TForm2::Action9Execute()
{
    if (FmxPasLibVlcPlayer1->IsPlay())
        MenuItem7Click();
    else if (FmxPasLibVlcPlayer1->IsPause())
        MenuItem6Click();
    else
        FmxPasLibVlcPlayer1->Play(filename, {}, {}, playerTimeout, filenameOrigin);
}

void TForm2::MenuItem6Click()
{
    if (FmxPasLibVlcPlayer1->IsPause())
        FmxPasLibVlcPlayer1->Resume();
}

void TForm2::MenuItem7Click()
{
    FmxPasLibVlcPlayer1->Pause();
}

void TForm2::Action10Execute()
{
    // A paused player is stopped as a playing one is: Reset always leaves the player stopped.
    FmxPasLibVlcPlayer1->Stop(playerTimeout, true);
}

void TForm2::Action4Execute()
{
    SleepTimer = true;
    FmxPasLibVlcPlayer1->SetVideoPosInMs(FmxPasLibVlcPlayer1->GetVideoPosInMs() - jumpMs);
    SleepTimer = false;
}

void TForm2::Action5Execute()
{
    SleepTimer = true;
    FmxPasLibVlcPlayer1->SetVideoPosInMs(FmxPasLibVlcPlayer1->GetVideoPosInMs() + jumpMs);
    SleepTimer = false;
}

void TForm2::Action8Execute()
{
    MenuItem25->setChecked(!MenuItem25->isChecked());
    Switch1->setIsChecked(MenuItem25->isChecked());
}

void TForm2::TrackBar1Tracking()
{
    if (!userTracking)
        return;
    SleepTimer = true;
    FmxPasLibVlcPlayer1->SetVideoPosInPercent(static_cast<float>(TrackBar1->value()) / 100.0f);
    SleepTimer = false;
}

void TForm2::Timer1Timer()
{
    // Paused, a seek still moves the picture: the time and the handle follow it.
    if (SleepTimer || !(FmxPasLibVlcPlayer1->IsPlay() || FmxPasLibVlcPlayer1->IsPause()))
        return;
    userTracking = false;
    struct TrackingBack {
        bool &flag;
        ~TrackingBack() { flag = true; }
    } restore{userTracking};
    // The handle stays where the user holds it; it moves on once released.
    if (!TrackBar1->isSliderDown())
        TrackBar1->setValue(qRound(FmxPasLibVlcPlayer1->GetVideoPosInPercent() * 100.0f));
    Label1->setText(FmxPasLibVlcPlayer1->GetVideoPosStr(timePattern));
}

void TForm2::FmxPasLibVlcPlayer1MediaPlayerOpening()
{
    setWindowTitle(quorin::captionText(filename));
    m_trackMenus->mediaOpening();
    m_markedSubtitle->mediaOpening(FmxPasLibVlcPlayer1->PlayingMrl());
    AudioView1->clear();
    LastPicture1->hide();
    // A preview of the media before is no picture of this one, though the pointer rests still.
    TrackBar1MouseLeave();
    stripFollowsSource();
    // The folder is read as the source starts; the menus and the media controls follow.
    m_folder->sourceOpening(filename);
}

void TForm2::FmxPasLibVlcPlayer1MediaPlayerLengthChanged(qint64 time)
{
    Q_UNUSED(time) // read anew from the player
    Label2->setText(FmxPasLibVlcPlayer1->GetVideoLenStr(timePattern));
    Label2->adjustSize();
    // The chapters' ticks are placed by the length.
    RefreshChapters();
}

void TForm2::FmxPasLibVlcPlayer1MediaPlayerEndReached(bool handedOn)
{
    // A page or playlist that resolved into sub-items ends before its first sub-item plays, and a
    // page handed to yt-dlp ends before its stream plays: that is not the end of anything the user
    // watched, so it neither repeats (the page again) nor stops (the stream being found).
    if (handedOn)
        return;
    // The engine ends such a source at its start, without a word: its reader must jump to the index.
    if (FmxPasLibVlcPlayer1->ServerSendsWhole() && FmxPasLibVlcPlayer1->GetVideoPosInMs() <= 0) {
        Notice1->showNotice(tr("Not played: the server sends this file only from its start (no byte ranges), and it "
                               "cannot be played so. An MP4 needs its index at its start for that."));
    }
    // The display may sleep again once a film is over; a repeat's new play asks again.
    m_keepAwake->release();
    // A source that ended without ever playing (a page without video and no yt-dlp, a file the
    // engine cannot read) would end again at once: repeating it would reopen it without end, many
    // times a second. It stops instead, as without repeat.
    if (MenuItem25->isChecked() && FmxPasLibVlcPlayer1->HasPlayedSinceStart()) {
        FmxPasLibVlcPlayer1->Play(filename, {}, {}, playerTimeout, filenameOrigin);
        return;
    }
    FmxPasLibVlcPlayer1->Stop(playerTimeout);
    // The ended film's output no longer draws: the window keeps its last picture on screen itself.
    if (FmxPasLibVlcPlayer1->HasPlayedSinceStart() && FmxPasLibVlcPlayer1->HasVideo()
        && FmxPasLibVlcPlayer1->GetState() == plvPlayer_Ended)
        LastPicture1->keepShown();
    if (!FmxPasLibVlcPlayer1->HasPlayedSinceStart())
        showPlayFailure(tr("no picture or sound was found in it"));
}

void TForm2::showPlayFailure(const QString &why)
{
    FmxPasLibVlcPlayer1->ClearPicture();
    // The bar goes back to the start without seeking anything.
    const bool tracking = std::exchange(userTracking, false);
    TrackBar1->setValue(0);
    userTracking = tracking;
    Label1->setText(noTime);
    Label2->setText(noTime);
    Label2->adjustSize();
    QString reason = why.trimmed();
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    const QString name = quorin::captionText(filename);
    Notice1->showNotice(
        reason.isEmpty() ? tr("Could not play %1.").arg(name) : tr("Could not play %1: %2.").arg(name, reason));
}

void TForm2::FmxPasLibVlcPlayer1SeekableChanged(bool seekable)
{
    // Greyed, the bar still follows the time; a click on it or the jumps leave the film playing.
    TrackBar1->setEnabled(seekable);
    TrackBar1->setToolTip(seekable ? tr("Position: click or drag to seek")
                                   : tr("Position: this source cannot seek, it plays from its start on"));
}
