#pragma once

#include "thumbnails/ThumbnailEngine.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

namespace quorin {

// The procedure of one thumbnail run: ten passes at 0.0, 0.1, … 0.9 of the media, each handing one
// item to the receiver's thread, in order. The passes alternate between the engine's players, so
// that one opens its position while the other's picture is handed over. Each pass opens the media
// anew at its position and keeps the first picture the engine decodes and shows of it. It waits
// for what the engine reports (a picture, the end) rather than for fixed times, every wait bounded
// and cut short by a cancel request.
class ThumbnailRun final
{
public:
    // How long the run waits for the engine, in ms.
    static constexpr int playerClaimTimeout = 30000;
    static constexpr int openTimeout = 5000;
    // Once playing, how long no new stream may appear before media without video is taken as such.
    static constexpr int noVideoGrace = 250;
    // How long a pass waits for the first picture of its position, once opened.
    static constexpr int pictureBudget = 10000;
    // How long a held input may take to show its picture before it is let play: four times what
    // the first pass took, within these bounds.
    static constexpr int minHeldWait = 400;
    static constexpr int maxHeldWait = 3000;
    // How many pictures just like the beginning's a playing pass lets go by before it takes the
    // point to look like that.
    static constexpr int likeTheBeginningPictures = 25;
    // A pass that plays on (to the keyframe after its point, past pictures like the beginning's)
    // plays this many times faster than the film: nothing of it is seen or heard, and waiting at
    // the film's own speed for a keyframe 10 s on took 10 s a pass.
    static constexpr float playOnRate = 32.0f;
    static constexpr int passCount = 10;

    ThumbnailRun(ThumbnailEngine &engine, const QString &source, QObject *receiver,
        ThumbnailEngine::ItemCallback onItem, ThumbnailEngine::LatestRun latestRun,
        const QStringList &mediaOptions = {});
    ~ThumbnailRun() = default;
    Q_DISABLE_COPY_MOVE(ThumbnailRun)

    void operator()(BackgroundTask &task);

    // The position of pass k in the media: k × 0.1 in double precision, narrowed to single. A pass
    // opens the media at that fraction of its length.
    static float passPosition(int pass) { return float(pass * 0.1); }

private:
    struct Lane;

    void runPasses(BackgroundTask &task, Lane &lane, int firstPass, int step);
    // Opens the media at `startSeconds`, or, with a `position` (a share of the media), at that
    // share of its bytes, for media whose length the engine does not know.
    void openAt(BackgroundTask &task, Lane &lane, double startSeconds, float position = -1);
    bool waitForVideo(BackgroundTask &task, Lane &lane);
    bool waitForPicture(BackgroundTask &task, Lane &lane);
    // Waits while looking at what the engine has opened: a source that makes it hold a device, a
    // FIFO or a listening socket is stopped, and no more of it is opened.
    bool watchedWait(BackgroundTask &task, Lane &lane, const std::function<bool()> &condition, int ms);
    QImage thumbnailOf(const QImage &picture) const;
    void deliver(BackgroundTask &task, const ThumbnailItem &item);

    ThumbnailEngine *m_engine;
    QString m_source;
    QList<QByteArray> m_mediaOptions;
    QObject *m_receiver;
    std::shared_ptr<const ThumbnailEngine::ItemCallback> m_onItem;
    ThumbnailEngine::LatestRun m_latestRun;
    QStringList m_mediaOptionTexts;
    // Told by the source's first bytes as the run starts, before its passes: a Matroska file
    // reached over the network, an MPEG-TS file.
    bool m_matroskaAddress = false;
    bool m_mpegTs = false;
    // The source's server sends the whole file where a part was asked for: its beginning is played
    // from the start (sought, readers showed a picture of another point), and other points are
    // sought only as far as the engine can (in what it has read).
    bool m_rangesRefused = false;
    // What the first pass found out, for every pass.
    qint64 m_lengthMs = 0;
    bool m_hasVideo = false;
    // The passes decode the sound too (into the silent output): see openAt.
    bool m_withSound = false;
    bool m_seekable = false;
    // An MPEG-TS address: the engine knows no length for it, but seeks in its bytes.
    bool m_byPosition = false;
    // The first pass's picture, the media's beginning; written before the other passes start.
    QImage m_beginning;
    int m_heldWaitMs = maxHeldWait;
    int m_likeTheBeginningPictures = likeTheBeginningPictures;
    // A held input of this source showed nothing: the passes after it play (MPEG-TS).
    std::atomic<bool> m_holdingShowsNothing {false};
    // The size the video is shown at; empty if the stream does not say.
    QSize m_shownSize;
    // The pass whose picture is handed over next.
    std::atomic<int> m_turn {0};
    std::atomic<bool> m_forbidden {false};
};

} // namespace quorin
