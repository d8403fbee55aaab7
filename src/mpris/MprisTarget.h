#pragma once

#include "engine/PlayerState.h"
#include "mpris/MprisValues.h"

#include <QString>

namespace quorin {

// What the desktop's media controls need of a player: the state they publish and one handler for
// each command. The window implements it; the controls never see a widget. Times in microseconds
// where MPRIS counts them so, rates as factors of normal speed, the volume from 0 to 1.
class MprisTarget
{
public:
    virtual ~MprisTarget() = default;

    virtual TFmxPasLibVlcPlayerState playerState() const = 0;
    // The current source as the window opened it (empty with nothing opened).
    virtual QString currentSource() const = 0;
    virtual qint64 positionMs() const = 0;
    virtual qint64 lengthMs() const = 0;
    virtual double rate() const = 0;
    virtual double volume() const = 0;
    // Open media with a length: a seek has somewhere to go.
    virtual bool canSeek() const = 0;
    // The current media's own tags, as far as they are known yet (an empty title: the caption).
    virtual mpris::TrackTags trackTags() const { return {}; }
    // Whether the player plays its source again at its end (LoopStatus "Track").
    virtual bool repeats() const { return false; }
    virtual void setRepeats(bool repeats) { Q_UNUSED(repeats) }
    virtual bool canGoNext() const { return false; }
    virtual bool canGoPrevious() const { return false; }

    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void playPause() = 0;
    virtual void stop() = 0;
    virtual void seek(qint64 offsetUs) = 0;
    virtual void setPosition(qint64 positionUs) = 0;
    virtual void setRate(double rate) = 0;
    virtual void setVolume(double volume) = 0;
    // Empty when the source opens; otherwise why the URI names no source to open.
    virtual QString openUri(const QString &uri) = 0;
    virtual void next() { }
    virtual void previous() { }
    virtual void raise() = 0;
    virtual void quit() = 0;

protected:
    MprisTarget() = default;
    MprisTarget(const MprisTarget &) = default;
    MprisTarget &operator=(const MprisTarget &) = default;
};

} // namespace quorin
