#pragma once

#include "thumbnails/SnapshotFolder.h"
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
// that one opens its position while the other's picture is taken. It waits for what the engine reports (video output,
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
    // More media time than an input reads before it seeks its start time.
    static constexpr int firstBlockMs = 1000;
    // How long a pass keeps asking for its snapshot.
    static constexpr int snapshotBudget = 5000;
    static constexpr int passCount = 10;

    ThumbnailRun(ThumbnailEngine &engine, const QString &source, const QString &snapshotPath, QObject *receiver,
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
    void openAt(Lane &lane, double startSeconds);
    bool waitForVideo(BackgroundTask &task, Lane &lane);
    bool waitForStartTime(BackgroundTask &task, Lane &lane, qint64 startMs);
    bool resumed(BackgroundTask &task, Lane &lane);
    bool waitForOutput(BackgroundTask &task, Lane &lane, int ms);
    // Waits while looking at what the engine has opened: a source that makes it hold a device, a
    // FIFO or a listening socket is stopped, and no more of it is opened.
    bool watchedWait(BackgroundTask &task, Lane &lane, const std::function<bool()> &condition, int ms);
    bool snapshotWithin(BackgroundTask &task, Lane &lane, ThumbnailItem &item, int ms);
    bool snapshotTaken(BackgroundTask &task, Lane &lane, ThumbnailItem &item);
    void deliver(BackgroundTask &task, const ThumbnailItem &item);
    void removeSnapshot() const;

    ThumbnailEngine *m_engine;
    QString m_source;
    QList<QByteArray> m_mediaOptions;
    QString m_snapshotPath;
    QByteArray m_snapshotPathUtf8;
    // Pinned when the run starts; a snapshot is asked for only while it still holds.
    SnapshotFolder m_snapshotFolder;
    std::atomic<bool> m_snapshotFolderLost {false};
    QObject *m_receiver;
    std::shared_ptr<const ThumbnailEngine::ItemCallback> m_onItem;
    ThumbnailEngine::LatestRun m_latestRun;
    // What the first pass found out, for every pass.
    qint64 m_lengthMs = 0;
    bool m_hasVideo = false;
    // The passes decode the sound too (into the silent output): see openAt.
    bool m_withSound = false;
    bool m_seekable = false;
    // The pass whose picture is taken and handed over next.
    std::atomic<int> m_turn {0};
    std::atomic<bool> m_forbidden {false};
    // The first pass's picture, the media's beginning; written before that pass hands over.
    QImage m_beginning;
    unsigned m_snapshotWidth = 0;
    unsigned m_snapshotHeight = 0;
};

} // namespace quorin
