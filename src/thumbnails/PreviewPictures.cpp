#include "thumbnails/PreviewPictures.h"

#include "engine/PasLibVlcMedia.h"
#include "platform/MainThreadQueue.h"
#include "thumbnails/ThumbnailEngine.h"
#include "thumbnails/ThumbnailPlayerEvents.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

namespace quorin {

namespace {

constexpr int openTimeout = 5000;
constexpr int outputPoll = 50;
constexpr int snapshotReportTimeout = 250;
constexpr int pictureBudget = 2000;
// A wait for the next request ends now and then to look at the cancel request.
constexpr int idleWait = 60000;
constexpr int pausePoll = 10;
constexpr int settlePoll = 40;
// How long a jump's picture may stay the one shown before it is taken as the same keyframe: twice
// the longest a new picture has taken to show since the media opened (at first, the opening's own
// first picture), within these bounds. A fixed wait took a slow decode for the same keyframe.
constexpr int sameKeyframeGraceMin = 150;
constexpr int sameKeyframeGraceMax = 2000;

} // namespace

// The thread's side: the player, the media it holds open and the file the pictures pass through.
class PreviewPictures::Worker final
{
public:
    Worker(PreviewPictures &owner, ThumbnailEngine &engine, const QString &snapshotFolder)
        : m_owner(owner)
        , m_engine(engine)
        , m_folder(snapshotFolder)
        , m_path(QDir(snapshotFolder).filePath(QStringLiteral("preview.png")))
        , m_pathUtf8(m_path.toUtf8())
    {
        if (libvlc_instance_t *instance = engine.Vlc().Handle())
            m_player.reset(libvlc_media_player_new(instance));
    }
    Q_DISABLE_COPY_MOVE(Worker)

    void operator()(BackgroundTask &task)
    {
        if (!m_player)
            return;
        ThumbnailPlayerEvents events(m_player.get(), task, m_pathUtf8);
        struct Stop {
            libvlc_media_player_t *player;
            ~Stop() { libvlc_media_player_stop(player); }
        } const stop {m_player.get()};
        quint64 handled = 0;
        quint64 openedSource = 0;
        bool usable = false;
        while (!task.isCancelRequested()) {
            Wanted wanted;
            const bool asked = task.waitUntil(
                [&] {
                    wanted = m_owner.wanted();
                    return (wanted.ms >= 0 && wanted.requestSerial != handled)
                        || (wanted.prepare && wanted.sourceSerial != openedSource);
                },
                idleWait);
            if (!asked)
                continue;
            if (wanted.sourceSerial != openedSource) {
                openedSource = wanted.sourceSerial;
                usable = open(task, events, wanted.source, wanted.mediaOptions);
                if (!usable && !task.isCancelRequested()) {
                    forceQueueStep(
                        &m_owner, [owner = &m_owner, serial = openedSource] { owner->receivedUnavailable(serial); });
                }
            }
            if (!usable || wanted.ms < 0 || wanted.requestSerial == handled)
                continue;
            handled = wanted.requestSerial;
            const QImage picture = pictureAt(task, events, wanted.ms);
            if (!picture.isNull()) {
                forceQueueStep(&m_owner, [owner = &m_owner, serial = openedSource, ms = wanted.ms, picture] {
                    owner->received(serial, ms, picture);
                });
            }
        }
    }

private:
    bool open(BackgroundTask &task, ThumbnailPlayerEvents &events, const QString &source, const QStringList &options)
    {
        libvlc_media_player_stop(m_player.get());
        m_media.reset();
        m_shown = QImage();
        if (!ThumbnailEngine::engineCanTry(source) || !m_folder.isPinned())
            return false;
        m_media = std::make_unique<const TPasLibVlcMedia>(&m_engine.Vlc(), source);
        if (!m_media->MD())
            return false;
        for (const QString &option : options)
            libvlc_media_add_option(m_media->MD(), option.toUtf8().constData());
        // Every jump lands on the keyframe at or before its time: one picture to decode.
        libvlc_media_add_option(m_media->MD(), ":input-fast-seek");
        libvlc_media_player_set_media(m_player.get(), m_media->MD());
        events.newInput();
        libvlc_media_player_play(m_player.get());
        QElapsedTimer clock;
        clock.start();
        m_slowestPicture = 0;
        while (libvlc_media_player_has_vout(m_player.get()) <= 0) {
            const int left = openTimeout - int(clock.elapsed());
            if (left <= 0 || events.ended || task.isCancelRequested())
                return false;
            const int seen = events.videoOutputEvents;
            task.waitUntil([&] { return events.videoOutputEvents != seen || events.ended; }, qMin(left, outputPoll));
        }
        m_slowestPicture = clock.elapsed();
        // A jump asked for while the input still starts can be lost behind its start, and the
        // picture of the beginning shows instead: the input is paused once it reports its time,
        // which it does once started.
        if (!task.waitUntil([&] { return events.timeReports > 0 || events.ended; }, openTimeout) || events.ended)
            return false;
        libvlc_media_player_set_pause(m_player.get(), 1);
        while (libvlc_media_player_get_state(m_player.get()) != libvlc_Paused) {
            if (clock.elapsed() > openTimeout || events.ended || !task.waitFor(pausePoll))
                return false;
        }
        // What it shows now, once settled (a picture decoded before the pause may still come up):
        // the first jump's picture is told from it.
        m_shown = snapshot(task, events);
        for (QImage again; !m_shown.isNull() && clock.elapsed() < openTimeout; m_shown = again) {
            if (!task.waitFor(settlePoll))
                return false;
            again = snapshot(task, events);
            if (again == m_shown)
                break;
        }
        return libvlc_media_player_get_length(m_player.get()) > 0 && libvlc_media_player_is_seekable(m_player.get());
    }

    QImage pictureAt(BackgroundTask &task, ThumbnailPlayerEvents &events, qint64 ms)
    {
        // The jump reaches the input as a request. Once the input has taken it (it fills its
        // buffers anew), the keyframe there is decoded and shown; until then a snapshot takes the
        // picture shown before. So the picture counts once it differs from that one, or, when it
        // stays the same a while, as the same keyframe again.
        const int buffered = events.buffered;
        libvlc_media_player_set_time(m_player.get(), ms);
        if (!task.waitUntil([&] { return events.buffered != buffered || events.ended; }, openTimeout) || events.ended)
            return {};
        QElapsedTimer clock;
        clock.start();
        const qint64 grace = qBound(qint64(sameKeyframeGraceMin), 2 * m_slowestPicture, qint64(sameKeyframeGraceMax));
        for (;;) {
            const QImage picture = snapshot(task, events);
            const bool changed = !picture.isNull() && picture != m_shown;
            if (changed)
                m_slowestPicture = qMax(m_slowestPicture, clock.elapsed());
            if (picture.isNull() || changed || clock.elapsed() >= grace) {
                if (!picture.isNull())
                    m_shown = picture;
                return picture;
            }
            if (!task.waitFor(pausePoll))
                return {};
        }
    }

    // The picture the player shows now, or null.
    QImage snapshot(BackgroundTask &task, ThumbnailPlayerEvents &events)
    {
        if (!m_folder.stillHolds())
            return {};
        QFile::remove(m_path);
        QElapsedTimer clock;
        clock.start();
        bool written = false;
        while (!written && clock.elapsed() < pictureBudget && !task.isCancelRequested() && !events.ended) {
            const int before = events.snapshots;
            if (libvlc_video_take_snapshot(m_player.get(), 0, m_pathUtf8.constData(), pictureWidth, 0) == 0)
                written = task.waitUntil([&] { return events.snapshots != before; }, snapshotReportTimeout);
            else
                task.waitFor(outputPoll);
        }
        if (!written || !m_folder.stillHolds())
            return {};
        QImage picture(m_path);
        QFile::remove(m_path);
        return picture;
    }

    PreviewPictures &m_owner;
    ThumbnailEngine &m_engine;
    const SnapshotFolder m_folder;
    const QString m_path;
    const QByteArray m_pathUtf8;
    LibVlcPlayerPtr m_player;
    std::unique_ptr<const TPasLibVlcMedia> m_media;
    // The picture the player showed at the latest snapshot.
    QImage m_shown;
    // The longest a new picture took to show since the media opened, in ms.
    qint64 m_slowestPicture = 0;
};

PreviewPictures::PreviewPictures(ThumbnailEngine &engine, const QString &snapshotFolder, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
{
    auto worker = std::make_shared<Worker>(*this, engine, snapshotFolder);
    m_task = BackgroundTask::run([worker](BackgroundTask &task) { (*worker)(task); });
}

PreviewPictures::~PreviewPictures()
{
    // The worker reaches this object until its procedure has returned.
    m_task->cancel();
    m_task->waitUntilFinished(-1);
}

void PreviewPictures::setSource(const QString &source, const QStringList &mediaOptions)
{
    if (source == m_source)
        return;
    m_source = source;
    m_unavailable = false;
    m_kept.clear();
    const std::lock_guard lock(m_wantedMutex);
    m_wanted.source = source;
    m_wanted.mediaOptions = mediaOptions;
    ++m_wanted.sourceSerial;
    m_wanted.ms = -1;
    m_wanted.prepare = false;
}

QImage PreviewPictures::kept(qint64 ms) const
{
    const QImage *picture = m_kept.object(ms);
    return picture ? *picture : QImage();
}

void PreviewPictures::request(qint64 ms)
{
    {
        const std::lock_guard lock(m_wantedMutex);
        m_wanted.ms = ms;
        ++m_wanted.requestSerial;
    }
    m_task->notify();
}

void PreviewPictures::prepare()
{
    {
        const std::lock_guard lock(m_wantedMutex);
        m_wanted.prepare = true;
    }
    m_task->notify();
}

void PreviewPictures::dropRequest()
{
    const std::lock_guard lock(m_wantedMutex);
    m_wanted.ms = -1;
}

PreviewPictures::Wanted PreviewPictures::wanted() const
{
    const std::lock_guard lock(m_wantedMutex);
    return m_wanted;
}

void PreviewPictures::received(quint64 sourceSerial, qint64 ms, const QImage &picture)
{
    if (sourceSerial != wanted().sourceSerial)
        return;
    m_kept.insert(ms, new QImage(picture));
    Q_EMIT pictureReady(ms, picture);
}

void PreviewPictures::receivedUnavailable(quint64 sourceSerial)
{
    if (sourceSerial != wanted().sourceSerial)
        return;
    m_unavailable = true;
    Q_EMIT unavailable();
}

} // namespace quorin
