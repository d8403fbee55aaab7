#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <vlc/vlc.h>

namespace quorin {

// The volume the engine is given: the volume control's 0-100 times the boost (100 to 200 %),
// so that a boost of 200 % makes the control's 50 the engine's nominal 100. At most 200.
int boostedVolume(int volume, int boostPercent);

// The engine's equalizer presets by name, in its order; a preset's index chooses it.
QStringList equalizerPresets();
// Sets the preset of that index on `player`, live and for what it plays later; -1 turns the
// equalizer off. False when the engine refuses it.
bool setEqualizerPreset(libvlc_media_player_t *player, int preset);

// A sound output device of the player's current output, as the engine lists it.
struct AudioDevice {
    QString id;
    QString description;
    friend bool operator==(const AudioDevice &, const AudioDevice &) = default;
};
// The devices the output offers now (they come and go as cards are plugged in), at most 64.
QList<AudioDevice> audioDevices(libvlc_media_player_t *player);
// The device sound goes to, as the engine says; empty for the output's default or when unknown.
QString currentAudioDevice(libvlc_media_player_t *player);
// Moves the sound to that device, while it plays.
void setAudioDevice(libvlc_media_player_t *player, const QString &id);

} // namespace quorin
