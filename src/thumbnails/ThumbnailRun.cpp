#include "thumbnails/ThumbnailRun.h"

#include "engine/guard/EngineDoor.h"
#include "engine/guard/PlayerDoor.h"
#include "engine/guard/PlayerSourceGuard.h"

#include "engine/PasLibVlcMedia.h"
#include "engine/PlayerQueries.h"
#include "platform/sources/LocalPath.h"
#include "platform/system/FreedMemory.h"
#include "platform/system/MainThreadQueue.h"
#include "thumbnails/RunTimeline.h"
#include "thumbnails/DecodedPictures.h"
#include "thumbnails/EarlierStarts.h"
#include "thumbnails/SourceContainer.h"
#include "thumbnails/SnapshotPicture.h"
#include "thumbnails/ThumbnailPlayerEvents.h"
#include "thumbnails/WatchedWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QUrl>

#include <cmath>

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

ThumbnailRun::ThumbnailRun(ThumbnailEngine &engine, const QString &source, QObject *receiver,
    ThumbnailEngine::ItemCallback onItem, ThumbnailEngine::LatestRun latestRun, const QStringList &mediaOptions)
    : m_engine(&engine)
    , m_source(source)
    , m_receiver(receiver)
    , m_onItem(std::make_shared<const ThumbnailEngine::ItemCallback>(std::move(onItem)))
    , m_latestRun(std::move(latestRun))
    , m_mediaOptionTexts(mediaOptions)
{
    for (const QString &option : mediaOptions)
        m_mediaOptions << option.toUtf8();
}

// One player of the run with what it has reported, the pictures it shows and the media it plays.
// Its members go in reverse: the player stops before its reports and pictures are let go.
struct ThumbnailRun::Lane {
    Lane(libvlc_media_player_t *lanePlayer, DecodedPictures *lanePictures, BackgroundTask &task)
        : player(lanePlayer)
        , door(lanePlayer)
        , pictures(lanePictures)
        , events(lanePlayer, task, QByteArray())
        , pictureRelease {lanePictures}
        , stop(lanePlayer)
    {
    }
    Q_DISABLE_COPY_MOVE(Lane)

    // Nothing the player shows after the run reaches the run.
    struct PictureRelease {
        DecodedPictures *pictures;
        ~PictureRelease()
        {
            if (pictures)
                pictures->ignore();
        }
    };

    libvlc_media_player_t *const player;
    // What the engine may open for this lane's player, and what the door refused it.
    PlayerDoor door;
    DecodedPictures *const pictures;
    ThumbnailPlayerEvents events;
    PictureRelease pictureRelease;
    PlayerStop stop;
    std::unique_ptr<const TPasLibVlcMedia> media;
    // What the process has opened since this lane's latest opening.
    NewDescriptors holdings;
    // What this lane found it held and may not, and whether an item has said so.
    QString forbidden;
    bool forbiddenSaid = false;
    // The door's count of this lane's refusals at its latest opening.
    unsigned long long doorRefusals = 0;
    // The latest opening showed only pictures just like the beginning's.
    bool likeTheBeginning = false;
    // The latest opening was held at its first picture.
    bool held = false;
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

    static_assert(ThumbnailEngine::playerCount == 2);
    Lane first(m_engine->player(0), m_engine->pictures(0), task);
    Lane second(m_engine->player(1), m_engine->pictures(1), task);
    for (const Lane *lane : {&first, &second}) {
        if (lane->player)
            libvlc_media_player_set_rate(lane->player, playOnRate);
    }

    // The engine is given only what it can try safely: an existing file or an address with a scheme.
    // A bare name of a missing file makes it probe every access module, and one of them never gives
    // up and crashes when stopped.
    if (first.player && first.pictures && ThumbnailEngine::engineCanTry(m_source)) {
        // Told by its first bytes, before any lane watches what the process opens.
        const SourceContainer container = containerOf(m_source, m_mediaOptionTexts, &m_rangesRefused);
        m_matroskaAddress = localFileOf(m_source).isEmpty() && container == SourceContainer::Matroska;
        m_mpegTs = container == SourceContainer::MpegTs;
        timeline::mark("open", 0);
        QElapsedTimer clock;
        clock.start();
        openAt(task, first, 0);
        if (first.media) {
            m_hasVideo = waitForVideo(task, first);
            // A held input shows its picture about as fast as the first did: how long the others
            // are waited for before they play on.
            if (m_hasVideo)
                m_heldWaitMs = int(qBound(qint64(minHeldWait), 4 * clock.elapsed(), qint64(maxHeldWait)));
            timeline::mark(m_hasVideo ? "first picture" : "no video", 0);
        }
    }
    m_lengthMs = m_hasVideo ? libvlc_media_player_get_length(first.player) : 0;
    // Pictures like the beginning's go by for 80 ms of the film (two at 25 a second, and never
    // fewer), for films that say how many they have: the reader's stale first picture is gone by
    // then, and a black point shortly before its film begins is not given a picture after it.
    if (m_hasVideo) {
        const double frameMs = mediaVideoShape(first.media->MD()).frameMs();
        if (frameMs > 0)
            m_likeTheBeginningPictures = qBound(2, int(std::ceil(80.0 / frameMs)), likeTheBeginningPictures);
    }
    m_withSound = m_hasVideo && libvlc_media_player_get_chapter_count(first.player) > 0;
    m_seekable = m_lengthMs > 0 && libvlc_media_player_is_seekable(first.player) != 0;
    // MPEG-TS over http says no length (its end is not read), yet seeks by bytes.
    m_byPosition = m_hasVideo && m_mpegTs && m_lengthMs <= 0 && !m_rangesRefused
        && libvlc_media_player_is_seekable(first.player) != 0;
    if (m_hasVideo)
        m_beginning = first.pictures->picture();

    // With more than the first picture to take, each player takes every other pass on a thread of
    // its own: one opens its next position while the other's picture is handed over.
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
        // The first pass's picture is the one that showed the media has video. Every pass after it
        // opens the media anew at its own time: a fresh input shows no picture of another
        // position, and the sought picture however the format seeks. Without a length or
        // seeking those passes stay without picture.
        bool pictured = m_hasVideo && pass == 0 && !m_forbidden;
        QString notPictured;
        if (m_byPosition && pass > 0 && !m_forbidden) {
            // As EarlierStarts walks back in time, in shares of the bytes: a hundredth, then two,
            // four, and no further than the pass before.
            float position = passPosition(pass);
            for (float back = 0.01f;; back *= 2) {
                timeline::mark("open", pass);
                openAt(task, lane, 0, position);
                pictured = lane.media && waitForPicture(task, lane);
                if (pictured || !lane.media || !lane.events.ended || task.isCancelRequested()
                    || position <= passPosition(pass - 1))
                    break;
                position = qMax(passPosition(pass - 1), position - back);
            }
            if (!pictured)
                notPictured = QCoreApplication::translate("ThumbnailRun", "not pictured: no picture of this point came");
        } else if (m_hasVideo && pass > 0 && !m_seekable) {
            notPictured = m_rangesRefused ? QCoreApplication::translate("ThumbnailRun",
                                                "not pictured: the server sends this file only from its beginning")
                : m_lengthMs <= 0 ? QCoreApplication::translate("ThumbnailRun", "not pictured: the film's length is unknown")
                                  : QCoreApplication::translate("ThumbnailRun", "not pictured: the source cannot be sought");
        }
        if (m_seekable && pass > 0 && !m_forbidden) {
            const qint64 pointMs = qint64(double(passPosition(pass)) * double(m_lengthMs));
            // Ending before a picture, a point lies past the film's last keyframe, which is no
            // further from the end than a keyframe interval: no walk back goes before that.
            EarlierStarts starts(pointMs, m_lengthMs - EarlierStarts::longestKeyframeInterval);
            do {
                timeline::mark("open", pass);
                openAt(task, lane, double(starts.startMs()) / 1000.0);
                pictured = lane.media && waitForPicture(task, lane);
            } while (!pictured && lane.media && lane.events.ended && !task.isCancelRequested() && starts.next());
            if (!pictured && lane.media && lane.events.ended) {
                notPictured = QCoreApplication::translate(
                    "ThumbnailRun", "not pictured: the film ended before a picture of this point came");
            } else if (!pictured) {
                notPictured = QCoreApplication::translate("ThumbnailRun", "not pictured: no picture of this point came");
            }
        }
        const QImage picture = !pictured ? QImage() : lane.likeTheBeginning ? m_beginning : lane.pictures->picture();
        lane.pictures->ignore();
        // Nothing of this position plays on while the other player's picture is handed over.
        lane.stop.now();
        timeline::mark(picture.isNull() ? "no picture" : "picture", pass);
        // Items are handed over in pass order.
        if (!task.waitUntil([&] { return m_turn == pass; }, playerClaimTimeout))
            return;
        ThumbnailItem item;
        item.runId = task.id();
        item.percent = 10 * pass;
        item.hasVideo = m_hasVideo;
        // The door kept the engine from where the source led it: nothing more of it is opened.
        if (!m_forbidden && lane.media && lane.door.refusals() != lane.doorRefusals) {
            m_forbidden = true;
            lane.forbidden = PlayerSourceGuard::doorRefusalText(lane.door.lastRefused());
        }
        if (!lane.forbidden.isEmpty() && !lane.forbiddenSaid) {
            item.pictureError = QCoreApplication::translate("ThumbnailRun", "not pictured: %1").arg(lane.forbidden);
            lane.forbiddenSaid = true;
        }
        if (!m_forbidden) {
            item.picture = thumbnailOf(picture);
            item.notPictured = notPictured;
        }
        if (task.isCancelRequested())
            return;
        deliver(task, item);
        m_turn = pass + 1;
        task.notify();
    }
}

void ThumbnailRun::openAt(BackgroundTask &task, Lane &lane, double startSeconds, float position)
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
    // Opened held at its first picture: a playing output skips pictures whose time has passed,
    // the sought one among them on a busy machine, and a held one shows it and nothing more. A held
    // input shows a picture only once it has sought one: the beginning is sought at 1 ms. MPEG-TS,
    // sought, lands on its second keyframe, and held it shows nothing: it plays, and so does every
    // position of a source whose held inputs showed nothing.
    lane.held = !m_holdingShowsNothing && !m_mpegTs && !m_rangesRefused;
    if (lane.held) {
        libvlc_media_add_option(lane.media->MD(), ":start-paused");
        startSeconds = qMax(startSeconds, 0.001);
    }
    if (startSeconds > 0) {
        libvlc_media_add_option(lane.media->MD(),
            QByteArrayLiteral(":start-time=").append(QByteArray::number(startSeconds, 'f', 3)).constData());
        // The engine's Matroska reader, asked over http to land on a keyframe, has landed one
        // early (one pass in thirty, on a busy machine), before it has read the file's index: such
        // a source is asked for the point itself.
        if (m_engine->seeking() == ThumbnailEngine::Seeking::Fast && !m_matroskaAddress)
            libvlc_media_add_option(lane.media->MD(), ":input-fast-seek");
    }
    // Replacing the media stops the input of the previous pass; its reports and pictures are over
    // by then. The input reads one block of its beginning before it seeks its start time, and
    // mostly shows no picture of it: its first pictures wait until it has read ahead (the
    // engine's caching), and the seek drops them. Where it does show one, it is the beginning's.
    lane.holdings.begin(thumbnailAllowance);
    lane.door.admitSource(TPasLibVlcMedia::doorKind(m_source));
    lane.doorRefusals = lane.door.refusals();
    libvlc_media_player_set_media(lane.player, lane.media->MD());
    lane.events.newInput();
    lane.likeTheBeginning = false;
    lane.pictures->expect([run = task.shared_from_this()] { run->notify(); }, m_beginning);
    lane.stop.arm();
    libvlc_media_player_play(lane.player);
    // Asked before the reader has let out a picture; one of the beginning shown first is passed over.
    if (position >= 0)
        libvlc_media_player_set_position(lane.player, position);
}

bool ThumbnailRun::waitForVideo(BackgroundTask &task, Lane &lane)
{
    ThumbnailPlayerEvents &events = lane.events;
    if (!watchedWait(
            task, lane,
            [&] { return lane.pictures->hasPicture() || events.videoOutputEvents > 0 || events.ended || events.playing; },
            openTimeout))
        return false;

    // Playing, but not every format has announced its streams yet: media without video is taken
    // as such once no stream has been added for a short while.
    const auto videoKnown
        = [&] { return lane.pictures->hasPicture() || events.videoOutputEvents > 0 || events.videoStreams > 0; };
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
    if (!waitForPicture(task, lane))
        return false;

    // The pictures come at the size the decoder stores them (with a few lines more than are shown,
    // say); the stream says how they are shown.
    m_shownSize = mediaVideoShape(lane.media->MD()).shownSize();
    return true;
}

bool ThumbnailRun::waitForPicture(BackgroundTask &task, Lane &lane)
{
    const ThumbnailPlayerEvents &events = lane.events;
    DecodedPictures &pictures = *lane.pictures;
    // Pictures just like the beginning's are passed over: the engine may show the one of the first
    // block it read before it sought its point (Ogg's reader does, and Matroska's with sound).
    const auto shownOrEnded = [&] { return pictures.hasPicture() || events.ended; };
    // A held input sought past its last picture shows none and never ends: after a while it plays
    // on, to its end or to a picture after its point, and so do the passes after it.
    // One that shows the beginning's plays on at once: held, Matroska's reader with sound then
    // shows nothing more.
    if (lane.held
        && !watchedWait(task, lane, [&] { return shownOrEnded() || pictures.passedOver() > 0; }, m_heldWaitMs)
        && !m_forbidden && !task.isCancelRequested()) {
        timeline::mark("no picture held: plays on");
        m_holdingShowsNothing = true;
        libvlc_media_player_set_pause(lane.player, 0);
    } else if (lane.held && !pictures.hasPicture() && pictures.passedOver() > 0 && !m_forbidden) {
        timeline::mark("the beginning's picture held: plays on");
        libvlc_media_player_set_pause(lane.player, 0);
    }
    // Playing, the pictures like the beginning's go by; a point that shows nothing else for a
    // second of pictures looks just like the beginning.
    const int passedBefore = pictures.passedOver();
    watchedWait(task, lane,
        [&] { return shownOrEnded() || pictures.passedOver() >= passedBefore + m_likeTheBeginningPictures; },
        pictureBudget);
    lane.likeTheBeginning = !pictures.hasPicture() && pictures.passedOver() > 0 && !m_forbidden
        && !task.isCancelRequested();
    return (pictures.hasPicture() || lane.likeTheBeginning) && !m_forbidden;
}

QImage ThumbnailRun::thumbnailOf(const QImage &picture) const
{
    if (picture.isNull())
        return {};
    if (!m_shownSize.isValid())
        return letterboxed(picture);
    return letterboxed(picture.scaled(m_shownSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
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

} // namespace quorin
