// The Audio menu's sound entries: the volume boost, the equalizer and the output device.
#include "engine/SoundControls.h"
#include "window/TForm2.h"
#include "window/creation/CreationChoices.h"
#include "window/sound/SoundChoices.h"

#include <QMenu>

void TForm2::buildSoundEntries()
{
    m_sound = std::make_unique<SoundChoices>(this,
        SoundChoices::Choices {
            [this] { guarded([this] { ComboTrackBar1Change(); }); },
            [this] { guarded([this] { EqualizerClick(); }); },
            [this](const QString &id) {
                guarded([this, id] { quorin::setAudioDevice(FmxPasLibVlcPlayer1->PlayerHandle(), id); });
            },
            [this] { return quorin::audioDevices(FmxPasLibVlcPlayer1->PlayerHandle()); },
            [this] { return quorin::currentAudioDevice(FmxPasLibVlcPlayer1->PlayerHandle()); },
        });
    // The player keeps the equalizer for what it plays later; the first play makes the player.
    connect(FmxPasLibVlcPlayer1, &TFmxPasLibVlcPlayer::enginePlayerCreated, this, [this] {
        guarded([this] {
            if (m_sound->preset() >= 0)
                EqualizerClick();
        });
    });
}

void TForm2::addMenuChoices()
{
    m_sound->addTo(AudioMenu);
    SubtitlesMenu->addSeparator()->setObjectName(QStringLiteral("EncodingSeparator"));
    SubtitlesMenu->addMenu(m_creation->encodingMenu());
}

int TForm2::boostedVolume(int volume) const
{
    return m_sound ? quorin::boostedVolume(volume, m_sound->boostPercent()) : volume;
}

void TForm2::EqualizerClick()
{
    quorin::setEqualizerPreset(FmxPasLibVlcPlayer1->PlayerHandle(), m_sound->preset());
}
