#pragma once

#include "engine/PlaybackClock.h"

#include <QTimer>

#include <optional>

// The Time entries' state: the playback clock they read, the picture that frame steps last showed
// (known once a step has placed it; forgotten when playback goes on or seeks elsewhere), and the
// A-B loop's two points with the timer that watches for B.
class TimeControls final
{
    Q_DISABLE_COPY_MOVE(TimeControls)

public:
    TimeControls();

    quorin::PlaybackClock clock;
    // Ticks while both loop points are set: often enough to turn back within a picture's time.
    QTimer loopWatch;
    static constexpr int loopWatchMs = 5;

    // The picture a step showed last, by its number at `frameMs` a picture; empty when not known.
    std::optional<qint64> frame;
    // Pictures the engine stepped on by itself since the picture was last known.
    qint64 framesStepped = 0;
    // The last step sought its picture: the engine's own step after a seek is lost (it shows the
    // sought picture once more), so the next step seeks too.
    bool lastStepSought = false;
    void forgetFrame()
    {
        frame.reset();
        framesStepped = 0;
        lastStepSought = false;
    }
    // A step is being made: the seek it asks for is its own and keeps the picture known.
    bool stepping = false;

    std::optional<qint64> loopA;
    std::optional<qint64> loopB;
    void clearLoop();
    // Both points are set; the watch runs.
    bool looping() const { return loopA && loopB; }
};
