// The choices the engine takes only when it makes a media: what plays is opened again where it
// was, paused if it was.
#include "window/TForm2.h"
#include "window/creation/CreationChoices.h"

#include <QMenu>

void TForm2::buildCreationChoices()
{
    m_creation
        = std::make_unique<CreationChoices>(VideoMenu, this, [this] { guarded([this] { CreationChoiceClick(); }); });
    connect(FmxPasLibVlcPlayer1, &TFmxPasLibVlcPlayer::mediaPlayerPlaying, this, [this] {
        guarded([this] {
            const std::optional<CreationChoices::Place> place = std::exchange(m_creation->reopenPlace, std::nullopt);
            if (!place)
                return;
            FmxPasLibVlcPlayer1->SetVideoPosInMs(place->ms);
            if (place->paused)
                FmxPasLibVlcPlayer1->Pause();
        });
    });
    // A media that does not open again leaves no place for a later one. (The old media's stop is
    // heard after the new one is asked for: it says nothing.)
    connect(FmxPasLibVlcPlayer1, &TFmxPasLibVlcPlayer::mediaPlayerEncounteredError, this,
        [this] { m_creation->reopenPlace.reset(); });
}

void TForm2::CreationChoiceClick()
{
    TFmxPasLibVlcPlayer *player = FmxPasLibVlcPlayer1;
    player->SetExtraMediaOptions(m_creation->options());
    // Nothing open: the next media takes them.
    if (!player->IsPlay() && !player->IsPause())
        return;
    m_creation->reopenPlace = CreationChoices::Place {player->GetVideoPosInMs(), player->IsPause()};
    PlayFilename();
}
