// The control's snapshot: the engine's own copy of the picture its output shows, so that the file
// holds what the person saw, subtitles and all (a picture decoded anew would be another one).
#include "engine/FmxPasLibVlcPlayer.h"
#include "engine/PlayerCommandLane.h"
#include "engine/PlayerMediaSwitch.h"
#include "engine/ShownPictureClock.h"
#include "platform/system/MainThreadQueue.h"

#include <QFile>

#include <cmath>

bool TFmxPasLibVlcPlayer::TakeSnapshot(const QString &path, std::function<QString(bool written, qint64 pictureMs)> then,
    std::function<void(const QString &answer)> done)
{
    if (!m_player)
        return false;
    const bool paused = IsPause();
    const double frameMs = GetVideoShape().frameMs();
    bool landedThere = false;
    double pictureMs = double(m_shownClock->shownMs(GetVideoPosInMs(), paused, &landedThere));
    // A playing output hands the engine's snapshot the next picture it shows, a paused one the
    // picture it keeps showing. The clock's time lies within half a picture of that picture's
    // start (measured: -19 to +14 ms at 25 a second), and pictures start a picture's time apart;
    // a seek made while paused shows the picture that covers the moment sought (MP4: up to it).
    if (frameMs > 0 && landedThere)
        pictureMs = std::floor(qMax(0.0, pictureMs - 1) / frameMs) * frameMs;
    else if (frameMs > 0)
        pictureMs = std::round(pictureMs / frameMs + (paused ? 0 : 1)) * frameMs;
    if (!m_snapshotLane)
        m_snapshotLane = std::make_unique<quorin::PlayerCommandLane>();
    m_snapshotLane->post([this, player = m_player.get(), file = QFile::encodeName(path), pictureMs = qint64(std::llround(pictureMs)),
                             then = std::move(then), done = std::move(done)] {
        // Width and height 0: the picture at the size the screen shows it at, its pixels' shape
        // applied. The engine waits up to half a second for its output to show a picture.
        const bool written = libvlc_video_take_snapshot(player, 0, file.constData(), 0, 0) == 0;
        const QString answer = then ? then(written, pictureMs) : QString();
        quorin::forceQueueStep(this, [done, answer] {
            if (done)
                done(answer);
        });
    });
    return true;
}
