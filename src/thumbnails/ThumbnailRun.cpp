#include "thumbnails/ThumbnailRun.h"

#include "engine/EngineDoor.h"

#include "engine/PasLibVlcMedia.h"
#include "platform/FreedMemory.h"
#include "platform/MainThreadQueue.h"
#include "thumbnails/RunTimeline.h"
#include "thumbnails/SnapshotPicture.h"
#include "thumbnails/ThumbnailPlayerEvents.h"
#include "thumbnails/WatchedWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <stdexcept>
#include <thread>

namespace quorin {

namespace {

// Real video tracks of the player's media. The engine's list (and its count) also holds a
// "disable" entry whenever there are tracks at all.
int videoTrackCount(libvlc_media_player_t *player)
{
    libvlc_track_description_t *tracks = libvlc_video_get_track_description(player);
    int count = 0;
    for (const libvlc_track_description_t *track = tracks; track; track = track->p_next) {
        if (track->i_id != -1)
            ++count;
    }
    libvlc_track_description_list_release(tracks);
    return count;
}

// Lets go of the shared player however the run ends.
class PlayerClaim final
{
public:
    explicit PlayerClaim(ThumbnailEngine &engine)
        : m_engine(engine)
    {
    }
    ~PlayerClaim() { m_engine.releasePlayer(); }
    Q_DISABLE_COPY_MOVE(PlayerClaim)

private:
    ThumbnailEngine &m_engine;
};

// Stops the player once the run has given it a media, however the run ends, so that nothing of
// this run plays on into the next.
class PlayerStop final
{
public:
    explicit PlayerStop(libvlc_media_player_t *player)
        : m_player(player)
    {
    }
    ~PlayerStop() { now(); }
    Q_DISABLE_COPY_MOVE(PlayerStop)

    void arm() { m_armed = true; }
    void now()
    {
        if (m_armed && m_player)
            libvlc_media_player_stop(m_player);
        m_armed = false;
    }

private:
    libvlc_media_player_t *m_player;
    bool m_armed = false;
};

} // namespace

ThumbnailRun::ThumbnailRun(ThumbnailEngine &engine, const QString &source, const QString &snapshotPath,
    QObject *receiver, ThumbnailEngine::ItemCallback onItem, ThumbnailEngine::LatestRun latestRun,
    const QStringList &mediaOptions)
    : m_engine(&engine)
    , m_source(source)
    , m_snapshotPath(snapshotPath)
    , m_snapshotPathUtf8(snapshotPath.toUtf8())
    , m_receiver(receiver)
    , m_onItem(std::make_shared<const ThumbnailEngine::ItemCallback>(std::move(onItem)))
    , m_latestRun(std::move(latestRun))
{
    for (const QString &option : mediaOptions)
        m_mediaOptions << option.toUtf8();
}

// One player of the run with what it has reported and the media it plays. Its members go in
// reverse: the player stops before its reports are detached.
struct ThumbnailRun::Lane {
    Lane(libvlc_media_player_t *lanePlayer, BackgroundTask &task, const QByteArray &snapshotPath)
        : player(lanePlayer)
        , events(lanePlayer, task, snapshotPath)
        , stop(lanePlayer)
    {
    }
    Q_DISABLE_COPY_MOVE(Lane)

    libvlc_media_player_t *const player;
    ThumbnailPlayerEvents events;
    PlayerStop stop;
    std::unique_ptr<const TPasLibVlcMedia> media;
    // What the process has opened since this lane's latest opening.
    NewDescriptors holdings;
    // What this lane found it held and may not, and whether an item has said so.
    QString forbidden;
    bool forbiddenSaid = false;
    // The engine door's count of refusals at this lane's latest opening.
    unsigned long long doorRefusals = 0;
};

void ThumbnailRun::operator()(BackgroundTask &task)
{
    // An older run may still be winding down on the players; it lets go promptly once cancelled.
    if (!task.waitUntil([this] { return m_engine->tryClaimPlayer(); }, playerClaimTimeout)) {
        if (task.isCancelRequested())
            return;
        throw std::runtime_error("the thumbnail player stayed busy");
    }
    const PlayerClaim claim(*m_engine);
    timeline::mark("players claimed");
    // Declared before the lanes, so it goes after their players have stopped and freed their
    // pictures.
    struct FreedMemoryReturn {
        ~FreedMemoryReturn() { returnFreedMemory(); }
    } const freedMemoryReturn;
    // Pinned now, checked again before every snapshot, removal and read.
    if (QFileInfo(m_snapshotPath).isAbsolute())
        m_snapshotFolder = SnapshotFolder(QFileInfo(m_snapshotPath).path());
    m_snapshotFolderLost = !m_snapshotFolder.isPinned();

    // Declared first of what follows: the file goes last, after the players have stopped.
    struct SnapshotRemoval {
        const ThumbnailRun *run;
        ~SnapshotRemoval() { run->removeSnapshot(); }
    } const removal {this};
    removeSnapshot();

    static_assert(ThumbnailEngine::playerCount == 2);
    Lane first(m_engine->player(0), task, m_snapshotPathUtf8);
    Lane second(m_engine->player(1), task, m_snapshotPathUtf8);

    // The engine is given only what it can try safely: an existing file or an address with a scheme.
    // A bare name of a missing file makes it probe every access module, and one of them never gives
    // up and crashes when stopped.
    // Without a safe folder there is nowhere to write a snapshot: no pictures then.
    if (first.player && ThumbnailEngine::engineCanTry(m_source) && !m_snapshotFolderLost) {
        timeline::mark("open", 0);
        openAt(first, 0);
        if (first.media) {
            m_hasVideo = waitForVideo(task, first);
            timeline::mark(m_hasVideo ? "video output" : "no video", 0);
            if (!m_hasVideo)
                first.stop.now();
        }
    }
    m_lengthMs = m_hasVideo ? libvlc_media_player_get_length(first.player) : 0;
    m_withSound = m_hasVideo && libvlc_media_player_get_chapter_count(first.player) > 0;
    m_seekable = m_lengthMs > 0 && libvlc_media_player_is_seekable(first.player) != 0;

    // With more than the first picture to take, each player takes every other pass on a thread of
    // its own: one opens its next position while the other's picture is taken.
    if (!m_seekable) {
        runPasses(task, first, 0, 1);
        return;
    }
    const std::jthread other([this, &task, &second] { runPasses(task, second, 1, ThumbnailEngine::playerCount); });
    runPasses(task, first, 0, ThumbnailEngine::playerCount);
}

void ThumbnailRun::runPasses(BackgroundTask &task, Lane &lane, int firstPass, int step)
{
    for (int pass = firstPass; pass < passCount; pass += step) {
        if (task.isCancelRequested())
            return;
        // Every pass after the first opens the media anew at its own time: a fresh input has no
        // picture of another position that a snapshot could catch, and shows the sought picture
        // however the format seeks. Without a length or seeking those passes stay without picture.
        bool atPosition = m_hasVideo && pass == 0 && !m_forbidden;
        if (m_seekable && pass > 0 && !m_forbidden) {
            // A container that can land only on the keyframe after a position (MPEG-TS) reaches
            // its end from one past its last keyframe: the pass opens again earlier, a second
            // before, then two, four … down to the beginning.
            double startMs = double(passPosition(pass)) * double(m_lengthMs);
            for (double back = 1000;; back *= 2) {
                timeline::mark("open", pass);
                openAt(lane, startMs / 1000.0);
                atPosition = lane.media && waitForStartTime(task, lane, qint64(startMs));
                timeline::mark("time report past the first block", pass);
                atPosition = atPosition && waitForOutput(task, lane, openTimeout);
                if (atPosition || !lane.media || !lane.events.ended || startMs <= 0 || task.isCancelRequested())
                    break;
                startMs = qMax(0.0, startMs - back);
            }
        }
        // Pictures are taken and handed over in pass order, one at a time: they share one file.
        // A player at its position before its turn holds there; playing on while the other
        // player's picture is taken would carry it past its own part on a slow machine.
        const bool held = atPosition && m_turn != pass;
        if (held)
            libvlc_media_player_set_pause(lane.player, 1);
        // Each pass ends within its bounded waits; one that never hands over has gone wrong.
        if (!task.waitUntil([&] { return m_turn == pass; }, playerClaimTimeout))
            return;
        ThumbnailItem item;
        item.runId = task.id();
        item.percent = 10 * pass;
        item.hasVideo = m_hasVideo;
        // The door kept the engine from where the source led it: nothing more of it is opened.
        if (!m_forbidden && lane.media && EngineDoor::refusals() != lane.doorRefusals) {
            m_forbidden = true;
            lane.forbidden = QCoreApplication::translate("ThumbnailRun", "the address led to a%1 address, which only you may open")
                                 .arg(QString::fromStdString(EngineDoor::schemeForLog(EngineDoor::lastRefused())));
        }
        if (!lane.forbidden.isEmpty() && !lane.forbiddenSaid) {
            item.pictureError = QCoreApplication::translate("ThumbnailRun", "not pictured: %1").arg(lane.forbidden);
            lane.forbiddenSaid = true;
        }
        timeline::mark(atPosition ? "at its position, its turn" : "its turn, no picture", pass);
        if (atPosition && !m_forbidden) {
            snapshotWithin(task, lane, item, snapshotBudget);
            // The input reports its time once the sought picture is decoded, a moment before the
            // output shows it; a player held in that moment goes on showing the picture it had
            // before, the media's beginning. Such a picture is taken again once the player plays
            // on: playing, the output shows the sought picture next.
            const bool maybeEarlier
                = held && !item.picture.isNull() && (m_beginning.isNull() || item.picture == m_beginning);
            if (maybeEarlier && resumed(task, lane)) {
                timeline::mark("the beginning's picture: again, playing", pass);
                item.picture = QImage();
                item.pictureError.clear();
                snapshotWithin(task, lane, item, snapshotBudget);
            }
        }
        if (pass == 0)
            m_beginning = item.picture;
        timeline::mark(item.picture.isNull() ? "no picture read" : "picture read", pass);
        removeSnapshot();
        if (task.isCancelRequested())
            return;
        deliver(task, item);
        m_turn = pass + 1;
        task.notify();
    }
    // Nothing of this player plays on while the other one finishes.
    lane.stop.now();
}

void ThumbnailRun::openAt(Lane &lane, double startSeconds)
{
    lane.media = std::make_unique<const TPasLibVlcMedia>(&m_engine->Vlc(), m_source);
    if (!lane.media->MD()) {
        lane.media.reset();
        return;
    }
    // Both players' threads read the options: never a detaching (writing) walk.
    for (const QByteArray &option : std::as_const(m_mediaOptions))
        libvlc_media_add_option(lane.media->MD(), option.constData());
    // The engine's Matroska reader, started past the beginning of a film with chapters whose sound
    // is not decoded, never lets its pictures out ("buffer deadlock prevented"): such a film's
    // passes decode its sound as well. It costs little; sound off is kept for the rest.
    if (m_withSound)
        libvlc_media_add_option(lane.media->MD(), ":audio");
    if (startSeconds > 0) {
        libvlc_media_add_option(lane.media->MD(),
            QByteArrayLiteral(":start-time=").append(QByteArray::number(startSeconds, 'f', 3)).constData());
        if (m_engine->seeking() == ThumbnailEngine::Seeking::Fast)
            libvlc_media_add_option(lane.media->MD(), ":input-fast-seek");
    }
    // Replacing the media stops the input of the previous pass; its reports are over by then.
    lane.holdings.begin(thumbnailAllowance);
    lane.doorRefusals = EngineDoor::refusals();
    libvlc_media_player_set_media(lane.player, lane.media->MD());
    lane.events.newInput();
    lane.stop.arm();
    libvlc_media_player_play(lane.player);
}

bool ThumbnailRun::waitForVideo(BackgroundTask &task, Lane &lane)
{
    ThumbnailPlayerEvents &events = lane.events;
    if (!watchedWait(
            task, lane, [&] { return events.videoOutputEvents > 0 || events.ended || events.playing; }, openTimeout))
        return false;

    // Playing, but not every format has announced its streams yet: media without video is taken
    // as such once no stream has been added for a short while.
    const auto videoKnown = [&] { return events.videoOutputEvents > 0 || events.videoStreams > 0; };
    int streamsSeen = -1;
    while (!videoKnown() && !events.ended && events.streams != streamsSeen && videoTrackCount(lane.player) == 0) {
        streamsSeen = events.streams;
        watchedWait(
            task, lane, [&] { return videoKnown() || events.ended || events.streams != streamsSeen; }, noVideoGrace);
        if (task.isCancelRequested() || m_forbidden)
            return false;
    }
    if (!videoKnown() && videoTrackCount(lane.player) == 0)
        return false;
    if (!waitForOutput(task, lane, openTimeout))
        return false;

    // The snapshot keeps the frame's aspect ratio along the longer side; letterboxing fills in
    // the shorter one.
    unsigned width = 0;
    unsigned height = 0;
    if (libvlc_video_get_size(lane.player, 0, &width, &height) == 0 && height > width) {
        m_snapshotWidth = 0;
        m_snapshotHeight = thumbnailSide;
    } else {
        m_snapshotWidth = thumbnailSide;
        m_snapshotHeight = 0;
    }
    return true;
}

bool ThumbnailRun::waitForStartTime(BackgroundTask &task, Lane &lane, qint64 startMs)
{
    // The input reads its first block, and may show its picture at once, before it seeks its start
    // time; a snapshot taken then would show the media's beginning. Its time is reported once it
    // plays, and a time past what that first block can hold shows that it plays the sought part.
    const qint64 sought = qMin<qint64>(startMs, firstBlockMs);
    const ThumbnailPlayerEvents &events = lane.events;
    return watchedWait(
               task, lane, [&] { return events.ended || (events.timeReports > 0 && events.lastTime >= sought); },
               openTimeout)
        && !events.ended;
}

bool ThumbnailRun::resumed(BackgroundTask &task, Lane &lane)
{
    // The input reports "playing" once its output plays again: a snapshot asked for before could
    // still take the held picture.
    const int reports = lane.events.playingReports;
    libvlc_media_player_set_pause(lane.player, 0);
    return task.waitUntil([&] { return lane.events.playingReports != reports || lane.events.ended; }, openTimeout)
        && !lane.events.ended;
}

bool ThumbnailRun::waitForOutput(BackgroundTask &task, Lane &lane, int ms)
{
    ThumbnailPlayerEvents &events = lane.events;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (libvlc_media_player_has_vout(lane.player) > 0)
            return true;
        const int left = ms - int(clock.elapsed());
        if (left <= 0 || events.ended || task.isCancelRequested() || m_forbidden)
            return false;
        // The engine reports an output a moment before it can be used, and may replace it right
        // after; each report, or a short while, is the cue to ask again.
        const int seen = events.videoOutputEvents;
        watchedWait(
            task, lane, [&] { return events.videoOutputEvents != seen || events.ended; }, qMin(left, outputPoll));
    }
}

bool ThumbnailRun::snapshotWithin(BackgroundTask &task, Lane &lane, ThumbnailItem &item, int ms)
{
    // Each request waits up to half a second in the engine for the next picture; decoding from a
    // distant keyframe to the sought one can take longer.
    QElapsedTimer clock;
    clock.start();
    do {
        if (task.isCancelRequested() || m_snapshotFolderLost || !waitForOutput(task, lane, openTimeout))
            return false;
        if (snapshotTaken(task, lane, item))
            return true;
    } while (clock.elapsed() < ms);
    return false;
}

bool ThumbnailRun::snapshotTaken(BackgroundTask &task, Lane &lane, ThumbnailItem &item)
{
    // The engine writes by path: only into the very folder pinned at the start, still safe.
    if (!m_snapshotFolder.stillHolds()) {
        m_snapshotFolderLost = true;
        return false;
    }
    // A fresh file each time: a picture left by an earlier pass must never stand for this one.
    removeSnapshot();
    // Every player of the engine hears of every snapshot; only one is asked for at a time.
    const int before = lane.events.snapshots;
    // The engine writes the file and reports it before the call returns, or gives up after about
    // half a second; the wait for the report is only a safety margin.
    const int result
        = libvlc_video_take_snapshot(lane.player, 0, m_snapshotPathUtf8.constData(), m_snapshotWidth, m_snapshotHeight);
    timeline::mark(result == 0 ? "snapshot written" : "snapshot refused", item.percent / 10);
    if (result != 0) {
        // Refused at once (no output at this instant): give the engine a moment before asking again.
        task.waitFor(outputPoll);
        return false;
    }
    if (!task.waitUntil([&] { return lane.events.snapshots != before; }, snapshotReportTimeout))
        return false;
    if (!m_snapshotFolder.stillHolds()) {
        m_snapshotFolderLost = true;
        return false;
    }
    QString error;
    item.picture = readSnapshot(m_snapshotPath, &error);
    item.pictureError = error;
    return !item.picture.isNull() || !error.isEmpty();
}

void ThumbnailRun::deliver(BackgroundTask &task, const ThumbnailItem &item)
{
    if (!m_receiver)
        return;
    // Whether the item is still wanted is decided where it arrives: a restart or a cancel made
    // there after it was queued must keep it out.
    forceQueueStep(m_receiver, [run = task.shared_from_this(), latest = m_latestRun, onItem = m_onItem, item] {
        if (*latest == run->id() && !run->isCancelRequested() && *onItem)
            (*onItem)(item);
    });
}

bool ThumbnailRun::watchedWait(BackgroundTask &task, Lane &lane, const std::function<bool()> &condition, int ms)
{
    if (m_forbidden)
        return false;
    QString what;
    if (waitWatching(task, lane.holdings, what, condition, ms))
        return true;
    if (!what.isEmpty()) {
        // Nothing more of this source is opened, by either player.
        m_forbidden = true;
        lane.forbidden = QCoreApplication::translate("ThumbnailRun", "the source opened %1").arg(what);
        lane.stop.now();
    }
    return false;
}

void ThumbnailRun::removeSnapshot() const
{
    if (m_snapshotFolder.stillHolds())
        QFile::remove(m_snapshotPath);
}

} // namespace quorin
