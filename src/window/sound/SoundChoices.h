#pragma once

#include "engine/SoundControls.h"

#include <functional>

class QMenu;
class QWidget;

// The Audio menu's sound entries, kept under the media's tracks: the volume boost, the equalizer's
// preset and the output device, with what was chosen. The choices last as long as the window.
// The device list is read anew each time its menu opens, so that a device plugged in or out
// since shows as it is.
class SoundChoices final
{
    Q_DISABLE_COPY_MOVE(SoundChoices)

public:
    struct Choices {
        std::function<void()> boost;
        std::function<void()> equalizer;
        std::function<void(const QString &id)> device;
        // The devices the engine offers now, and the one sound goes to.
        std::function<QList<quorin::AudioDevice>()> devices;
        std::function<QString()> currentDevice;
    };
    static const QList<int> &boosts();

    SoundChoices(QWidget *owner, Choices choices);

    // Puts the entries back at the end of `audio`, which the track list has just made anew.
    void addTo(QMenu *audio);

    int boostPercent() const { return m_boost; }
    int preset() const { return m_preset; }
    QMenu *boostMenu() const { return m_boostMenu; }
    QMenu *equalizerMenu() const { return m_equalizerMenu; }
    QMenu *deviceMenu() const { return m_deviceMenu; }

private:
    void fillDevices();

    Choices m_choices;
    QMenu *m_boostMenu;
    QMenu *m_equalizerMenu;
    QMenu *m_deviceMenu;
    int m_boost = 100;
    int m_preset = -1;
};
