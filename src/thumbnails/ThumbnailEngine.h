#pragma once

#include "engine/LibVlcHandles.h"
#include "engine/PasLibVlc.h"
#include "platform/system/BackgroundTask.h"
#include "thumbnails/DecodedPictures.h"
#include "thumbnails/ThumbnailItem.h"

#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QObject;

namespace quorin {

// The windowless engine that makes the strip's pictures: an engine instance of its own (`Vlc`)
// and its players, which every run drives in turn, plus the runs themselves. Each player hands its
// decoded pictures straight to the run (no video output, no file). A run keeps two players busy at
// once: one opens the next position while the other's picture is handed over.
//
// Made in one step when the window is created; destroying it cancels every run it ever started,
// waits for each to end, and only then releases the player and the instance.
class ThumbnailEngine final
{
public:
    using ItemCallback = std::function<void(const ThumbnailItem &item)>;
    // The id of the run whose items are wanted, 0 for none; read where the items arrive.
    using LatestRun = std::shared_ptr<std::atomic<quint64>>;

    // Fast: each picture is the keyframe at or before its position, as thumbnailers show; it can
    // lie up to a keyframe interval earlier, and costs the decoding of one picture.
    // Precise: each picture is the frame at its position, decoded from that keyframe on; on media
    // with keyframes far apart that is many times the work, and it takes the processor from the
    // video that plays meanwhile.
    enum class Seeking { Fast, Precise };

    static constexpr int playerCount = 2;

    explicit ThumbnailEngine(Seeking seeking = Seeking::Fast);
    ~ThumbnailEngine();
    Q_DISABLE_COPY_MOVE(ThumbnailEngine)

    static QStringList engineOptions();
    // Whether a source is given to the engine at all: an existing file or an address with a
    // scheme. A bare name of a missing file makes it probe every access module, and one of them
    // never gives up and crashes when stopped.
    static bool engineCanTry(const QString &source);

    TPasLibVlc &Vlc() { return m_vlc; }
    Seeking seeking() const { return m_seeking; }
    // Null when the engine could not start; runs then give their ten items without pictures.
    libvlc_media_player_t *player(int index = 0) const { return m_players.at(std::size_t(index)).get(); }
    // The pictures that player `index` shows; null with the player.
    DecodedPictures *pictures(int index) const { return m_pictures.at(std::size_t(index)).get(); }

    // Starts a run over `source` (copied now) that hands each of its ten items to `onItem` on
    // `receiver`'s thread, in pass order. An item arrives only while its run is the latest one started here and has not been
    // cancelled: one that a run queued before a restart, a cancel or the engine's release is
    // dropped on arrival. `receiver` must outlive this engine (the engine waits for its runs).
    // Runs share the players one after another: a new run waits until the older ones have let
    // go of them, which a cancelled run does promptly. `mediaOptions` go with every opening of the
    // source (a web stream's HTTP headers: the site gives nothing without them).
    std::shared_ptr<BackgroundTask> startRun(
        const QString &source, QObject *receiver, ItemCallback onItem, const QStringList &mediaOptions = {});

    // A task of another kind on this engine's instance (a snapshot's picture), waited for with the
    // runs; to be called before the task starts.
    void adopt(const std::shared_ptr<BackgroundTask> &task);

    // Blocks (without running the event loop) until every run started so far has ended, at most
    // `ms` ms (negative: as long as it takes). Returns whether they all have.
    bool waitForRuns(int ms);

    // For the runs: the players are theirs between a successful claim and the release.
    bool tryClaimPlayer();
    void releasePlayer();

private:
    std::vector<std::shared_ptr<BackgroundTask>> runsSnapshot();

    const Seeking m_seeking;
    const LatestRun m_latestRun = std::make_shared<std::atomic<quint64>>(0);
    TPasLibVlc m_vlc;
    // Declared before the players: they go after them.
    std::array<std::unique_ptr<DecodedPictures>, playerCount> m_pictures;
    std::array<LibVlcPlayerPtr, playerCount> m_players;
    std::atomic<bool> m_playerClaimed {false};

    std::mutex m_runsMutex;
    std::vector<std::shared_ptr<BackgroundTask>> m_runs;
};

} // namespace quorin
