/*
 * Volume, equalizer and output device helpers over the engine's audio calls. They keep no state:
 * each asks the engine afresh, copies its strings into Qt ones and frees what it was given. A null
 * player yields an empty answer, false or no action.
 */
#include "engine/SoundControls.h"

#include <QtGlobal>

#include <cmath>

namespace quorin {

// Volume 80 at 150 percent gives 120; 100 at 250 percent would be 250 and is held at 200.
int boostedVolume(int volume, int boostPercent)
{
    return qBound(0, int(std::lround(double(volume) * boostPercent / 100.0)), 200);
}

QStringList equalizerPresets()
{
    QStringList names;
    const unsigned count = libvlc_audio_equalizer_get_preset_count();
    for (unsigned i = 0; i < count; ++i) {
        const char *name = libvlc_audio_equalizer_get_preset_name(i);
        // A nameless preset keeps its place as an empty string, because a name's position is the
        // number setEqualizerPreset takes.
        names << QString::fromUtf8(name ? name : "");
    }
    return names;
}

bool setEqualizerPreset(libvlc_media_player_t *player, int preset)
{
    if (!player)
        return false;
    // A negative preset turns the equalizer off.
    if (preset < 0)
        return libvlc_media_player_set_equalizer(player, nullptr) == 0;
    // Null for a number past the last preset, which leaves the player's equalizer as it was.
    libvlc_equalizer_t *equalizer = libvlc_audio_equalizer_new_from_preset(unsigned(preset));
    if (!equalizer)
        return false;
    // The player copies the bands: the handle is ours to free.
    const bool set = libvlc_media_player_set_equalizer(player, equalizer) == 0;
    libvlc_audio_equalizer_release(equalizer);
    return set;
}

QList<AudioDevice> audioDevices(libvlc_media_player_t *player)
{
    QList<AudioDevice> devices;
    if (!player)
        return devices;
    constexpr int maxDevices = 64;
    libvlc_audio_output_device_t *list = libvlc_audio_output_device_enum(player);
    // `list` keeps the head for the release below. Entries without an id are skipped and do not
    // count towards the limit.
    for (const libvlc_audio_output_device_t *device = list; device && devices.size() < maxDevices;
         device = device->p_next) {
        if (!device->psz_device)
            continue;
        const QString id = QString::fromUtf8(device->psz_device);
        const QString description = device->psz_description ? QString::fromUtf8(device->psz_description) : id;
        // The id stands in for a missing or empty description, so that a device has a label
        // wherever its id has text.
        devices.append({id, description.isEmpty() ? id : description});
    }
    if (list)
        libvlc_audio_output_device_list_release(list);
    return devices;
}

QString currentAudioDevice(libvlc_media_player_t *player)
{
    if (!player)
        return {};
    char *id = libvlc_audio_output_device_get(player);
    const QString device = id ? QString::fromUtf8(id) : QString();
    libvlc_free(id);
    return device;
}

void setAudioDevice(libvlc_media_player_t *player, const QString &id)
{
    // An empty id changes nothing, so it does not bring back the default device. The null module
    // means the audio output in use.
    if (player && !id.isEmpty())
        libvlc_audio_output_device_set(player, nullptr, id.toUtf8().constData());
}

} // namespace quorin
