// The desktop's media controls (MPRIS): each command runs the handler of the button, menu entry or
// control that does the same, so that the controls, the keep-awake request and the strip follow.
#include "window/MprisService.h"
#include "window/MprisValues.h"
#include "window/SpeedChoices.h"
#include "window/TComboTrackBar.h"
#include "window/TForm2.h"

#include <QComboBox>
#include <QTimer>

#include <algorithm>

void TForm2::startMediaControls()
{
    m_mediaControls = std::make_unique<quorin::MprisService>(this);
}

bool TForm2::canSeekFromMediaControls() const
{
    return (FmxPasLibVlcPlayer1->IsPlay() || FmxPasLibVlcPlayer1->IsPause())
        && FmxPasLibVlcPlayer1->GetVideoLenInMs() > 0;
}

void TForm2::playFromMediaControls()
{
    if (filename.isEmpty())
        return;
    switch (FmxPasLibVlcPlayer1->GetState()) {
    case plvPlayer_Paused:
        MenuItem6Click();
        break;
    case plvPlayer_NothingSpecial:
    case plvPlayer_Stopped:
    case plvPlayer_Ended:
    case plvPlayer_Error:
        Action9Execute();
        break;
    case plvPlayer_Opening:
    case plvPlayer_Buffering:
    case plvPlayer_Playing:
        break; // playing, or on its way there: a second Play would open it anew
    }
}

void TForm2::playPauseFromMediaControls()
{
    // With nothing opened the button starts the engine on an empty name; a media key does nothing.
    if (!filename.isEmpty())
        Action9Execute();
}

void TForm2::seekFromMediaControls(qint64 offsetUs)
{
    if (!canSeekFromMediaControls())
        return;
    const qint64 target = std::max<qint64>(0, FmxPasLibVlcPlayer1->GetVideoPosInMs() + offsetUs / 1000);
    // Past the end lies the next media's start, and there is no next media.
    if (target > FmxPasLibVlcPlayer1->GetVideoLenInMs())
        return;
    SleepTimer = true;
    FmxPasLibVlcPlayer1->SetVideoPosInMs(target);
    SleepTimer = false;
}

void TForm2::setPositionFromMediaControls(qint64 positionUs)
{
    if (!canSeekFromMediaControls() || positionUs < 0 || positionUs > FmxPasLibVlcPlayer1->GetVideoLenInMs() * 1000)
        return;
    SleepTimer = true;
    FmxPasLibVlcPlayer1->SetVideoPosInMs(positionUs / 1000);
    SleepTimer = false;
}

void TForm2::setRateFromMediaControls(double rate)
{
    // A rate of 0 is how some clients pause.
    if (rate == 0.0) {
        MenuItem7Click();
        return;
    }
    // Chosen in the speed list, which shows it and sets the engine's rate.
    if (const auto index = quorin::mpris::speedIndexForRate(rate, speedRatesByIndex))
        ComboBox1->setCurrentIndex(*index);
}

void TForm2::setVolumeFromMediaControls(double volume)
{
    if (const auto value = quorin::mpris::volumeControlValue(volume))
        ComboTrackBar1->setValue(*value);
}

QString TForm2::openUriFromMediaControls(const QString &uri)
{
    QString error;
    const QString source = quorin::mpris::sourceFromUri(uri, error);
    if (source.isEmpty())
        return error;
    // Opened as a source handed over by a second start is.
    filename = source;
    PlayFilename();
    return {};
}

void TForm2::raiseFromMediaControls()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TForm2::quitFromMediaControls()
{
    // Closed as "End" closes it, once the caller has its answer.
    QTimer::singleShot(0, this, [this] { guarded([this] { MenuItem3Click(); }); });
}
