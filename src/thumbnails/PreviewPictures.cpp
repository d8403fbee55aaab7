#include "thumbnails/PreviewPictures.h"

#include "engine/PasLibVlcMedia.h"
#include "engine/guard/PlayerDoor.h"
#include "platform/system/MainThreadQueue.h"
#include "thumbnails/EarlierStarts.h"
#include "thumbnails/SourceContainer.h"
#include "thumbnails/ThumbnailEngine.h"
#include "thumbnails/ThumbnailPlayerEvents.h"
#include "thumbnails/WatchedWait.h"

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
// What the input reads ahead of the decoder, in ms.
constexpr const char *readAhead = ":file-caching=300";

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
        m_door = std::make_unique<PlayerDoor>(m_player.get());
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
        m_forbidden = false;
        m_source = source;
        m_options.clear();
        for (const QString &option : options)
            m_options << option.toUtf8();
        if (!ThumbnailEngine::engineCanTry(source) || !m_folder.isPinned())
            return false;
        m_matroska = containerOf(source, options) == SourceContainer::Matroska;
        // The first opening finds out whether the source has pictures to show at all, and what its
        // first picture is.
        m_beginning = playFrom(task, events, 0) ? snapshot(task, events) : QImage();
        const bool usable = !m_beginning.isNull() && libvlc_media_player_get_length(m_player.get()) > 0
            && libvlc_media_player_is_seekable(m_player.get());
        libvlc_media_player_set_pause(m_player.get(), 1);
        return usable;
    }

    // Opens the media anew at `ms` and plays it until it has filled its buffers there and has a
    // picture: a fresh input has no picture of another point, but perhaps its beginning's (see
    // pictureAt). A jump within one open input showed nothing in Matroska and MPEG-TS, whose
    // decoders need more than the sought keyframe before they give out its picture, and an old
    // picture in Ogg.
    bool playFrom(BackgroundTask &task, ThumbnailPlayerEvents &events, qint64 ms)
    {
        m_media = std::make_unique<const TPasLibVlcMedia>(&m_engine.Vlc(), m_source);
        if (!m_media->MD())
            return false;
        for (const QByteArray &option : std::as_const(m_options))
            libvlc_media_add_option(m_media->MD(), option.constData());
        // The start lands on the keyframe at or before its time, as far as the container can
        // tell: one picture to decode. The engine's Matroska reader, asked so, lands where its
        // index points, the start of a cluster seconds before or a keyframe early (Matroska's times
        // are shifted by the sound's priming): it is asked for the point itself, decodes from where
        // it lands and shows the first picture at or after the point, as a seek of the window does.
        // The engine reads nothing ahead of a local file otherwise, and a decoder that holds back
        // pictures for reordering (B-frames) then gives none.
        if (!m_matroska)
            libvlc_media_add_option(m_media->MD(), ":input-fast-seek");
        libvlc_media_add_option(m_media->MD(), readAhead);
        if (ms > 0) {
            libvlc_media_add_option(m_media->MD(),
                QByteArrayLiteral(":start-time=").append(QByteArray::number(double(ms) / 1000.0, 'f', 3)).constData());
        }
        m_holdings.begin(thumbnailAllowance);
        m_door->admitSource(TPasLibVlcMedia::doorKind(m_source));
        libvlc_media_player_set_media(m_player.get(), m_media->MD());
        events.newInput();
        const int buffered = events.buffered;
        libvlc_media_player_play(m_player.get());
        // The engine is never called inside a wait's condition: the condition is tested under the
        // lock that the engine's event thread takes to wake this worker.
        if (!watchedWait(
                task, [&] { return events.ended || events.buffered != buffered; }, openTimeout)
            || events.ended) {
            return false;
        }
        QElapsedTimer clock;
        clock.start();
        while (libvlc_media_player_has_vout(m_player.get()) <= 0) {
            const int left = openTimeout - int(clock.elapsed());
            if (left <= 0 || events.ended || task.isCancelRequested() || m_forbidden)
                return false;
            const int seen = events.videoOutputEvents;
            watchedWait(
                task, [&] { return events.videoOutputEvents != seen || events.ended; }, qMin(left, outputPoll));
        }
        return !events.ended && !m_forbidden;
    }

    // Waits for the input's first time report: the engine reports its time a quarter of a second
    // at a time, once it has sought its start.
    bool reportsItsTime(BackgroundTask &task, ThumbnailPlayerEvents &events)
    {
        return watchedWait(
                   task, [&] { return events.ended || events.timeReports > 0; }, openTimeout)
            && !events.ended;
    }

    // A source that makes the engine hold a device, a FIFO or a listening socket is stopped, and
    // shows no more pictures.
    bool watchedWait(BackgroundTask &task, const std::function<bool()> &condition, int ms)
    {
        QString what;
        if (waitWatching(task, m_holdings, what, condition, ms))
            return true;
        if (!what.isEmpty()) {
            m_forbidden = true;
            libvlc_media_player_stop(m_player.get());
            qWarning("quorin: the seek-bar preview stopped its source: it opened %s", qUtf8Printable(what));
        }
        return false;
    }

    QImage pictureAt(BackgroundTask &task, ThumbnailPlayerEvents &events, qint64 ms)
    {
        for (EarlierStarts starts(ms); !m_forbidden;) {
            const qint64 start = starts.startMs();
            QImage picture;
            if (playFrom(task, events, start))
                picture = snapshot(task, events);
            // The beginning's picture for a later point may be the first block's, shown before the
            // seek (always so in Ogg): it is taken again once the input reports its time, which it
            // does after the seek. (A point whose keyframe is the first one then shows a picture up
            // to a quarter of a second after it.)
            if (!picture.isNull() && start > 0 && picture == m_beginning)
                picture = reportsItsTime(task, events) ? snapshot(task, events) : QImage();
            // Nothing decodes while the pointer rests.
            libvlc_media_player_set_pause(m_player.get(), 1);
            if (!picture.isNull() || task.isCancelRequested() || !events.ended || !starts.next())
                return picture;
        }
        return {};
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
    // What the engine may open for the player: its own source's kind alone; let go after it.
    std::unique_ptr<PlayerDoor> m_door;
    LibVlcPlayerPtr m_player;
    std::unique_ptr<const TPasLibVlcMedia> m_media;
    QString m_source;
    QList<QByteArray> m_options;
    // What the process has opened since the latest opening, and whether that held what it may not.
    NewDescriptors m_holdings;
    bool m_forbidden = false;
    // The source's first picture.
    QImage m_beginning;
    // The engine's Matroska reader is asked for the point itself (see playFrom).
    bool m_matroska = false;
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
