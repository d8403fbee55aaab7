// The speed list, the volume control and the keep-awake request while media plays.
#include "platform/desktop/KeepAwake.h"
#include "engine/SpeedChoices.h"
#include "window/controls/TComboTrackBar.h"
#include "window/TForm2.h"
#include "window/tracks/TrackMenus.h"
#include "window/controls/LastPicture.h"
#include "window/controls/VideoNotice.h"

#include <QComboBox>

#include <cmath>

void TForm2::ComboBox1Change()
{
    const int index = ComboBox1->currentIndex();
    const int rate = index >= 0 && index < int(speedRatesByIndex.size()) ? speedRatesByIndex[size_t(index)] : 0;
    if (rate != FmxPasLibVlcPlayer1->GetPlayRate())
        FmxPasLibVlcPlayer1->SetPlayRate(rate);
}

void TForm2::ComboTrackBar1Change()
{
    FmxPasLibVlcPlayer1->SetAudioVolume(boostedVolume(static_cast<int>(std::nearbyint(ComboTrackBar1->Value()))));
}

void TForm2::MuteClick()
{
    FmxPasLibVlcPlayer1->SetAudioMute(MuteItem->isChecked());
}

void TForm2::FmxPasLibVlcPlayer1MediaPlayerPlaying()
{
    // Each media's sound output starts as the engine's default: the choice goes on.
    FmxPasLibVlcPlayer1->SetAudioMute(MuteItem->isChecked());
    m_keepAwake->request();
    addWaitingSubtitle();
}

void TForm2::FmxPasLibVlcPlayer1MediaPlayerPaused()
{
    m_keepAwake->release();
}

void TForm2::FmxPasLibVlcPlayer1MediaPlayerStopped()
{
    m_keepAwake->release();
    // The video output is gone: the whole area is painted black again, also where a dialog lay
    // over the last picture. (An ended film reports a stop too; its last picture stays.)
    if (FmxPasLibVlcPlayer1->GetState() != plvPlayer_Ended)
        LastPicture1->hide();
    FmxPasLibVlcPlayer1->update();
}

void TForm2::FmxPasLibVlcPlayer1MediaPlayerEncounteredError()
{
    m_keepAwake->release();
    const QString refusal = FmxPasLibVlcPlayer1->DoorRefusal();
    if (!refusal.isEmpty())
        Notice1->showNotice(tr("Not opened: %1.").arg(refusal));
    else if (!FmxPasLibVlcPlayer1->IsResolvingWebStream())
        showPlayFailure(FmxPasLibVlcPlayer1->FailureReason());
}
