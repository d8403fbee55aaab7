#pragma once

#include "engine/LibVlcHandles.h"

#include <QByteArray>

#include <atomic>

namespace quorin {

class BackgroundTask;

// What the thumbnail player has reported during one run, kept from the engine's event thread and
// read by the run's worker, which the events wake. Attached for the object's lifetime; detaching
// waits for a callback in progress, so nothing reaches a gone object.
class ThumbnailPlayerEvents final
{
public:
    ThumbnailPlayerEvents(libvlc_media_player_t *player, BackgroundTask &task, const QByteArray &snapshotPath);
    ~ThumbnailPlayerEvents();
    Q_DISABLE_COPY_MOVE(ThumbnailPlayerEvents)

    // For a media just set on the player: what is known of the input is of the one before.
    void newInput();

    std::atomic<bool> playing {false};
    // Every "playing" report, a resume after a pause among them.
    std::atomic<int> playingReports {0};
    std::atomic<bool> ended {false}; // end reached or error: nothing more will come
    // Video output reports; the count they carry can run ahead of the output being usable, so
    // the worker asks the player itself when one comes.
    std::atomic<int> videoOutputEvents {0};
    std::atomic<int> videoOutputs {0};
    std::atomic<int> videoStreams {0};
    std::atomic<int> streams {0};
    // Time reports of the current input (they come once it plays) and the latest time, in ms.
    std::atomic<int> timeReports {0};
    std::atomic<qint64> lastTime {0};
    // Times the input has filled its buffers: after its start, and after each jump once it has
    // dropped what it held of the time before.
    std::atomic<int> buffered {0};
    // Snapshots written to our file (the event goes to every player of the instance).
    std::atomic<int> snapshots {0};

private:
    static void onEvent(const libvlc_event_t *event, void *self);

    libvlc_event_manager_t *m_events = nullptr;
    BackgroundTask &m_task;
    const QByteArray m_snapshotPath;
};

} // namespace quorin
