#include "thumbnails/FrameGrab.h"

#include "engine/PasLibVlcMedia.h"
#include "engine/guard/PlayerDoor.h"
#include "platform/system/BackgroundTask.h"
#include "platform/sources/LocalPath.h"
#include "platform/system/MainThreadQueue.h"
#include "thumbnails/DecodedPictures.h"
#include "thumbnails/SourceContainer.h"
#include "thumbnails/ThumbnailEngine.h"
#include "thumbnails/ThumbnailPlayerEvents.h"
#include "thumbnails/WatchedWait.h"

#include <QCoreApplication>

namespace quorin {

namespace {

// How long one opening may take to show its picture.
constexpr int pictureBudget = 10000;
// A moment past the last picture is taken back this often, by a picture's time and then by twice
// as much each time.
constexpr int stepsBack = 8;
// A picture's time where the stream does not say (25 pictures a second).
constexpr double usualFrameMs = 40;
// How long a held input may take to show its picture before it is let play.
constexpr int heldWait = 3000;
// How long an opening that has shown a picture just like the media's first waits for another.
constexpr int likeTheBeginningGrace = 2000;

QStringList optionTexts(const QList<QByteArray> &options)
{
    QStringList texts;
    for (const QByteArray &option : options)
        texts << QString::fromUtf8(option);
    return texts;
}

class Grab final
{
public:
    Grab(BackgroundTask &task, ThumbnailEngine &engine, const QString &source, const QList<QByteArray> &options,
        double frameMs)
        : m_task(task)
        , m_engine(engine)
        , m_source(source)
        , m_options(options)
        , m_frameMs(frameMs > 0 ? frameMs : usualFrameMs)
        , m_onPictureEnd(containerOf(source, optionTexts(options)) == SourceContainer::Mp4)
    {
    }

    // The picture that covers `ms`; past the last picture (at the end of the media), the last one.
    GrabbedFrame at(qint64 ms)
    {
        GrabbedFrame frame;
        qint64 at = qMax<qint64>(ms, 0);
        // The engine may show a picture of the first block it read, before it sought: the
        // media's first picture. One just like it is passed over for the next.
        const QImage first = at > 0 ? openAt(-1, {}) : QImage();
        if (!m_error.isEmpty()) {
            frame.error = m_error;
            return frame;
        }
        for (int back = 0; back <= stepsBack && !m_task.isCancelRequested(); ++back) {
            const QImage picture = openAt(at, first);
            if (!m_error.isEmpty()) {
                frame.error = m_error;
                return frame;
            }
            if (!picture.isNull()) {
                frame.picture = picture;
                frame.ms = at;
                return frame;
            }
            // Ended without a picture: the moment lies past the last one.
            if (!m_ended || at == 0)
                break;
            at = qMax<qint64>(0, at - qint64(m_frameMs * double(1 << back)));
        }
        frame.error = QCoreApplication::translate("FrameGrab", "the engine decoded no picture there");
        return frame;
    }

private:
    // Opens the media held at the picture that covers `ms` (its first picture for a negative
    // `ms`) and gives that picture; null with `m_ended` when the media ended first, null with
    // `m_error` when it could not be opened.
    QImage openAt(qint64 ms, const QImage &unlike)
    {
        m_error.clear();
        m_ended = false;
        libvlc_instance_t *instance = m_engine.Vlc().Handle();
        if (!m_player && instance) {
            libvlc_media_player_t *made = libvlc_media_player_new(instance);
            if (made) {
                m_pictures = std::make_unique<DecodedPictures>(made, DecodedPictures::fullSize);
                m_player.reset(made);
                m_door = std::make_unique<PlayerDoor>(made);
                m_events = std::make_unique<ThumbnailPlayerEvents>(made, m_task, QByteArray());
            }
        }
        if (!m_player) {
            m_error = QCoreApplication::translate("FrameGrab", "the engine could not start");
            return {};
        }
        const TPasLibVlcMedia media(&m_engine.Vlc(), m_source);
        if (!media.MD()) {
            m_error = QCoreApplication::translate("FrameGrab", "the engine decoded no picture there");
            return {};
        }
        for (const QByteArray &option : m_options)
            libvlc_media_add_option(media.MD(), option.constData());
        // Held at its first picture: a playing output skips pictures whose time has passed.
        libvlc_media_add_option(media.MD(), ":start-paused");
        // A millisecond past the moment is the picture that covers it, also at a picture's very
        // start; a picture's time before it, for a reader that lands on the picture starting at
        // or after the moment asked for.
        // A held player shows a picture only once it has sought one: the first is sought at 1 ms.
        const double start = ms < 0 ? 1.0 : qMax(1.0, m_onPictureEnd ? double(ms + 1) : double(ms) - m_frameMs + 1);
        libvlc_media_add_option(
            media.MD(), QByteArrayLiteral(":start-time=").append(QByteArray::number(start / 1000.0, 'f', 3)).constData());
        m_holdings.begin(thumbnailAllowance);
        m_door->admitSource(TPasLibVlcMedia::doorKind(m_source));
        const unsigned long long refusals = m_door->refusals();
        libvlc_media_player_set_media(m_player.get(), media.MD());
        m_events->newInput();
        m_pictures->expect([run = m_task.shared_from_this()] { run->notify(); }, unlike);
        libvlc_media_player_play(m_player.get());
        const ThumbnailPlayerEvents &events = *m_events;
        DecodedPictures &pictures = *m_pictures;
        QString forbidden;
        const auto shownOrEnded = [&] { return pictures.hasPicture() || pictures.passedOver() > 0 || events.ended; };
        // A held input sought past its last picture shows none and never ends: after a while it
        // plays on, to its end (and the moment is taken back) or to a picture after it.
        if (!waitWatching(m_task, m_holdings, forbidden, shownOrEnded, heldWait) && forbidden.isEmpty()
            && !m_task.isCancelRequested()) {
            libvlc_media_player_set_pause(m_player.get(), 0);
            waitWatching(m_task, m_holdings, forbidden, shownOrEnded, pictureBudget);
        }
        bool likeUnlike = false;
        if (forbidden.isEmpty() && !pictures.hasPicture() && pictures.passedOver() > 0) {
            waitWatching(m_task, m_holdings, forbidden, [&] { return pictures.hasPicture() || events.ended; },
                likeTheBeginningGrace);
            likeUnlike = !pictures.hasPicture();
        }
        m_ended = events.ended;
        const QImage picture = likeUnlike ? unlike : pictures.picture();
        pictures.ignore();
        libvlc_media_player_stop(m_player.get());
        if (!forbidden.isEmpty() || m_door->refusals() != refusals) {
            m_error = QCoreApplication::translate("FrameGrab", "the source led the engine where it may not go");
            return {};
        }
        return picture;
    }

    BackgroundTask &m_task;
    ThumbnailEngine &m_engine;
    const QString m_source;
    const QList<QByteArray> m_options;
    const double m_frameMs;
    const bool m_onPictureEnd;
    // The pictures go after the player, the player's reports before it.
    std::unique_ptr<DecodedPictures> m_pictures;
    // What the engine may open for the player, and what the door refused it; let go after it.
    std::unique_ptr<PlayerDoor> m_door;
    LibVlcPlayerPtr m_player;
    std::unique_ptr<ThumbnailPlayerEvents> m_events;
    NewDescriptors m_holdings;
    bool m_ended = false;
    QString m_error;
};

} // namespace

std::shared_ptr<BackgroundTask> grabFrame(ThumbnailEngine &engine, const QString &source,
    const QStringList &mediaOptions, qint64 ms, double frameMs, QObject *receiver,
    std::function<void(const GrabbedFrame &frame)> done)
{
    QList<QByteArray> options;
    for (const QString &option : mediaOptions)
        options << option.toUtf8();
    auto onDone = std::make_shared<const std::function<void(const GrabbedFrame &)>>(std::move(done));
    std::shared_ptr<BackgroundTask> task = BackgroundTask::create(
        [&engine, source, options, ms, frameMs, receiver, onDone](BackgroundTask &self) {
            Grab grab(self, engine, source, options, frameMs);
            const GrabbedFrame frame = grab.at(ms);
            if (self.isCancelRequested() || !receiver)
                return;
            forceQueueStep(receiver, [run = self.shared_from_this(), onDone, frame] {
                if (!run->isCancelRequested() && *onDone)
                    (*onDone)(frame);
            });
        });
    engine.adopt(task);
    task->start();
    return task;
}

} // namespace quorin
