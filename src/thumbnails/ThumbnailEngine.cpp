#include "thumbnails/ThumbnailEngine.h"

#include "thumbnails/RunTimeline.h"
#include "thumbnails/ThumbnailRun.h"

#include "engine/PasLibVlcMedia.h"

#include <QUrl>

#include <algorithm>
#include <chrono>

namespace quorin {

QStringList ThumbnailEngine::engineOptions()
{
    // No window and no sound: the engine only decodes pictures, which the players hand over
    // themselves (a video output stays for players that have none). A run's two
    // players decode at once, one picture each: a decoder of one thread each keeps both processors
    // busy and gives its first picture sooner than a pool of threads that must fill up first.
    // The engine's own read-ahead (300 ms of a file, a second of an address) stays: it is what keeps
    // the picture of an input's first block, read before its start time is sought, from showing.
    // Decoding is done by the processor: a thumbnail needs no graphics driver loaded.
    // An MPEG-TS stream is timed by its pictures rather than by its clock references, which run up
    // to 1.4 s ahead of them: a stop then waits that long for the next picture's due time, and a
    // start time lands on the keyframe after its point.
    // The engine sets up a sound output for every player it makes, played through or not: the
    // silent one costs nothing, where the desktop's would load its libraries and reach its server.
    // It also makes a window for every video output, drawn in or not: a top-level one of the
    // video's size that a desktop flashes in its task bar. No display it may reach, X11 or
    // Wayland, leaves it none to make, and no window to keep the screen awake for.
    // Subtitles, the media's own or a file beside it, are no part of a picture.
    return {QStringLiteral("--quiet"), QStringLiteral("--vout=dummy"), QStringLiteral("--no-audio"),
        QStringLiteral("--no-spu"), QStringLiteral("--no-sub-autodetect-file"),
        QStringLiteral("--aout=adummy"), QStringLiteral("--x11-display=:none"),
        QStringLiteral("--wl-display=quorin-none"), QStringLiteral("--no-disable-screensaver"),
        QStringLiteral("--avcodec-threads=1"), QStringLiteral("--avcodec-hw=none"), QStringLiteral("--no-ts-trust-pcr"), QStringLiteral("--no-drop-late-frames"), QStringLiteral("--no-skip-frames"), QStringLiteral("--no-avcodec-hurry-up")};
}

bool ThumbnailEngine::engineCanTry(const QString &source)
{
    if (TPasLibVlcMedia::namesExistingFile(source))
        return true;
    const QUrl address(source);
    return address.isValid() && !address.scheme().isEmpty() && source.contains(QStringLiteral("://"));
}

ThumbnailEngine::ThumbnailEngine(Seeking seeking)
    : m_seeking(seeking)
{
    timeline::start("thumbnail engine asked for");
    for (const QString &option : engineOptions())
        m_vlc.AddOption(option);
    libvlc_instance_t *instance = m_vlc.Handle();
    timeline::mark("thumbnail engine started");
    for (LibVlcPlayerPtr &player : m_players) {
        if (instance)
            player.reset(libvlc_media_player_new(instance));
    }
    // All or none: a run counts on every player once the first is there.
    if (!std::all_of(m_players.begin(), m_players.end(), [](const LibVlcPlayerPtr &player) { return bool(player); })) {
        for (LibVlcPlayerPtr &player : m_players)
            player.reset();
    }
    for (std::size_t i = 0; i < m_players.size(); ++i) {
        if (m_players[i])
            m_pictures[i] = std::make_unique<DecodedPictures>(m_players[i].get());
    }
}

ThumbnailEngine::~ThumbnailEngine()
{
    *m_latestRun = 0;
    const std::vector<std::shared_ptr<BackgroundTask>> runs = runsSnapshot();
    for (const std::shared_ptr<BackgroundTask> &run : runs)
        run->cancel();
    waitForRuns(-1);
    // Only now is nothing left that could call the players or the instance.
    for (LibVlcPlayerPtr &player : m_players)
        player.reset();
}

std::shared_ptr<BackgroundTask> ThumbnailEngine::startRun(
    const QString &source, QObject *receiver, ItemCallback onItem, const QStringList &mediaOptions)
{
    timeline::start("run asked for");
    auto run = std::make_shared<ThumbnailRun>(*this, source, receiver, std::move(onItem), m_latestRun, mediaOptions);
    std::shared_ptr<BackgroundTask> task = BackgroundTask::create([run](BackgroundTask &self) { (*run)(self); });
    *m_latestRun = task->id();
    adopt(task);
    task->start();
    return task;
}

void ThumbnailEngine::adopt(const std::shared_ptr<BackgroundTask> &task)
{
    const std::lock_guard lock(m_runsMutex);
    std::erase_if(m_runs, [](const std::shared_ptr<BackgroundTask> &old) { return old->hasEnded(); });
    m_runs.push_back(task);
}

bool ThumbnailEngine::waitForRuns(int ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(qMax(ms, 0));
    for (const std::shared_ptr<BackgroundTask> &run : runsSnapshot()) {
        int left = -1;
        if (ms >= 0) {
            const auto remaining
                = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            left = int(qMax<qint64>(remaining.count(), 0));
        }
        if (!run->waitUntilFinished(left))
            return false;
    }
    return true;
}

bool ThumbnailEngine::tryClaimPlayer()
{
    bool expected = false;
    return m_playerClaimed.compare_exchange_strong(expected, true);
}

void ThumbnailEngine::releasePlayer()
{
    m_playerClaimed = false;
    // Runs waiting for the player test their claim again.
    for (const std::shared_ptr<BackgroundTask> &run : runsSnapshot())
        run->notify();
}

std::vector<std::shared_ptr<BackgroundTask>> ThumbnailEngine::runsSnapshot()
{
    const std::lock_guard lock(m_runsMutex);
    return m_runs;
}

} // namespace quorin
