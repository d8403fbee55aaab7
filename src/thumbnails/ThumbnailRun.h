#pragma once

#include "thumbnails/ThumbnailEngine.h"

#include <QByteArray>
#include <QString>

#include <memory>

class TPasLibVlcMedia;

namespace quorin {

class ThumbnailPlayerEvents;

// The procedure of one thumbnail run: ten passes at 0.0, 0.1, … 0.9 of the media, each handing one
// item to the receiver's thread, in order. It waits for what the engine reports (video output,
// snapshot written) rather than for fixed times, every wait bounded and cut short by a cancel
// request.
class ThumbnailRun final
{
public:
    // How long the run waits for the engine, in ms.
    static constexpr int playerClaimTimeout = 30000;
    static constexpr int openTimeout = 5000;
    static constexpr int outputPoll = 50;
    // Once playing, how long no new stream may appear before media without video is taken as such.
    static constexpr int noVideoGrace = 250;
    static constexpr int snapshotReportTimeout = 250;
    // How long a pass keeps asking for its snapshot.
    static constexpr int snapshotBudget = 5000;
    static constexpr int passCount = 10;

    ThumbnailRun(ThumbnailEngine &engine, const QString &source, const QString &snapshotPath, QObject *receiver,
                 ThumbnailEngine::ItemCallback onItem, ThumbnailEngine::LatestRun latestRun);
    ~ThumbnailRun() = default;
    Q_DISABLE_COPY_MOVE(ThumbnailRun)

    void operator()(BackgroundTask &task);

    // The position of pass k in the media: k × 0.1 in double precision, narrowed to single. A pass
    // opens the media at that fraction of its length.
    static float passPosition(int pass) { return float(pass * 0.1); }

private:
    std::unique_ptr<const TPasLibVlcMedia> openAt(ThumbnailPlayerEvents &events, double startSeconds);
    bool waitForVideo(BackgroundTask &task, ThumbnailPlayerEvents &events);
    bool waitForOutput(BackgroundTask &task, ThumbnailPlayerEvents &events, int ms);
    bool snapshotWithin(BackgroundTask &task, ThumbnailPlayerEvents &events, ThumbnailItem &item, int ms);
    bool snapshotTaken(BackgroundTask &task, ThumbnailPlayerEvents &events, ThumbnailItem &item);
    void deliver(BackgroundTask &task, const ThumbnailItem &item);
    void removeSnapshot() const;

    ThumbnailEngine *m_engine;
    QString m_source;
    QString m_snapshotPath;
    QByteArray m_snapshotPathUtf8;
    bool m_snapshotFolderMissing = false;
    QObject *m_receiver;
    std::shared_ptr<const ThumbnailEngine::ItemCallback> m_onItem;
    ThumbnailEngine::LatestRun m_latestRun;
    unsigned m_snapshotWidth = 0;
    unsigned m_snapshotHeight = 0;
};

} // namespace quorin
